// The allocation-failure sweep: every operation that allocates runs again and again with its
// first, second, third, ... allocation refused (and, in a second pass, with that one and every
// later one refused), until a run needs fewer allocations than the one refused. Each run checks
// that the call gave either its whole result or its documented failure, that a failure left
// the objects handed in as they were, and that nothing it allocated outlives the run: the
// tests' allocation hook remembers every block granted during the call, and under
// LeakSanitizer a leak check runs after every run too.
//
// One table, one entry per operation; each entry sets up its inputs, makes the call through the
// attempt (the only stretch with the hook armed) and checks what came back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <glob.h>
#include <unistd.h>

#include "audio/music.h"
#include "audio/sample.h"
#include "core/array.h"
#include "core/cycle.h"
#include "core/random.h"
#include "core/txt.h"
#include "effects/qix.h"
#include "platform/backend.h"
#include "platform/fps.h"
#include "platform/runmode.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "platform/sdlsnd.h"
#include "platform/vtime.h"
#include "program/program.h"
#include "raster/bytemap.h"
#include "raster/bytemap_draw.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "scene/scene.h"
#include "tests/support/alloc_hook.h"
#include "tests/support/samples.h"
#include "text/font.h"
#include "text/scrltxty.h"

// Present only under LeakSanitizer (the sanitized build): a leak check that reports and goes on.
extern "C" int __lsan_do_recoverable_leak_check(void) __attribute__((weak));

namespace {

namespace hook = vorn::alloc_hook;

// One run of an operation with allocation K refused (and every later one when PERSISTENT).
class Attempt {
public:
  Attempt(uint64_t k, bool persistent) : k_(k), persistent_(persistent) {}

  // Runs CALL with the hook armed and returns what it returns. One call per attempt.
  template <typename Call>
  auto Run(Call call) {
    EXPECT_FALSE(ran_) << "an entry makes one armed call";
    ran_ = true;
    hook::Arm(k_, persistent_);
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      asked_ = hook::Disarm();
    } else {
      auto result = call();
      asked_ = hook::Disarm();
      return result;
    }
  }

  // True when the call reached the refused allocation.
  bool Refused() const { return asked_ >= k_; }
  bool Ran() const { return ran_; }
  uint64_t Asked() const { return asked_; }

private:
  uint64_t k_;
  bool persistent_;
  bool ran_ = false;
  uint64_t asked_ = 0;
};

struct Operation {
  const char *name;
  std::function<void(Attempt &)> run;
};

// How the test names show an entry.
void PrintTo(const Operation &operation, std::ostream *out) {
  *out << operation.name;
}

// ---- Text forms of the objects, for "as it was" and "the same as a whole run's"

// COUNT values at AT: their bytes, or for more than 256 bytes their length and FNV-1a hash, so
// that a failure message stays readable.
template <typename T>
std::string Bytes(const T *at, size_t count) {
  if (at == nullptr) return "(none)";
  const size_t size = count * sizeof(T);
  const auto *bytes = reinterpret_cast<const uint8_t *>(at);
  if (size <= 256) return std::string(reinterpret_cast<const char *>(bytes), size);
  uint64_t hash = 0xcbf29ce484222325u;
  for (size_t i = 0; i < size; i++) hash = (hash ^ bytes[i]) * 0x100000001b3u;
  return std::to_string(size) + " bytes, hash " + std::to_string(hash);
}

template <typename R>
std::string Text(const R *r) {
  if (r == nullptr) return "null";
  return std::to_string(r->x) + "," + std::to_string(r->y) + "," + std::to_string(r->z) + " " +
         std::to_string(r->width) + "x" + std::to_string(r->height) + "x" + std::to_string(r->depth) + " " +
         Bytes(r->pixels, size_t(r->width) * size_t(r->height));
}

std::string Text(const ARRAY *a) {
  if (a == nullptr) return "null";
  return std::to_string(a->capacity) + " " + std::to_string(a->count) + " " +
         Bytes(a->items, static_cast<size_t>(a->capacity));
}

std::string Text(const SAMPLE *s) {
  if (s == nullptr) return "null";
  return std::to_string(s->length) + " " + std::to_string(s->capacity) + " " +
         Bytes(s->values, static_cast<size_t>(s->capacity));
}

std::string Text(const CYCLE *c) {
  if (c == nullptr) return "null";
  return std::to_string(c->size) + " " + std::to_string(c->count) + " " + std::to_string(c->index) + " " +
         std::to_string(c->step) + " " +
         Bytes(static_cast<const uint8_t *>(c->data), size_t(c->size) * c->count);
}

std::string Text(const FONT *f) {
  if (f == nullptr) return "null";
  return Bytes(&f->x, 7) + " " + Text(f->image) + " " + (f->target != nullptr ? "target" : "-");
}

std::string Text(const SCRLTXTY *s) {
  if (s == nullptr) return "null";
  return Bytes(&s->x, 6) + " " + Text(s->text) + " " + Text(s->xoffset) + " " + Text(s->yoffset) +
         (s->target != nullptr ? " target" : " -");
}

std::string Text(const QIX *q) {
  if (q == nullptr) return "null";
  return Bytes(&q->x1, static_cast<size_t>(&q->lines - &q->x1) + 1) + " " + std::to_string(q->character);
}

