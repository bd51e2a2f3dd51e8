/*
 * Draws small pictures written as text onto others at given offsets and compares the result, again
 * as text, with the expected picture. The typed tests run one body for each API in DrawApis, while
 * plain tests cover operations of a single raster type. Output is captured around a call, so a
 * refusal is matched as exact text and silent clipping as an empty string. Some tests keep drawing
 * on one destination, so the order of their calls matters, and refusal tests check it again to
 * show that it was left alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/reason.h"
#include "raster/bytemap.h"
#include "raster/bytemap_draw.h"
#include "raster/img.h"
#include "tests/raster/draw_test_api.h"

namespace {

// The helpers live in a base class that depends on Api, so test bodies have to reach them through
// this->; without it the names would not be found.
template <typename Api>
struct PlaceTest : DrawTest<Api> {};
TYPED_TEST_SUITE(PlaceTest, DrawApis, DrawApiNames);

// The digits differ from one another, so an expected picture shows which source pixel went where.
// The dot is the value 0 and shows whether an operation skips zeros.
const char *const kSource = "1234\n"
                            "5.67\n"
                            "89ab\n";

// With both steps at 1 the pixels land side by side, so the transparent blit serves as the
// reference: no expected pictures are written out, and both must clip alike.
TYPED_TEST(PlaceTest, SpacedBlitWithUnitStepsDrawsWhatTheTransparentBlitDraws) {
  struct Case {
    int32_t sx, sy, dx, dy, w, h;
  } cases[] = {{0, 0, 0, 0, 4, 3},  {0, 0, -3, 1, 4, 3}, {-1, -1, 3, 2, 4, 3}, {1, 0, 4, -1, 9, 9},
               {0, 0, 5, 0, 4, 3},  {0, 0, 0, 0, -1, 3}, {2, 1, -1, -1, 2, 2}, {4, 0, 0, 0, 1, 1},
               {0, 0, -4, 0, 4, 3}, {0, 3, 0, 0, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy << " to " << c.dx << ", " << c.dy << " size "
                                    << c.w << " x " << c.h);
    auto *source = this->Pic(kSource);
    auto *spaced = this->Pic("eeeee\neeeee\neeeee\n");
    auto *plain = this->Pic("eeeee\neeeee\neeeee\n");
    TypeParam::BlitSpaced(source, spaced, c.sx, c.sy, c.dx, c.dy, c.w, c.h, 1, 1);
    TypeParam::BlitTransparent(source, plain, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    EXPECT_EQ(TypeParam::Pic(spaced), TypeParam::Pic(plain));
  }
}

// Source column i lands at dx + i * stepx and needs its whole step inside the destination. With
// step 3 on a width of 10 the columns land at 0, 3, 6 and 9; the last needs columns 9 to 11, so
// the digit 4 is dropped. With dx = -3 and step 2 only the digits 3 and 4 land, at 1 and 3.
TYPED_TEST(PlaceTest, SpacedBlitDropsWhatLandsOutsideOrInAnIncompleteStep) {
  struct Case {
    const char *name;
    // A start left of the source still uses up steps: sx = -1 with step 3 places source column 0
    // at 3. Rows follow the same rule: dy = -1 with step 2 puts rows 0 to 2 at -1, 1 and 3, and
    // only the middle one fits.
    int32_t sx, sy, dx, dy, w, h, stepx, stepy;
    const char *expect; // the 10 x 4 destination afterwards
  } cases[] = {
      {"steps of 3 on a width of 10", 0, 0, 0, 0, 4, 1, 3, 1,
       "1..2..3...\n..........\n..........\n..........\n"},
      {"dx = -3 with step 2", 0, 0, -3, 0, 4, 1, 2, 1, ".3.4......\n..........\n..........\n..........\n"},
      {"rows two apart, zero skipped", 0, 0, 1, 0, 4, 3, 2, 2,
       ".1.2.3.4..\n..........\n.5...6.7..\n..........\n"},
      {"the last row's step sticks out", 0, 0, 0, 1, 2, 3, 1, 2,
       "..........\n12........\n..........\n..........\n"},
      {"source left edge moves dx by whole steps", -1, 0, 0, 0, 3, 1, 3, 1,
       "...1..2...\n..........\n..........\n..........\n"},
      {"dy = -1 with step 2", 1, 0, 0, -1, 2, 3, 1, 2, "..........\n.6........\n..........\n..........\n"},
      {"wholly right", 0, 0, 10, 0, 4, 3, 2, 2, "..........\n..........\n..........\n..........\n"},
      {"wholly left", 0, 0, -8, 0, 4, 3, 2, 2, "..........\n..........\n..........\n..........\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *source = this->Pic(kSource);
    auto *destination = this->Blank(10, 4);
    EXPECT_EQ(Printed<TypeParam>([&] {
                TypeParam::BlitSpaced(source, destination, c.sx, c.sy, c.dx, c.dy, c.w, c.h, c.stepx,
                                      c.stepy);
              }),
              "");
    EXPECT_EQ(TypeParam::Pic(destination), c.expect);
  }
}

TYPED_TEST(PlaceTest, SpacedBlitRefusesStepsBelowOne) {
  auto *source = this->Pic(kSource);
  auto *destination = this->Blank(4, 4);
  struct Steps {
    int32_t x, y;
  } steps[] = {{0, 1}, {1, 0}, {-1, 2}, {2, INT32_MIN}};
  for (const Steps &step : steps) {
    SCOPED_TRACE(testing::Message() << step.x << ", " << step.y);
    EXPECT_EQ(Printed<TypeParam>(
                  [&] { TypeParam::BlitSpaced(source, destination, 0, 0, 0, 0, 4, 3, step.x, step.y); }),
              TypeParam::kError);
  }
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlitSpaced(nullptr, destination, 0, 0, 0, 0, 1, 1, 1, 1); }),
            TypeParam::kError);
  EXPECT_EQ(TypeParam::Pic(destination), "....\n....\n....\n....\n");
}

// The first call puts source column 1 on destination column 0: the dot leaves the 2 in row 1 as it
// was, and f onto 2 gives 15/2 + 2/2 = 7 + 1 = 8. The second puts the 4 on the bottom-right pixel:
// 2 + 1 = 3.
TYPED_TEST(PlaceTest, BlendHalfAveragesTheClippedSourceAndSkipsZero) {
  auto *source = this->Pic("4.\n"
                           "8f\n");
  auto *destination = this->Pic("222\n"
                                "222\n"
                                "222\n");
  TypeParam::BlendHalf(source, destination, -1, 1); // only the right column lands
  TypeParam::BlendHalf(source, destination, 2, 2);  // only the top-left pixel lands
  EXPECT_EQ(TypeParam::Pic(destination), "222\n"
                                         "222\n"
                                         "823\n");
  EXPECT_EQ(Printed<TypeParam>([&] {
              TypeParam::BlendHalf(source, destination, 3, 0);
              TypeParam::BlendHalf(source, destination, 0, -2);
            }),
            "");
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlendHalf(source, nullptr, 0, 0); }), TypeParam::kError);
  EXPECT_EQ(TypeParam::Pic(destination), "222\n222\n823\n");
}

// Each channel is halved before the sum, which loses both low bits: 0xFF onto 0xFF gives 0x7F +
// 0x7F = 0xFE, and 1 onto 1 gives 0. The top byte does not survive, and a source of 0 leaves the
// destination whole instead of halving it.
TEST(BlendHalfTest, HalvesEachChannelOnItsOwn) {
  struct Case {
    uint32_t source, destination, expect;
  } cases[] = {
      {0xFFFFFF, 0xFFFFFF, 0xFEFEFE}, {0x000001, 0x000001, 0x000000}, {0x000000, 0x123456, 0x123456},
      {0x010101, 0xFF00FF, 0x7F007F}, {0xFF000000, 0xFF000000, 0},    {0x800000, 0x000080, 0x400040},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.source << " onto " << c.destination);
    IMG *s = IMGNew(), *d = IMGNew();
    IMGResize(s, 1, 1);
    IMGResize(d, 1, 1);
    s->pixels[0] = c.source;
    d->pixels[0] = c.destination;
    IMGBlendHalf(s, d, 0, 0);
    EXPECT_EQ(d->pixels[0], c.expect);
    IMGFree(&s);
    IMGFree(&d);
  }
  BYTEMAP *s = BytemapFromPicture("#\n"), *d = BytemapFromPicture("#\n");
  BYTEMAPBlendHalf(s, d, 0, 0);
  EXPECT_EQ(d->pixels[0], 254);
  BYTEMAPFree(&s);
  BYTEMAPFree(&d);
}

// The offset comes from the source's own x and y, not from arguments. At x = -2, y = 1 only source
// columns 2 and 3 land: 3 and 4 added to 1 make 4 and 5, and in the row below 6 and 7 make 7 and
// 8.
TEST(AddAtPositionTest, AddsTheWholeSourceAtItsOwnPosition) {
  IMG *source = ImgFromPicture("1234\n"
                               "5.67\n",
                               HexLegend());
  IMG *destination = ImgFromPicture("111\n"
                                    "111\n"
                                    "111\n",
                                    HexLegend());
  source->x = -2;
  source->y = 1;
  IMGAddAtPosition(source, destination);
  EXPECT_EQ(Picture(destination, HexLegend()), "111\n"
                                               "451\n"
                                               "781\n");
  source->x = 2;
  source->y = 2;
  // The addition works on the whole 32-bit word: the destination holds 1 there, and 0xFFFFFF + 1 =
  // 0x1000000, with no limit per channel.
  source->pixels[0] = 0xFFFFFF; // lands on (2, 2): the carry runs up into the top byte
  IMGAddAtPosition(source, destination);
  EXPECT_EQ(destination->pixels[8], 0x1000000u);
  // The flag lets the refusals print the line captured here. It is global, so it goes back to 0
  // before the test ends and does not affect later tests.
  IMGdebug = 1;
  testing::internal::CaptureStdout();
  IMGAddAtPosition(nullptr, destination);
  IMGAddAtPosition(source, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\nIMG error\n");
  IMGdebug = 0;
  IMGFree(&source);
  IMGFree(&destination);
}

// The start is taken modulo the destination width and brought into range: -1 becomes 9, 25 becomes
// 5, and INT32_MIN, whose remainder by 10 is -8, becomes 2. At most one destination width is
// copied: from start 3, the digits 1 to 7 fill columns 3 to 9, then 8, 9 and a wrap to columns 0
// to 2.
TYPED_TEST(PlaceTest, RowCopiesWrapFromTheStartColumn) {
  struct Case {
    const char *name;
    int32_t start;
    const char *source;
    const char *expect; // row 1 of a 10-wide destination pre-set to "eeeeeeeeee"
  } cases[] = {
      {"start -1", -1, "12345\n", "2345eeeee1"},
      {"start 25 is 5", 25, "123\n", "eeeee123ee"},
      {"only a destination width of pixels", 3, "123456789abcdef\n", "89a1234567"},
      {"zero skipped", 8, "1.3.\n", "3eeeeeee1e"},
      {"start -10 is 0", -10, "12\n", "12eeeeeeee"},
      {"far negative start", INT32_MIN, "1\n", "ee1eeeeeee"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *source = this->Pic(c.source);
    auto *destination = this->Pic("eeeeeeeeee\neeeeeeeeee\n");
    TypeParam::CopyRowWrap(source, destination, 0, 1, c.start);
    EXPECT_EQ(TypeParam::Pic(destination), std::string("eeeeeeeeee\n") + c.expect + "\n");
  }
}

// From start 2, the 1 and 2 fall where 3 already has those bits; the 4 and 8 wrap to columns 0 and
// 1 and give 3 | 4 = 7 and 3 | 8 = b.
TYPED_TEST(PlaceTest, OrRowWrapCombinesEveryPixel) {
  auto *source = this->Pic("1248\n"
                           "....\n");
  auto *destination = this->Pic("3333\n");
  TypeParam::OrRowWrap(source, destination, 0, 0, 2);
  EXPECT_EQ(TypeParam::Pic(destination), "7b33\n");
  TypeParam::OrRowWrap(source, destination, 1, 0, 0); // zeros change nothing
  EXPECT_EQ(TypeParam::Pic(destination), "7b33\n");
}

// The arguments are source column, destination column and start row. In the second call -1 becomes
// row 3, so a lands at the bottom and b wraps to the top.
TYPED_TEST(PlaceTest, ColumnCopyWrapsDownTheColumn) {
  auto *source = this->Pic("1a\n"
                           "2b\n"
                           "3.\n");
  auto *destination = this->Blank(2, 4);
  TypeParam::CopyColumnWrap(source, destination, 0, 1, 4); // start = height: as start 0
  TypeParam::CopyColumnWrap(source, destination, 1, 0, -1);
  EXPECT_EQ(TypeParam::Pic(destination), "b1\n"
                                         ".2\n"
                                         ".3\n"
                                         "a.\n");
}

TYPED_TEST(PlaceTest, LineCopiesRefuseLinesOutsideAndEmptyDestinations) {
  auto *source = this->Pic("12\n34\n");
  auto *destination = this->Blank(3, 3);
  // Wrapping takes the start modulo the width or height, which has no meaning for 0, so these two
  // destinations have to be refused before that step.
  auto *narrow = this->Blank(0, 3);
  auto *flat = this->Blank(3, 0);
  const std::string error = TypeParam::kError;
  struct Case {
    const char *name;
    std::function<void()> call;
  } cases[] = {
      {"source row -1", [&] { TypeParam::CopyRowWrap(source, destination, -1, 0, 0); }},
      {"source row 2", [&] { TypeParam::OrRowWrap(source, destination, 2, 0, 0); }},
      {"destination row 3", [&] { TypeParam::CopyRowWrap(source, destination, 0, 3, 0); }},
      {"destination column -1", [&] { TypeParam::CopyColumnWrap(source, destination, 0, -1, 0); }},
      {"source column 2", [&] { TypeParam::CopyColumnWrap(source, destination, 2, 0, 0); }},
      {"no destination", [&] { TypeParam::CopyRowWrap(source, nullptr, 0, 0, 0); }},
      {"destination width 0", [&] { TypeParam::CopyRowWrap(source, narrow, 0, 0, 1); }},
      {"destination height 0", [&] { TypeParam::CopyColumnWrap(source, flat, 0, 0, 1); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printed<TypeParam>(c.call), error);
  }
  EXPECT_EQ(TypeParam::Pic(destination), "...\n...\n...\n");
}

// Unlike the wrapped copies, this one also writes zeros, so the dot replaces an f. The count is
// the smaller width: four of five pixels reach the narrow image, and the wide one keeps its last
// three.
TEST(CopyRowTest, CopiesFromColumnZeroEveryPixelWithoutWrap) {
  IMG *source = ImgFromPicture("1.345\n"
                               "abcde\n",
                               HexLegend());
  IMG *destination = ImgFromPicture("ffff\n"
                                    "ffff\n",
                                    HexLegend());
  IMGCopyRow(source, destination, 0, 1);
  EXPECT_EQ(Picture(destination, HexLegend()), "ffff\n"
                                               "1.34\n");
  IMG *wide = ImgFromPicture("eeeeeeee\n", HexLegend());
  IMGCopyRow(source, wide, 1, 0);
  EXPECT_EQ(Picture(wide, HexLegend()), "abcdeeee\n");
  IMGdebug = 1;
  testing::internal::CaptureStdout();
  IMGCopyRow(source, destination, 2, 0);
  IMGCopyRow(source, destination, 0, -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\nIMG error\n");
  IMGdebug = 0;
  for (IMG *img : {source, destination, wide}) IMGFree(&img);
}

// The first argument is the mask and the second is changed in place. In the lower row # & 5 = 5, 1
// & f = 1 and c & 6 = 4.
TYPED_TEST(PlaceTest, AndMasksEqualSizedRastersAndRefusesOthers) {
  auto *mask = this->Pic("f.3\n"
                         "#1c\n");
  auto *destination = this->Pic("9#7\n"
                                "5f6\n");
  TypeParam::And(mask, destination);
  EXPECT_EQ(TypeParam::Pic(destination), "9.3\n"
                                         "514\n");
  // 2 x 3 holds as many pixels as 3 x 2, so comparing pixel counts would let it through: width and
  // height must each match.
  auto *other = this->Blank(2, 3);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::And(other, destination); }), TypeParam::kError);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::And(destination, other); }), TypeParam::kError);
  EXPECT_EQ(TypeParam::Pic(destination), "9.3\n514\n");
  EXPECT_EQ(TypeParam::Pic(other), "..\n..\n..\n");
}

TEST(IMGAndTest, KeepsTheTopByteLikeAnyOtherBit) {
  IMG *a = IMGNew(), *b = IMGNew();
  IMGResize(a, 1, 1);
  IMGResize(b, 1, 1);
  a->pixels[0] = 0xFF00F0F0;
  b->pixels[0] = 0x0F0FFF0F;
  IMGAnd(a, b);
  EXPECT_EQ(b->pixels[0], 0x0F00F000u);
  IMGFree(&a);
  IMGFree(&b);
}

struct BytemapTableTest : DrawTest<BytemapDraw> {};

TEST_F(BytemapTableTest, LookupReplacesEachValueByItsTableEntry) {
  BYTEMAP *map = Pic(".1f\n"
                     "#5.\n");
  BYTEMAP *inverse = Blank(256, 1);
  for (int32_t i = 0; i < 256; i++) inverse->pixels[i] = static_cast<uint8_t>(255 - i);
  BYTEMAPLookup(map, inverse);
  EXPECT_EQ(map->pixels[0], 255);
  EXPECT_EQ(map->pixels[1], 254);
  EXPECT_EQ(map->pixels[2], 240);
  EXPECT_EQ(map->pixels[3], 0);
  EXPECT_EQ(map->pixels[4], 250);
  EXPECT_EQ(map->pixels[5], 255);

  BYTEMAP *square = Blank(16, 16); // value v reads column v mod 16 of row v / 16
  square->pixels[2 * 16 + 1] = 7;
  BYTEMAP *cell = Blank(1, 1);
  cell->pixels[0] = 33;
  BYTEMAPLookup(cell, square);
  EXPECT_EQ(cell->pixels[0], 7);
}

TEST_F(BytemapTableTest, LookupRefusesTablesOfFewerThan256Values) {
  BYTEMAP *map = Pic("12\n");
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPLookup(map, Blank(16, 15)); }), "BYTEMAP error\n");
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPLookup(map, nullptr); }), "BYTEMAP error\n");
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPLookup(nullptr, Blank(256, 1)); }), "BYTEMAP error\n");
  EXPECT_EQ(Picture(map), "12\n");
}

// A palette whose slot k holds colour k * 0x010101 for the first COLOURS slots.
ARRAY *Palette(int32_t colours) {
  ARRAY *palette = ARRAYNew();
  for (int32_t k = 0; k < colours; k++) {
    // The slot holds the colour number itself in the shape of a pointer, not an address, so it
    // must not be followed or freed. Slot 12 holds 0x0C0C0C.
    ARRAYPush(palette, reinterpret_cast<void *>(static_cast<uintptr_t>(k * 0x010101u)));
  }
  return palette;
}

TEST_F(BytemapTableTest, ToIMGColoursEachCellThroughThePalette) {
  BYTEMAP *map = Pic(".1\n"
                     "#c\n");
  IMG *image = IMGNew();
  IMGResize(image, 2, 2);
  ARRAY *palette = Palette(200); // capacity 256, count 200
  // Slot 255, written next, is past the count and lies inside the storage only while the capacity
  // is 256.
  ASSERT_EQ(palette->capacity, 256);
  palette->items[255] = reinterpret_cast<void *>(uintptr_t{0xABCDEF});
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPToIMG(map, image, palette); }), "");
  EXPECT_EQ(image->pixels[0], 0u);
  EXPECT_EQ(image->pixels[1], 0x010101u);
  EXPECT_EQ(image->pixels[2], 0xABCDEFu) << "a slot past the count is read as it is";
  EXPECT_EQ(image->pixels[3], 0x0C0C0Cu);
  map->pixels[0] = 201;
  BYTEMAPToIMG(map, image, palette);
  EXPECT_EQ(image->pixels[0], 0u) << "a slot never written holds 0";
  IMGFree(&image);
  ARRAYFree(&palette);
}

// Palettes are judged by capacity, not by the values in use: the map holds only 1, yet a capacity
// of 128 is refused, since a byte can reach 255.
TEST_F(BytemapTableTest, ToIMGRefusesSizeMismatchAndSmallPalettes) {
  BYTEMAP *map = Pic("11\n11\n");
  IMG *taller = IMGNew();
  IMGResize(taller, 2, 3);
  IMG *image = IMGNew();
  IMGResize(image, 2, 2);
  ARRAY *small = Palette(100); // capacity 128
  ARRAY *palette = Palette(256);
  EXPECT_EQ(Printed<BytemapDraw>([&] {
              BYTEMAPToIMG(map, taller, palette);
              BYTEMAPToIMG(map, image, small);
              BYTEMAPToIMG(map, image, nullptr);
              BYTEMAPToIMG(nullptr, image, palette);
            }),
            "BYTEMAP error\nBYTEMAP error\nBYTEMAP error\nBYTEMAP error\n");
  EXPECT_EQ(Picture(taller), "..\n..\n..\n");
  EXPECT_EQ(Picture(image), "..\n..\n");
  IMGFree(&taller);
  IMGFree(&image);
  ARRAYFree(&small);
  ARRAYFree(&palette);
}

// An image's grey levels are what a P6 file of it reads as in a map: (r + g + b) / 3, the top
// byte ignored, the size kept.
TEST(BytemapFromImg, GreyLevelsAsTheReadersMakeThem) {
  IMG *image = IMGNew();
  IMGResize(image, 3, 2);
  // The third pixel has a top byte of 0x12 that must not count: 255 / 3 = 85. The second gives (3
  // + 6 + 9) / 3 = 6.
  const uint32_t pixels[] = {0xFFFFFF, 0x030609, 0x120000FF, 0, 0xFF0000, 0x010101};
  const uint8_t grey[] = {255, 6, 85, 0, 85, 1};
  for (int i = 0; i < 6; i++) image->pixels[i] = pixels[i];
  BYTEMAP *map = BYTEMAPFromIMG(image);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->width, 3);
  EXPECT_EQ(map->height, 2);
  for (int i = 0; i < 6; i++) EXPECT_EQ(map->pixels[i], grey[i]) << "pixel " << i;
  const std::vector<uint8_t> ppm = {'P',  '6', '\n', '3', ' ', '2', '\n', '2', '5', '5',
                                    '\n', 255, 255,  255, 3,   6,   9,    0,   0,   255,
                                    0,    0,   0,    255, 0,   0,   1,    1,   1};
  BYTEMAP *read = BYTEMAPParsePNM(ppm.data(), int32_t(ppm.size()));
  EXPECT_EQ(BYTEMAPEqual(map, read), 1);
  BYTEMAPFree(&read);
  BYTEMAPFree(&map);
  EXPECT_EQ(BYTEMAPFromIMG(nullptr), nullptr);
  EXPECT_EQ(std::string(REASONText()), "BYTEMAPFromIMG: no image");
  IMGFree(&image);
}

} // namespace
