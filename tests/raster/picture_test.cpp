// The picture helper that every raster-drawing suite compares with.
#include "tests/support/raster_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pictures are parsed, drawn back and compared; reading single pixels at x, y also shows that x
// runs along a line and y down the lines.
TEST(PictureTest, MapsImagesAndGridsBothWays) {
  struct Case {
    const char *name, *picture;
  } maps[] = {{"hex digits and white", ".1a\nf#.\n"}, {"one column", "#\n.\n9\n"}, {"one row", "..#..\n"}};
  for (const Case &c : maps) {
    SCOPED_TRACE(c.name);
    BYTEMAP *map = BytemapFromPicture(c.picture);
    EXPECT_EQ(Picture(map), c.picture);
    BYTEMAPFree(&map);
  }
  BYTEMAP *map = BytemapFromPicture(".1a\nf#.\n");
  EXPECT_EQ(map->width, 3);
  EXPECT_EQ(map->height, 2);
  EXPECT_EQ(BYTEMAPGetPixel(map, 2, 0), 10);
  EXPECT_EQ(BYTEMAPGetPixel(map, 1, 1), 255);
  BYTEMAPSetPixel(map, 0, 0, 77); // not in the legend
  EXPECT_EQ(Picture(map), "?1a\nf#.\n");
  // A region may reach outside the map; outside reads as 0.
  EXPECT_EQ(Picture(map, 1, 1, 3, 2), "#..\n...\n");
  BYTEMAPFree(&map);

  const PictureLegend colours = {{0, '.'}, {0xFF0000, 'r'}, {0x00FF00, 'g'}};
  IMG *image = ImgFromPicture("rg\n.r\n", colours);
  EXPECT_EQ(IMGGetPixel(image, 1, 0), 0x00FF00u);
  EXPECT_EQ(Picture(image, colours), "rg\n.r\n");
  // Without colours the default legend applies; it has no entry for 0xFF0000 or 0x00FF00, so both
  // come out as ? and only 0 keeps its dot.
  EXPECT_EQ(Picture(image), "??\n.?\n");
  IMGFree(&image);

  BYTEMAP *grid = BytemapFromCharPicture("Hi!\n ~a\n");
  EXPECT_EQ(BYTEMAPGetPixel(grid, 0, 0), 'H');
  EXPECT_EQ(BYTEMAPGetPixel(grid, 0, 1), ' ');
  // 7 is a control character and has no picture of its own, so ? stands for it.
  BYTEMAPSetPixel(grid, 2, 1, 7);
  EXPECT_EQ(CharPicture(grid), "Hi!\n ~?\n");
  BYTEMAPFree(&grid);
  // The cast names the raster type, which a bare nullptr would leave open.
  EXPECT_EQ(Picture(static_cast<BYTEMAP *>(nullptr)), "(no raster)\n");
}

} // namespace
