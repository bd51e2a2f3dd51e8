#include "platform/sdldpy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/reason.h"
#include "platform/backend.h"
#include "platform/vtime.h"
#include "raster/img.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr uint32_t kBackground = 0x123456;

// A test pattern that differs in every row and column of a window-sized area and never equals
// the background (its blue is at least 0x80). Odd pixels carry a top byte, which must play no
// part in what is shown.
uint32_t Pattern(int32_t x, int32_t y) {
  uint32_t rgb = (static_cast<uint32_t>(y & 0xFF) << 16) | (static_cast<uint32_t>(x & 0xFF) << 8) |
                 (0x80u | static_cast<uint32_t>((x >> 8) & 0x7F));
  return ((x + y) & 1) != 0 ? rgb | 0xFF000000u : rgb;
}

IMG *PatternImage(int32_t w, int32_t h) {
  IMG *image = IMGNew();
  IMGResize(image, w, h);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) IMGSetPixel(image, x, y, Pattern(x, y));
  }
  return image;
}

// The window surface's pixel at (X, Y) as 0xRRGGBB, whatever its format.
uint32_t WindowPixel(int32_t x, int32_t y) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  SDL_LockSurface(screen);
  const auto *row = static_cast<const uint8_t *>(screen->pixels) + y * screen->pitch;
  uint32_t raw = 0;
  switch (screen->format->BytesPerPixel) {
  case 4:
    raw = reinterpret_cast<const uint32_t *>(row)[x];
    break;
  case 2:
    raw = reinterpret_cast<const uint16_t *>(row)[x];
    break;
  default:
    raw = row[x * screen->format->BytesPerPixel];
    break;
  }
  SDL_UnlockSurface(screen);
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(raw, screen->format, &r, &g, &b);
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

