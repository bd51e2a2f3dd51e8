/*
 * Feeds netpbm images to the readers of two raster types, one with a byte per pixel and one with a
 * 32-bit word, and checks pixels, printed errors, stored reasons and errno. Inputs are built as
 * byte strings and given to the memory parsers directly and to the file loaders through a per-test
 * folder; the tables mark where the two readings differ. The writers are compared byte for byte
 * with expected files, then read back, and run under a file size limit. Reason text and debug
 * flags are shared state, so tests read or reset them right after the call concerned.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/reason.h"
#include "raster/bytemap.h"
#include "raster/bytemap_draw.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "tests/raster/raster_api.h"
#include "tests/support/failing_writes.h"
#include "tests/support/files.h"
#include "tests/support/raster_picture.h"
#include "tests/support/testdata.h"

namespace {

using namespace std::string_literals;
using Bytes = std::string;

// Gives each test its own directory for the files it writes.
struct NetpbmTest : ::testing::Test {
  // folder must be declared before dir: members are initialised in this order, and dir takes its
  // path from folder.
  TempFolder folder{"netpbm-test"};
  const std::filesystem::path dir = folder.path();
  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the path is returned. Calls with the same name replace the file.
  std::string Write(const Bytes &bytes, const char *name = "in.pnm") {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// The memory readers get exactly SIZE bytes on the heap, so the sanitizer sees any read past them.
template <typename R>
R *ParseExact(R *(*parse)(const void *, int32_t), const Bytes &bytes) {
  // For empty input this still gives a non-null pointer, so the parser meets a length of 0 and not
  // a missing buffer.
  auto *heap = new uint8_t[bytes.size()];
  std::memcpy(heap, bytes.data(), bytes.size());
  R *r = parse(heap, int32_t(bytes.size()));
  // The input goes before the result is used, so a raster that still pointed into it would be
  // caught too.
  delete[] heap;
  return r;
}

// A null raster becomes an empty list, so a failed reading shows as a mismatch and two failed
// readings compare equal. Bytes are widened to 32 bits so both raster types share one form.
std::vector<uint32_t> Values(const BYTEMAP *map) {
  if (map == nullptr) return {};
  return std::vector<uint32_t>(map->pixels, map->pixels + map->width * map->height);
}
std::vector<uint32_t> Values(const IMG *image) {
  if (image == nullptr) return {};
  return std::vector<uint32_t>(image->pixels, image->pixels + image->width * image->height);
}

// What a set P1 or P4 bit reads as in an image; the map has 255 for it.
constexpr uint32_t W = 0xFFFFFF;

// Chooses the readers a case runs through. Several inputs appear twice with different
// expectations, since the memory and file readers take them differently.
enum Readers { kBoth, kMemoryOnly, kFileOnly };

struct Case {
  const char *name;
  Bytes bytes;
  Readers readers;
  int32_t width, height; // 0 x 0: the reading fails
  // Expected pixels, row by row: grey bytes for the map, whole words for the image. Both stay
  // empty when the reading fails.
  std::vector<uint32_t> map, image;
};

// Numbers are cut only where they are stored. 300 is 0x12C, so the map keeps 0x2C = 44, while the
// image ORs the whole 300 into each channel place and high bits spill into the next. In the P3
// case (10 + 20 + 31) / 3 = 20 is the grey, and a red of 256 shifted by 16 sets bit 24. For sizes,
// 4294967297 is 2^32 + 1 and 65536 x 65536 is 2^32, which would become 1 and 0 in 32 bits, so they
// have to be refused.
const Case kCases[] = {
    {"P2 numbers keep their low byte and are not clipped",
     "P2\n2 1\n255\n10 300\n",
     kBoth,
     2,
     1,
     {10, 44},
     {0x0A0A0A, (300u << 16) | (300u << 8) | 300u}},
    {"P1 three separate digits", "P1\n3 1\n1 0 1\n", kBoth, 3, 1, {255, 0, 255}, {W, 0, W}},
    {"P1 one run of digits", "P1\n3 1\n101", kBoth, 3, 1, {255, 0, 255}, {W, 0, W}},
    {"P1 any digit but 0 is set", "P1 2 2 x9y0z10", kBoth, 2, 2, {255, 0, 255, 0}, {W, 0, W, 0}},
    {"P3 channels, a red of 256 reaches bit 24",
     "P3 1 2 255 10 20 31 256 0 1",
     kBoth,
     1,
     2,
     {20, 85},
     {0x0A141F, 0x01000001}},
    {"P4 in memory, one byte",
     "P4\n8 1\n\x81"s,
     kBoth,
     8,
     1,
     {255, 0, 0, 0, 0, 0, 0, 255},
     {W, 0, 0, 0, 0, 0, 0, W}},
    {"P5 bytes",
     "P5 2 2 255\n\x00\x0a\xc8\xff"s,
     kBoth,
     2,
     2,
     {0, 10, 200, 255},
     {0, 0x0A0A0A, 0xC8C8C8, 0xFFFFFF}},
    {"P6 triples", "P6 1 2 255\n\x01\x02\x03\xc8\x64\x00"s, kBoth, 1, 2, {2, 100}, {0x010203, 0xC86400}},
    {"bytes 0x80 to 0xFF and controls are blanks",
     "\xffP5\x80 2\x01 1\xfe 255\x90"s + "AB",
     kBoth,
     2,
     1,
     {65, 66},
     {0x414141, 0x424242}},
    {"a comment after the magic", "P2\n# made by hand\n1 1\n255\n77\n", kBoth, 1, 1, {77}, {0x4D4D4D}},
    {"the maximum plays no part", "P2 1 1 1 200", kBoth, 1, 1, {200}, {0xC8C8C8}},
    {"numbers before the magic: memory steps over the byte after it",
     "2 1 255 P5\nAB",
     kMemoryOnly,
     2,
     1,
     {65, 66},
     {0x414141, 0x424242}},
    {"numbers before the magic: the file raster starts right after it",
     "2 1 255 P5\nAB",
     kFileOnly,
     2,
     1,
     {10, 65},
     {0x0A0A0A, 0x414141}},
    {"a stray byte after the numbers: memory",
     "2 1 255 x P5\nAB",
     kMemoryOnly,
     2,
     1,
     {65, 66},
     {0x414141, 0x424242}},
    {"a stray byte after the numbers: file",
     "2 1 255 x P5\nAB",
     kFileOnly,
     2,
     1,
     {10, 65},
     {0x0A0A0A, 0x414141}},
    {"a comment touching a number is a comment in memory",
     "P5 2 2#x\n255\nABCD",
     kMemoryOnly,
     2,
     2,
     {65, 66, 67, 68},
     {0x414141, 0x424242, 0x434343, 0x444444}},
    {"a comment touching a number is swallowed with it by the file reader",
     "P5 2 2#x\n255\nABCD",
     kFileOnly,
     2,
     2,
     {10, '2', '5', '5'},
     {0x0A0A0A, 0x323232, 0x353535, 0x353535}},
    {"P4 sizes before the magic: memory takes the bits as one stream across rows",
     "3 2 P4\n\xa5\x0f"s,
     kMemoryOnly,
     3,
     2,
     {255, 0, 255, 0, 0, 255},
     {W, 0, W, 0, 0, W}},
    {"P4 sizes before the magic: the file raster starts at the line feed, each row on a fresh byte",
     "3 2 P4\n\xa5\x0f"s,
     kFileOnly,
     3,
     2,
     {0, 0, 0, 255, 0, 255},
     {0, 0, 0, W, 0, W}},
    {"P4 width 10: the file raster is 10 wide",
     "P4 10 1\n\xb3\x7f"s,
     kFileOnly,
     10,
     1,
     {255, 0, 255, 255, 0, 0, 255, 255, 0, 255},
     {W, 0, W, W, 0, 0, W, W, 0, W}},
    {"P4 width 10: memory counts the pad bits as pixels",
     "P4 10 1\n\xb3\x7f"s,
     kMemoryOnly,
     16,
     1,
     {255, 0, 255, 255, 0, 0, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255},
     {W, 0, W, W, 0, 0, W, W, 0, W, W, W, W, W, W, W}},
    {"magic P7", "P7 1 1 255 A", kBoth, 0, 0, {}, {}},
    {"magic P0", "P0 1 1 255 A", kBoth, 0, 0, {}, {}},
    {"width 0", "P5 0 1 255 A", kBoth, 0, 0, {}, {}},
    {"height 0", "P2 1 0 255 7", kBoth, 0, 0, {}, {}},
    {"a letter where the width belongs reads as 0", "P5 x 1 255 A", kBoth, 0, 0, {}, {}},
    {"a header of blanks only", " \n\t\n", kBoth, 0, 0, {}, {}},
    {"numbers and stray bytes but no magic", "1 2 3 x y z", kBoth, 0, 0, {}, {}},
    {"empty data", "", kBoth, 0, 0, {}, {}},
    {"a width beyond 32 bits that would wrap to 1", "P5 4294967297 1 255\nA", kBoth, 0, 0, {}, {}},
    {"a pixel count beyond 32 bits", "P5 65536 65536 255\n", kBoth, 0, 0, {}, {}},
    {"a width just over the signed 32-bit range", "P2 2147483648 1 255 1", kBoth, 0, 0, {}, {}},
    {"a P4 width whose rounding overflows", "P4 2147483647 1\n", kMemoryOnly, 0, 0, {}, {}},
    {"a comment that never ends", "P5 2 2 # no line feed", kBoth, 0, 0, {}, {}},
    {"a plain raster that ends early", "P2 2 2 255 1 2 3", kBoth, 0, 0, {}, {}},
    {"a plain colour raster that ends inside a pixel", "P3 1 1 255 1 2", kBoth, 0, 0, {}, {}},
    {"a bitmap raster without enough digits", "P1 3 1 1 1", kBoth, 0, 0, {}, {}},
};

// Width 0 marks an expected failure. An ASSERT here leaves only this function, so the calling test
// still goes on to its own checks and frees.
template <typename R>
void ExpectRead(R *r, const Case &c, const std::vector<uint32_t> &values) {
  if (c.width == 0) {
    EXPECT_EQ(r, nullptr);
    return;
  }
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width, c.width);
  EXPECT_EQ(r->height, c.height);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(Values(r), values);
}

// The two reading paths split where sizes come before the magic. In "3 2 P4" the memory reader
// skips the line feed and takes 0xA5, bits 10100101, as one stream: 101, then 001. The file reader
// takes the line feed, 0x0A, as row 0, giving 000, and the top three bits of 0xA5 as row 1, giving
// 101.
TEST_F(NetpbmTest, ReadersOfBothModulesFromFileAndMemory) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = Write(c.bytes);
    for (bool memory : {true, false}) {
      if ((memory && c.readers == kFileOnly) || (!memory && c.readers == kMemoryOnly)) continue;
      SCOPED_TRACE(memory ? "memory reader" : "file reader");
      BYTEMAP *map = nullptr;
      IMG *image = nullptr;
      // Both captures go into one string, map first, so a failure must print each module's line
      // once and a success nothing.
      std::string printed = Printed<BytemapApi>(
          [&] { map = memory ? ParseExact(BYTEMAPParsePNM, c.bytes) : BYTEMAPLoadPNM(path.c_str()); });
      printed += Printed<ImgApi>(
          [&] { image = memory ? ParseExact(IMGParsePNM, c.bytes) : IMGLoadPNM(path.c_str()); });
      ExpectRead(map, c, c.map);
      ExpectRead(image, c, c.image);
      EXPECT_EQ(printed, c.width == 0 ? "BYTEMAP error\nIMG error\n" : "");
      if (map != nullptr) BYTEMAPFree(&map);
      if (image != nullptr) IMGFree(&image);
    }
  }
}

// No raster follows the header. A raw raster cut short would still give an image, so null shows
// that the size itself was refused: 2^30 pixels of 4 bytes are 2^32 bytes.
TEST_F(NetpbmTest, AnImageOfBytePixelsTooLargeAsWords) {
  // 2^30 pixels: a count that fits, bytes of 32-bit pixels that do not.
  Bytes bytes = "P6 32768 32768 255\n";
  EXPECT_EQ(Printed<ImgApi>([&] { EXPECT_EQ(ParseExact(IMGParsePNM, bytes), nullptr); }), "IMG error\n");
  EXPECT_EQ(IMGLoadPNM(Write(bytes).c_str()), nullptr);
}

TEST_F(NetpbmTest, RefusedArguments) {
  const uint8_t byte = 'P';
  EXPECT_EQ(Printed<BytemapApi>([&] {
              EXPECT_EQ(BYTEMAPLoadPNM(nullptr), nullptr);
              EXPECT_EQ(BYTEMAPLoadPNM((dir / "missing.pgm").c_str()), nullptr);
              EXPECT_EQ(BYTEMAPParsePNM(nullptr, 10), nullptr);
              EXPECT_EQ(BYTEMAPParsePNM(&byte, -1), nullptr);
            }),
            "BYTEMAP error\nBYTEMAP error\nBYTEMAP error\nBYTEMAP error\n");
  EXPECT_EQ(Printed<ImgApi>([&] {
              EXPECT_EQ(IMGLoadPNM(nullptr), nullptr);
              EXPECT_EQ(IMGLoadPNM((dir / "missing.ppm").c_str()), nullptr);
              EXPECT_EQ(IMGParsePNM(nullptr, 10), nullptr);
              EXPECT_EQ(IMGParsePNM(&byte, -1), nullptr);
            }),
            "IMG error\nIMG error\nIMG error\nIMG error\n");
}

TEST_F(NetpbmTest, BitmapFileAndMemoryWidthsDiffer) {
  std::string path = TestDataPath("bitmap_10x2.pbm");
  BYTEMAP *file = BYTEMAPLoadPNM(path.c_str());
  Bytes bytes = ReadText(path);
  // From memory the width is rounded up to whole bytes, 10 to 16, so the six pad bits of each row
  // become pixels; in this file they are set in row 0 and clear in row 1.
  BYTEMAP *memory = ParseExact(BYTEMAPParsePNM, bytes);
  EXPECT_EQ(Picture(file), "#.##..##.#\n"
                           "....#####.\n");
  EXPECT_EQ(Picture(memory), "#.##..##.#######\n"
                             "....#####.......\n");
  IMG *image = IMGLoadPNM(path.c_str());
  EXPECT_EQ(Picture(image), Picture(file));
  BYTEMAPFree(&file);
  BYTEMAPFree(&memory);
  IMGFree(&image);
}

TEST_F(NetpbmTest, CommentBetweenHeightAndMaximum) {
  std::string path = TestDataPath("grey_comment_2x2.pgm");
  Bytes bytes = ReadText(path);
  for (BYTEMAP *map : {BYTEMAPLoadPNM(path.c_str()), ParseExact(BYTEMAPParsePNM, bytes)}) {
    EXPECT_EQ(Values(map), (std::vector<uint32_t>{0, 10, 200, 255}));
    if (map != nullptr) BYTEMAPFree(&map);
  }
}

// The demo's font image: P6, a comment line after the magic, 256 x 80, maximum 255.
TEST_F(NetpbmTest, FontSizedColourImageFromMemory) {
  const uint32_t seed = 4019;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  Bytes header = "P6\n# font sheet\n256 80\n255\n";
  std::vector<uint8_t> data(header.begin(), header.end());
  uint32_t state = seed;
  for (int i = 0; i < 256 * 80 * 3; i++) {
    // The multiplication wraps at 32 bits. Bits 23 to 30 are taken, as the low bits of such a
    // generator repeat after short cycles.
    state = state * 1103515245u + 12345u;
    data.push_back(static_cast<uint8_t>(state >> 23));
  }
  IMG *image = IMGParsePNM(data.data(), int32_t(data.size()));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 256);
  ASSERT_EQ(image->height, 80);
  const uint8_t *rgb = data.data() + header.size();
  for (int i = 0; i < 256 * 80; i++, rgb += 3) {
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 20480.
    ASSERT_EQ(image->pixels[i], (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]) << "pixel " << i;
  }
  IMGFree(&image);
}

// Every prefix of a small P6 and P2, read from exactly that many bytes and from a file of them:
// the header must be complete, a raw raster reads its missing bytes with every bit set, a plain
// raster must be complete, and both readers agree.
TEST_F(NetpbmTest, TruncatedAtEveryOffset) {
  const Bytes p6 = "P6\n# c\n2 2\n255\n\x01\x02\x03\xc8\x64\x00\x10\x20\x30\x40\x50\x60"s;
  const Bytes p2 = "P2\n# c\n2 2\n255\n1 22 133 4\n";
  // In the P6, the maximum starts at offset 11 and the raster at 15. A cut at 11 leaves no maximum
  // and fails; a cut at 12 keeps its first digit, which is enough for the header.
  const size_t p6header = p6.find("255"), p6raster = p6.find("255\n") + 4;
  // The search for 4 starts at 133, and 4 is a single digit, so no cut can leave a shorter number
  // that still counts as the fourth.
  const size_t p2header = p2.find("255"), p2last = p2.find('4', p2.find("133"));
  for (size_t cut = 0; cut <= p6.size(); cut++) {
    SCOPED_TRACE(testing::Message() << "P6 cut to " << cut << " bytes");
    Bytes bytes = p6.substr(0, cut);
    BYTEMAP *map = ParseExact(BYTEMAPParsePNM, bytes);
    IMG *image = ParseExact(IMGParsePNM, bytes);
    BYTEMAP *mapfile = BYTEMAPLoadPNM(Write(bytes).c_str());
    IMG *imagefile = IMGLoadPNM(Write(bytes).c_str());
    if (cut <= p6header) {
      EXPECT_EQ(map, nullptr);
      EXPECT_EQ(image, nullptr);
    } else {
      ASSERT_NE(map, nullptr);
      ASSERT_NE(image, nullptr);
      std::vector<uint32_t> maps, images;
      for (size_t p = 0; p < 4; p++) {
        int64_t c[3];
        for (size_t k = 0; k < 3; k++) {
          size_t at = p6raster + 3 * p + k;
          c[k] = at < cut ? uint8_t(p6[at]) : -1; // what a reader sees past the end
        }
        // The division runs on signed values and rounds toward zero. With 16 bytes the first pixel
        // is 1, -1, -1: the sum -1 divided by 3 gives grey 0, while the image word is 0xFFFFFFFF
        // because -1 sets every bit. A pixel wholly past the end sums to -3 and gives -1, stored
        // as 255.
        maps.push_back(uint8_t((c[0] + c[1] + c[2]) / 3));
        images.push_back((uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]));
      }
      EXPECT_EQ(Values(map), maps);
      EXPECT_EQ(Values(image), images);
      if (cut < p6raster + 9) { // the last pixel wholly beyond the end
        EXPECT_EQ(image->pixels[3], 0xFFFFFFFFu);
        EXPECT_EQ(map->pixels[3], 255);
      }
    }
    // Comparing the lists also covers failures, as null gives an empty list on both sides.
    EXPECT_EQ(Values(mapfile), Values(map));
    EXPECT_EQ(Values(imagefile), Values(image));
    for (BYTEMAP *m : {map, mapfile}) {
      if (m != nullptr) BYTEMAPFree(&m);
    }
    for (IMG *i : {image, imagefile}) {
      if (i != nullptr) IMGFree(&i);
    }
  }
  for (size_t cut = 0; cut <= p2.size(); cut++) {
    SCOPED_TRACE(testing::Message() << "P2 cut to " << cut << " bytes");
    Bytes bytes = p2.substr(0, cut);
    BYTEMAP *map = ParseExact(BYTEMAPParsePNM, bytes);
    IMG *image = ParseExact(IMGParsePNM, bytes);
    BYTEMAP *mapfile = BYTEMAPLoadPNM(Write(bytes).c_str());
    IMG *imagefile = IMGLoadPNM(Write(bytes).c_str());
    std::vector<uint32_t> expected;
    if (cut > p2last) expected = {1, 22, 133, 4};
    EXPECT_EQ(Values(map), expected) << "header ends after byte " << p2header;
    EXPECT_EQ(Values(mapfile), expected);
    EXPECT_EQ(image != nullptr, cut > p2last);
    EXPECT_EQ(imagefile != nullptr, cut > p2last);
    for (BYTEMAP *m : {map, mapfile}) {
      if (m != nullptr) BYTEMAPFree(&m);
    }
    for (IMG *i : {image, imagefile}) {
      if (i != nullptr) IMGFree(&i);
    }
  }
}

TEST_F(NetpbmTest, RawRasterBeyondTheEndIsAllOnes) {
  // A P5 that stops after one of four bytes, and a P4 without its raster.
  Bytes p5 = "P5 2 2 255\n\x07";
  BYTEMAP *map = ParseExact(BYTEMAPParsePNM, p5);
  IMG *image = ParseExact(IMGParsePNM, p5);
  EXPECT_EQ(Values(map), (std::vector<uint32_t>{7, 255, 255, 255}));
  // A missing byte fills all 32 bits of the word, so it differs from white, 0xFFFFFF, by its top
  // byte. The P4 below has missing bits instead, each read as set, and gives plain white.
  EXPECT_EQ(Values(image), (std::vector<uint32_t>{0x070707, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
  BYTEMAPFree(&map);
  IMGFree(&image);
  image = IMGLoadPNM(Write("P4 3 1\n").c_str());
  EXPECT_EQ(Values(image), (std::vector<uint32_t>{W, W, W}));
  IMGFree(&image);
}

// Raw rasters larger than the readers' blocks, whole and cut at and around block boundaries,
// with headers of three lengths so that a colour pixel is split at every byte. Each reader must
// give what reading byte by byte gives, every byte beyond the end read as -1.
TEST_F(NetpbmTest, RawRastersAcrossBlocks) {
  // The rasters hold 75000, 72000 and 78000 bytes, so the fixed cuts listed below, up to 65538,
  // fall inside them. A P4 row of 203 pixels takes 26 bytes, the last with three pixels and five
  // pad bits.
  struct Raster {
    const char *magic;
    int32_t width, height;
    size_t bytes; // of the raster
  } rasters[] = {
      {"P5", 300, 250, 300 * 250},
      {"P6", 150, 160, 150 * 160 * 3},
      {"P4", 203, 3000, 26 * 3000}, // rows of 26 bytes, the last one half pad
  };
  const uint32_t seed = 4019;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  for (const Raster &raster : rasters) {
    for (size_t comment = 0; comment < 3; comment++) {
      // Each extra comment byte moves the raster by one. For the P6 it starts at 17, 18 or 19, so
      // before offset 32768 lie 32751, 32750 or 32749 raster bytes, which leave 0, 2 or 1 bytes of
      // a pixel after division by 3. A P4 has no maximum line.
      Bytes full = std::string(raster.magic) + "\n#" + std::string(comment, 'c') + "\n" +
                   std::to_string(raster.width) + " " + std::to_string(raster.height) +
                   (raster.magic[1] == '4' ? "\n" : "\n255\n");
      const size_t start = full.size();
      uint32_t state = seed;
      for (size_t i = 0; i < raster.bytes; i++) {
        state = state * 1103515245u + 12345u;
        full.push_back(static_cast<char>(state >> 23));
      }
      for (size_t cut : {full.size(), start + 1, size_t(32767), size_t(32768), size_t(32769), size_t(65538),
                         full.size() - 1}) {
        SCOPED_TRACE(testing::Message()
                     << raster.magic << ", header of " << start << " bytes, cut to " << cut);
        const Bytes bytes = full.substr(0, cut);
        // Gives raster byte k as a value from 0 to 255, or -1 past the cut. The signed 64-bit type
        // keeps -1 apart from a real 255.
        auto at = [&](size_t k) {
          return start + k < bytes.size() ? int64_t(uint8_t(bytes[start + k])) : -1;
        };
        std::vector<uint32_t> maps, images;
        const size_t count = size_t(raster.width) * raster.height;
        for (size_t i = 0; i < count; i++) {
          int64_t c[3];
          if (raster.magic[1] == '4') {
            // Each P4 row starts on a fresh byte. Pixel 211 is row 1, column 8: byte 26 + 1 = 27,
            // bit 7. A missing byte is -1, whose bits are all set, so its pixels come out as 255.
            const int64_t byte = at(i / raster.width * 26 + i % raster.width / 8);
            c[0] = c[1] = c[2] = ((byte >> (7 - i % raster.width % 8)) & 1) != 0 ? 255 : 0;
          } else if (raster.magic[1] == '5') {
            c[0] = c[1] = c[2] = at(i);
          } else {
            for (size_t k = 0; k < 3; k++) c[k] = at(3 * i + k);
          }
          maps.push_back(uint8_t((c[0] + c[1] + c[2]) / 3));
          images.push_back((uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]));
        }
        const std::string path = Write(bytes);
        BYTEMAP *map = BYTEMAPLoadPNM(path.c_str());
        IMG *image = IMGLoadPNM(path.c_str());
        // Comparing to a bool keeps a failure from printing tens of thousands of values.
        EXPECT_TRUE(Values(map) == maps) << "BYTEMAPLoadPNM";
        EXPECT_TRUE(Values(image) == images) << "IMGLoadPNM";
        if (raster.magic[1] != '4') { // memory takes a P4's pad bits as pixels
          BYTEMAP *mapmemory = ParseExact(BYTEMAPParsePNM, bytes);
          IMG *imagememory = ParseExact(IMGParsePNM, bytes);
          EXPECT_TRUE(Values(mapmemory) == maps) << "BYTEMAPParsePNM";
          EXPECT_TRUE(Values(imagememory) == images) << "IMGParsePNM";
          BYTEMAPFree(&mapmemory);
          IMGFree(&imagememory);
        }
        BYTEMAPFree(&map);
        IMGFree(&image);
      }
    }
  }
}

TEST_F(NetpbmTest, WritersProduceTheExpectedBytes) {
  BYTEMAP *map = BytemapFromPicture("...\n...\n");
  // 10 and 13 are line feed and carriage return, which have to reach the file as plain bytes.
  const uint8_t grey[] = {0, 10, 65, 255, 13, 128};
  std::memcpy(map->pixels, grey, 6);
  std::string pgm = (dir / "out.pgm").string();
  EXPECT_EQ(BYTEMAPSavePGM(map, pgm.c_str()), 1);
  EXPECT_EQ(ReadText(pgm), ReadText(TestDataPath("written_3x2.pgm")));

  IMG *image = ImgFromPicture("..\n..\n");
  const uint32_t colour[] = {0xFF0000, 0xAB000A00, 0x123456, 0xFFFFFF}; // the top byte is not written
  std::memcpy(image->pixels, colour, sizeof colour);
  std::string ppm = (dir / "out.ppm").string();
  EXPECT_EQ(IMGSavePPM(image, ppm.c_str()), 1);
  EXPECT_EQ(ReadText(ppm), ReadText(TestDataPath("written_2x2.ppm")));

  // Read back, both give what was written (the image without its top byte).
  BYTEMAP *map2 = BYTEMAPLoadPNM(pgm.c_str());
  EXPECT_EQ(BYTEMAPEqual(map, map2), 1);
  IMG *image2 = IMGLoadPNM(ppm.c_str());
  // 0xAB000A00 comes back as 0x000A00, since a P6 pixel has three bytes and no place for the top
  // one.
  EXPECT_EQ(Values(image2), (std::vector<uint32_t>{0xFF0000, 0x000A00, 0x123456, 0xFFFFFF}));
  BYTEMAPFree(&map);
  BYTEMAPFree(&map2);
  IMGFree(&image);
  IMGFree(&image2);
}

// A good file overwritten where writes fail from byte K on, for every K from 0 to the file's
// length for small rasters and around the writers' block boundaries for larger ones: the writer
// gives 0 with its error print and its reason unless the whole file fit, and then the old file is
// as it was and no temporary is left beside it.
TEST_F(NetpbmTest, WritersReportAWriteThatFailsAtAnyByte) {
  BYTEMAP *map = BytemapFromPicture("...\n...\n");
  const uint8_t grey[] = {0, 10, 65, 255, 13, 128};
  std::memcpy(map->pixels, grey, 6);
  IMG *image = ImgFromPicture("..\n..\n");
  const uint32_t colour[] = {0xFF0000, 0xAB000A00, 0x123456, 0xFFFFFF};
  std::memcpy(image->pixels, colour, sizeof colour);
  BYTEMAP *bigmap = BYTEMAPNew();
  BYTEMAPResize(bigmap, 300, 250);
  IMG *bigimage = IMGNew();
  IMGResize(bigimage, 200, 100);
  Bytes bigmapbytes = "P5\n300 250\n255\n", bigimagebytes = "P6\n# VORN4019\n200 100\n255\n";
  for (int32_t i = 0; i < 300 * 250; i++) {
    bigmap->pixels[i] = uint8_t(i * 7);
    bigmapbytes.push_back(char(i * 7));
  }
  for (int32_t i = 0; i < 200 * 100; i++) {
    // The multiplier also fills the top byte, which must not reach the file; only the bytes at
    // shifts 16, 8 and 0 are expected.
    bigimage->pixels[i] = uint32_t(i) * 0x9E3779B9u;
    for (int shift : {16, 8, 0}) bigimagebytes.push_back(char(bigimage->pixels[i] >> shift));
  }
  auto around = [](size_t length, size_t header) {
    // The 300 x 250 map makes 75015 bytes, so 65536 falls inside its file; the 200 x 100 image
    // makes 60026, so there the limit of 65536 lies past the end and the save has to succeed.
    return std::vector<size_t>{0, 1, header - 1, header, 32767, 32768, 32769, 65536, length - 1, length};
  };
  const struct {
    const char *name;
    std::function<uint8_t(const char *)> save;
    uint8_t &debug;
    const char *error;
    Bytes bytes;
    std::vector<size_t> limits; // empty: every one
  } cases[] = {
      {"BYTEMAPSavePGM 3 x 2",
       [&](const char *name) { return BYTEMAPSavePGM(map, name); },
       BYTEMAPdebug,
       "BYTEMAP error\n",
       ReadText(TestDataPath("written_3x2.pgm")),
       {}},
      {"IMGSavePPM 2 x 2",
       [&](const char *name) { return IMGSavePPM(image, name); },
       IMGdebug,
       "IMG error\n",
       ReadText(TestDataPath("written_2x2.ppm")),
       {}},
      {"BYTEMAPSavePGM 300 x 250", [&](const char *name) { return BYTEMAPSavePGM(bigmap, name); },
       BYTEMAPdebug, "BYTEMAP error\n", bigmapbytes, around(bigmapbytes.size(), 16)},
      {"IMGSavePPM 200 x 100", [&](const char *name) { return IMGSavePPM(bigimage, name); }, IMGdebug,
       "IMG error\n", bigimagebytes, around(bigimagebytes.size(), 27)},
  };
  const std::string path = (dir / "out").string();
  const Bytes old = "P5\n1 1\n255\n\x07";
  for (const auto &c : cases) {
    std::vector<size_t> limits = c.limits;
    for (size_t k = 0; limits.empty() && k <= c.bytes.size(); k++) limits.push_back(k);
    if (c.limits.empty()) limits.push_back(c.bytes.size());
    for (size_t k : limits) {
      SCOPED_TRACE(testing::Message()
                   << c.name << ", writes fail from byte " << k << " of " << c.bytes.size());
      // The old file is put back for each limit, because a save that fits replaces it.
      Write(old, "out");
      c.debug = 1;
      LimitedRun run = WithFileSizeLimit(k, [&] {
        // Clearing first keeps an earlier reason out of the result: after a save that fits, the
        // text printed must be empty. The reason is printed so that it lands in run.printed behind
        // the error line.
        REASONClear();
        const int result = c.save(path.c_str());
        std::printf("%s", REASONText());
        return result;
      });
      c.debug = 0;
      // A limit equal to the file's length still fits, since its last byte is at offset length -
      // 1.
      const bool fits = k >= c.bytes.size();
      EXPECT_EQ(run.result, fits ? 1 : 0);
      EXPECT_EQ(run.printed, fits ? "" : c.error + path + ": File too large");
      // This allows no third outcome such as a half-written file: the path holds the complete new
      // bytes or the untouched old ones.
      EXPECT_EQ(ReadText(path), fits ? c.bytes : old);
      EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"out"});
    }
  }
  BYTEMAPFree(&map);
  BYTEMAPFree(&bigmap);
  IMGFree(&image);
  IMGFree(&bigimage);
}

TEST_F(NetpbmTest, WritersReportAFullDevice) {
  // /dev/full is a Linux device on which writes fail for lack of space; where it is absent the
  // test is skipped, not failed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  BYTEMAP *map = BYTEMAPNew();
  IMG *image = IMGNew();
  EXPECT_EQ(Printed<BytemapApi>([&] { EXPECT_EQ(BYTEMAPSavePGM(map, "/dev/full"), 0); }), "BYTEMAP error\n");
  EXPECT_EQ(Printed<ImgApi>([&] { EXPECT_EQ(IMGSavePPM(image, "/dev/full"), 0); }), "IMG error\n");
  BYTEMAPFree(&map);
  IMGFree(&image);
}

TEST_F(NetpbmTest, WritersRefuseAndCreateNothing) {
  BYTEMAP *map = BYTEMAPNew();
  IMG *image = IMGNew();
  BYTEMAP *flat = BYTEMAPNew();
  // One side of 0 is enough for a refusal: the map lacks width, the image below lacks height.
  BYTEMAPResize(flat, 0, 4);
  IMG *thin = IMGNew();
  IMGResize(thin, 3, 0);
  std::string name = (dir / "never").string();
  std::string unreachable = (dir / "no such dir" / "file").string();
  EXPECT_EQ(Printed<BytemapApi>([&] {
              EXPECT_EQ(BYTEMAPSavePGM(map, nullptr), 0);
              EXPECT_EQ(BYTEMAPSavePGM(nullptr, name.c_str()), 0);
              EXPECT_EQ(BYTEMAPSavePGM(flat, name.c_str()), 0);
              EXPECT_EQ(BYTEMAPSavePGM(map, unreachable.c_str()), 0);
            }),
            "BYTEMAP error\nBYTEMAP error\nBYTEMAP error\nBYTEMAP error\n");
  EXPECT_EQ(Printed<ImgApi>([&] {
              EXPECT_EQ(IMGSavePPM(image, nullptr), 0);
              EXPECT_EQ(IMGSavePPM(nullptr, name.c_str()), 0);
              EXPECT_EQ(IMGSavePPM(thin, name.c_str()), 0);
              EXPECT_EQ(IMGSavePPM(image, unreachable.c_str()), 0);
            }),
            "IMG error\nIMG error\nIMG error\nIMG error\n");
  // The test writes nothing into dir itself, so even a temporary file left by a refused save would
  // show.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  BYTEMAPFree(&map);
  BYTEMAPFree(&flat);
  IMGFree(&image);
  IMGFree(&thin);
}

} // namespace

namespace {

// Each way a file or text can be wrong, read by both twins: the result as ever, and the reason
// names the file (or the parser) and what is wrong with it.
TEST_F(NetpbmTest, ReadersSayWhyTheyFailed) {
  // A reason does not imply a failed reading: the raw rasters cut short leave one and still return
  // a raster, while the plain one gives null. Raw shortfalls are counted in bytes and plain ones
  // in pixels, as 4 of 6.
  const struct {
    const char *what;
    Bytes bytes;
    bool image; // a raster still comes back: a raw raster cut short is read as ever
    const char *reason;
  } cases[] = {
      {"text", "hello\n", false, "not a netpbm image: no magic P1 to P6"},
      {"empty", "", false, "not a netpbm image: no magic P1 to P6"},
      {"P7", "P7\n1 1\n255\n", false, "not a netpbm image: the magic is not P1 to P6"},
      {"header cut", "P6\n256 80\n", false, "the data end inside the header"},
      {"comment cut", "P6\n# a comment", false, "the data end inside a comment of the header"},
      {"zero width", "P5\n0 4\n255\n", false, "the header says 0 x 4: a side of 0"},
      {"too large", "P5\n70000 70000\n255\n", false,
       "70000 x 70000 pixels are more than a map may hold (2147483647 bytes)"},
      {"plain cut", "P2\n3 2\n255\n1 2 3 4\n", false,
       "the header says 3 x 2 but the raster ends after 4 of its 6 pixels"},
      {"raw cut", "P6\n256 80\n255\n" + Bytes(120, 'x'), true,
       "the header says 256 x 80 but the raster ends after 120 bytes"},
      {"raw cut in a pixel", "P6\n2 1\n255\nabcd", true,
       "the header says 2 x 1 but the raster ends after 4 bytes"},
      {"bits cut", "P4\n16 2\n\xff\xff\x0f", true,
       "the header says 16 x 2 but the raster ends after 3 bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.bytes, "font.ppm");
    for (bool map : {true, false}) {
      SCOPED_TRACE(map ? "BYTEMAP" : "IMG");
      REASONClear();
      void *read = map ? static_cast<void *>(BYTEMAPLoadPNM(path.c_str())) : IMGLoadPNM(path.c_str());
      EXPECT_EQ(read != nullptr, c.image);
      std::string reason = c.reason;
      // The modules share the wording except for the noun, so one table serves both once "a map"
      // is changed to "an image".
      if (!map && reason.find(" a map ") != std::string::npos)
        reason.replace(reason.find(" a map "), 7, " an image ");
      EXPECT_EQ(std::string(REASONText()), path + ": " + reason);
      // Wrong content is not a system error, so errno stays 0; the failures to open or read
      // further down set it.
      EXPECT_EQ(errno, 0);
      if (map) {
        auto *m = static_cast<BYTEMAP *>(read);
        if (m != nullptr) BYTEMAPFree(&m);
        // From memory there is no file to name, so the same reason comes with the parser's name in
        // front.
        BYTEMAP *parsed = ParseExact(BYTEMAPParsePNM, c.bytes);
        EXPECT_EQ(std::string(REASONText()), "BYTEMAPParsePNM: " + reason);
        if (parsed != nullptr) BYTEMAPFree(&parsed);
      } else {
        auto *i = static_cast<IMG *>(read);
        if (i != nullptr) IMGFree(&i);
      }
    }
  }
  // The system's reasons, with errno.
  const std::string missing = (dir / "missing.ppm").string();
  EXPECT_EQ(IMGLoadPNM(missing.c_str()), nullptr);
  EXPECT_EQ(std::string(REASONText()), missing + ": No such file or directory");
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(BYTEMAPLoadPNM(dir.c_str()), nullptr);
  EXPECT_EQ(std::string(REASONText()), dir.string() + ": Is a directory");
  EXPECT_EQ(errno, EISDIR);
}

TEST_F(NetpbmTest, TextFormsAndWritersSayWhyTheyFailed) {
  // The parser looks for BYTEMAP, then the brace, then the P3 line, each after the one before, so
  // the reason names the first one missing. In the last text three equal numbers make one grey
  // pixel of the two announced.
  const struct {
    const char *text;
    const char *reason;
  } cases[] = {
      {"BYTEMAP{}", "BYTEMAPFromASCII: no \"P3\\n\" in the text after it"},
      {"IMG{\nP3\n", "BYTEMAPFromASCII: no \"BYTEMAP\" in the text"},
      {"BYTEMAP\nP3\n", "BYTEMAPFromASCII: no \"{\" in the text after it"},
      {"BYTEMAP{\nP3\n2 1\n255\n  7   7   7\n",
       "BYTEMAPFromASCII: the text says 2 x 1 but ends after 1 of its 2 pixels"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BYTEMAPFromASCII(c.text), nullptr);
    EXPECT_EQ(std::string(REASONText()), c.reason);
  }
  IMG *thin = IMGNew();
  IMGResize(thin, 3, 0);
  EXPECT_EQ(IMGSavePPM(thin, (dir / "thin.ppm").c_str()), 0);
  EXPECT_EQ(std::string(REASONText()),
            (dir / "thin.ppm").string() + ": the image is 3 x 0: a netpbm file has no side of 0");
  EXPECT_EQ(IMGSavePPM(nullptr, "x.ppm"), 0);
  EXPECT_EQ(std::string(REASONText()), "IMGSavePPM: no image");
  const std::string unreachable = (dir / "no such dir" / "out.ppm").string();
  EXPECT_EQ(IMGSavePPM(thin, unreachable.c_str()), 0);
  // With a side of 0 the size would already be a reason to refuse; a valid size leaves the folder
  // as the only fault.
  IMGResize(thin, 2, 2);
  EXPECT_EQ(IMGSavePPM(thin, unreachable.c_str()), 0);
  EXPECT_EQ(std::string(REASONText()),
            unreachable + ": cannot make a temporary file beside it: No such file or directory");
  EXPECT_EQ(errno, ENOENT);
  IMGFree(&thin);
}

// The refusals a user meets drawing: sizes that cannot be held, rectangles partly outside.
TEST_F(NetpbmTest, RefusedSizesAndRectanglesSayWhy) {
  IMG *image = IMGNew();
  BYTEMAP *map = BYTEMAPNew();
  IMGResize(image, -1, 4);
  EXPECT_EQ(std::string(REASONText()), "IMGResize: -1 x 4: a size cannot be negative");
  BYTEMAPResize(map, 70000, 70000);
  EXPECT_EQ(std::string(REASONText()),
            "BYTEMAPResize: 70000 x 70000 pixels are more than a map may hold (2147483647 bytes)");
  // A refused resize leaves the old size; 16 is the width a new map starts with.
  EXPECT_EQ(map->width, 16);
  IMGResize(image, 20, 12);
  // The right edge is 14 + 8 = 22, past the width of 20, while the bottom edge 10 + 2 = 12 just
  // fits. One side over is enough to refuse the whole fill.
  IMGFillRect(image, 14, 10, 8, 2, 0xFF);
  EXPECT_EQ(std::string(REASONText()), "IMGFillRect: the rectangle at 14, 10 of 8 x 2 does not lie wholly "
                                       "inside the 20 x 12 image, and is not clipped");
  // An empty rectangle is refused as well, even though its corner lies inside the 16 x 16 map.
  BYTEMAPDrawRect(map, 0, 0, 0, 1, 7);
  EXPECT_EQ(std::string(REASONText()), "BYTEMAPDrawRect: the rectangle at 0, 0 of 0 x 1 does not lie wholly "
                                       "inside the 16 x 16 map, and is not clipped");
  IMGFillRect(nullptr, 0, 0, 1, 1, 0);
  EXPECT_EQ(std::string(REASONText()), "IMGFillRect: no image");
  IMGFree(&image);
  BYTEMAPFree(&map);
}

} // namespace