std::string Text(const MUSIC *m) {
  if (m == nullptr) return "null";
  std::string text = std::to_string(m->countdown) + " " + std::to_string(m->period) + " " + Text(m->output);
  for (int32_t i = 0; m->samples != nullptr && i < m->samples->count; i++) {
    // Appended in steps: GCC 12 warns falsely (-Wrestrict) on " " + a temporary at -O3.
    text += ' ';
    text += Text(static_cast<const SAMPLE *>(m->samples->items[i]));
  }
  return text;
}

// The checks of an operation that makes something new: MAKE, run once unarmed for the whole
// result and once armed, gives a new object or null; TEXT describes one; INPUTS describes what
// was handed in, which no run changes; RELEASE frees a result.
template <typename T, typename Make, typename Describe, typename Release>
void CheckMade(Attempt &a, Make make, Describe text, Release release,
               std::function<std::string()> inputs = {}) {
  T *whole = make();
  ASSERT_NE(whole, nullptr) << "the operation fails even with every allocation granted";
  const std::string expected = text(whole);
  release(whole);
  const std::string before = inputs ? inputs() : "";
  T *made = a.Run(make);
  if (made != nullptr) {
    EXPECT_EQ(text(made), expected) << "a result that is not whole";
    release(made);
  } else {
    EXPECT_TRUE(a.Refused()) << "null without a refused allocation";
  }
  if (inputs) {
    EXPECT_EQ(inputs(), before) << "the inputs changed";
  }
}

// The checks of an operation that changes an object in place: FIXTURE makes a fresh subject,
// CHANGE is the operation (returning 1 for done, 0 for failed, or nothing), TEXT describes a
// subject. A run either does what a whole run does or, having been refused, leaves the subject
// as it was; a failure reported as done, or a half-made change, fails.
template <typename T, typename Fixture, typename Change, typename Describe, typename Release>
void CheckChanged(Attempt &a, Fixture fixture, Change change, Describe text, Release release) {
  T *whole = fixture();
  ASSERT_NE(whole, nullptr);
  const std::string before = text(whole);
  if constexpr (std::is_void_v<decltype(change(whole))>) {
    change(whole);
  } else {
    ASSERT_EQ(change(whole), 1) << "the operation fails even with every allocation granted";
  }
  const std::string expected = text(whole);
  ASSERT_NE(expected, before) << "the fixture shows no change";
  release(whole);

  T *subject = fixture();
  ASSERT_NE(subject, nullptr);
  if constexpr (std::is_void_v<decltype(change(subject))>) {
    a.Run([&] { change(subject); });
    const std::string now = text(subject);
    if (now != expected) {
      EXPECT_TRUE(a.Refused()) << "changed wrongly without a refused allocation";
      EXPECT_EQ(now, before) << "a failed change left the object half-changed";
    }
  } else {
    const auto done = a.Run([&] { return change(subject); });
    if (done) {
      EXPECT_EQ(text(subject), expected) << "reported done but not done";
    } else {
      EXPECT_TRUE(a.Refused()) << "failed without a refused allocation";
      EXPECT_EQ(text(subject), before) << "a failed change left the object changed";
    }
  }
  release(subject);
}

// ---- Fixtures

void FreeArray(ARRAY *a) {
  ARRAYFree(&a);
}
void FreeSample(SAMPLE *s) {
  SAMPLEFree(&s);
}
void FreeText(char *t) {
  std::free(t);
}
void FreeBlock(int32_t *block) {
  std::free(block);
}
template <typename R>
void FreeRaster(R *r) {
  if constexpr (std::is_same_v<R, IMG>)
    IMGFree(&r);
  else
    BYTEMAPFree(&r);
}

// Elements for the arrays: addresses that stay valid.
int32_t elements[16];

// A new array holding the first COUNT elements, with the capacity that pushing them gives.
ARRAY *ArrayOf(int32_t count) {
  ARRAY *a = ARRAYNew();
  for (int32_t i = 0; a != nullptr && i < count; i++) ARRAYPush(a, &elements[i]);
  return a;
}

// A new sample of LENGTH values 1, -2, 3, ... in storage of exactly CAPACITY values.
SAMPLE *SampleOf(int32_t length, int32_t capacity) {
  SAMPLE *s = ::SampleOf(length, [](int32_t i) { return (i % 2 == 0 ? 1 : -1) * (i + 1) * 37; });
  SAMPLESetCapacity(s, capacity);
  return s;
}

// Raster operations of one twin, so one set of entries covers IMG and BYTEMAP.
struct ImgOps {
  using R = IMG;
  static constexpr const char *kName = "IMG";
  static R *New() { return IMGNew(); }
  static void Resize(R *r, int32_t w, int32_t h) { IMGResize(r, w, h); }
  static R *Copy(const R *r) { return IMGCopy(r); }
  static R *Load(const char *name) { return IMGLoadPNM(name); }
  static R *Parse(const void *data, int32_t size) { return IMGParsePNM(data, size); }
  static char *ToASCII(const R *r) { return IMGToASCII(r); }
  static R *FromASCII(const char *text) { return IMGFromASCII(text); }
  static R *Rotate(const R *r, int32_t angle) { return IMGRotate(r, angle); }
  static uint8_t Scale(const R *s, R *d) { return IMGScale(s, d); }
  static int32_t *LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return IMGLinePoints(x0, y0, x1, y1);
  }
  static int32_t *ScaleRuns(int32_t a, int32_t b) { return IMGScaleRuns(a, b); }
};

