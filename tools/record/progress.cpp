/*
 * Turns frame numbers and clock readings passed in by the caller into progress text on a stream.
 * PROGRESSStart has to fill the record first; PROGRESSFrame then decides whether a report is due,
 * by time on a terminal and by tenths elsewhere, and Write puts out the words that PROGRESSText
 * composes. The record's width links the terminal calls: Write sets it, and PROGRESSEnd and
 * PROGRESSBreak act only while it is not zero, then clear it.
 */
#include "tools/record/progress.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "tools/record/output.h"

namespace {

// DURATION microseconds, rounded up to whole seconds, as the report shows it.
void Duration(char *text, int32_t size, uint64_t duration) {
  // Adding 999999 before the division rounds up: 7500000 gives 8, while 0 stays 0.
  const uint64_t seconds = (duration + 999999) / 1000000;
  const auto n = static_cast<unsigned long long>(seconds);
  if (seconds < 60) {
    std::snprintf(text, static_cast<size_t>(size), "%llu s", n);
  } else if (seconds < 3600) {
    std::snprintf(text, static_cast<size_t>(size), "%llu min %02llu s", n / 60, n % 60);
  } else {
    std::snprintf(text, static_cast<size_t>(size), "%llu h %02llu min", n / 3600, n / 60 % 60);
  }
}

void Write(PROGRESS *progress, int32_t frame, uint64_t now, FILE *stream) {
  char text[160];
  PROGRESSText(text, sizeof text, frame, progress->frames, now - progress->start);
  if (!progress->terminal) {
    std::fprintf(stream, "%s: %s\n", OUTPUT_PROGRAM, text);
    return;
  }
  // The new line may be shorter than the one it replaces: blanks cover the rest.
  const int width = std::fprintf(stream, "\r%s: %s", OUTPUT_PROGRAM, text) - 1;
  if (width < progress->width) std::fprintf(stream, "%*s", progress->width - width, "");
  // Keeps the widest extent so far: a line of 55 after one of 60 gets 5 blanks, and the width
  // stays 60.
  progress->width = width > progress->width ? width : progress->width;
  std::fflush(stream);
  progress->shown = now;
}

} // namespace

uint64_t PROGRESSNow(void) {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

void PROGRESSStart(PROGRESS *progress, int32_t frames, uint8_t terminal, uint64_t now) {
  *progress = {};
  progress->frames = frames;
  progress->terminal = terminal;
  progress->start = now;
  // Counting from the start makes the first terminal line wait a full step too.
  progress->shown = now;
}

void PROGRESSFrame(PROGRESS *progress, int32_t frame, uint64_t now, FILE *stream) {
  if (progress->frames <= 0 || frame <= 0) return;
  progress->frame = frame;
  if (progress->terminal) {
    if (now - progress->shown >= PROGRESS_TERMINAL_STEP) Write(progress, frame, now, stream);
    return;
  }
  // Widened before the multiplication so that a large frame number cannot overflow. Frame 50 of
  // 200 gives 2; a frame that passes several tenths at once still gets one line.
  const auto tenths = static_cast<int32_t>(static_cast<int64_t>(frame) * 10 / progress->frames);
  if (tenths <= progress->tenths) return;
  progress->tenths = tenths;
  Write(progress, frame, now, stream);
}

void PROGRESSEnd(PROGRESS *progress, uint64_t now, FILE *stream) {
  if (!progress->terminal || progress->width == 0) return;
  // Skips the step check, so the last frame shows even when the previous rewrite was moments ago.
  Write(progress, progress->frame, now, stream);
  std::fputc('\n', stream);
  progress->width = 0;
}

void PROGRESSBreak(PROGRESS *progress, FILE *stream) {
  if (!progress->terminal || progress->width == 0) return;
  std::fputc('\n', stream);
  // The next Write then starts a fresh line without padding, and a second call adds no blank line.
  progress->width = 0;
}

void PROGRESSText(char *text, int32_t size, int32_t frame, int32_t frames, uint64_t elapsed) {
  if (text == nullptr || size <= 0) return;
  const auto done = static_cast<uint64_t>(frame > 0 ? frame : 0);
  const auto all = static_cast<uint64_t>(frames > 0 ? frames : 0);
  const unsigned long long percent = all > 0 ? done * 100 / all : 0;
  if (elapsed == 0 || done == 0) {
    std::snprintf(text, static_cast<size_t>(size), "frame %d of %d (%llu%%)", frame, frames, percent);
    return;
  }
  const auto rate = static_cast<unsigned long long>(done * 1000000 / elapsed);
  // The time left is the frames still to run at the run's own rate so far; a run younger than
  // PROGRESS_ESTIMATE_AFTER has too few frames behind it to say, and a finished one has none.
  if (elapsed < PROGRESS_ESTIMATE_AFTER || done >= all) {
    std::snprintf(text, static_cast<size_t>(size), "frame %d of %d (%llu%%), %llu frames per second", frame,
                  frames, percent, rate);
    return;
  }
  char left[32];
  // Multiplying before dividing keeps the fraction: 150 frames left, 50 done in 2500000 gives
  // 7500000, shown as 8 s.
  Duration(left, sizeof left, (all - done) * elapsed / done);
  std::snprintf(text, static_cast<size_t>(size), "frame %d of %d (%llu%%), %llu frames per second, %s left",
                frame, frames, percent, rate, left);
}
