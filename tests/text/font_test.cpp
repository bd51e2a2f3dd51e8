#include "text/font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "raster/bytemap.h"
#include "raster/img.h"
#include "raster/img_draw.h"
#include "tests/support/raster_picture.h"

namespace {

// Every pixel of the test font image names its own place in the image (a marker bit, the row
// and the column), so a drawn pixel tells which glyph pixel it came from.
uint32_t Coded(int32_t sx, int32_t sy) {
  return 0x10000u | static_cast<uint32_t>(sy) << 8 | static_cast<uint32_t>(sx);
}

IMG *CodedImage(int32_t w, int32_t h) {
  IMG *image = IMGNew();
  IMGResize(image, w, h);
  for (int32_t sy = 0; sy < h; sy++) {
    for (int32_t sx = 0; sx < w; sx++) IMGSetPixel(image, sx, sy, Coded(sx, sy));
  }
  return image;
}

IMG *BlankImage(int32_t w, int32_t h) {
  IMG *image = IMGNew();
  IMGResize(image, w, h);
  return image;
}

// An untouched W x H image as a picture.
std::string Blank(int32_t w, int32_t h) {
  std::string picture;
  for (int32_t y = 0; y < h; y++) picture += std::string(w, '.') + "\n";
  return picture;
}

// The console drawn into TARGET by an 8 x 8 font over a 256-wide coded image: each 8 x 8 block
// shows the character whose whole glyph it holds, '.' when untouched, '?' for anything else (a
// partial or misplaced glyph, or a code outside 32 to 126).
std::string Console(const IMG *target) {
  std::string picture;
  for (int32_t by = 0; by < target->height; by += 8) {
    for (int32_t bx = 0; bx < target->width; bx += 8) {
      uint32_t first = IMGGetPixel(target, bx, by);
      int32_t sx = first & 255, sy = (first >> 8) & 255;
      char shown = '?';
      if (first == 0) {
        shown = '.';
      } else if (first >> 16 == 1 && sx % 8 == 0 && sy % 8 == 0) {
        int32_t code = sy / 8 * 32 + sx / 8;
        bool whole = true;
        for (int32_t j = 0; j < 8; j++) {
          for (int32_t i = 0; i < 8; i++)
            whole = whole && IMGGetPixel(target, bx + i, by + j) == Coded(sx + i, sy + j);
        }
        if (whole && code >= 32 && code <= 126) shown = static_cast<char>(code);
      }
      picture += shown;
    }
    picture += '\n';
  }
  return picture;
}

// An 8 x 8 font over a 256 x 80 coded image, drawing into a 64 x 32 target (8 x 4 cells).
struct FontTest : ::testing::Test {
  FONT *font = nullptr;
  IMG *target = nullptr;
  void SetUp() override {
    font = FONTNew();
    ASSERT_NE(font, nullptr);
    font->width = 8;
    font->height = 8;
    font->image = CodedImage(256, 80);
    target = BlankImage(64, 32);
    font->target = target;
  }
  void TearDown() override {
    FONTFree(&font);
    IMGFree(&target);
  }
};

TEST(FontLifecycleTest, NewFontAndFreeOwnership) {
  FONT *font = FONTNew();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->width, 6);
  EXPECT_EQ(font->height, 6);
  EXPECT_EQ(font->x, 0);
  EXPECT_EQ(font->y, 0);
  EXPECT_EQ(font->character, 0);
  EXPECT_EQ(font->image, nullptr);
  EXPECT_EQ(font->target, nullptr);
  // The font frees its image (the sanitized build reports a leak otherwise), never its target.
  IMG *target = IMGNew();
  font->image = IMGNew();
  font->target = target;
  FONTFree(&font);
  EXPECT_EQ(font, nullptr);
  FONTFree(&font);
  FONTFree(nullptr);
  EXPECT_EQ(target->width, 16);
  IMGFree(&target);
}