struct BytemapOps {
  using R = BYTEMAP;
  static constexpr const char *kName = "BYTEMAP";
  static R *New() { return BYTEMAPNew(); }
  static void Resize(R *r, int32_t w, int32_t h) { BYTEMAPResize(r, w, h); }
  static R *Copy(const R *r) { return BYTEMAPCopy(r); }
  static R *Load(const char *name) { return BYTEMAPLoadPNM(name); }
  static R *Parse(const void *data, int32_t size) { return BYTEMAPParsePNM(data, size); }
  static char *ToASCII(const R *r) { return BYTEMAPToASCII(r); }
  static R *FromASCII(const char *text) { return BYTEMAPFromASCII(text); }
  static R *Rotate(const R *r, int32_t angle) { return BYTEMAPRotate(r, angle); }
  static uint8_t Scale(const R *s, R *d) { return BYTEMAPScale(s, d); }
  static int32_t *LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return BYTEMAPLinePoints(x0, y0, x1, y1);
  }
  static int32_t *ScaleRuns(int32_t a, int32_t b) { return BYTEMAPScaleRuns(a, b); }
};

// A new W x H raster with pixel i holding 7 * i + 1, at position 3, 4.
template <typename Ops>
typename Ops::R *Counting(int32_t w, int32_t h) {
  auto *r = Ops::New();
  Ops::Resize(r, w, h);
  r->x = 3;
  r->y = 4;
  for (int32_t i = 0; i < w * h; i++)
    r->pixels[i] = static_cast<std::remove_reference_t<decltype(r->pixels[0])>>(7 * i + 1);
  return r;
}

// A small raw colour file: 3 x 2.
const uint8_t kPnm[] = {'P', '6', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n', 10,  20,  30, 40,
                        50,  60,  70,   80,  90,  100, 110,  120, 130, 140, 150,  160, 170, 180};

// A file holding BYTES, removed when the test ends.
class TemporaryFile {
public:
  TemporaryFile(const void *bytes, size_t size) {
    std::snprintf(name_, sizeof name_, "%s", "/tmp/vorn-alloc-XXXXXX");
    const int fd = mkstemp(name_);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes, size), static_cast<ssize_t>(size));
    close(fd);
  }
  ~TemporaryFile() { unlink(name_); }
  const char *Name() const { return name_; }

private:
  char name_[64];
};

// A block of N int32 values, described.
std::string Block(const int32_t *block, size_t n) {
  return Bytes(block, block != nullptr ? n : 0);
}

template <typename Ops>
void AddRasterOperations(std::vector<Operation> &table) {
  using R = typename Ops::R;
  auto text = [](const R *r) { return Text(r); };
  auto release = [](R *r) { FreeRaster(r); };
  const bool img = std::is_same_v<R, IMG>;
  table.push_back({img ? "IMGNew" : "BYTEMAPNew", [=](Attempt &a) {
                     CheckMade<R>(
                         a, [] { return Ops::New(); }, text, release);
                   }});
  table.push_back({img ? "IMGResize" : "BYTEMAPResize", [=](Attempt &a) {
                     CheckChanged<R>(
                         a, [] { return Counting<Ops>(4, 3); }, [](R *r) { Ops::Resize(r, 9, 5); }, text,
                         release);
                   }});
  table.push_back({img ? "IMGCopy" : "BYTEMAPCopy", [=](Attempt &a) {
                     R *source = Counting<Ops>(5, 3);
                     CheckMade<R>(
                         a, [&] { return Ops::Copy(source); }, text, release, [&] { return Text(source); });
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGToASCII" : "BYTEMAPToASCII", [=](Attempt &a) {
                     R *source = Counting<Ops>(7, 2);
                     CheckMade<char>(
                         a, [&] { return Ops::ToASCII(source); },
                         [](const char *t) { return std::string(t); }, FreeText,
                         [&] { return Text(source); });
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGToASCII_Empty" : "BYTEMAPToASCII_Empty", [=](Attempt &a) {
                     R *source = Counting<Ops>(0, 0);
                     CheckMade<char>(
                         a, [&] { return Ops::ToASCII(source); },
                         [](const char *t) { return std::string(t); }, FreeText,
                         [&] { return Text(source); });
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGFromASCII" : "BYTEMAPFromASCII", [=](Attempt &a) {
                     R *source = Counting<Ops>(7, 2);
                     char *form = Ops::ToASCII(source);
                     ASSERT_NE(form, nullptr);
                     const std::string kept = form;
                     CheckMade<R>(
                         a, [&] { return Ops::FromASCII(form); }, text, release,
                         [&] { return std::string(form); });
                     EXPECT_EQ(kept, form);
                     std::free(form);
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGParsePNM" : "BYTEMAPParsePNM", [=](Attempt &a) {
                     CheckMade<R>(
                         a, [] { return Ops::Parse(kPnm, sizeof kPnm); }, text, release,
                         [] { return Bytes(kPnm, sizeof kPnm); });
                   }});
  table.push_back({img ? "IMGLoadPNM" : "BYTEMAPLoadPNM", [=](Attempt &a) {
                     TemporaryFile file(kPnm, sizeof kPnm);
                     CheckMade<R>(
                         a, [&] { return Ops::Load(file.Name()); }, text, release);
                   }});
  table.push_back({img ? "IMGRotate" : "BYTEMAPRotate", [=](Attempt &a) {
                     R *source = Counting<Ops>(6, 5);
                     CheckMade<R>(
                         a, [&] { return Ops::Rotate(source, 100); }, text, release,
                         [&] { return Text(source); });
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGScale" : "BYTEMAPScale", [=](Attempt &a) {
                     R *source = Counting<Ops>(3, 4);
                     const std::string before = Text(source);
                     CheckChanged<R>(
                         a,
                         [] {
                           R *d = Ops::New();
                           Ops::Resize(d, 7, 2);
                           return d;
                         },
                         [&](R *d) { return Ops::Scale(source, d); }, text, release);
                     EXPECT_EQ(Text(source), before) << "the source changed";
                     FreeRaster(source);
                   }});
  table.push_back({img ? "IMGLinePoints" : "BYTEMAPLinePoints", [](Attempt &a) {
                     CheckMade<int32_t>(
                         a, [] { return Ops::LinePoints(-3, 2, 9, -4); },
                         [](const int32_t *list) { return Block(list, static_cast<size_t>(list[0]) + 1); },
                         FreeBlock);
                   }});
  table.push_back({img ? "IMGScaleRuns" : "BYTEMAPScaleRuns", [](Attempt &a) {
                     CheckMade<int32_t>(
                         a, [] { return Ops::ScaleRuns(10, -4); },
                         [](const int32_t *runs) { return Block(runs, 5); }, FreeBlock);
                   }});
}

