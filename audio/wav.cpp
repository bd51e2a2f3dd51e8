#include "audio/wav.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/sample.h"
#include "core/reason.h"
#include "core/save.h"

namespace {

void Put32(uint8_t *at, uint32_t value) {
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

namespace {

// A record over FILE (SAVE's, or the caller's) with the header written; null with the reason,
// SAVE's temporary given up or the caller's stream closed, when it cannot be.
WAV *Start(std::FILE *file, SAVEFILE *save) {
  auto *wav = static_cast<WAV *>(std::calloc(1, sizeof(WAV)));
  const int64_t start = std::ftell(file);
  uint8_t header[WAV_HEADER_SIZE];
  Header(header, 0);
  if (wav == nullptr || start < 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header) {
    const int error = wav == nullptr ? ENOMEM : errno;
    std::free(wav);
    if (save != nullptr) {
      errno = error;
      SAVEClose(&save, 0);
    } else {
      std::fclose(file);
      REASONSetSystem(error, "WAVOpenStream");
    }
    return nullptr;
  }
  *wav = WAV{file, save, 0, 0, 0, start};
  return wav;
}

} // namespace

WAV *WAVOpen(const char *name) {
  if (name == nullptr) {
    REASONSet("WAVOpen: no file name");
    return nullptr;
  }
  SAVEFILE *save = SAVEOpen(name);
  return save != nullptr ? Start(save->file, save) : nullptr;
}

WAV *WAVOpenStream(std::FILE *file) {
  if (file == nullptr) {
    REASONSet("WAVOpenStream: no stream");
    return nullptr;
  }
  return Start(file, nullptr);
}

uint8_t WAVWrite(WAV *wav, const uint8_t *data, uint32_t bytes) {
  if (wav == nullptr || wav->failed) return 0;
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
  if (wav == nullptr || *wav == nullptr) {
    REASONSet("WAVClose: no WAV");
    return 0;
  }
  WAV *w = *wav;
  *wav = nullptr;
  uint8_t header[WAV_HEADER_SIZE];
  Header(header, w->bytes);
  uint8_t ok = !w->failed;
  int32_t error = w->error;
  // The header goes in even after a failed write: a stream's bytes stay, and what did arrive
  // stays readable; a save's temporary is given up all the same.
  errno = 0;
  if (std::fseek(w->file, static_cast<long>(w->start), SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, w->file) != sizeof header) {
    if (ok) error = errno;
    ok = 0;
  }
  if (w->save != nullptr) {
    // Refused data (an odd count, too much) carry no system code: "NAME: a write failed".
    errno = error;
    ok = SAVEClose(&w->save, ok);
    error = ok ? 0 : errno;
  } else {
    errno = 0;
    if (std::fclose(w->file) != 0) {
      if (ok) error = errno;
      ok = 0;
    }
    if (!ok) REASONSetSystem(error, "WAVClose: the stream");
  }
  errno = ok ? 0 : error;
  std::free(w);
  return ok;
}

uint8_t WAVSaveSAMPLE(const SAMPLE *sample, const char *name) {
  if (sample == nullptr || sample->values == nullptr || sample->length < 0) {
    REASONSet("WAVSaveSAMPLE: no sample");
    return 0;
  }
  WAV *wav = WAVOpen(name);
  if (wav == nullptr) return 0;
  // Converted in runs, so a long sample needs no second copy of itself.
  uint8_t run[8192];
  int32_t done = 0;
  while (done < sample->length) {
    uint32_t n = 0;
    for (; n < sizeof run && done < sample->length; n += 2, done++) {
      const int32_t v = sample->values[done];
      run[n] = static_cast<uint8_t>(v & 0xFF);
      run[n + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    if (!WAVWrite(wav, run, n)) break;
  }
  return WAVClose(&wav);
}
