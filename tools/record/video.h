// VIDEO: the offline renderer's video, made by ffmpeg as the run goes: the pictures go to it
// as raw 256 x 256 RGB through its standard input, the sound as raw 16-bit mono PCM at
// 44100 Hz through a second pipe (its descriptor 3), and ffmpeg encodes them into the file,
// picking the formats by the file's name (.mp4: H.264 and AAC, .webm: VP9 and Opus), the
// pictures enlarged nearest-neighbour. At an even scale the colour is 4:2:0, which every player
// takes and which loses nothing there: each picture pixel covers whole 2 x 2 chroma blocks. At
// an odd scale 4:2:0 would blend neighbouring pixels' colours (blue text going dark, red bars
// with pink fringes), so the colour is 4:4:4 there, which browsers other than Chromium's and
// many hardware players do not play: give an even scale (the default, 2) for those. The bytes
// depend only on the run: ffmpeg writes bit-exact output with a fixed number of threads.
//
// The video runs at a fixed rate. A picture is written for every period of the video that
// starts before the end of the frame it shows, so a frame of the demo at 25 per second fills two
// periods of a video at 50. The sound sent never runs past the pictures sent, so the video's
// sound ends with its last picture, not with the device's last buffer.
//
// Both pipes are written without blocking, each whenever ffmpeg takes from it: ffmpeg reads its
// two inputs as their times require, and a writer blocked on one pipe while ffmpeg waits for
// the other would stop both. A wait cut short by a signal the run stops for (EINTR with
// INTERRUPTSignal set) returns at once; VIDEOFinish then completes the picture begun, so that
// the video ends on a whole one.
//
// ffmpeg runs in a process group of its own, so the terminal's Ctrl-C reaches the renderer
// only, which then closes the video properly. Its messages go to a temporary file; when it
// fails, its last line is said and the partial video removed.
//
// Ownership: the record owns the pipes, the child, its buffers and a copy of the name; only
// VIDEOFinish releases them. Threading: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <sys/types.h>

struct IMG;

struct VIDEO {
  pid_t child;        // ffmpeg
  int picture;        // write end of the pictures' pipe; -1 once closed
  int sound;          // write end of the sound's pipe; -1 once closed
  std::FILE *log;     // ffmpeg's standard error and output, a temporary file
  char *name;         // the video file, owned
  int32_t rate;       // pictures per second
  int64_t pictures;   // pictures begun: written whole, and the one being written if any
  uint8_t *rgb;       // the picture being written, 3 bytes a pixel
  size_t left;        // bytes of rgb still to write; 0 when none is begun
  uint8_t *queue;     // sound bytes received and not yet written
  size_t queued;      // bytes in queue
  size_t room;        // bytes queue can hold
  uint64_t soundsent; // sound bytes written to the pipe
  int error;          // errno of the first failed write; 0 when none
};

// The rate of the sound and of the pictures' side, as ffmpeg is told them.
constexpr int32_t VIDEO_FREQUENCY = 44100;
constexpr int32_t VIDEO_SIDE = 256;

// The program that makes the video, looked up on PATH.
extern const char VIDEO_PROGRAM[];
// The endings the video's name may have, said in a refusal: ".mp4 (H.264 and AAC) or ...".
extern const char VIDEO_FORMATS[];
// The encoder threads ffmpeg is given, whatever the machine: H.264's bytes depend on it.
extern const char VIDEO_THREADS[];

// How a video's colour is stored: ffmpeg's pixel format and its -crf, null for the encoder's
// default.
struct VIDEOCOLOUR {
  const char *pixels;  // "yuv420p" or "yuv444p"
  const char *quality; // "-crf" value, or null
};

// "mp4" or "webm" for a NAME ending in .mp4 or .webm (in any case), else null: the formats made.
const char *VIDEOFormat(const char *name);
// The colour of a video NAME whose pictures are enlarged SCALE times (see above).
VIDEOCOLOUR VIDEOColour(const char *name, int32_t scale);

// 1 when VIDEO_PROGRAM is an executable file in one of PATH's folders.
uint8_t VIDEOFindProgram(void);
// Starts ffmpeg making NAME at RATE pictures per second (25 or 50), each enlarged SCALE times.
// Null after saying why (the pipes or the child could not be made).
VIDEO *VIDEOStart(const char *name, int32_t rate, int32_t scale);
// Takes BYTES bytes of 16-bit little-endian sound; they are sent as the pictures allow.
// 0 when they cannot be kept (no memory; said once at VIDEOFinish).
uint8_t VIDEOSound(VIDEO *video, const uint8_t *data, int32_t bytes);
// Sends IMAGE (256 x 256) for every period of the video that starts before END microseconds
// into the run, and the sound up to the end of those periods. 1 done; 0 when a write failed
// (error set) or a signal the run stops for cut it short.
uint8_t VIDEOShow(VIDEO *video, const IMG *image, uint64_t end);
// Completes the picture begun and the sound that goes with the pictures, ends ffmpeg's input
// and waits for it. KEEP 0 removes the video (a run that failed). 1 when the video is whole;
// else 0 after saying why: ffmpeg's last line when ffmpeg failed, else the failed write. Frees
// the record and sets *video to null.
uint8_t VIDEOFinish(VIDEO **video, uint8_t keep);