void FillWindow(uint32_t rgb) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  SDL_FillRect(screen, nullptr,
               SDL_MapRGB(screen->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// A 16 x 16 map of the 256 x 256 window, one character per 16 x 16 block: '#' where the image
// is shown, '.' where the background is untouched, 'x' where any pixel is wrong. The image of
// W x H pixels is expected at the top-left corner without its top byte.
std::string ShownMap(int32_t w, int32_t h) {
  std::string map;
  for (int32_t by = 0; by < 16; by++) {
    for (int32_t bx = 0; bx < 16; bx++) {
      bool image = false, background = false, wrong = false;
      for (int32_t y = by * 16; y < by * 16 + 16; y++) {
        for (int32_t x = bx * 16; x < bx * 16 + 16; x++) {
          uint32_t pixel = WindowPixel(x, y);
          bool inside = x < w && y < h;
          if (inside && pixel == (Pattern(x, y) & 0xFFFFFFu)) {
            image = true;
          } else if (!inside && pixel == kBackground) {
            background = true;
          } else {
            wrong = true;
          }
        }
      }
      map += wrong || (image && background) ? 'x' : image ? '#' : '.';
    }
    map += '\n';
  }
  return map;
}

// The map of an image covering the top-left COLUMNS x ROWS blocks.
std::string Blocks(int32_t columns, int32_t rows) {
  std::string map;
  for (int32_t by = 0; by < 16; by++) {
    for (int32_t bx = 0; bx < 16; bx++) map += bx < columns && by < rows ? '#' : '.';
    map += '\n';
  }
  return map;
}

struct SdldpyTest : ::testing::Test {
  SDLDPY *display = nullptr;
  void SetUp() override {
    display = SDLDPYNew();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
  }
  void TearDown() override {
    if (SDLDPYSingleton() != nullptr) {
      SDLDPY *singleton = SDLDPYSingleton();
      SDLDPYFree(&singleton);
    }
  }
};

TEST_F(SdldpyTest, NewOpensOneTitledWindowAndKeepsASingleton) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  EXPECT_EQ(display->width, 256);
  EXPECT_EQ(display->height, 256);
  EXPECT_EQ(screen->w, 256);
  EXPECT_EQ(screen->h, 256);
  EXPECT_EQ(display->depth, screen->format->BitsPerPixel);
  char *title = nullptr, *icon = nullptr;
  SDL_WM_GetCaption(&title, &icon);
  EXPECT_STREQ(title, "VORN4019");
  EXPECT_STREQ(icon, "VORN4019");

  EXPECT_EQ(SDLDPYNew(), display);
  EXPECT_EQ(SDL_GetVideoSurface(), screen); // no second window
  EXPECT_EQ(SDLDPYSingleton(), display);
}

TEST_F(SdldpyTest, FamilyAcceptsOnlyTheSingleton) {
  SDLDPY other = {256, 256, 32};
  EXPECT_EQ(SDLDPYEqual(display, display), 1);
  EXPECT_EQ(SDLDPYEqual(display, &other), 0);
  EXPECT_EQ(SDLDPYEqual(&other, &other), 0);
  EXPECT_EQ(SDLDPYEqual(nullptr, nullptr), 0);
  EXPECT_EQ(SDLDPYCopy(display), display);
  EXPECT_EQ(SDLDPYCopy(&other), nullptr);
  EXPECT_EQ(SDLDPYCopy(nullptr), nullptr);
  ASSERT_NE(SDLDPYToASCII(display), nullptr);
  EXPECT_STREQ(SDLDPYToASCII(display), "");
  EXPECT_EQ(SDLDPYToASCII(&other), nullptr);
  EXPECT_EQ(SDLDPYFromASCII(""), nullptr);
  EXPECT_EQ(SDLDPYFromASCII(nullptr), nullptr);

  SDLDPY *stranger = &other;
  SDLDPYFree(&stranger);
  EXPECT_EQ(stranger, &other);
  SDLDPYFree(nullptr);
  SDLDPY *none = nullptr;
  SDLDPYFree(&none);
  EXPECT_EQ(SDLDPYSingleton(), display);

  SDLDPYFree(&display);
  EXPECT_EQ(display, nullptr);
  EXPECT_EQ(SDLDPYSingleton(), nullptr);
  display = SDLDPYNew(); // a fresh display after the free
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(SDLDPYSingleton(), display);
  EXPECT_EQ(display->width, 256);
}

TEST_F(SdldpyTest, SetModeRefusesNegativeSizesAndPassesZeroOn) {
  struct {
    int32_t width, height;
  } refused[] = {{-1, 100}, {100, -1}, {-1, -1}};
  for (auto size : refused) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    SDLDPYSetMode(display, size.width, size.height);
    EXPECT_EQ(display->width, 256);
    EXPECT_EQ(display->height, 256);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 256);
  }
  SDLDPY other = {1, 1, 32};
  SDLDPYSetMode(&other, 64, 64);
  SDLDPYSetMode(nullptr, 64, 64);
  EXPECT_EQ(other.width, 1);
  EXPECT_EQ(SDL_GetVideoSurface()->w, 256);

  SDLDPYSetMode(display, 320, 200);
  EXPECT_EQ(display->width, 320);
  EXPECT_EQ(display->height, 200);
  EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
  EXPECT_EQ(SDL_GetVideoSurface()->h, 200);

  // SDL reads 0 as "any size" and opens a window of its choice; the record keeps what was asked.
  SDLDPYSetMode(display, 0, 0);
  EXPECT_NE(SDL_GetVideoSurface(), nullptr);
  EXPECT_EQ(display->width, 0);
  EXPECT_EQ(display->height, 0);
}