// The raw 16-bit little-endian signed bytes of N values, enough for several doublings of
// SAMPLEReadRaw's storage.
std::vector<uint8_t> RawValues(int32_t n) {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < n; i++) {
    const auto v = static_cast<uint16_t>(i * 13 - 7000);
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

void AddSampleOperations(std::vector<Operation> &table) {
  auto text = [](const SAMPLE *s) { return Text(s); };
  // A new sample whose storage failed comes back as a record without storage, as documented.
  table.push_back({"SAMPLENew", [](Attempt &a) {
                     SAMPLE *made = a.Run([] { return SAMPLENew(); });
                     if (made != nullptr && made->values == nullptr) {
                       EXPECT_TRUE(a.Refused());
                       EXPECT_EQ(made->capacity, 0);
                       EXPECT_EQ(made->length, 0);
                     } else if (made != nullptr) {
                       EXPECT_EQ(Text(made), "0 32 " + std::string(32 * sizeof(int32_t), '\0'));
                     } else {
                       EXPECT_TRUE(a.Refused());
                     }
                     if (made != nullptr) SAMPLEFree(&made);
                   }});
  table.push_back({"SAMPLECopy", [=](Attempt &a) {
                     SAMPLE *source = SampleOf(40, 50);
                     CheckMade<SAMPLE>(
                         a, [&] { return SAMPLECopy(source); }, text, FreeSample,
                         [&] { return Text(source); });
                     SAMPLEFree(&source);
                   }});
  table.push_back({"SAMPLEToASCII_Empty", [](Attempt &a) {
                     SAMPLE *source = SampleOf(0, 4);
                     CheckMade<char>(
                         a, [&] { return SAMPLEToASCII(source); },
                         [](const char *t) { return std::string(t); }, FreeText,
                         [&] { return Text(source); });
                     SAMPLEFree(&source);
                   }});
  table.push_back({"SAMPLEToASCII", [](Attempt &a) {
                     SAMPLE *source = SampleOf(9, 9);
                     CheckMade<char>(
                         a, [&] { return SAMPLEToASCII(source); },
                         [](const char *t) { return std::string(t); }, FreeText,
                         [&] { return Text(source); });
                     SAMPLEFree(&source);
                   }});
  for (const char *form : {"SAMPLE{}", "SAMPLE{0}"}) {
    table.push_back({form[7] == '}' ? "SAMPLEFromASCII_Empty" : "SAMPLEFromASCII_CountZero", [=](Attempt &a) {
                       CheckMade<SAMPLE>(
                           a, [=] { return SAMPLEFromASCII(form); }, text, FreeSample);
                     }});
  }
  table.push_back({"SAMPLEFromASCII", [=](Attempt &a) {
                     // 70 values: the storage grows from 32 to 64 to 70 as they are read.
                     SAMPLE *source = SampleOf(70, 70);
                     char *form = SAMPLEToASCII(source);
                     ASSERT_NE(form, nullptr);
                     CheckMade<SAMPLE>(
                         a, [&] { return SAMPLEFromASCII(form); }, text, FreeSample,
                         [&] { return std::string(form); });
                     std::free(form);
                     SAMPLEFree(&source);
                   }});
  table.push_back({"SAMPLESetCapacity", [=](Attempt &a) {
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(10, 12); }, [](SAMPLE *s) { SAMPLESetCapacity(s, 7); }, text,
                         FreeSample);
                   }});
  table.push_back({"SAMPLESetLength", [=](Attempt &a) {
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(10, 12); }, [](SAMPLE *s) { SAMPLESetLength(s, 30); }, text,
                         FreeSample);
                   }});
  table.push_back({"SAMPLEInsertValue", [=](Attempt &a) {
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(12, 12); }, [](SAMPLE *s) { SAMPLEInsertValue(s, 99, 4); },
                         text, FreeSample);
                   }});
  table.push_back({"SAMPLEInsertSAMPLE", [=](Attempt &a) {
                     SAMPLE *source = SampleOf(5, 5);
                     const std::string before = Text(source);
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(6, 6); },
                         [&](SAMPLE *s) { SAMPLEInsertSAMPLE(s, source, 2); }, text, FreeSample);
                     EXPECT_EQ(Text(source), before);
                     SAMPLEFree(&source);
                   }});
  table.push_back({"SAMPLEInsertSAMPLE_Itself", [=](Attempt &a) {
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(6, 6); }, [&](SAMPLE *s) { SAMPLEInsertSAMPLE(s, s, 3); },
                         text, FreeSample);
                   }});
  table.push_back({"SAMPLEExtract", [=](Attempt &a) {
                     SAMPLE *source = SampleOf(20, 20);
                     CheckMade<SAMPLE>(
                         a, [&] { return SAMPLEExtract(source, 3, 15); }, text, FreeSample,
                         [&] { return Text(source); });
                     SAMPLEFree(&source);
                   }});
  table.push_back({"SAMPLEResample", [=](Attempt &a) {
                     CheckChanged<SAMPLE>(
                         a, [] { return SampleOf(10, 10); }, [](SAMPLE *s) { SAMPLEResample(s, 17); }, text,
                         FreeSample);
                   }});
  table.push_back({"SAMPLEReadRaw", [=](Attempt &a) {
                     // 5000 values: storage of 1024, 2048, 4096 and 8192.
                     std::vector<uint8_t> bytes = RawValues(5000);
                     CheckMade<SAMPLE>(
                         a,
                         [&] {
                           std::FILE *stream = fmemopen(bytes.data(), bytes.size(), "rb");
                           SAMPLE *s = SAMPLEReadRaw(stream, 16, 'l', 's');
                           std::fclose(stream);
                           return s;
                         },
                         text, FreeSample);
                   }});
}

