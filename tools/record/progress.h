// PROGRESS: the offline renderer's report of its run on standard error, so that a long run
// shows how far it is and how long it has left.
//
// On a terminal one line is rewritten in place, at most five times a second and not before
// the run is 200 ms old: "frame n of N, F frames per second, T left", the time left once the
// run is a second old (frames to go at the rate of the frames so far); the run's end writes it
// a last time and ends it. Anywhere else (a log) a plain line is written at every tenth of the
// run, ten lines whatever its length. Real time serves only this; nothing the run writes
// depends on it. Times are microseconds of a steady clock, in integers.
//
// Ownership: the caller owns the record and the stream. Threading: one thread per record.
#pragma once

#include <cstdint>
#include <cstdio>

struct PROGRESS {
  int32_t frames;   // frames of the whole run
  int32_t frame;    // the last frame reported to PROGRESSFrame
  int32_t tenths;   // tenths of the run a log has been told of
  int32_t width;    // characters of the line shown on the terminal; 0 when none is open
  uint8_t terminal; // 1: one line rewritten in place; 0: a line per tenth
  uint64_t start;   // when the run started
  uint64_t shown;   // when the terminal's line was last written
};

// The least time between two rewrites of the terminal's line, and before the first one.
constexpr uint64_t PROGRESS_TERMINAL_STEP = 200000;
// How old a run must be before its report says how long it has left.
constexpr uint64_t PROGRESS_ESTIMATE_AFTER = 1000000;

// Microseconds of the steady clock.
uint64_t PROGRESSNow(void);
// Starts the report of a run of FRAMES frames at NOW; TERMINAL 1 for the in-place line.
void PROGRESSStart(PROGRESS *progress, int32_t frames, uint8_t terminal, uint64_t now);
// Says that FRAME (1-based) has been run by NOW, writing to STREAM when a report is due.
void PROGRESSFrame(PROGRESS *progress, int32_t frame, uint64_t now, FILE *stream);
// Ends the report at NOW: a line open on the terminal shows the last frame and is ended.
void PROGRESSEnd(PROGRESS *progress, uint64_t now, FILE *stream);
// Ends a line open on the terminal as it stands, so that another line can follow it.
void PROGRESSBreak(PROGRESS *progress, FILE *stream);
// The report of FRAME of FRAMES after ELAPSED microseconds, into TEXT of SIZE bytes:
// "frame 50 of 200 (25%), 20 frames per second, 8 s left"; the rate and the time left are
// left out while ELAPSED is 0, the time left while ELAPSED is below PROGRESS_ESTIMATE_AFTER and
// once FRAME is the last. Time left, rounded up, reads "N s", "M min SS s" or "H h MM min".
void PROGRESSText(char *text, int32_t size, int32_t frame, int32_t frames, uint64_t elapsed);