TEST(FontLayoutTest, GlyphOriginFollowsTheCellArithmetic) {
  struct Case {
    int32_t cellw, cellh, imagewidth, code, gx, gy;
  } cases[] = {
      {8, 8, 256, 65, 8, 16},  {8, 8, 256, 200, 64, 48}, {8, 8, 256, 0, 0, 0}, {8, 8, 256, 255, 248, 56},
      {6, 6, 256, 65, 134, 6}, {5, 7, 12, 3, 3, 7},      {4, 3, 10, 9, 6, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cellw << " x " << c.cellh << ", image width "
                                    << c.imagewidth << ", code " << c.code);
    FONT *font = FONTNew();
    font->width = c.cellw;
    font->height = c.cellh;
    font->image = CodedImage(c.imagewidth, 80);
    IMG *target = BlankImage(16, 16);
    font->target = target;
    font->character = c.code;
    font->x = 2;
    font->y = 1;
    FONTDrawCharOpaque(font);
    EXPECT_EQ(IMGGetPixel(target, 2, 1), Coded(c.gx, c.gy));
    EXPECT_EQ(IMGGetPixel(target, 2 + c.cellw - 1, 1 + c.cellh - 1),
              Coded(c.gx + c.cellw - 1, c.gy + c.cellh - 1));
    EXPECT_EQ(IMGGetPixel(target, 2 + c.cellw, 1), 0u); // one cell wide, no more
    EXPECT_EQ(font->x, 2 + c.cellw);
    EXPECT_EQ(font->y, 1);
    FONTFree(&font);
    IMGFree(&target);
  }
}

