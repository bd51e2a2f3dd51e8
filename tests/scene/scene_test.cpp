// The scene module as a program uses it: the usage block of scene/scene.h as it stands there,
// run as a picture run that the environment asks for before the first scene (the settings are
// read once per process), then the end and the host's "start again".
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/restart.h"
#include "platform/vtime.h"
#include "program/assets.h"
#include "raster/img_draw.h"
#include "tests/support/files.h"

namespace {

// Every picture run of this process: 6 frames, the key a at frame 2, ESC at frame 4.
class PictureRun : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("VORN_PICTURE", file.c_str(), 1);
    setenv("VORN_PICTURE_FRAMES", "6", 1);
    setenv("VORN_PICTURE_KEYS", "2:a 4:escape", 1);
  }
  TempFolder folder{"scene-test"};
  const std::string file = (folder.path() / "scene.ppm").string();
};
PictureRun *const run = static_cast<PictureRun *>(::testing::AddGlobalTestEnvironment(new PictureRun));

// The usage block of scene/scene.h, word for word.
SCENE *scene;
int32_t Frame(void) {
  if (SCENEKey(scene) == SCENE_END) return 0; // ESC or the window's close button
  FONTPrint(scene->font, "hello window");
  return SCENEShow(scene);
}
int HelloWindow(void) {
  scene = SCENENew("hello", 256, 256);
  return scene != nullptr ? SCENELoop(scene, Frame, nullptr) : 1;
}

// What each frame of a run saw: its key and a sum of its picture.
std::vector<std::string> seen;
uint8_t starts = 0;
int32_t Watched(void) {
  const int32_t key = SCENEKey(scene);
  if (key == SCENE_END) {
    seen.push_back("end");
    return 0;
  }
  IMGFillRect(scene->frame, 0, 0, 8 + static_cast<int32_t>(seen.size()), 8, 0x40C0FF);
  // The generator is where every run begins too.
  uint32_t sum = static_cast<uint32_t>(vorn::rand());
  for (int32_t i = 0; i < scene->frame->width * scene->frame->height; i++)
    sum = sum * 31u + scene->frame->pixels[i];
  seen.push_back(std::to_string(key) + " " + std::to_string(sum));
  return SCENEShow(scene);
}
uint8_t Start(SCENE *made) {
  starts++;
  seen.clear();
  IMGClear(made->frame);
  return 1;
}

// The glyph of CODE as the font draws it at the top-left corner.
bool ShowsGlyph(const IMG *picture, int32_t column, uint8_t code) {
  IMG *font = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage);
  bool same = font != nullptr;
  for (int32_t y = 0; same && y < 8; y++) {
    for (int32_t x = 0; x < 8; x++) {
      const int32_t k = code * 8;
      if (IMGGetPixel(picture, column * 8 + x, y) != IMGGetPixel(font, k % 256 + x, k / 256 * 8 + y))
        same = false;
    }
  }
  IMGFree(&font);
  return same;
}

TEST(Scene, HelloWindowRunsToItsEndAndRestartsAlike) {
  ASSERT_EQ(HelloWindow(), 0);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(VTIMEEnded(), 1) << "ESC of frame 4 ended the run";
  IMG *picture = IMGLoadPNM(run->file.c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(ShowsGlyph(picture, 0, 'h') && ShowsGlyph(picture, 6, 'w') && ShowsGlyph(picture, 11, 'w'));
  IMGFree(&picture);
  EXPECT_STREQ(scene->title, "hello");
  EXPECT_EQ(scene->grid->width, 32);
  EXPECT_EQ(scene->grid->height, 32);

  // The same scene looped again with a start of its own; the host's restart then frees it,
  // opens it anew and runs the same frames.
  ASSERT_EQ(SCENELoop(scene, Watched, Start), 0);
  const std::vector<std::string> first = seen;
  EXPECT_EQ(first.size(), 4u) << "frames 1 to 3 and the end at 4";
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[1].rfind("97 ", 0), 0u) << "frame 2 read the key a";
  EXPECT_EQ(first.back(), "end");
  ASSERT_EQ(RESTARTRun(), 1);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(seen, first);
  EXPECT_NE(scene->frame, nullptr);
  SCENEFree(&scene);
  EXPECT_EQ(scene, nullptr);
  EXPECT_EQ(RESTARTRun(), 0) << "a freed scene is not started again";
}

} // namespace
