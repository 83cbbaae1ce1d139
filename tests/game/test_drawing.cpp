// The rules' drawers on a headless display, read back from the frame.
#include <gtest/gtest.h>

#include "bitmap_font.h"
#include "game_fixture.h"
#include "graphics.h"
#include "remote_boards.h"

namespace {

TImagePtr Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return CreateImageFromPixels(w, h, px);
}

class Drawing : public GameTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0)); }
  static void TearDownTestSuite() { EndGraphics(); }
  void SetUp() override {
    GameTest::SetUp();
    Cls();  // the drawing state stays the display's default: nothing here changes it
  }
  // The pixel at (x, y) as 0xRRGGBB.
  static uint32_t At(int x, int y) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(GrabFrame(px, w, h));
    return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
  }
  static int Lit() {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(GrabFrame(px, w, h));
    int n = 0;
    for (uint32_t p : px) n += (p & 0xFFFFFF) != 0;
    return n;
  }
};

TEST_F(Drawing, GlyphsFollowEachOtherByTheirWidthsAndMissingOnesAreSkipped) {
  Game.FontImage['H'] = Filled(5, 4, 255, 0, 0);
  Game.FontImage['o'] = Filled(3, 4, 0, 255, 0);
  HVKPrint(std::string("Ho") + '\0' + "s\xFFo", 100, 50);  // no glyph for 0, "s" or 255
  EXPECT_EQ(At(100, 50), 0xFF0000u);
  EXPECT_EQ(At(104, 53), 0xFF0000u);
  EXPECT_EQ(At(105, 50), 0x00FF00u);
  EXPECT_EQ(At(107, 50), 0x00FF00u);
  EXPECT_EQ(At(108, 50), 0x00FF00u);  // the second "o" right after the first
  EXPECT_EQ(At(110, 50), 0x00FF00u);
  EXPECT_EQ(At(111, 50), 0u);
  EXPECT_EQ(Lit(), 5 * 4 + 2 * 3 * 4);
}

TEST_F(Drawing, FramesAndNamesOfTheFourSlots) {
  Game.Palya1Image = Filled(2, 2, 0, 0, 255);
  Game.PrevImage = Filled(2, 2, 0, 255, 0);
  Game.FontImage['P'] = Filled(2, 2, 255, 0, 0);
  Game.PalyaToPlayer[3].Name = "P";
  PalyaKi();
  for (int x : {0, 240, 480, 720}) {
    EXPECT_EQ(At(x, 0), 0x0000FFu) << x;
    EXPECT_EQ(At(x + 1, 457), 0x00FF00u) << x;
  }
  EXPECT_EQ(At(480, 550), 0xFF0000u);
  EXPECT_EQ(Lit(), 4 * 4 * 2 + 4);
}

TEST_F(Drawing, NothingIsDrawnWithoutImages) {
  Game.PalyaToPlayer[1].Name = "Anna";
  PalyaKi();
  HVKPrint("Host:", 0, 0);
  EXPECT_EQ(Lit(), 0);
}

}  // namespace