// The dummy driver draws nowhere: its window counts as seen only when the installed back end
// draws nowhere on purpose, whatever SDL_VIDEODRIVER says; otherwise the line says which display
// was missing, cut to the room given, and the last failure's reason says it whole.
TEST_F(SdldpyTest, SeenOnlyWhenTheBackEndDrawsNowhereOnPurpose) {
  BACKEND offscreen = BACKENDSDL;
  offscreen.offscreen = 1;
  struct {
    const BACKEND *table;
    const char *driver, *x11, *wayland;
    int32_t size;
    uint8_t seen;
    const char *why, *reason;
  } cases[] = {
      {&offscreen, "x11", ":99", nullptr, 256, 1, "", ""},
      {&VTIMEBACKEND, nullptr, nullptr, nullptr, 256, 1, "", ""},
      {&BACKENDSDL, "dummy", ":99", nullptr, 256, 0, "cannot connect to display :99",
       "cannot open a 256x256 window: cannot connect to display :99"},
      {&BACKENDSDL, "x11", nullptr, "wayland-7", 256, 0, "cannot connect to the Wayland display wayland-7",
       "cannot open a 256x256 window: cannot connect to the Wayland display wayland-7"},
      {&BACKENDSDL, "dumm", nullptr, nullptr, 256, 0, "no DISPLAY set",
       "cannot open a 256x256 window: no DISPLAY set"},
      {&BACKENDSDL, nullptr, nullptr, nullptr, 10, 0, "no DISPLA",
       "cannot open a 256x256 window: no DISPLAY set"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.table->name << (c.table->offscreen ? " offscreen" : "")
                                    << ", SDL_VIDEODRIVER " << (c.driver != nullptr ? c.driver : "unset")
                                    << ", " << c.size << " bytes");
    ASSERT_EQ(BACKENDInstall(c.table), 1);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    ScopedEnv x11("DISPLAY", c.x11);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    char why[256];
    std::memset(why, 'x', sizeof why);
    REASONClear();
    EXPECT_EQ(SDLDPYSeen(display, why, c.size), c.seen);
    EXPECT_STREQ(why, c.why);
    EXPECT_STREQ(REASONText(), c.reason);
  }
  ASSERT_EQ(BACKENDInstall(&offscreen), 1);
  SDLDPY other = *display;
  char why[8] = "x";
  EXPECT_EQ(SDLDPYSeen(&other, why, sizeof why), 0);
  EXPECT_STREQ(why, "");
  EXPECT_EQ(SDLDPYSeen(display, nullptr, 8), 0);
}

TEST_F(SdldpyTest, ShowImgFillsTheTopLeftCornerCutToTheWindow) {
  struct {
    int32_t w, h;
    std::string shown;
  } cases[] = {
      {256, 256, Blocks(16, 16)},
      {128, 64, Blocks(8, 4)},
      {300, 32, Blocks(16, 2)}, // wider than the window: rows must stay straight
      {16, 400, Blocks(1, 16)}, // taller than the window
      {17, 1, ""},              // a partial block: checked pixel by pixel below
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    IMG *image = PatternImage(c.w, c.h);
    FillWindow(kBackground);
    SDLDPYShowIMG(display, image);
    if (!c.shown.empty()) {
      EXPECT_EQ(ShownMap(c.w, c.h), c.shown);
    } else {
      for (int32_t x = 0; x < 18; x++) {
        EXPECT_EQ(WindowPixel(x, 0), x < c.w ? Pattern(x, 0) & 0xFFFFFFu : kBackground) << "x " << x;
        EXPECT_EQ(WindowPixel(x, 1), kBackground) << "x " << x;
      }
    }
    IMGFree(&image);
  }
}

// The window surface's bytes, row by row, without the padding SDL may keep at the end of a row.
std::vector<uint8_t> WindowBytes() {
  SDL_Surface *screen = SDL_GetVideoSurface();
  SDL_LockSurface(screen);
  const auto *pixels = static_cast<const uint8_t *>(screen->pixels);
  const int32_t row = screen->w * screen->format->BytesPerPixel;
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < screen->h; y++)
    bytes.insert(bytes.end(), pixels + y * screen->pitch, pixels + y * screen->pitch + row);
  SDL_UnlockSurface(screen);
  return bytes;
}

// What the window showed before the show dropped the converted surface's alpha flag: the image
// lent with an alpha mask, converted to the display format and blitted with the flag it keeps.
void ShowTheBlendingWay(const IMG *image) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  SDL_Surface *lent =
      SDL_CreateRGBSurfaceFrom(const_cast<uint32_t *>(image->pixels), image->width, image->height, 32,
                               image->width * 4, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
  ASSERT_NE(lent, nullptr);
  SDL_Surface *converted = SDL_DisplayFormat(lent);
  SDL_FreeSurface(lent);
  ASSERT_NE(converted, nullptr);
  SDL_UpperBlit(converted, nullptr, screen, nullptr);
  SDL_FreeSurface(converted);
}

