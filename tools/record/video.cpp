#include "tools/record/video.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "raster/img.h"
#include "tools/record/interrupt.h"
#include "tools/record/output.h"

extern char **environ;

const char VIDEO_PROGRAM[] = "ffmpeg";
const char VIDEO_FORMATS[] = ".mp4 (H.264 and AAC) or .webm (VP9 and Opus)";
const char VIDEO_THREADS[] = "4";

namespace {

constexpr size_t kPictureBytes = 3u * VIDEO_SIDE * VIDEO_SIDE;

// The sound bytes that go with the pictures begun: whole values, 44100 a second.
uint64_t SoundAllowed(const VIDEO *video) {
  return static_cast<uint64_t>(video->pictures) * static_cast<uint64_t>(VIDEO_FREQUENCY / video->rate) * 2u;
}

size_t SoundSendable(const VIDEO *video) {
  const uint64_t allowed = SoundAllowed(video);
  const uint64_t open = allowed > video->soundsent ? allowed - video->soundsent : 0;
  return open < video->queued ? static_cast<size_t>(open) : video->queued;
}

// Writes what the pipe takes now of LENGTH bytes at DATA; the bytes written, 0 when it takes
// none yet, -1 on a failure (error set).
ssize_t Offer(VIDEO *video, int fd, const uint8_t *data, size_t length) {
  const ssize_t n = write(fd, data, length);
  if (n >= 0) return n;
  if (errno == EAGAIN || errno == EINTR) return 0;
  // ffmpeg is gone: the broken pipe is this write's failure, not a request to stop.
  if (errno == EPIPE) INTERRUPTForget(SIGPIPE);
  video->error = errno;
  return -1;
}

// Writes queued sound as far as the pictures allow and the pipe takes now.
uint8_t OfferSound(VIDEO *video) {
  const size_t sendable = SoundSendable(video);
  if (sendable == 0) return 1;
  const ssize_t n = Offer(video, video->sound, video->queue, sendable);
  if (n < 0) return 0;
  const auto sent = static_cast<size_t>(n);
  std::memmove(video->queue, video->queue + sent, video->queued - sent);
  video->queued -= sent;
  video->soundsent += sent;
  return 1;
}

// Writes the rest of the picture begun, and with it the sound the pictures allow as far as its
// pipe takes it, waiting on both pipes as ffmpeg takes from them, until the picture is written
// (or, once the pictures' pipe is closed, until the sound is). Sound alone is never waited for
// while the pictures' pipe is open: ffmpeg may want a picture before it takes more sound. With
// STOPPABLE a signal the run stops for ends the wait: 0 then, with the picture still begun. 0
// too on a failed write.
uint8_t Pump(VIDEO *video, bool stoppable) {
  const auto waiting = [video] { return video->picture >= 0 ? video->left > 0 : SoundSendable(video) > 0; };
  while (waiting()) {
    if (stoppable && INTERRUPTSignal() != 0) return 0;
    pollfd fds[2] = {{video->picture, POLLOUT, 0}, {video->sound, POLLOUT, 0}};
    if (video->left == 0) fds[0].fd = -1;
    if (SoundSendable(video) == 0) fds[1].fd = -1;
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      video->error = errno;
      return 0;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = Offer(video, video->picture, video->rgb + (kPictureBytes - video->left), video->left);
      if (n < 0) return 0;
      video->left -= static_cast<size_t>(n);
    }
    if (fds[1].revents != 0 && !OfferSound(video)) return 0;
  }
  return 1;
}

// The last line ffmpeg wrote, or "" when none.
std::string LastLine(std::FILE *log) {
  std::string text;
  if (log == nullptr || std::fseek(log, 0, SEEK_SET) != 0) return text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, log)) > 0;) text.append(chunk, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  const size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

void CloseFd(int *fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

void Release(VIDEO *video) {
  CloseFd(&video->picture);
  CloseFd(&video->sound);
  if (video->log != nullptr) std::fclose(video->log);
  std::free(video->rgb);
  std::free(video->queue);
  std::free(video->name);
  std::free(video);
}

void RemoveFile(const char *name) {
  struct stat info;
  if (stat(name, &info) == 0 && S_ISREG(info.st_mode)) std::remove(name);
}

} // namespace

const char *VIDEOFormat(const char *name) {
  if (name == nullptr) return nullptr;
  const char *dot = std::strrchr(name, '.');
  const char *slash = std::strrchr(name, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash)) return nullptr;
  for (const char *format : {"mp4", "webm"}) {
    if (strcasecmp(dot + 1, format) == 0) return format;
  }
  return nullptr;
}