void AddCoreOperations(std::vector<Operation> &table) {
  auto text = [](const ARRAY *a) { return Text(a); };
  table.push_back({"ARRAYNew", [=](Attempt &a) {
                     CheckMade<ARRAY>(
                         a, [] { return ARRAYNew(); }, text, FreeArray);
                   }});
  table.push_back({"ARRAYCopy", [=](Attempt &a) {
                     ARRAY *source = ArrayOf(9);
                     CheckMade<ARRAY>(
                         a, [&] { return ARRAYCopy(source); }, text, FreeArray, [&] { return Text(source); });
                     ARRAYFree(&source);
                   }});
  table.push_back({"ARRAYSub", [=](Attempt &a) {
                     ARRAY *source = ArrayOf(9);
                     CheckMade<ARRAY>(
                         a, [&] { return ARRAYSub(source, 2, 7); }, text, FreeArray,
                         [&] { return Text(source); });
                     ARRAYFree(&source);
                   }});
  table.push_back({"ARRAYGrow", [=](Attempt &a) {
                     CheckChanged<ARRAY>(
                         a, [] { return ArrayOf(4); }, [](ARRAY *array) { return ARRAYGrow(array); }, text,
                         FreeArray);
                   }});
  table.push_back({"ARRAYPush", [=](Attempt &a) {
                     CheckChanged<ARRAY>(
                         a, [] { return ArrayOf(4); }, [](ARRAY *array) { ARRAYPush(array, &elements[9]); },
                         text, FreeArray);
                   }});
  table.push_back({"ARRAYInsert", [=](Attempt &a) {
                     CheckChanged<ARRAY>(
                         a, [] { return ArrayOf(4); },
                         [](ARRAY *array) { ARRAYInsert(array, &elements[9], 1); }, text, FreeArray);
                   }});
  table.push_back({"ARRAYSplice", [=](Attempt &a) {
                     ARRAY *source = ArrayOf(9);
                     const std::string before = Text(source);
                     // 2 + 7 elements: the capacity goes from 2 to 16.
                     CheckChanged<ARRAY>(
                         a, [] { return ArrayOf(2); },
                         [&](ARRAY *array) { ARRAYSplice(source, array, 1, 8, 1); }, text, FreeArray);
                     EXPECT_EQ(Text(source), before);
                     ARRAYFree(&source);
                   }});
  table.push_back({"ARRAYSplice_Itself", [=](Attempt &a) {
                     CheckChanged<ARRAY>(
                         a, [] { return ArrayOf(4); },
                         [&](ARRAY *array) { ARRAYSplice(array, array, 0, 4, 2); }, text, FreeArray);
                   }});
  table.push_back({"CYCLENew", [](Attempt &a) {
                     CheckMade<CYCLE>(
                         a, [] { return CYCLENew(); }, [](const CYCLE *c) { return Text(c); }, CYCLEFree);
                   }});
  table.push_back({"TXTFileRead", [](Attempt &a) {
                     const char contents[] = "two\nlines\n";
                     TemporaryFile file(contents, sizeof contents - 1);
                     CheckMade<char>(
                         a, [&] { return TXTFileRead(file.Name()); },
                         [](const char *t) { return std::string(t); }, FreeText);
                   }});
}

