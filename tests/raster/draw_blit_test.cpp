/*
 * Checks how one raster is copied onto another: clipping, the zero key, overlap, and the refusal
 * of missing rasters. The typed tests run for each API in DrawApis; they build rasters from digit
 * pictures, blit, and compare the result as text. Printed collects what a call writes, which tells
 * silent clipping from a reported error. The plain IMG tests cover the additive blits, on single
 * pixel words and on pictures, and free their images themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/raster/draw_test_api.h"

namespace {

// DrawTest<Api> is a dependent base, so the tests have to reach Pic and Blank through this->; a
// bare name would not be looked up there.
template <typename Api>
struct BlitTest : DrawTest<Api> {};
TYPED_TEST_SUITE(BlitTest, DrawApis, DrawApiNames);

// An 8 x 2 glyph: each column shows where it came from, the lower row counts down.
const char *const kGlyph = "12345678\n"
                           "87654321\n";

// A cell cut off on one raster must move the start on the other along with it. In "sticks out of
// both", column i reads source column i - 1 and writes column i - 2, so i = 2 is the first to
// land: it puts the 7 from column 1 of the lower row into column 0, and i = 5 puts the 4 into
// column 3.
TYPED_TEST(BlitTest, ClipsAgainstBothRastersAndKeepsThemAligned) {
  struct Case {
    const char *name;
    // Offsets and sizes may be negative or sit at the 32-bit limits: with sx = w = INT32_MAX the
    // end column sx + w is 4294967294, which 32 bits cannot hold.
    int32_t sx, sy, dx, dy, w, h;
    const char *expect; // the 10 x 3 destination afterwards
  } cases[] = {
      {"inside", 0, 0, 1, 1, 8, 2, "..........\n.12345678.\n.87654321.\n"},
      {"glyph at dx = -3", 0, 0, -3, 0, 8, 2, "45678.....\n54321.....\n..........\n"},
      {"glyph at the right edge", 0, 0, 8, 1, 8, 2, "..........\n........12\n........87\n"},
      {"glyph below the bottom edge", 0, 0, 0, 2, 8, 2, "..........\n..........\n12345678..\n"},
      {"source left of the glyph", -2, 0, 0, 0, 4, 1, "..12......\n..........\n..........\n"},
      {"source above the glyph", 0, -1, 0, 0, 3, 3, "..........\n123.......\n876.......\n"},
      {"source past its right edge", 6, 1, 0, 0, 5, 5, "21........\n..........\n..........\n"},
      {"sticks out of both", -1, 1, -2, 2, 6, 4, "..........\n..........\n7654......\n"},
      {"width 0", 0, 0, 0, 0, 0, 2, "..........\n..........\n..........\n"},
      {"negative height", 0, 0, 0, 0, 8, -1, "..........\n..........\n..........\n"},
      {"right of the destination", 0, 0, 10, 0, 8, 2, "..........\n..........\n..........\n"},
      {"above the destination", 0, 0, 0, -2, 8, 2, "..........\n..........\n..........\n"},
      {"right of the source", 8, 0, 0, 0, 8, 2, "..........\n..........\n..........\n"},
      {"ends at the source's left", -3, 0, 0, 0, 3, 2, "..........\n..........\n..........\n"},
      {"far coordinates", INT32_MAX, 0, INT32_MIN, 0, INT32_MAX, 2, "..........\n..........\n..........\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *glyph = this->Pic(kGlyph);
    auto *frame = this->Blank(10, 3);
    std::string printed = Printed<TypeParam>(
        [&] { TypeParam::BlitTransparent(glyph, frame, c.sx, c.sy, c.dx, c.dy, c.w, c.h); });
    EXPECT_EQ(TypeParam::Pic(frame), c.expect);
    EXPECT_EQ(printed, "") << "clipping is never an error";
    // Needs a fresh frame, as the first one has been drawn on. The glyph holds no zero cell and
    // the frame is blank, so both blits must give the same picture.
    auto *opaque = this->Blank(10, 3);
    TypeParam::BlitOpaque(glyph, opaque, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    EXPECT_EQ(TypeParam::Pic(opaque), c.expect) << "the opaque blit clips the same way";
  }
}

// Zero is the transparent value and shows as a dot. The row 1.2 laid over 9999 from column 1 gives
// 9192 when its zero is skipped and 91.2 when it is copied; column 0 lies outside the blit and
// stays 9.
TYPED_TEST(BlitTest, TransparentSkipsZeroAndOpaqueCopiesIt) {
  auto *source = this->Pic("1.2\n"
                           ".3.\n");
  auto *transparent = this->Pic("9999\n"
                                "9999\n");
  auto *opaque = this->Pic("9999\n"
                           "9999\n");
  TypeParam::BlitTransparent(source, transparent, 0, 0, 1, 0, 3, 2);
  TypeParam::BlitOpaque(source, opaque, 0, 0, 1, 0, 3, 2);
  EXPECT_EQ(TypeParam::Pic(transparent), "9192\n"
                                         "9939\n");
  EXPECT_EQ(TypeParam::Pic(opaque), "91.2\n"
                                    "9.3.\n");
}

TYPED_TEST(BlitTest, OneRasterIsWalkedInOrderWithoutOverlapHandling) {
  // Shifting a row one to the right inside the same raster: each pixel read has just been
  // written, so the first value runs along the whole row.
  auto *map = this->Pic("1234.\n");
  TypeParam::BlitOpaque(map, map, 0, 0, 1, 0, 4, 1);
  EXPECT_EQ(TypeParam::Pic(map), "11111\n");
  // Shifting left, each cell is read before it is overwritten, so the values survive, and the last
  // cell keeps its 4.
  auto *left = this->Pic(".1234\n");
  TypeParam::BlitOpaque(left, left, 1, 0, 0, 0, 4, 1);
  EXPECT_EQ(TypeParam::Pic(left), "12344\n");
}

TYPED_TEST(BlitTest, MissingRasterOrPixelsIsAnErrorAndDrawsNothing) {
  using R = typename TypeParam::R;
  auto *glyph = this->Pic(kGlyph);
  auto *frame = this->Blank(4, 4);
  // Zero-initialised, so it has no pixels: a raster that exists but holds nothing is refused just
  // like a null pointer.
  R empty = {};
  const std::string error = TypeParam::kError;
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlitTransparent(nullptr, frame, 0, 0, 0, 0, 4, 4); }), error);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlitOpaque(glyph, nullptr, 0, 0, 0, 0, 4, 4); }), error);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlitTransparent(&empty, frame, 0, 0, 0, 0, 4, 4); }), error);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::BlitOpaque(glyph, &empty, 0, 0, 0, 0, 4, 4); }), error);
  EXPECT_EQ(TypeParam::Pic(frame), "....\n....\n....\n....\n");
}

// The additive blits and the whole-word key exist for IMG only.
struct PixelRuleCase {
  const char *name;
  uint32_t source, destination;
  // The destination expected after each of the three blits. The transparent one tests the whole
  // word, so 0x01000000 is copied although its colour channels are 0; the saturating one leaves
  // the top byte 0.
  uint32_t transparent, add, saturate;
};

// In the last case the plain add sums whole words: green F0 + 20 = 110 carries into red, giving
// 0x31109F. The saturating add holds green at FF, so red stays 10 + 20 = 30 and the result is
// 0x30FF9F.
TEST(ImgBlitRuleTest, WholeWordKeyCarryingAddAndPerChannelSaturation) {
  const PixelRuleCase cases[] = {
      {"blue carries into green", 0x000001, 0x0000FF, 0x000001, 0x000100, 0x0000FF},
      {"all channels saturate", 0x808080, 0x808080, 0x808080, 0x1010100, 0xFFFFFF},
      {"red carries into the top byte", 0x010000, 0xFF0000, 0x010000, 0x01000000, 0xFF0000},
      {"the sum wraps at 2^32", 0xFF000000, 0x01000005, 0xFF000000, 0x00000005, 0x000005},
      {"a top byte alone is not the key", 0x01000000, 0x123456, 0x01000000, 0x01123456, 0x123456},
      {"the key leaves the destination", 0x000000, 0x123456, 0x123456, 0x123456, 0x123456},
      {"channels saturate separately", 0x10F020, 0x20207F, 0x10F020, 0x31109F, 0x30FF9F},
  };
  for (const PixelRuleCase &c : cases) {
    SCOPED_TRACE(c.name);
    IMG *source = IMGNew(), *t = IMGNew(), *a = IMGNew(), *s = IMGNew();
    for (IMG *img : {source, t, a, s}) IMGResize(img, 1, 1);
    source->pixels[0] = c.source;
    // Every blit changes its destination, so each of the three starts from its own copy.
    t->pixels[0] = a->pixels[0] = s->pixels[0] = c.destination;
    IMGBlitTransparent(source, t, 0, 0, 0, 0, 1, 1);
    IMGBlitAdd(source, a, 0, 0, 0, 0, 1, 1);
    IMGBlitAddSaturate(source, s, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(t->pixels[0], c.transparent);
    EXPECT_EQ(a->pixels[0], c.add);
    EXPECT_EQ(s->pixels[0], c.saturate);
    // IMGFree is given the address of the loop's copy, so source, t, a and s keep their old values
    // and must not be used after this.
    for (IMG *img : {source, t, a, s}) IMGFree(&img);
  }
}

TEST(ImgBlitRuleTest, AdditiveBlitsClipAndRefuseLikeTheOthers) {
  IMG *glyph = ImgFromPicture(kGlyph, HexLegend());
  IMG *frame = ImgFromPicture("1111\n"
                              "1111\n",
                              HexLegend());
  // Columns 2 to 5 of the glyph's upper row, 3456, land on row 1 and turn 1111 into 4567; its
  // lower row falls off the bottom.
  IMGBlitAdd(glyph, frame, 0, 0, -2, 1, 8, 2);
  // Columns 6 and 7 add 78 to the right half of row 0, giving 1189, and 21 to that of row 1, where
  // 67 becomes 88. The height of 8 is cut to the two rows there are.
  IMGBlitAddSaturate(glyph, frame, 6, 0, 2, 0, 2, 8);
  EXPECT_EQ(Picture(frame, HexLegend()), "1189\n"
                                         "4588\n");
  // IMGdebug is global, so it is set just around the refused calls and put back to 0 for the tests
  // that follow.
  IMGdebug = 1;
  testing::internal::CaptureStdout();
  IMGBlitAdd(nullptr, frame, 0, 0, 0, 0, 1, 1);
  IMGBlitAddSaturate(glyph, nullptr, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\nIMG error\n");
  IMGdebug = 0;
  IMGFree(&glyph);
  IMGFree(&frame);
}

} // namespace
