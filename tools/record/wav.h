// WAV: writes sound as RIFF WAVE files of 16-bit signed little-endian PCM, mono, 44100 frames
// per second: the format of the demo's sound device, so device buffers go in as they are.
//
// A WAV is written as a stream: WAVOpen writes the 44-byte header with the sizes still 0,
// WAVWrite appends frames, WAVClose fills in the sizes and closes the file. The data chunk is
// limited to what a 32-bit RIFF size can count.
//
// Ownership: the record owns its open file; WAVClose releases both. Threading: none.
#pragma once

#include <cstdint>
#include <cstdio>

struct SAMPLE;

struct WAV {
  std::FILE *file; // the open file, written from the start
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

// Creates or truncates NAME and writes the header. Null when the file cannot be made, with
// errno telling why.
WAV *WAVOpen(const char *name);
// The same into FILE, open for writing and seekable (standard output redirected to a file),
// from where it stands; the record owns FILE from here on, and closes it on a failure too.
WAV *WAVOpenStream(std::FILE *file);
// Appends BYTES bytes of 16-bit little-endian frames (BYTES even). Returns 1; 0 for a null
// argument, an odd count, data past WAV_MAX_DATA or a failed write, which also marks the file
// failed and writes nothing more.
uint8_t WAVWrite(WAV *wav, const uint8_t *data, uint32_t bytes);
// Writes the sizes into the header, closes the file, frees the record and sets *wav to null.
// Returns 1 when every write succeeded; 0 otherwise or for a null argument, with errno set to
// the system's reason of the first failure (0 when it gave none).
uint8_t WAVClose(WAV **wav);
// Writes SAMPLE's values to NAME as one WAV, each value's low two bytes as the device plays
// it (no clamping). Returns 1; 0 for a null or storage-less sample or a failed write (errno as
// WAVClose leaves it).
uint8_t WAVSaveSAMPLE(const SAMPLE *sample, const char *name);