// A save over a good file: whole, or refused with the old file as it was and no temporary left
// beside it (named after the file, starting with a dot).
void AddSaveOperations(std::vector<Operation> &table) {
  table.push_back({"TXTFileWrite", [](Attempt &a) {
                     const std::string old = "the good file\n";
                     TemporaryFile file(old.data(), old.size());
                     const uint8_t written = a.Run([&] { return TXTFileWrite("new text\n", file.Name()); });
                     std::ifstream in(file.Name(), std::ios::binary);
                     const std::string now{std::istreambuf_iterator<char>(in), {}};
                     if (written) {
                       EXPECT_EQ(now, "new text\n");
                     } else {
                       EXPECT_TRUE(a.Refused()) << "0 without a refused allocation";
                       EXPECT_EQ(now, old);
                     }
                     const std::string name = file.Name();
                     const std::string pattern =
                         name.substr(0, name.rfind('/') + 1) + "." + name.substr(name.rfind('/') + 1) + ".*";
                     glob_t left{};
                     EXPECT_EQ(glob(pattern.c_str(), 0, nullptr, &left), GLOB_NOMATCH) << "a temporary left";
                     globfree(&left);
                   }});
}

void AddSceneOperations(std::vector<Operation> &table) {
  table.push_back({"FONTNew", [](Attempt &a) {
                     CheckMade<FONT>(
                         a, [] { return FONTNew(); }, [](const FONT *f) { return Text(f); },
                         [](FONT *f) { FONTFree(&f); });
                   }});
  table.push_back({"QIXNew", [](Attempt &a) {
                     // Seeded before each run, so a whole run's trail is known.
                     CheckMade<QIX>(
                         a,
                         [] {
                           vorn::srand(1234);
                           return QIXNew();
                         },
                         [](const QIX *q) { return Text(q); }, [](QIX *q) { QIXFree(&q); });
                   }});
  table.push_back({"SCRLTXTYNew", [](Attempt &a) {
                     CheckMade<SCRLTXTY>(
                         a, [] { return SCRLTXTYNew(); }, [](const SCRLTXTY *s) { return Text(s); },
                         [](SCRLTXTY *s) { SCRLTXTYFree(&s); });
                   }});
  table.push_back({"MUSICNew", [](Attempt &a) {
                     CheckMade<MUSIC>(
                         a, [] { return MUSICNew(); }, [](const MUSIC *m) { return Text(m); },
                         [](MUSIC *m) { MUSICFree(&m); });
                   }});
  table.push_back({"MUSICAddSAMPLE", [](Attempt &a) {
                     // Two sources fill the list; the third needs it grown. Taken, the sample is
                     // the generator's; refused, it is still the caller's, which frees it here
                     // (the sanitizer tells a double free, the leak checks a lost sample).
                     MUSIC *music = MUSICNew();
                     ASSERT_NE(music, nullptr);
                     ASSERT_EQ(MUSICAddSAMPLE(music, SampleOf(3, 3)), 1);
                     ASSERT_EQ(MUSICAddSAMPLE(music, SampleOf(4, 4)), 1);
                     const std::string before = Text(music);
                     SAMPLE *third = SampleOf(5, 5);
                     if (a.Run([&] { return MUSICAddSAMPLE(music, third); }) == 1) {
                       ASSERT_EQ(music->samples->count, 3);
                       EXPECT_EQ(music->samples->items[2], third);
                     } else {
                       EXPECT_TRUE(a.Refused());
                       EXPECT_EQ(Text(music), before);
                       SAMPLEFree(&third);
                     }
                     MUSICFree(&music);
                   }});
}

// The scene on SDL's dummy drivers: a refused set-up says so on one line and leaves nothing
// made; a whole one has every object, and PROGRAMFree releases all of it.
bool SceneIsEmpty() {
  return display == nullptr && keyboard == nullptr && sound == nullptr && frame == nullptr &&
         grid == nullptr && font == nullptr && scroller1 == nullptr && scroller2 == nullptr &&
         qix[0] == nullptr && qix[1] == nullptr && qix[2] == nullptr && music == nullptr;
}

// Everything of the scene but the sound output, which may be missing: null parts included.
std::string SceneText() {
  std::string text =
      display != nullptr ? std::to_string(display->width) + "x" + std::to_string(display->height) : "null";
  text += keyboard != nullptr && keyboard->buffer != nullptr ? " keyboard " : " null ";
  text += Text(frame) + " " + Text(grid) + " " + Text(font) + " " + Text(scroller1) + " " + Text(scroller2);
  for (const QIX *trail : qix) {
    text += ' ';
    text += Text(trail);
  }
  return text + " " + Text(music) + " " + std::to_string(fpsrate) + " " + std::to_string(logoax) + " " +
         std::to_string(logoay) + " " + std::to_string(logocx) + " " + std::to_string(logocy);
}

// The scene of a set-up with every allocation granted, made once.
const std::string &WholeScene() {
  static const std::string whole = [] {
    EXPECT_EQ(PROGRAMInit(), 1);
    std::string text = SceneText();
    PROGRAMFree();
    return text;
  }();
  return whole;
}