TEST_F(SdldpyTest, ShowImgLeavesTheWindowBytesAsTheBlendingBlitDid) {
  // Every top byte and every channel value occurs: the pattern, then noise over all 32 bits.
  uint32_t noise = 4019;
  struct {
    const char *name;
    int32_t w, h;
    bool random;
  } cases[] = {{"pattern", 256, 256, false}, {"noise", 256, 256, true}, {"noise, cut", 300, 200, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    IMG *image = PatternImage(c.w, c.h);
    if (c.random) {
      for (int32_t i = 0; i < c.w * c.h; i++) {
        noise = noise * 1103515245u + 12345u;
        image->pixels[i] = noise ^ (noise >> 15) ^ (noise << 13);
      }
    }
    FillWindow(kBackground);
    ShowTheBlendingWay(image);
    std::vector<uint8_t> before = WindowBytes();
    FillWindow(kBackground);
    SDLDPYShowIMG(display, image);
    EXPECT_TRUE(WindowBytes() == before);
    if (c.w == 256 && c.h == 256) {
      // The copying show puts the same colours there.
      SDLDPYShowIMGCopy(display, image);
      for (int32_t y = 0; y < 256; y += 3) {
        for (int32_t x = 0; x < 256; x += 5) {
          ASSERT_EQ(WindowPixel(x, y), image->pixels[y * 256 + x] & 0xFFFFFFu) << x << ", " << y;
        }
      }
    }
    IMGFree(&image);
  }
}

TEST_F(SdldpyTest, ShowImgRefusalsLeaveTheWindowAlone) {
  IMG *image = PatternImage(64, 64);
  IMG bare = {0, 0, 0, 64, 64, 0, nullptr}; // an image whose pixels could not be allocated
  IMG *too_wide = PatternImage(16384, 1);   // a row longer than SDL 1.2 can describe
  SDLDPY other = {256, 256, 32};
  FillWindow(kBackground);
  testing::internal::CaptureStdout();
  SDLDPYShowIMG(nullptr, image);
  SDLDPYShowIMG(&other, image);
  SDLDPYShowIMG(display, nullptr);
  SDLDPYShowIMG(display, &bare);
  SDLDPYShowIMG(display, too_wide);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // the error print is switched off
  EXPECT_EQ(ShownMap(0, 0), Blocks(0, 0));
  IMGFree(&image);
  IMGFree(&too_wide);
}

TEST_F(SdldpyTest, DirectAndCopyShowOnlyAnImageOfTheWindowsSize) {
  using Show = void (*)(SDLDPY *, const IMG *);
  struct {
    const char *name;
    Show show;
  } variants[] = {{"Direct", SDLDPYShowIMGDirect}, {"Copy", SDLDPYShowIMGCopy}};
  struct {
    int32_t w, h;
  } off_by_one[] = {{257, 256}, {255, 256}, {256, 257}, {256, 255}};
  for (auto variant : variants) {
    SCOPED_TRACE(variant.name);
    for (auto size : off_by_one) {
      SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
      IMG *image = PatternImage(size.w, size.h);
      FillWindow(kBackground);
      variant.show(display, image);
      EXPECT_EQ(ShownMap(0, 0), Blocks(0, 0));
      IMGFree(&image);
    }
    IMG *image = PatternImage(256, 256);
    SDLDPY other = {256, 256, 32};
    FillWindow(kBackground);
    variant.show(&other, image);
    variant.show(display, nullptr);
    EXPECT_EQ(ShownMap(0, 0), Blocks(0, 0));
    variant.show(display, image);
    EXPECT_EQ(ShownMap(256, 256), Blocks(16, 16));
    IMGFree(&image);
  }
}

TEST_F(SdldpyTest, DirectAndCopyFollowTheWindowSize) {
  SDLDPYSetMode(display, 128, 96);
  IMG *image = PatternImage(128, 96);
  SDLDPYShowIMGCopy(display, image);
  EXPECT_EQ(WindowPixel(127, 95), Pattern(127, 95) & 0xFFFFFFu);
  EXPECT_EQ(WindowPixel(5, 7), Pattern(5, 7) & 0xFFFFFFu);
  IMGClear(image);
  SDLDPYShowIMGDirect(display, image);
  EXPECT_EQ(WindowPixel(127, 95), 0u);
  EXPECT_EQ(WindowPixel(5, 7), 0u);
  IMGFree(&image);
}

} // namespace
