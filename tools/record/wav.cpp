/*
 * Streams 16-bit mono frames to a file whose length is known only at the end. Opening puts down a
 * header for zero data bytes, writes append and count, and closing seeks back to the start to
 * overwrite that header with the final count. The failed flag is sticky: after one refused or
 * failed write, later ones do nothing and the close returns 0, so a caller may check just the
 * close.
 */
#include "tools/record/wav.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/sample.h"

namespace {

void Put32(uint8_t *at, uint32_t value) {
  // Lowest byte first whatever the host's byte order: 44100 (0xAC44) becomes 44 AC 00 00.
  for (int i = 0; i < 4; i++) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put16(uint8_t *at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// The header of a file holding BYTES data bytes.
void Header(uint8_t *header, uint32_t bytes) {
  const uint8_t blockalign = 2; // one channel of two bytes
  const char *tags[4] = {"RIFF", "WAVE", "fmt ", "data"};
  const int offsets[4] = {0, 8, 12, 36};
  for (int t = 0; t < 4; t++) {
    for (int i = 0; i < 4; i++) header[offsets[t] + i] = static_cast<uint8_t>(tags[t][i]);
  }
  // RIFF counts what follows its own tag and size, 44 - 8 = 36 header bytes plus the data: 1000
  // data bytes give 1036.
  Put32(header + 4, bytes + 36u);
  Put32(header + 16, 16); // size of the format chunk
  Put16(header + 20, 1);  // PCM
  Put16(header + 22, 1);  // mono
  Put32(header + 24, WAV_FREQUENCY);
  Put32(header + 28, WAV_FREQUENCY * blockalign);
  Put16(header + 32, blockalign);
  Put16(header + 34, 16);
  Put32(header + 40, bytes);
}

} // namespace

WAV *WAVOpenStream(std::FILE *file) {
  if (file == nullptr) return nullptr;
  auto *wav = static_cast<WAV *>(std::calloc(1, sizeof(WAV)));
  const int64_t start = std::ftell(file);
  uint8_t header[WAV_HEADER_SIZE];
  Header(header, 0);
  if (wav == nullptr || start < 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header) {
    // Saved first because fclose and free may change errno.
    const int error = errno;
    std::fclose(file);
    std::free(wav);
    errno = error;
    return nullptr;
  }
  wav->file = file;
  wav->start = start;
  return wav;
}

WAV *WAVOpen(const char *name) {
  if (name == nullptr) return nullptr;
  std::FILE *file = std::fopen(name, "wb");
  return file != nullptr ? WAVOpenStream(file) : nullptr;
}

uint8_t WAVWrite(WAV *wav, const uint8_t *data, uint32_t bytes) {
  if (wav == nullptr || wav->failed) return 0;
  // Subtracting from the limit cannot wrap, since wav->bytes never exceeds it; adding the two
  // counts could.
  if ((data == nullptr && bytes > 0) || bytes % 2 != 0 || bytes > WAV_MAX_DATA - wav->bytes) {
    wav->failed = 1;
    return 0;
  }
  if (bytes > 0 && std::fwrite(data, 1, bytes, wav->file) != bytes) {
    wav->failed = 1;
    wav->error = errno;
    return 0;
  }
  wav->bytes += bytes;
  return 1;
}

uint8_t WAVClose(WAV **wav) {
  if (wav == nullptr || *wav == nullptr) return 0;
  WAV *w = *wav;
  uint8_t header[WAV_HEADER_SIZE];
  Header(header, w->bytes);
  uint8_t ok = !w->failed;
  int32_t error = w->error;
  // The header goes in even after a failed write, so that what did arrive stays readable.
  errno = 0;
  if (std::fseek(w->file, static_cast<long>(w->start), SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, w->file) != sizeof header) {
    // An earlier failure keeps its errno; this one counts only if it is the first.
    if (ok) error = errno;
    ok = 0;
  }
  errno = 0;
  // Closing flushes buffered data, so a full disk may show up only here.
  if (std::fclose(w->file) != 0) {
    if (ok) error = errno;
    ok = 0;
  }
  std::free(w);
  *wav = nullptr;
  errno = ok ? 0 : error;
  return ok;
}

uint8_t WAVSaveSAMPLE(const SAMPLE *sample, const char *name) {
  if (sample == nullptr || sample->values == nullptr || sample->length < 0) return 0;
  WAV *wav = WAVOpen(name);
  if (wav == nullptr) return 0;
  // Converted in runs, so a long sample needs no second copy of itself.
  uint8_t run[8192];
  int32_t done = 0;
  while (done < sample->length) {
    uint32_t n = 0;
    for (; n < sizeof run && done < sample->length; n += 2, done++) {
      const int32_t v = sample->values[done];
      // 70000 (0x11170) is stored as 70 11, which plays as 4464.
      run[n] = static_cast<uint8_t>(v & 0xFF);
      run[n + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    if (!WAVWrite(wav, run, n)) break;
  }
  return WAVClose(&wav);
}