void AddProgramOperations(std::vector<Operation> &table) {
  table.push_back({"PROGRAMInit", [](Attempt &a) {
                     ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
                     ASSERT_TRUE(SceneIsEmpty());
                     ASSERT_NE(WholeScene(), SceneText()); // made before arming
                     ::testing::internal::CaptureStderr();
                     const uint8_t made = a.Run([] { return PROGRAMInit(); });
                     const std::string said = ::testing::internal::GetCapturedStderr();
                     if (made) {
                       EXPECT_EQ(said, "");
                       EXPECT_EQ(SceneText(), WholeScene()) << "a scene that is not whole";
                       // Only the sound output may be missing, and only when its own memory was refused.
                       if (sound == nullptr) {
                         EXPECT_TRUE(a.Refused());
                       } else {
                         EXPECT_GE(sound->queue->capacity, 4);
                       }
                       PROGRAMFree();
                     } else {
                       EXPECT_TRUE(a.Refused()) << said;
                       EXPECT_EQ(said.rfind("VORN4019: ", 0), 0u) << said;
                       EXPECT_NE(said.find(": out of memory\n"), std::string::npos) << said;
                       EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
                     }
                     EXPECT_TRUE(SceneIsEmpty());
                   }});
  // A scene's set-up refused at any allocation says on one line what it could not make (the
  // window, the keyboard, the frame, the grid, the font and its image) and leaves nothing.
  table.push_back({"SCENENew", [](Attempt &a) {
                     // The picture run, whose dummy window counts as seen, read before arming.
                     setenv("VORN_PICTURE", "never-written.ppm", 1);
                     ASSERT_NE(RUNMODEAsked(), nullptr) << SDL_GetError();
                     ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
                     ::testing::internal::CaptureStderr();
                     SCENE *made = a.Run([] { return SCENENew("hello", 64, 48); });
                     const std::string said = ::testing::internal::GetCapturedStderr();
                     if (made != nullptr) {
                       EXPECT_EQ(said, "");
                       ASSERT_TRUE(made->frame != nullptr && made->grid != nullptr);
                       EXPECT_EQ(made->frame->width, 64);
                       EXPECT_EQ(made->frame->height, 48);
                       EXPECT_EQ(made->grid->width, 8);
                       EXPECT_EQ(made->grid->height, 6);
                       EXPECT_NE(made->keyboard, nullptr);
                       ASSERT_NE(made->font, nullptr);
                       EXPECT_NE(made->font->image, nullptr);
                       EXPECT_EQ(made->font->target, made->frame);
                       SCENEFree(&made);
                     } else {
                       EXPECT_TRUE(a.Refused()) << said;
                       EXPECT_EQ(said.rfind("hello: ", 0), 0u) << said;
                       EXPECT_NE(said.find(": out of memory\n"), std::string::npos) << said;
                       EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
                     }
                     EXPECT_EQ(SDLDPYSingleton(), nullptr);
                   }});
  table.push_back({"SDLDPYNew", [](Attempt &a) {
                     ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
                     SDLDPY *made = a.Run([] { return SDLDPYNew(); });
                     if (made != nullptr) {
                       EXPECT_EQ(made->width, 256);
                       EXPECT_EQ(made->height, 256);
                     }
                     if (made == nullptr) {
                       EXPECT_TRUE(a.Refused());
                     }
                     if (made == nullptr) {
                       EXPECT_EQ(SDLDPYSingleton(), nullptr);
                     }
                     if (made != nullptr) SDLDPYFree(&made);
                   }});
  table.push_back({"SDLKBDNew", [](Attempt &a) {
                     ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
                     SDLDPY *screen = SDLDPYNew();
                     ASSERT_NE(screen, nullptr);
                     SDLKBD *made = a.Run([] { return SDLKBDNew(); });
                     if (made == nullptr) {
                       EXPECT_TRUE(a.Refused());
                     }
                     if (made != nullptr) {
                       EXPECT_NE(made->buffer, nullptr);
                     }
                     if (made != nullptr) SDLKBDFree(&made);
                     SDLDPYFree(&screen);
                   }});
  table.push_back({"SDLSNDPlaySAMPLE", [](Attempt &a) {
                     // Driven without a device, as an offline renderer does; a full queue grows.
                     SAMPLE *played = SampleOf(3, 3);
                     CheckChanged<SDLSND>(
                         a,
                         [&] {
                           auto *snd = static_cast<SDLSND *>(std::calloc(1, sizeof(SDLSND)));
                           snd->queue = ArrayOf(2);
                           return snd;
                         },
                         [&](SDLSND *snd) { SDLSNDPlaySAMPLE(snd, played); },
                         [](const SDLSND *snd) { return Text(snd->queue); },
                         [](SDLSND *snd) {
                           ARRAYFree(&snd->queue);
                           std::free(snd);
                         });
                     SAMPLEFree(&played);
                   }});
  table.push_back({"SDLSNDNew", [](Attempt &a) {
                     SDLSND *made = a.Run([] { return SDLSNDNew(); });
                     if (made == nullptr) {
                       EXPECT_TRUE(a.Refused());
                     }
                     if (made != nullptr) {
                       EXPECT_NE(made->queue, nullptr) << "a sound output without its queue";
                     }
                     if (made != nullptr) SDLSNDFree(&made);
                   }});
}

std::vector<Operation> Operations() {
  std::vector<Operation> table;
  AddCoreOperations(table);
  AddSaveOperations(table);
  AddRasterOperations<ImgOps>(table);
  AddRasterOperations<BytemapOps>(table);
  AddSampleOperations(table);
  AddSceneOperations(table);
  AddProgramOperations(table);
  return table;
}

class AllocationFailureSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(AllocationFailureSweep, EveryRefusedAllocationIsSurvived) {
  const Operation &operation = GetParam();
  uint64_t needed = 0;
  for (const bool persistent : {false, true}) {
    for (uint64_t k = 1;; k++) {
      SCOPED_TRACE(std::string(persistent ? "allocations from " : "allocation ") + std::to_string(k) +
                   " refused");
      ASSERT_LT(k, 100000u) << "the operation never stops allocating";
      Attempt attempt(k, persistent);
      operation.run(attempt);
      ASSERT_TRUE(attempt.Ran()) << "the entry made no armed call";
      EXPECT_EQ(hook::Live(), 0u) << "left allocated after the run:\n" << hook::DescribeLive();
      hook::ReleaseLive();
      if (__lsan_do_recoverable_leak_check != nullptr) {
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
      }
      if (HasFatalFailure() || HasNonfatalFailure()) return;
      needed = std::max(needed, attempt.Asked());
      if (!attempt.Refused()) break;
    }
  }
  EXPECT_GT(needed, 0u) << "the operation allocates nothing the hook can see";
  RecordProperty("allocations", std::to_string(needed));
}

INSTANTIATE_TEST_SUITE_P(Operations, AllocationFailureSweep, ::testing::ValuesIn(Operations()),
                         [](const ::testing::TestParamInfo<Operation> &info) {
                           return std::string(info.param.name);
                         });

// A scene that has run frames (the sound queue fed with the music's loop) is released whole by
// PROGRAMFree, the sound output stopped before the loop it plays goes, and can be built again.
// The frames run on the headless driver's virtual clock, so the pacing's sleeps cost no time;
// the sound device stays SDL's dummy one, whose audio thread plays the loop while the scene is
// released.
TEST(ProgramFree, ReleasesEverySceneObjectAfterFramesAndTheSceneCanBeBuiltAgain) {
  ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
  BACKEND table = {};
  table.offscreen = 1;
  table.ticks = VTIMEBACKEND.ticks;
  table.delay = VTIMEBACKEND.delay;
  ASSERT_EQ(BACKENDInstall(&table), 1);
  hook::Arm(0, false); // refuses nothing, remembers every block
  const uint8_t made = PROGRAMInit();
  for (int32_t f = 0; made && f < 40; f++) PROGRAMFrame();
  hook::Disarm();
  ASSERT_EQ(made, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_GT(hook::Live(), 0u);
  PROGRAMFree();
  EXPECT_TRUE(SceneIsEmpty());
  EXPECT_EQ(hook::Live(), 0u) << hook::DescribeLive();
  hook::ForgetLive();
  ASSERT_EQ(PROGRAMInit(), 1);
  EXPECT_FALSE(SceneIsEmpty());
  PROGRAMFree();
  EXPECT_TRUE(SceneIsEmpty());
  BACKENDInstall(nullptr);
}

// A rebuild mixes in place and asks for no memory at all, the first one included: with every
// allocation refused it lays in the same loop, from the same random numbers, as with all granted.
TEST(MusicStep, TheFirstRebuildAllocatesNothing) {
  std::string granted;
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "every allocation refused" : "every allocation granted");
    MUSIC *music = MUSICNew();
    ASSERT_NE(music, nullptr);
    SAMPLESetLength(music->output, 1000);
    MUSICAddSAMPLE(music, SampleOf(300, 300));
    MUSICAddSAMPLE(music, SampleOf(200, 200));
    const std::string silence = Text(music->output);
    vorn::srand(99);
    hook::Arm(refuse ? 1 : 0, refuse); // 0: refuses nothing; 1 and on: refuses all
    MUSICStep(music);
    EXPECT_EQ(hook::Disarm(), 0u);
    EXPECT_EQ(music->countdown, MUSIC_PERIOD);
    EXPECT_NE(Text(music->output), silence) << "a rebuild that laid in nothing";
    if (refuse) {
      EXPECT_EQ(Text(music->output), granted);
    }
    granted = Text(music->output);
    MUSICFree(&music);
  }
}

// The hook itself: a refused allocation is the one asked for, and a remembered block is
// forgotten when freed, so the sweep's verdicts mean what they say.
TEST(AllocationHook, RefusesTheKthAllocationAndRemembersWhatIsNotFreed) {
  hook::Arm(2, false);
  void *first = std::malloc(8);
  void *second = std::calloc(2, 8);
  void *third = std::malloc(8);
  EXPECT_EQ(hook::Disarm(), 3u);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(hook::Live(), 2u);
  std::free(first);
  EXPECT_EQ(hook::Live(), 1u);
  EXPECT_EQ(hook::DescribeLive(), "allocation 3: 8 bytes\n");
  std::free(third);
  EXPECT_EQ(hook::Live(), 0u);

  hook::Arm(2, true);
  void *granted = std::malloc(4);
  void *refused = std::malloc(4);
  void *also_refused = std::calloc(1, 64);
  EXPECT_EQ(hook::Disarm(), 3u);
  EXPECT_NE(granted, nullptr);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(also_refused, nullptr);
  std::free(granted);
  EXPECT_EQ(hook::Live(), 0u);
}

} // namespace
