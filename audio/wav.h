// WAV: writes sound as RIFF WAVE files of 16-bit signed little-endian PCM, mono, 44100 frames
// per second: the format of the sound device (platform/sdlsnd.h), so what a SAMPLE plays and
// what a device buffer holds go in as they are.
//
// Usage:
//
//   #include "audio/music.h"
//
//   SAMPLE *tone = SAMPLENew();
//   SAMPLESetLength(tone, 44100); // one second
//   for (int32_t i = 0; i < tone->length; i++) SAMPLESetValue(tone, (i / 50) % 2 ? 8000 : -8000, i);
//   if (!WAVSaveSAMPLE(tone, "tone.wav")) std::fprintf(stderr, "%s\n", REASONText());
//   SAMPLEFree(&tone);
//
//   // Or streamed: 12 s of the random music, one step per frame at 25 frames per second.
//   WAV *wav = WAVOpen("music.wav");
//   MUSIC *music = MUSICNew();
//   // ... MUSICAddSAMPLE the source sounds ...
//   for (int32_t frame = 0; frame < 300 && wav != nullptr; frame++) {
//     MUSICStep(music);
//     uint8_t frames[2 * 1764]; // 44100 / 25 frames of two bytes
//     for (int32_t i = 0; i < 1764; i++) {
//       const int32_t v = SAMPLEGetValue(music->output, (frame * 1764 + i) % MUSIC_LENGTH);
//       frames[2 * i] = static_cast<uint8_t>(v);
//       frames[2 * i + 1] = static_cast<uint8_t>(v >> 8);
//     }
//     WAVWrite(wav, frames, sizeof frames);
//   }
//   if (wav != nullptr && !WAVClose(&wav)) std::fprintf(stderr, "%s\n", REASONText());
//   MUSICFree(&music);
//
// A WAV is written as a stream: WAVOpen writes the 44-byte header with the sizes still 0,
// WAVWrite appends frames, WAVClose fills in the sizes and puts the file in place. A named file
// is written through a temporary beside it like every save (core/save.h): a failed WAV leaves
// the old file as it was and nothing else. WAVOpenStream writes into a stream the caller opened
// (standard output redirected to a file), which must be seekable for the sizes. The data chunk
// is limited to what a 32-bit RIFF size can count.
//
// Ownership: the record owns its save or stream; WAVClose releases both. Threading: none.
#pragma once

#include <cstdint>
#include <cstdio>

#include "audio/sample.h"
#include "core/reason.h"
#include "core/save.h"

struct WAV {
  std::FILE *file; // the stream written: the save's, or the one given to WAVOpenStream
  SAVEFILE *save;  // the named file being saved; null for a stream given
  uint32_t bytes;  // data bytes written after the header
  uint8_t failed;  // 1 once a write was refused or went wrong; WAVClose then reports it
  int32_t error;   // the errno value of the first failed write; 0 when none, or none was given
  int64_t start;   // where the header begins in the file: 0, or where a stream given stood
};

// The file format.
constexpr int32_t WAV_FREQUENCY = 44100;
constexpr int32_t WAV_HEADER_SIZE = 44;
// The largest data chunk whose RIFF size (data + 36) still fits 32 bits, rounded down to whole
// frames.
constexpr uint32_t WAV_MAX_DATA = 0xFFFFFFFFu - 36u - 1u;

// Starts the file NAME and writes the header. Null when it cannot be made, with the reason.
WAV *WAVOpen(const char *name);
// The same into FILE, open for writing and seekable, from where it stands; the record owns FILE
// from here on, and closes it on a failure too. Its bytes are not taken back on a failure (the
// header still goes in, so what did arrive stays readable).
WAV *WAVOpenStream(std::FILE *file);
// Appends BYTES bytes of 16-bit little-endian frames (BYTES even). Returns 1; 0 for a null
// argument, an odd count, data past WAV_MAX_DATA or a failed write, which also marks the file
// failed and writes nothing more.
uint8_t WAVWrite(WAV *wav, const uint8_t *data, uint32_t bytes);
// Writes the sizes into the header, puts the file in place, frees the record and sets *wav to
// null. Returns 1 when every write succeeded; 0 otherwise or for a null argument, with the
// reason and errno the system's code of the first failure (0 when it gave none); the old file
// is then as it was.
uint8_t WAVClose(WAV **wav);
// Writes SAMPLE's values to NAME as one WAV, each value's low two bytes as the device plays
// it (no clamping). Returns 1; 0 for a null or storage-less sample or a failed write, with the
// reason.
uint8_t WAVSaveSAMPLE(const SAMPLE *sample, const char *name);