TEST(FontGlyphTest, PixelRulesOfTheThreeDraws) {
  // Two 2 x 2 glyphs; glyph 1 has a hole (0) at its top right.
  const PictureLegend legend = {{0, '.'}, {1, '1'}, {2, '2'}, {3, '3'}, {5, '5'}, {7, '7'}, {8, '8'}};
  struct Case {
    const char *name;
    void (*draw)(FONT *);
    const char *picture;
  } cases[] = {
      {"transparent", FONTDrawChar,
       "5255\n"
       "5335\n"},
      {"opaque", FONTDrawCharOpaque,
       "52.5\n"
       "5335\n"},
      {"add", FONTDrawCharAdd,
       "5755\n"
       "5885\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FONT *font = FONTNew();
    font->width = 2;
    font->height = 2;
    font->image = ImgFromPicture("1.2.\n"
                                 "..33\n",
                                 legend);
    IMG *target = ImgFromPicture("5555\n"
                                 "5555\n",
                                 legend);
    font->target = target;
    font->character = 1;
    font->x = 1;
    c.draw(font);
    EXPECT_EQ(Picture(target, legend), c.picture);
    EXPECT_EQ(font->x, 3);
    FONTFree(&font);
    IMGFree(&target);
  }
}

TEST_F(FontTest, PenAdvancesWhenTheBlitRefusesButNotWithoutAnImage) {
  for (void (*draw)(FONT *) : {FONTDrawChar, FONTDrawCharOpaque, FONTDrawCharAdd}) {
    font->target = nullptr;
    font->x = 3;
    draw(font);
    EXPECT_EQ(font->x, 11); // the blit refused the null target; the pen moved on
    font->target = target;
    IMG *image = font->image;
    font->image = nullptr;
    draw(font);
    EXPECT_EQ(font->x, 11);
    font->image = image;
  }
  EXPECT_EQ(Console(target), "........\n"
                             "........\n"
                             "........\n"
                             "........\n");
  FONTDrawChar(nullptr);
}

TEST_F(FontTest, HexadecimalDigits) {
  struct Case {
    void (*print)(FONT *, uint32_t);
    uint32_t value;
    const char *digits;
  } cases[] = {
      {FONTPrintHex8, 255, "FF"},
      {FONTPrintHex8, 0x1AB, "AB"},
      {FONTPrintHex8, 9, "09"},
      {FONTPrintHex16, 4660, "1234"},
      {FONTPrintHex16, 0x12345678, "5678"},
      {FONTPrintHex32, 1, "00000001"},
      {FONTPrintHex32, 0xDEADBEEF, "DEADBEEF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits);
    IMGClear(target);
    font->x = 0;
    font->y = 8;
    c.print(font, c.value);
    std::string row = Console(target).substr(9, 8);
    EXPECT_EQ(row, (std::string(c.digits) + "........").substr(0, 8));
    EXPECT_EQ(font->x, 8 * static_cast<int32_t>(std::string(c.digits).size()));
    EXPECT_EQ(font->y, 8);
  }
  FONTPrintHex8(nullptr, 1);
  FONTPrintHex16(nullptr, 1);
  FONTPrintHex32(nullptr, 1);
}

TEST_F(FontTest, PrintBreaksLinesAndPrintLineStopsAtTheFirst) {
  struct Case {
    const char *name;
    void (*print)(FONT *, const char *);
    const char *console;
    int32_t penx, peny;
  } cases[] = {
      {"FONTPrint", FONTPrint,
       "........\n"
       "..ab....\n"
       "..cd....\n"
       "........\n",
       32, 16},
      {"FONTPrintLine", FONTPrintLine,
       "........\n"
       "..ab....\n"
       "........\n"
       "........\n",
       32, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    IMGClear(target);
    font->x = 16;
    font->y = 8;
    c.print(font, "ab\ncd");
    EXPECT_EQ(Console(target), c.console);
    EXPECT_EQ(font->x, c.penx);
    EXPECT_EQ(font->y, c.peny);
  }
}

TEST_F(FontTest, TextBytesAreUnsignedCodesAndNoneButLineFeedIsSpecial) {
  struct Case {
    void (*print)(FONT *, const char *);
    const char *text;
    int32_t code;
  } cases[] = {
      {FONTPrint, "\xC8", 200}, {FONTPrintLine, "\xC8", 200}, {FONTPrint, "\xFF", 255},
      {FONTPrint, "\x01", 1},   {FONTPrintLine, "\r", 13},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    IMGClear(target);
    font->x = 8;
    font->y = 0;
    c.print(font, c.text);
    int32_t gx = c.code % 32 * 8, gy = c.code / 32 * 8;
    EXPECT_EQ(IMGGetPixel(target, 8, 0), Coded(gx, gy));
    EXPECT_EQ(IMGGetPixel(target, 15, 7), Coded(gx + 7, gy + 7));
    EXPECT_EQ(font->character, c.code);
    EXPECT_EQ(font->x, 16);
  }
}

TEST_F(FontTest, PrintRefusesWithoutTargetWhilePrintLineMovesThePen) {
  font->target = nullptr;
  font->x = 0;
  FONTPrint(font, "ab");
  EXPECT_EQ(font->x, 0);
  FONTPrintLine(font, "ab");
  EXPECT_EQ(font->x, 16);
  font->target = target;
  FONTPrint(font, nullptr);
  FONTPrintLine(font, nullptr);
  FONTPrint(nullptr, "ab");
  FONTPrintLine(nullptr, "ab");
  EXPECT_EQ(font->x, 16);
  EXPECT_EQ(Console(target), "........\n"
                             "........\n"
                             "........\n"
                             "........\n");
}

// A 4 x 2 map "ABCD" / "EFGH" drawn at various positions into the 64 x 32 target.
TEST_F(FontTest, ConsoleAtPositions) {
  struct Case {
    int32_t x, y;
    const char *console;
    int32_t penx, peny; // the pen was at (5, 7) before
  } cases[] = {
      {0, 0, "ABCD....\nEFGH....\n........\n........\n", 0, 16},
      {8, 8, "........\n.ABCD...\n.EFGH...\n........\n", 8, 24},
      {-16, 0, "CD......\nGH......\n........\n........\n", 0, 16},
      {56, 0, ".......A\n.......E\n........\n........\n", 56, 16},
      {0, -8, "EFGH....\n........\n........\n........\n", 0, 8},
      {0, 24, "........\n........\n........\nABCD....\n", 0, 32},
      {64, 0, "........\n........\n........\n........\n", 5, 7},
      {0, 32, "........\n........\n........\n........\n", 5, 7},
      {-32, 0, "........\n........\n........\n........\n", 5, 7},
      {0, -16, "........\n........\n........\n........\n", 5, 7},
  };
  BYTEMAP *map = BytemapFromCharPicture("ABCD\n"
                                        "EFGH\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "map at " << c.x << ", " << c.y);
    IMGClear(target);
    map->x = c.x;
    map->y = c.y;
    font->x = 5;
    font->y = 7;
    FONTDrawBYTEMAP(font, map);
    EXPECT_EQ(Console(target), c.console);
    EXPECT_EQ(font->x, c.penx);
    EXPECT_EQ(font->y, c.peny);
  }
  BYTEMAPFree(&map);
}

// The console leaves the font's character at the last code it drew, whichever way that cell
// went (whole, or cut at an edge), and as it was when nothing was drawn.
TEST_F(FontTest, ConsoleLeavesTheLastCodeDrawnAsTheCharacter) {
  struct Case {
    int32_t x;
    int32_t character;
  } cases[] = {
      {0, 'B'},  // both cells whole
      {-4, 'B'}, // 'A' cut at the left edge
      {52, 'B'}, // 'B' cut at the right edge
      {60, 'A'}, // 'A' cut, 'B' beyond the target
      {64, 'z'}, // nothing drawn
  };
  BYTEMAP *map = BytemapFromCharPicture("AB\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "map at x " << c.x);
    map->x = c.x;
    font->character = 'z';
    FONTDrawBYTEMAP(font, map);
    EXPECT_EQ(font->character, c.character);
  }
  BYTEMAPFree(&map);
}

TEST_F(FontTest, ConsoleStartsWithAPartialCellOffTheLeftAndTopEdges) {
  BYTEMAP *map = BytemapFromCharPicture("ABCD\n"
                                        "EFGH\n");
  map->x = -10;
  map->y = -3;
  FONTDrawBYTEMAP(font, map);
  // Column 0 is skipped, column 1 ('B', 'F') lands at -2 and shows its right six columns; row 0
  // lands at -3 and shows its lower five rows.
  struct Probe {
    int32_t tx, ty;
    char code;
    int32_t i, j; // pixel within the glyph
  } probes[] = {
      {0, 0, 'B', 2, 3}, {5, 4, 'B', 7, 7},  {6, 0, 'C', 0, 3},
      {0, 5, 'F', 2, 0}, {21, 4, 'D', 7, 7}, {21, 12, 'H', 7, 7},
  };
  for (const Probe &p : probes) {
    SCOPED_TRACE(testing::Message() << "target pixel " << p.tx << ", " << p.ty);
    EXPECT_EQ(IMGGetPixel(target, p.tx, p.ty), Coded(p.code % 32 * 8 + p.i, p.code / 32 * 8 + p.j));
  }
  EXPECT_EQ(IMGGetPixel(target, 22, 0), 0u);
  EXPECT_EQ(IMGGetPixel(target, 0, 13), 0u);
  EXPECT_EQ(font->x, -2);
  EXPECT_EQ(font->y, 13);
  BYTEMAPFree(&map);
}

TEST(FontConsoleTest, LargerMapThanTargetIsCutAtTheTarget) {
  FONT *font = FONTNew();
  font->width = 8;
  font->height = 8;
  font->image = CodedImage(256, 80);
  IMG *frame = BlankImage(256, 256);
  font->target = frame;
  BYTEMAP *map = BYTEMAPNew();
  BYTEMAPResize(map, 40, 40);
  for (int32_t r = 0; r < 40; r++) {
    for (int32_t c = 0; c < 40; c++) BYTEMAPSetPixel(map, c, r, 'a' + (c + r) % 26);
  }
  FONTDrawBYTEMAP(font, map);
  EXPECT_EQ(font->x, 0);
  EXPECT_EQ(font->y, 256); // rows 0 to 31 only
  std::string console = Console(frame);
  std::string expected;
  for (int32_t r = 0; r < 32; r++) {
    for (int32_t c = 0; c < 32; c++) expected += static_cast<char>('a' + (c + r) % 26);
    expected += '\n';
  }
  EXPECT_EQ(console, expected);
  BYTEMAPFree(&map);
  FONTFree(&font);
  IMGFree(&frame);
}

// The console against its definition, cell by cell: every cell of the map blitted transparent
// with IMGBlitTransparent at (x + c * width, y + r * height), which clips it at every edge of the
// target and of the font image. Sheets with key pixels over a noisy target show what is skipped;
// sheets whose width is no multiple of the cell, or too short for all 256 codes, give glyphs cut
// by the sheet; the positions put the map across each edge and corner of the target.
TEST(FontConsoleTest, ConsoleMatchesTransparentBlitsOfEveryCell) {
  struct Sheet {
    int32_t w, h, cellheight;
  } sheets[] = {{256, 80, 8}, {100, 40, 8},   {8, 300, 8}, {7, 64, 8},
                {256, 80, 5}, {256, 200, 11}, {252, 88, 8}};
  struct Target {
    int32_t w, h;
  } targets[] = {{64, 32}, {61, 45}};
  struct Place {
    int32_t x, y;
  } places[] = {{0, 0},   {3, 5},   {-1, -1}, {-8, -8}, {-13, -11}, {-5, 20}, {20, -5},  {57, 25},
                {60, 28}, {63, 31}, {56, 24}, {-70, 0}, {0, -40},   {64, 0},  {-79, -3}, {30, 44}};
  const uint32_t seed = 0x4019u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  uint32_t noise = seed;
  auto next = [&noise] {
    noise = noise * 1103515245u + 12345u;
    return noise >> 8;
  };
  BYTEMAP *map = BYTEMAPNew();
  BYTEMAPResize(map, 11, 7);
  for (int32_t i = 0; i < 11 * 7; i++) map->pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const Sheet &sheet : sheets) {
    FONT *font = FONTNew();
    font->width = 8;
    font->height = sheet.cellheight;
    font->image = BlankImage(sheet.w, sheet.h);
    for (int32_t i = 0; i < sheet.w * sheet.h; i++) font->image->pixels[i] = next() % 3 == 0 ? 0u : next();
    for (const Target &t : targets) {
      IMG *background = BlankImage(t.w, t.h);
      for (int32_t i = 0; i < t.w * t.h; i++) background->pixels[i] = next() | 1u;
      IMG *drawn = IMGCopy(background), *expected = IMGCopy(background);
      for (const Place &p : places) {
        SCOPED_TRACE(testing::Message()
                     << "sheet " << sheet.w << " x " << sheet.h << ", cell height " << sheet.cellheight
                     << ", target " << t.w << " x " << t.h << ", map at " << p.x << ", " << p.y);
        IMGBlitOpaque(background, drawn, 0, 0, 0, 0, t.w, t.h);
        IMGBlitOpaque(background, expected, 0, 0, 0, 0, t.w, t.h);
        for (int32_t r = 0; r < map->height; r++) {
          for (int32_t c = 0; c < map->width; c++) {
            const int32_t k = BYTEMAPGetPixel(map, c, r) * 8;
            IMGBlitTransparent(font->image, expected, k % sheet.w, k / sheet.w * sheet.cellheight,
                               p.x + c * 8, p.y + r * sheet.cellheight, 8, sheet.cellheight);
          }
        }
        map->x = p.x;
        map->y = p.y;
        font->target = drawn;
        FONTDrawBYTEMAP(font, map);
        int32_t wrong = 0;
        for (int32_t i = 0; i < t.w * t.h; i++) wrong += drawn->pixels[i] != expected->pixels[i];
        EXPECT_EQ(wrong, 0);
      }
      IMGFree(&background);
      IMGFree(&drawn);
      IMGFree(&expected);
    }
    FONTFree(&font);
  }
  BYTEMAPFree(&map);
}

TEST_F(FontTest, ConsoleRefusals) {
  BYTEMAP *map = BytemapFromCharPicture("AB\n");
  font->x = 5;
  FONTDrawBYTEMAP(font, nullptr);
  FONTDrawBYTEMAP(nullptr, map);
  font->target = nullptr;
  FONTDrawBYTEMAP(font, map);
  font->target = target;
  IMG *image = font->image;
  font->image = nullptr;
  FONTDrawBYTEMAP(font, map);
  font->image = image;
  EXPECT_EQ(font->x, 5);
  EXPECT_EQ(Console(target), "........\n"
                             "........\n"
                             "........\n"
                             "........\n");
  BYTEMAPFree(&map);
}

TEST(FontBigCharTest, EachSetPixelBecomesAGlyphOfThePixelFont) {
  const PictureLegend legend = {{0, '.'}, {1, '1'}, {7, '7'}};
  FONT *big = FONTNew();
  big->width = 3;
  big->height = 2;
  // Glyph 1 of the big font is the right 3 x 2 cell.
  big->image = ImgFromPicture("111"
                              "1.1\n"
                              "111"
                              ".1.\n",
                              legend);
  big->character = 1;
  FONT *pixel = FONTNew();
  pixel->width = 2;
  pixel->height = 2;
  pixel->image = ImgFromPicture("..77\n"
                                "..77\n",
                                legend);
  pixel->character = 1;
  IMG *target = BlankImage(9, 5);
  big->target = target;
  big->x = 1;
  big->y = 1;
  FONTDrawBigChar(big, pixel);
  EXPECT_EQ(Picture(target, legend), ".........\n"
                                     ".77..77..\n"
                                     ".77..77..\n"
                                     "...77....\n"
                                     "...77....\n");
  EXPECT_EQ(big->x, 7);
  EXPECT_EQ(big->y, 1);
  EXPECT_EQ(pixel->target, target);
  EXPECT_EQ(pixel->x, 5); // after its last glyph, drawn for glyph row 1, column 1 at (3, 3)
  EXPECT_EQ(pixel->y, 3);
  FONTFree(&big);
  FONTFree(&pixel);
  IMGFree(&target);
}

TEST_F(FontTest, BigCharPenMovesByTheCellTimesThePixelCell) {
  FONT *pixel = FONTNew();
  pixel->width = 2;
  pixel->height = 2;
  pixel->image = CodedImage(256, 80);
  font->character = 'A';
  font->x = 0;
  FONTDrawBigChar(font, pixel);
  EXPECT_EQ(font->x, 16);
  // Refusals leave both pens: no pixel font image, no pixel font, no target.
  IMG *image = pixel->image;
  pixel->image = nullptr;
  FONTDrawBigChar(font, pixel);
  pixel->image = image;
  FONTDrawBigChar(font, nullptr);
  font->target = nullptr;
  FONTDrawBigChar(font, pixel);
  EXPECT_EQ(font->x, 16);
  FONTFree(&pixel);
}

// A font with a cell size below 1 or a font image without width has no glyph layout: every draw
// refuses and leaves the pen and the target alone.
TEST(FontWithoutLayoutTest, DrawsNothing) {
  struct Case {
    const char *name;
    int32_t cellw, cellh, imagewidth;
  } fonts[] = {
      {"cell width 0", 0, 8, 256},     {"cell height 0", 8, 0, 256}, {"negative width", -8, 8, 256},
      {"negative height", 8, -8, 256}, {"image width 0", 8, 8, 0},
  };
  struct Draw {
    const char *name;
    void (*draw)(FONT *, FONT *, BYTEMAP *);
  } draws[] = {
      {"FONTDrawChar", [](FONT *f, FONT *, BYTEMAP *) { FONTDrawChar(f); }},
      {"FONTDrawCharOpaque", [](FONT *f, FONT *, BYTEMAP *) { FONTDrawCharOpaque(f); }},
      {"FONTDrawCharAdd", [](FONT *f, FONT *, BYTEMAP *) { FONTDrawCharAdd(f); }},
      {"FONTPrint", [](FONT *f, FONT *, BYTEMAP *) { FONTPrint(f, "ab\ncd"); }},
      {"FONTPrintLine", [](FONT *f, FONT *, BYTEMAP *) { FONTPrintLine(f, "ab"); }},
      {"FONTPrintHex32", [](FONT *f, FONT *, BYTEMAP *) { FONTPrintHex32(f, 0x12345678); }},
      {"FONTDrawBYTEMAP", [](FONT *f, FONT *, BYTEMAP *m) { FONTDrawBYTEMAP(f, m); }},
      {"FONTDrawBigChar as font", [](FONT *f, FONT *good, BYTEMAP *) { FONTDrawBigChar(f, good); }},
      {"FONTDrawBigChar as pixel font", [](FONT *f, FONT *good, BYTEMAP *) { FONTDrawBigChar(good, f); }},
  };
  BYTEMAP *map = BytemapFromCharPicture("AB\n"
                                        "CD\n");
  map->x = -3;
  map->y = -3;
  for (const Case &c : fonts) {
    for (const Draw &d : draws) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << d.name);
      FONT *font = FONTNew();
      font->width = c.cellw;
      font->height = c.cellh;
      font->image = CodedImage(c.imagewidth, 80);
      IMG *target = BlankImage(32, 32);
      font->target = target;
      font->character = 'A';
      font->x = 4;
      font->y = 4;
      FONT *good = FONTNew();
      good->width = 2;
      good->height = 2;
      good->image = CodedImage(256, 80);
      good->target = target;
      good->character = 'A';
      good->x = 6;
      d.draw(font, good, map);
      EXPECT_EQ(Picture(target), Blank(32, 32));
      EXPECT_EQ(font->x, 4);
      EXPECT_EQ(font->y, 4);
      EXPECT_EQ(good->x, 6);
      FONTFree(&font);
      FONTFree(&good);
      IMGFree(&target);
    }
  }
  BYTEMAPFree(&map);
}

} // namespace
