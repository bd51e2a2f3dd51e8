/*
 * Checks the basic contract of a raster in both modules: creation, bounds, resizing, clearing,
 * comparing, copying and freeing. The typed tests run once per module through TypeParam, and two
 * plain tests at the end pin down what the pixel widths make different. Counting supplies rasters
 * numbered from 1, Keep takes over the rasters a test makes itself, and Printed returns what a
 * call printed, for comparison with the module's kError. A refusal is judged by its message and,
 * where there is one, by its result and by the raster staying as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/raster/raster_api.h"
#include "tests/support/raster_picture.h"

namespace {

// An alias, not a derived fixture, so the tests use the members of RasterTest directly. They need
// this-> because the base depends on the type parameter.
template <typename Api>
using LifecycleTest = RasterTest<Api>;
TYPED_TEST_SUITE(LifecycleTest, RasterApis);

TYPED_TEST(LifecycleTest, NewIsSixteenBySixteenZeroAtTheOrigin) {
  auto *r = this->Keep(TypeParam::New());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 0);
  EXPECT_EQ(r->z, 0);
  EXPECT_EQ(r->width, 16);
  EXPECT_EQ(r->height, 16);
  EXPECT_EQ(r->depth, 0);
  ASSERT_NE(r->pixels, nullptr);
  // 256 is 16 x 16. ASSERT stops at the first wrong pixel instead of reporting up to 256 of them.
  for (int i = 0; i < 256; i++) ASSERT_EQ(r->pixels[i], 0u) << "pixel " << i;
}

TYPED_TEST(LifecycleTest, PositionsOutsideAreIgnoredSilently) {
  auto *r = this->Counting(16, 16);
  auto *before = this->Keep(TypeParam::Copy(r));
  struct Case {
    // Several of these would land inside the array if only the flat index were checked: (16, 0)
    // gives 16, which is pixel (0, 1), and (-1, 1) gives 15, which is pixel (15, 0). The extreme
    // values would overflow y * width or its sum with x.
    int32_t x, y;
  } outside[] = {{-1, 0}, {16, 0}, {0, 16}, {0, -1}, {16, 16}, {INT32_MIN, 0}, {0, INT32_MAX}, {-1, 1}};
  std::string printed = Printed<TypeParam>([&] {
    for (const Case &c : outside) {
      SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
      TypeParam::Set(r, c.x, c.y, 9);
      EXPECT_EQ(TypeParam::Get(r, c.x, c.y), 0u);
    }
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(TypeParam::Equal(r, before), 1);
  // Pixel (14, 15) has index 14 + 15 * 16 = 254 and so holds 255, the last counted value that fits
  // a byte. The lines after it show that positions just inside the edges still work.
  EXPECT_EQ(TypeParam::Get(r, 14, 15), 255u);
  TypeParam::Set(r, 15, 0, 7);
  EXPECT_EQ(r->pixels[15], 7u);
  TypeParam::Set(r, 0, 1, 5);
  EXPECT_EQ(r->pixels[16], 5u);
}

TYPED_TEST(LifecycleTest, ResizeDropsTheContentsAndKeepsThePosition) {
  auto *r = this->Counting(16, 16);
  r->x = 5;
  r->y = -7;
  // Shrinking and then growing shows that the row length follows the new width: (2, 1) is index 2
  // + 1 * 3 = 5, and later (31, 31) is 31 + 31 * 32 = 1023.
  TypeParam::Resize(r, 3, 2);
  EXPECT_EQ(r->width, 3);
  EXPECT_EQ(r->height, 2);
  EXPECT_EQ(r->x, 5);
  EXPECT_EQ(r->y, -7);
  EXPECT_EQ(Picture(r, HexLegend()), "...\n...\n");
  TypeParam::Set(r, 2, 1, 1);
  EXPECT_EQ(r->pixels[5], 1u);
  TypeParam::Resize(r, 32, 32);
  TypeParam::Set(r, 31, 31, 3);
  EXPECT_EQ(r->pixels[1023], 3u);
}

TYPED_TEST(LifecycleTest, ResizeRefusesNegativeAndOverflowingSizes) {
  auto *r = this->Counting(3, 2);
  auto *before = this->Keep(TypeParam::Copy(r));
  struct Case {
    int32_t w, h;
  };
  // 65536 x 65536 is 2^32 and would wrap to 0 in 32 bits. 46341 is the smallest side whose square,
  // 2147488281, passes INT32_MAX.
  std::vector<Case> cases = {{-1, 2},        {2, -1},        {INT32_MIN, INT32_MIN},
                             {65536, 65536}, {46341, 46341}, {INT32_MAX, 2}};
  // Fits as a pixel count but not as the bytes of 32-bit pixels.
  if (sizeof(*r->pixels) > 1) cases.push_back({32768, 32768});
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    // The size must be checked before anything is released or stored, because the old width,
    // height and pixels have to survive a refusal.
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Resize(r, c.w, c.h); }), TypeParam::kError);
    EXPECT_EQ(r->width, 3);
    EXPECT_EQ(r->height, 2);
    EXPECT_EQ(TypeParam::Equal(r, before), 1);
  }
}

TYPED_TEST(LifecycleTest, EmptyRastersHaveAnArrayAndAreEqual) {
  auto *a = this->Counting(3, 2);
  auto *b = this->Keep(TypeParam::New());
  TypeParam::Resize(a, 0, 0);
  TypeParam::Resize(b, 0, 0);
  // A null array counts as an error elsewhere, so a raster without pixels still needs a non-null
  // pointer for Equal, Clear and Copy to accept it.
  ASSERT_NE(a->pixels, nullptr);
  EXPECT_EQ(TypeParam::Equal(a, b), 1);
  TypeParam::Resize(b, 0, 5);
  // Neither raster holds a pixel, yet 0 x 0 and 0 x 5 differ, because the sizes are compared too.
  EXPECT_EQ(TypeParam::Equal(a, b), 0);
  TypeParam::Clear(a);
  auto *copy = this->Keep(TypeParam::Copy(b));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->height, 5);
}

TYPED_TEST(LifecycleTest, ClearZeroesEveryPixel) {
  auto *r = this->Counting(3, 2);
  r->x = 4;
  TypeParam::Clear(r);
  EXPECT_EQ(Picture(r, HexLegend()), "...\n...\n");
  EXPECT_EQ(r->x, 4);
}

TYPED_TEST(LifecycleTest, EqualComparesSizeAndPixelsButNotPosition) {
  auto *a = this->Counting(3, 2);
  auto *moved = this->Counting(3, 2);
  moved->x = 9;
  moved->y = -9;
  auto *turned = this->Counting(2, 3); // the same six pixels, other shape
  auto *changed = this->Counting(3, 2);
  changed->pixels[5] = 0;
  auto *missing = this->Counting(3, 2);
  // The array is released with std::free, so it must come from the malloc family. Setting the
  // pointer to null keeps the later cleanup from freeing it twice.
  std::free(missing->pixels);
  missing->pixels = nullptr;
  struct Case {
    const char *name;
    typename TypeParam::R *b;
    uint8_t equal;
    bool error;
  } cases[] = {{"itself", a, 1, false},        {"moved", moved, 1, false},      {"turned", turned, 0, false},
               {"changed", changed, 0, false}, {"no pixels", missing, 0, true}, {"null", nullptr, 0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 2 is neither answer of Equal, so a call that never stored its result would show. Both
    // argument orders are tried, since the bad raster may stand on either side.
    uint8_t ab = 2, ba = 2;
    std::string printed = Printed<TypeParam>([&] {
      ab = TypeParam::Equal(a, c.b);
      ba = TypeParam::Equal(c.b, a);
    });
    EXPECT_EQ(ab, c.equal);
    EXPECT_EQ(ba, c.equal);
    // Two calls run inside one capture, so an error case must print the message exactly twice.
    EXPECT_EQ(printed, c.error ? std::string(TypeParam::kError) + TypeParam::kError : "");
  }
}

TYPED_TEST(LifecycleTest, CopyIsEqualAtTheOriginWithItsOwnPixels) {
  auto *source = this->Counting(4, 3);
  source->x = -4;
  source->y = 8;
  auto *copy = this->Keep(TypeParam::Copy(source));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pixels, source->pixels);
  EXPECT_EQ(copy->x, 0);
  EXPECT_EQ(copy->y, 0);
  EXPECT_EQ(Picture(copy, HexLegend()), "1234\n5678\n9abc\n");
  EXPECT_EQ(TypeParam::Equal(copy, source), 1);
}

TYPED_TEST(LifecycleTest, CopyIntoNeedsTheSameSize) {
  auto *source = this->Counting(4, 4);
  auto *taller = this->Keep(TypeParam::New());
  // The 16 source pixels would fit into these 20, but the sizes must match exactly, and the target
  // must stay all zeros.
  TypeParam::Resize(taller, 4, 5);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::CopyInto(source, taller); }), TypeParam::kError);
  EXPECT_EQ(Picture(taller, HexLegend()), "....\n....\n....\n....\n....\n");

  auto *same = this->Keep(TypeParam::New());
  TypeParam::Resize(same, 4, 4);
  same->x = 3;
  TypeParam::CopyInto(source, same);
  EXPECT_EQ(TypeParam::Equal(source, same), 1);
  EXPECT_EQ(same->x, 3);
}

TYPED_TEST(LifecycleTest, FreeClearsTheCallersPointerOnce) {
  // Not passed to Keep, because the test frees it itself. Free takes the pointer's address so that
  // it can null it, which turns a second call into a reported error instead of a double free.
  auto *r = TypeParam::New();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Free(&r); }), "");
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Free(&r); }), TypeParam::kError);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Free(nullptr); }), TypeParam::kError);
}

TYPED_TEST(LifecycleTest, EveryOperationRefusesAMissingRasterOrArray) {
  auto *good = this->Counting(2, 2);
  auto *bare = this->Counting(2, 2);
  std::free(bare->pixels);
  bare->pixels = nullptr;
  // The cast gives both list entries the same pointer type, without which the list could not be
  // deduced.
  for (auto *r : {static_cast<typename TypeParam::R *>(nullptr), bare}) {
    SCOPED_TRACE(r == nullptr ? "null raster" : "null array");
    const std::string e = TypeParam::kError;
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Clear(r); }), e);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Set(r, 0, 0, 1); }), e);
    // The inner check looks at the result and the outer one at the message, both from a single
    // call.
    EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Get(r, 0, 0), 0u); }), e);
    EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Copy(r), nullptr); }), e);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::CopyInto(r, good); }), e);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::CopyInto(good, r); }), e);
  }
  // Resize stands outside the loop because it refuses only the null raster.
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::Resize(nullptr, 2, 2); }), TypeParam::kError);
  // Resizing gives a bare raster its array back.
  TypeParam::Resize(bare, 1, 1);
  ASSERT_NE(bare->pixels, nullptr);
  // The good raster served as source and as target of refused copies, and must still hold its
  // numbers.
  EXPECT_EQ(Picture(good, HexLegend()), "12\n34\n");
}

TEST(ImgTest, PixelsKeepTheirTopByte) {
  IMG *image = IMGNew();
  IMGSetPixel(image, 3, 4, 0xAB123456u);
  EXPECT_EQ(IMGGetPixel(image, 3, 4), 0xAB123456u);
  EXPECT_EQ(image->pixels[3 + 4 * 16], 0xAB123456u);
  IMGFree(&image);
}

// The setter takes 32 bits and keeps the value modulo 256, without clipping: 300 - 256 = 44, and
// 256 becomes 0.
TEST(BytemapTest, SetPixelStoresTheLowByte) {
  BYTEMAP *map = BYTEMAPNew();
  struct Case {
    uint32_t value;
    uint8_t stored;
  } cases[] = {{300, 44}, {255, 255}, {256, 0}, {0xFFFFFFFFu, 255}, {65, 65}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    BYTEMAPSetPixel(map, 1, 2, c.value);
    EXPECT_EQ(BYTEMAPGetPixel(map, 1, 2), c.stored);
    EXPECT_EQ(map->pixels[1 + 2 * 16], c.stored);
  }
  BYTEMAPFree(&map);
}

} // namespace