VIDEOCOLOUR VIDEOColour(const char *name, int32_t scale) {
  const char *format = VIDEOFormat(name);
  const bool h264 = format != nullptr && std::strcmp(format, "mp4") == 0;
  // An even scale lays every picture pixel over whole 2 x 2 blocks, so 4:2:0 loses no colour.
  if (scale % 2 == 0) return {"yuv420p", nullptr};
  // H.264 in 4:4:4 needs a finer quantiser than its default (23) to keep the text's edges as
  // 4:2:0 keeps them at an even scale; VP9's default keeps them already.
  return {"yuv444p", h264 ? "18" : nullptr};
}

uint8_t VIDEOFindProgram(void) {
  const char *path = std::getenv("PATH");
  if (path == nullptr) return 0;
  for (const char *start = path;; start++) {
    const char *end = std::strchr(start, ':');
    const std::string folder(start, end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start));
    const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + VIDEO_PROGRAM;
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) return 1;
    if (end == nullptr) return 0;
    start = end;
  }
}

VIDEO *VIDEOStart(const char *name, int32_t rate, int32_t scale) {
  auto *video = static_cast<VIDEO *>(std::calloc(1, sizeof(VIDEO)));
  if (video == nullptr) {
    OUTPUTSay("out of memory");
    return nullptr;
  }
  video->picture = video->sound = -1;
  video->rate = rate;
  video->child = -1;
  video->name = strdup(name);
  video->rgb = static_cast<uint8_t *>(std::malloc(kPictureBytes));
  int pictures[2] = {-1, -1}, sound[2] = {-1, -1};
  if (video->name == nullptr || video->rgb == nullptr) {
    OUTPUTSay("out of memory");
    Release(video);
    return nullptr;
  }
  video->log = std::tmpfile();
  if (video->log == nullptr || pipe2(pictures, O_CLOEXEC) != 0 || pipe2(sound, O_CLOEXEC) != 0) {
    OUTPUTSay("cannot start %s: %s", VIDEO_PROGRAM, std::strerror(errno));
    for (int fd : {pictures[0], pictures[1], sound[0], sound[1]}) {
      if (fd >= 0) close(fd);
    }
    Release(video);
    return nullptr;
  }
  // A name that begins with '-' would be read as an option.
  const std::string output = name[0] == '-' ? std::string("./") + name : std::string(name);
  const std::string size = std::to_string(VIDEO_SIDE) + "x" + std::to_string(VIDEO_SIDE);
  const std::string enlarge = "scale=" + std::to_string(VIDEO_SIDE * scale) + ":" +
                              std::to_string(VIDEO_SIDE * scale) + ":flags=neighbor";
  const std::string framerate = std::to_string(rate);
  const std::string frequency = std::to_string(VIDEO_FREQUENCY);
  const VIDEOCOLOUR colour = VIDEOColour(name, scale);
  // Each input is raw and fully described, so ffmpeg need not look ahead into it: a look at
  // the sound's first seconds would wait on pictures it does not read meanwhile. The output
  // is bit-exact (no encoder versions, no random stream identifiers of the WebM muxer) and
  // encoded by a fixed number of threads, whose count changes H.264's bytes: the same run
  // gives the same file on any machine.
  // One line per input and its description, then the output's.
  // clang-format off
  std::vector<const char *> argv = {
      VIDEO_PROGRAM, "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
      "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", size.c_str(), "-framerate", framerate.c_str(),
      "-probesize", "32", "-i", "pipe:0",
      "-f", "s16le", "-ar", frequency.c_str(), "-ac", "1", "-probesize", "32", "-i", "pipe:3",
      "-vf", enlarge.c_str(), "-pix_fmt", colour.pixels,
      "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-threads", VIDEO_THREADS};
  // clang-format on
  if (colour.quality != nullptr) argv.insert(argv.end(), {"-crf", colour.quality});
  argv.insert(argv.end(), {output.c_str(), nullptr});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pictures[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(video->log), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(video->log), 2);
  posix_spawn_file_actions_adddup2(&actions, sound[0], 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  const int spawned = posix_spawnp(&video->child, VIDEO_PROGRAM, &actions, &attributes,
                                   const_cast<char *const *>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pictures[0]);
  close(sound[0]);
  video->picture = pictures[1];
  video->sound = sound[1];
  if (spawned != 0) {
    OUTPUTSay("cannot start %s: %s", VIDEO_PROGRAM, std::strerror(spawned));
    Release(video);
    return nullptr;
  }
  fcntl(video->picture, F_SETFL, fcntl(video->picture, F_GETFL) | O_NONBLOCK);
  fcntl(video->sound, F_SETFL, fcntl(video->sound, F_GETFL) | O_NONBLOCK);
  return video;
}

uint8_t VIDEOSound(VIDEO *video, const uint8_t *data, int32_t bytes) {
  if (video == nullptr || data == nullptr || bytes <= 0 || video->error != 0) return 0;
  const auto n = static_cast<size_t>(bytes);
  if (video->queued + n > video->room) {
    const size_t room = (video->queued + n) * 2;
    auto *grown = static_cast<uint8_t *>(std::realloc(video->queue, room));
    if (grown == nullptr) {
      video->error = ENOMEM;
      return 0;
    }
    video->queue = grown;
    video->room = room;
  }
  std::memcpy(video->queue + video->queued, data, n);
  video->queued += n;
  return OfferSound(video);
}

uint8_t VIDEOShow(VIDEO *video, const IMG *image, uint64_t end) {
  if (video == nullptr || image == nullptr || image->width != VIDEO_SIDE || image->height != VIDEO_SIDE)
    return 0;
  if (video->error != 0 || !Pump(video, true)) return 0;
  const uint64_t period = 1000000u / static_cast<uint64_t>(video->rate);
  while (static_cast<uint64_t>(video->pictures) * period < end) {
    for (size_t i = 0; i < static_cast<size_t>(VIDEO_SIDE) * VIDEO_SIDE; i++) {
      const uint32_t pixel = image->pixels[i];
      video->rgb[3 * i] = static_cast<uint8_t>(pixel >> 16);
      video->rgb[3 * i + 1] = static_cast<uint8_t>(pixel >> 8);
      video->rgb[3 * i + 2] = static_cast<uint8_t>(pixel);
    }
    video->pictures++;
    video->left = kPictureBytes;
    if (!Pump(video, true)) return 0;
  }
  return 1;
}

uint8_t VIDEOFinish(VIDEO **video, uint8_t keep) {
  if (video == nullptr || *video == nullptr) return 0;
  VIDEO *v = *video;
  *video = nullptr;
  // The picture begun is completed and the pictures' input ended; then the sound they allow
  // goes in, the rest not, and the sound's input ends.
  if (keep && v->error == 0 && Pump(v, false)) {
    CloseFd(&v->picture);
    Pump(v, false);
  }
  CloseFd(&v->picture);
  CloseFd(&v->sound);
  int status = 0;
  while (waitpid(v->child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool made = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  uint8_t ok = 1;
  if (!made) {
    const std::string last = LastLine(v->log);
    if (WIFSIGNALED(status))
      OUTPUTSay("%s, making %s, ended by signal %d", VIDEO_PROGRAM, v->name, WTERMSIG(status));
    else
      OUTPUTSay("%s could not make %s: %s", VIDEO_PROGRAM, v->name,
                last.empty() ? "it said nothing" : last.c_str());
    ok = 0;
  } else if (v->error != 0) {
    OUTPUTSay("cannot write %s: %s", v->name, std::strerror(v->error));
    ok = 0;
  }
  if (!ok || !keep) RemoveFile(v->name);
  Release(v);
  return ok;
}
