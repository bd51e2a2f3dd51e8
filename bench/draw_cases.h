// The inputs the drawing benchmarks share with their peers, so that both sides of a ratio do the
// same job: the 256 x 256 picture, the rotation angle and the 1000 random lines.
#pragma once

#include <cstdint>
#include <vector>

namespace vorn::bench {

constexpr int32_t kDrawSide = 256;
// The rotation: 100 of the sine table's 1024 steps a turn (35.15625 degrees).
constexpr int32_t kRotateSteps = 100;
constexpr double kRotateDegrees = kRotateSteps * 360.0 / 1024.0;

// The picture's pixel (x, y), 0x00RRGGBB, a few of them the key 0.
inline uint32_t DrawPixel(int32_t x, int32_t y) {
  const uint32_t v = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
  return (v % 17 == 0) ? 0u : (v & 0x00FFFFFFu);
}

struct Segment {
  int32_t x0, y0, x1, y1;
};

// 1000 lines between random points of the 256 x 256 picture, the same on every call.
inline std::vector<Segment> RandomLines() {
  std::vector<Segment> lines;
  uint32_t state = 4019;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state >> 16) & 255);
  };
  for (int32_t i = 0; i < 1000; i++) {
    Segment s;
    s.x0 = next();
    s.y0 = next();
    s.x1 = next();
    s.y1 = next();
    lines.push_back(s);
  }
  return lines;
}

} // namespace vorn::bench
