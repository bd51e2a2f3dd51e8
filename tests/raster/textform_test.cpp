/*
 * Checks the text form of both raster modules: a name and a brace, a P3 header, then three decimal
 * numbers per pixel. The writers are compared with exact texts, measured line by line and fed back
 * to the parsers, which also get hand-written, broken and truncated texts. Where the error line
 * matters, the call runs inside Printed, which captures it. No fixture owns the rasters, so the
 * tests free them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "raster/bytemap.h"
#include "raster/img.h"
#include "tests/raster/raster_api.h"
#include "tests/support/raster_picture.h"

namespace {

// The text a writer returns, freed here.
std::string Take(char *text) {
  // A null from a writer becomes readable text, since a std::string must not be built from a null
  // pointer; free accepts null.
  std::string s = text != nullptr ? text : "(null)";
  std::free(text);
  return s;
}

// A parser fed a copy of TEXT on the heap, exactly as long as the text and its zero, so the
// sanitizer sees any read past the terminator.
template <typename R>
R *ParseExact(R *(*parse)(const char *), const std::string &text) {
  auto *heap = new char[text.size() + 1];
  std::memcpy(heap, text.c_str(), text.size() + 1);
  R *r = parse(heap);
  // The copy goes before the raster is looked at, so a result that still pointed into the text
  // would be caught too.
  delete[] heap;
  return r;
}

// VALUES may be shorter than w * h, and the other pixels then stay as the resize left them; it
// must not be longer, as nothing here checks the bound. The caller frees the map.
BYTEMAP *MapOf(int32_t w, int32_t h, std::vector<uint8_t> values) {
  BYTEMAP *map = BYTEMAPNew();
  BYTEMAPResize(map, w, h);
  for (size_t i = 0; i < values.size(); i++) map->pixels[i] = values[i];
  return map;
}

IMG *ImageOf(int32_t w, int32_t h, std::vector<uint32_t> values) {
  IMG *image = IMGNew();
  IMGResize(image, w, h);
  for (size_t i = 0; i < values.size(); i++) image->pixels[i] = values[i];
  return image;
}

TEST(TextFormTest, LayoutOfSmallMapsAndImages) {
  BYTEMAP *one = MapOf(1, 1, {65});
  BYTEMAP *two = MapOf(2, 1, {7, 200});
  BYTEMAP *empty = MapOf(0, 3, {});
  IMG *six = ImageOf(6, 1, {0, 1, 0x0A0B0C, 0xFFFFFF, 0x640000, 0xAB102030});
  IMG *seven = ImageOf(1, 7, {1, 2, 3, 4, 5, 6, 7});
  IMG *twelve = ImageOf(4, 3, {});
  IMG *none = ImageOf(0, 0, {});
  // Twelve black pixels: two full lines.
  std::string black;
  // Pixels 5 and 11 end in a line feed in place of their last blank. The comparison also relies on
  // a resized image starting out black.
  for (int p = 0; p < 12; p++) black += p % 6 < 5 ? "  0   0   0 " : "  0   0   0\n";
  struct Case {
    const char *name;
    std::string text, expected;
  } cases[] = {
      {"1 x 1 map", Take(BYTEMAPToASCII(one)), "BYTEMAP{\nP3\n1 1\n255\n 65  65  65\n}\n"},
      {"2 x 1 map", Take(BYTEMAPToASCII(two)), "BYTEMAP{\nP3\n2 1\n255\n  7   7   7 200 200 200\n}\n"},
      {"empty map", Take(BYTEMAPToASCII(empty)), "BYTEMAP{}"},
      {"six pixels on one line, the top byte dropped", Take(IMGToASCII(six)),
       "IMG{\nP3\n6 1\n255\n"
       "  0   0   0   0   0   1  10  11  12 255 255 255 100   0   0  16  32  48\n"
       "}\n"},
      {"the seventh pixel on a line of its own", Take(IMGToASCII(seven)),
       "IMG{\nP3\n1 7\n255\n"
       "  0   0   1   0   0   2   0   0   3   0   0   4   0   0   5   0   0   6\n"
       "  0   0   7\n"
       "}\n"},
      {"twelve pixels: two full lines, one line feed each", Take(IMGToASCII(twelve)),
       "IMG{\nP3\n4 3\n255\n" + black + "}\n"},
      {"empty image", Take(IMGToASCII(none)), "IMG{}"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
  BYTEMAPFree(&one);
  BYTEMAPFree(&two);
  BYTEMAPFree(&empty);
  IMGFree(&six);
  IMGFree(&seven);
  IMGFree(&twelve);
  IMGFree(&none);
}

// Every line of the body holds six pixels of 12 characters, the last blank a line feed.
TEST(TextFormTest, BodyLinesAreSeventyTwoCharacters) {
  // The counts lie around one and two full lines: 13 pixels give lines of 72, 72 and 12
  // characters, a body of 156.
  for (int32_t n : {1, 5, 6, 7, 11, 12, 13, 100}) {
    SCOPED_TRACE(testing::Message() << n << " pixels");
    std::vector<uint8_t> values(size_t(n), 255);
    BYTEMAP *map = MapOf(n, 1, values);
    std::string text = Take(BYTEMAPToASCII(map));
    std::string header = "BYTEMAP{\nP3\n" + std::to_string(n) + " 1\n255\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    ASSERT_EQ(text.substr(text.size() - 2), "}\n");
    std::string body = text.substr(header.size(), text.size() - header.size() - 2);
    EXPECT_EQ(body.size(), size_t(12 * n));
    for (size_t at = 0, line = 0; at < body.size(); line++) {
      size_t end = body.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      size_t pixels = std::min<size_t>(6, size_t(n) - 6 * line);
      EXPECT_EQ(end - at + 1, 12 * pixels) << "line " << line;
      at = end + 1;
    }
    BYTEMAPFree(&map);
  }
}

TEST(TextFormTest, RoundTripsOfBothModules) {
  const uint32_t seed = 77;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  uint32_t state = seed;
  // The product wraps modulo 2^32, so each run draws the same values. The shift drops the low
  // bits, which repeat soonest in such a generator.
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  // 6 x 1 fills one text line exactly, 7 x 3 ends in a short one, and 1 x 40 has lines that span
  // several rows.
  struct Size {
    int32_t w, h;
  } sizes[] = {{1, 1}, {6, 1}, {7, 3}, {1, 40}, {33, 17}, {1000, 1}};
  for (const Size &s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    BYTEMAP *map = MapOf(s.w, s.h, {});
    IMG *image = ImageOf(s.w, s.h, {});
    for (int32_t i = 0; i < s.w * s.h; i++) {
      map->pixels[i] = uint8_t(next());
      // The writer drops the top byte, so only 24-bit values can come back unchanged.
      image->pixels[i] = next() & 0xFFFFFF;
    }
    char *text = BYTEMAPToASCII(map);
    BYTEMAP *map2 = BYTEMAPFromASCII(text);
    std::free(text);
    text = IMGToASCII(image);
    IMG *image2 = IMGFromASCII(text);
    std::free(text);
    ASSERT_NE(map2, nullptr);
    ASSERT_NE(image2, nullptr);
    EXPECT_EQ(BYTEMAPEqual(map, map2), 1);
    EXPECT_EQ(IMGEqual(image, image2), 1);
    BYTEMAPFree(&map);
    BYTEMAPFree(&map2);
    IMGFree(&image);
    IMGFree(&image2);
  }
}

// Both parsers read each text, with NAME replaced by their own name. A map stores the truncated
// mean: 10, 20, 31 give 61 / 3 = 20, and 256, 0, 1 give 257 / 3 = 85. An image packs the numbers
// unclipped, so the latter become 0x01000001. In the header one separator ends a number, so the
// second blank in "1  1" makes the height 0. 65536 x 65536 is 2^32 and 4294967297 is 2^32 + 1;
// wrapped to 32 bits they would pass as 0 and 1, so null is required.
TEST(TextFormTest, ParsersReadWhatTheTextSays) {
  struct Case {
    const char *name, *text;
    int32_t w, h; // -1: null
    std::vector<uint32_t> map, image;
  } cases[] = {
      {"the writer's form", "NAME{\nP3\n1 1\n255\n 65  65  65\n}\n", 1, 1, {65}, {0x414141}},
      {"blanks between the name and the brace", "NAME  \t{\nP3\n1 1\n255\n1 2 3", 1, 1, {2}, {0x010203}},
      {"a map takes the mean, an image is not clipped",
       "NAME{\nP3\n2 1\n255\n10 20 31 256 0 1}",
       2,
       1,
       {20, 85},
       {0x0A141F, 0x01000001}},
      {"any non-digits separate the numbers", "xNAMEy{zP3\n1 1\n9\n#1,2;;3!", 1, 1, {2}, {0x010203}},
      {"what follows the last number is ignored",
       "NAME{\nP3\n1 1\n255\n4 5 6 7 8 9}NAME{",
       1,
       1,
       {5},
       {0x040506}},
      {"the header numbers take single separators", "NAME{\nP3\n1  1\n255\n", 1, 0, {}, {}},
      {"a missing width reads as 0", "NAME{\nP3\n\n1\n255\n", 0, 1, {}, {}},
      {"the empty form does not read back", "NAME{}", -1, -1, {}, {}},
      {"no name", "{\nP3\n1 1\n255\n1 2 3", -1, -1, {}, {}},
      {"no brace after the name", "{NAME\nP3\n1 1\n255\n1 2 3", -1, -1, {}, {}},
      {"no P3 after the brace", "P3\nNAME{ 1 1 255 1 2 3", -1, -1, {}, {}},
      {"a text that ends inside a pixel", "NAME{\nP3\n2 1\n255\n1 2 3 4 5", -1, -1, {}, {}},
      {"too many pixels for 32 bits", "NAME{\nP3\n65536 65536\n255\n1 2 3", -1, -1, {}, {}},
      {"a width that wraps to 1 in 32 bits", "NAME{\nP3\n4294967297 1\n255\n1 2 3", -1, -1, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    std::string maptext = text, imagetext = text;
    // Each pass searches from the start again; the loop ends because neither replacement contains
    // NAME.
    for (size_t at; (at = maptext.find("NAME")) != std::string::npos;) maptext.replace(at, 4, "BYTEMAP");
    for (size_t at; (at = imagetext.find("NAME")) != std::string::npos;) imagetext.replace(at, 4, "IMG");
    BYTEMAP *map = nullptr;
    IMG *image = nullptr;
    std::string printed = Printed<BytemapApi>([&] { map = ParseExact(BYTEMAPFromASCII, maptext); });
    printed += Printed<ImgApi>([&] { image = ParseExact(IMGFromASCII, imagetext); });
    if (c.w < 0) {
      EXPECT_EQ(map, nullptr);
      EXPECT_EQ(image, nullptr);
      EXPECT_EQ(printed, "BYTEMAP error\nIMG error\n");
      continue;
    }
    ASSERT_NE(map, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(map->width, c.w);
    EXPECT_EQ(map->height, c.h);
    EXPECT_EQ(image->width, c.w);
    EXPECT_EQ(image->height, c.h);
    // The copy widens the map's bytes to 32 bits, so one vector type serves both modules; an empty
    // raster gives an empty vector.
    EXPECT_EQ(std::vector<uint32_t>(map->pixels, map->pixels + c.w * c.h), c.map);
    EXPECT_EQ(std::vector<uint32_t>(image->pixels, image->pixels + c.w * c.h), c.image);
    BYTEMAPFree(&map);
    IMGFree(&image);
  }
  // Each parser looks for its own name only.
  BYTEMAP *wrong = BYTEMAPFromASCII("IMG{\nP3\n1 1\n255\n1 2 3");
  EXPECT_EQ(wrong, nullptr);
  EXPECT_EQ(Printed<ImgApi>([] { EXPECT_EQ(IMGFromASCII(nullptr), nullptr); }), "IMG error\n");
  EXPECT_EQ(Printed<BytemapApi>([] { EXPECT_EQ(BYTEMAPFromASCII(nullptr), nullptr); }), "BYTEMAP error\n");
}

// Every prefix of a text form: the parser stops at the terminator, and gives null or an empty
// raster until the last number has begun, then the whole raster.
TEST(TextFormTest, TruncatedTextsAtEveryOffset) {
  BYTEMAP *map = MapOf(2, 2, {1, 20, 133, 4});
  const std::string text = Take(BYTEMAPToASCII(map));
  // Offset of the width's first digit; a shorter cut lacks the full P3 line, so null is the only
  // accepted answer.
  const size_t width = text.find("P3\n") + 3;
  // The final 4 is a whole number by itself, so a cut past it loses no value; a longer number
  // could be cut to a different one.
  const size_t last = text.rfind('4');
  for (size_t cut = 0; cut <= text.size(); cut++) {
    SCOPED_TRACE(testing::Message() << "cut to " << cut << ": \"" << text.substr(0, cut) << '"');
    BYTEMAP *read = ParseExact(BYTEMAPFromASCII, text.substr(0, cut));
    if (cut > last) {
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(BYTEMAPEqual(read, map), 1);
    } else if (cut < width) {
      EXPECT_EQ(read, nullptr);
    } else if (read != nullptr) {
      // A text cut after the width may read as 2 x 0, but a 2 x 2 raster with pixels missing fails
      // here.
      EXPECT_EQ(read->width * read->height, 0);
    }
    if (read != nullptr) BYTEMAPFree(&read);
  }
  BYTEMAPFree(&map);
}

TEST(TextFormTest, WritersRefuseAMissingRaster) {
  BYTEMAP *map = BYTEMAPNew();
  // Makes a map whose pixels are missing. Clearing the pointer keeps the later BYTEMAPFree from
  // freeing the block again.
  std::free(map->pixels);
  map->pixels = nullptr;
  EXPECT_EQ(Printed<BytemapApi>([&] {
              EXPECT_EQ(BYTEMAPToASCII(nullptr), nullptr);
              EXPECT_EQ(BYTEMAPToASCII(map), nullptr);
            }),
            "BYTEMAP error\nBYTEMAP error\n");
  EXPECT_EQ(Printed<ImgApi>([] { EXPECT_EQ(IMGToASCII(nullptr), nullptr); }), "IMG error\n");
  BYTEMAPFree(&map);
}

// The offset runs to just after the first match: bc in abcabc gives 3, not 6. In aab the try at 0
// fails on its second character and the search must resume at 1. 0 means no match; a nonempty
// pattern that matches ends at 1 or later.
TEST(TextFormTest, FindTextGivesTheOffsetPastTheMatch) {
  struct Case {
    const char *text, *pattern;
    int32_t offset;
  } cases[] = {
      {"{abc", "{", 1}, {"abc", "c", 3}, {"abcabc", "bc", 3}, {"aab", "ab", 3},
      {"abc", "", 0},   {"abc", "x", 0}, {"ab", "abc", 0},    {"", "a", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" / \"" << c.pattern << '"');
    EXPECT_EQ(BYTEMAPFindText(c.text, c.pattern), c.offset);
    EXPECT_EQ(IMGFindText(c.text, c.pattern), c.offset);
  }
  EXPECT_EQ(Printed<BytemapApi>([] {
              EXPECT_EQ(BYTEMAPFindText(nullptr, "a"), 0);
              EXPECT_EQ(BYTEMAPFindText("a", nullptr), 0);
            }),
            "BYTEMAP error\nBYTEMAP error\n");
  EXPECT_EQ(Printed<ImgApi>([] { EXPECT_EQ(IMGFindText(nullptr, "a"), 0); }), "IMG error\n");
}

} // namespace
