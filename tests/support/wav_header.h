// What the suites expect of a WAV file (the audio library's writer, the recorder's sound): the
// header of 16-bit mono 44100 Hz PCM, and the frames read back from a file's bytes.
#pragma once

#include <cstdint>
#include <vector>

// The 44-byte header of a file with DATA bytes of frames, little-endian throughout.
inline std::vector<uint8_t> Header(uint32_t data) {
  const uint32_t riff = data + 36;
  return {'R',
          'I',
          'F',
          'F',
          uint8_t(riff),
          uint8_t(riff >> 8),
          uint8_t(riff >> 16),
          uint8_t(riff >> 24),
          'W',
          'A',
          'V',
          'E',
          'f',
          'm',
          't',
          ' ',
          16,
          0,
          0,
          0,
          1,
          0, // PCM
          1,
          0, // one channel
          0x44,
          0xAC,
          0,
          0, // 44100 frames per second
          0x88,
          0x58,
          0x01,
          0, // 88200 bytes per second
          2,
          0,
          16,
          0, // two bytes per frame, 16 bits
          'd',
          'a',
          't',
          'a',
          uint8_t(data),
          uint8_t(data >> 8),
          uint8_t(data >> 16),
          uint8_t(data >> 24)};
}

// The signed 16-bit frames after the first 44 bytes.
inline std::vector<int16_t> Frames(const std::vector<uint8_t> &bytes) {
  std::vector<int16_t> frames;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    frames.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return frames;
}
