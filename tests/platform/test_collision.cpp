// Pixel-exact collision: layers, transparency, and agreement with what is drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics.h"
#include "image.h"

namespace {

// An image from rows of text: '#' opaque, '.' transparent, digits 1-9 faintly opaque (alpha 1-9).
TImagePtr Shape(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  std::vector<uint8_t> px;
  for (const std::string& row : rows) {
    for (char c : row) {
      const uint8_t a = c == '#' ? 255 : (c >= '1' && c <= '9') ? uint8_t(c - '0') : 0;
      px.insert(px.end(), {255, 255, 255, a});
    }
  }
  return CreateImageFromPixels(w, h, px);
}

class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCollisions(0);
    SetHandle(0, 0);
    SetTransform(0, 1, 1);
  }
  void TearDown() override {
    ResetCollisions(0);
    SetHandle(0, 0);
    SetTransform(0, 1, 1);
  }
};

TEST_F(CollisionTest, OnlyPixelsWithAlphaAboveZeroCollide) {
  const auto left = Shape({"#...", "#...", "#...", "#..."});
  const auto right = Shape({"...#", "...#", "...#", "...#"});
  struct Case {
    int bx, by;
    int want;
  };
  const Case cases[] = {
      {2, 0, 0},   // boxes overlap on two columns, all transparent on one side
      {0, 0, 0},   // same box: opaque columns 0 and 3 never meet
      {-3, 0, 1},  // right's column 3 on left's column 0
      {-3, 3, 1},  // corners meet in one pixel
      {-3, 4, 0},  // one row too low
      {-4, 0, 0},  // one column too far left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImagesCollide(left, 10, 10, 0, right, 10 + c.bx, 10 + c.by, 0), c.want) << c.bx << ", " << c.by;
    EXPECT_EQ(ImagesCollide(right, 10 + c.bx, 10 + c.by, 0, left, 10, 10, 0), c.want) << "swapped " << c.bx;
  }
}

TEST_F(CollisionTest, FaintestAlphaCountsAndZeroDoesNot) {
  const auto dot = Shape({"#"});
  const auto faint = Shape({"1.", ".."});
  EXPECT_EQ(ImagesCollide(dot, 5, 5, 0, faint, 5, 5, 0), 1);
  EXPECT_EQ(ImagesCollide(dot, 6, 5, 0, faint, 5, 5, 0), 0);
  EXPECT_EQ(ImagesCollide(dot, 5, 6, 0, faint, 5, 5, 0), 0);
}

TEST_F(CollisionTest, NullImagesAndOtherFramesNeverCollideNorWrite) {
  const auto dot = Shape({"#"});
  EXPECT_EQ(ImagesCollide(nullptr, 0, 0, 0, dot, 0, 0, 0), 0);
  EXPECT_EQ(ImagesCollide(dot, 0, 0, 0, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(ImagesCollide(dot, 0, 0, 1, dot, 0, 0, 0), 0);
  EXPECT_TRUE(CollideImage(nullptr, 0, 0, 0, 1, 1, 5).empty());
  EXPECT_TRUE(CollideImage(dot, 0, 0, 2, 1, 1, 5).empty());
  EXPECT_TRUE(CollideImage(dot, 0, 0, 0, 0xFFFFFFFFu, 0).empty());
}

TEST_F(CollisionTest, LayersAreTheBitsOfTheMasks) {
  const auto block = Shape({"##", "##"});
  const auto probe = Shape({"#"});
  EXPECT_TRUE(CollideImage(block, 0, 0, 0, 0, 1, 7).empty());    // layer 1
  EXPECT_TRUE(CollideImage(block, 0, 0, 0, 0, 4, 9).empty());    // layer 3
  EXPECT_TRUE(CollideImage(block, 50, 0, 0, 0, 1, 11).empty());  // layer 1, elsewhere

  EXPECT_EQ(CollideImage(probe, 1, 1, 0, 1, 0), std::vector<int>{7});
  EXPECT_TRUE(CollideImage(probe, 1, 1, 0, 2, 0).empty());
  EXPECT_EQ(CollideImage(probe, 1, 1, 0, 4, 0), std::vector<int>{9});
  EXPECT_EQ(CollideImage(probe, 1, 1, 0, 5, 0), (std::vector<int>{7, 9}));
  EXPECT_EQ(CollideImage(probe, 51, 0, 0, 0xFFFFFFFFu, 0), std::vector<int>{11});
  EXPECT_TRUE(CollideImage(probe, 2, 2, 0, 0xFFFFFFFFu, 0).empty());

  ResetCollisions(1);
  EXPECT_TRUE(CollideImage(probe, 1, 1, 0, 1, 0).empty());
  EXPECT_EQ(CollideImage(probe, 1, 1, 0, 4, 0), std::vector<int>{9});
  ResetCollisions(0);
  EXPECT_TRUE(CollideImage(probe, 1, 1, 0, 0xFFFFFFFFu, 0).empty());
}

TEST_F(CollisionTest, ImageWrittenIntoSeveralLayersIsOneHitAndLeavesLayerByLayer) {
  const auto block = Shape({"##", "##"});
  const auto probe = Shape({"#"});
  CollideImage(block, 0, 0, 0, 0, 0x80000001u, 3);  // layers 1 and 32
  EXPECT_EQ(CollideImage(probe, 0, 0, 0, 0xFFFFFFFFu, 0), std::vector<int>{3});
  ResetCollisions(1);
  EXPECT_EQ(CollideImage(probe, 0, 0, 0, 0x80000000u, 0), std::vector<int>{3});
  ResetCollisions(0x80000000u);
  EXPECT_TRUE(CollideImage(probe, 0, 0, 0, 0xFFFFFFFFu, 0).empty());
}

TEST_F(CollisionTest, CollideImageTestsBeforeItWrites) {
  const auto block = Shape({"##", "##"});
  EXPECT_TRUE(CollideImage(block, 0, 0, 0, 1, 1, 1).empty());
  EXPECT_EQ(CollideImage(block, 1, 1, 0, 1, 1, 2), std::vector<int>{1});
  EXPECT_EQ(CollideImage(block, 1, 0, 0, 1, 0), (std::vector<int>{1, 2}));
}

TEST_F(CollisionTest, ImagesCollideLeavesTheLayersAlone) {
  const auto block = Shape({"##", "##"});
  const auto probe = Shape({"#"});
  CollideImage(block, 0, 0, 0, 0, 1, 4);
  EXPECT_EQ(ImagesCollide(probe, 0, 0, 0, block, 0, 0, 0), 1);
  EXPECT_EQ(ImagesCollide(probe, 100, 100, 0, block, 100, 100, 0), 1);
  // Nothing was written at (100, 100), and layer 1 still holds the block.
  EXPECT_TRUE(CollideImage(probe, 100, 100, 0, 0xFFFFFFFFu, 0).empty());
  EXPECT_EQ(CollideImage(probe, 0, 0, 0, 1, 0), std::vector<int>{4});
}

TEST_F(CollisionTest, TurnedAndScaledImageTestsAgainstUnturnedLayer) {
  // A title piece falling onto the title art: the art lies unturned in layer 1, the piece
  // is tested turned and doubled about its top-left corner.
  const auto art = Shape({"##########"});
  const auto piece = Shape({"#...", "#..."});
  CollideImage(art, 0, 100, 0, 0, 1);
  SetTransform(90, 2, 2);
  // Turned a quarter clockwise and doubled, the piece's opaque column becomes a bar 4
  // pixels wide, left of the position, and 2 rows tall from the position's row down.
  EXPECT_TRUE(CollideImage(piece, 9, 98, 0, 1, 0).empty());    // rows 98 and 99
  EXPECT_FALSE(CollideImage(piece, 9, 99, 0, 1, 0).empty());   // rows 99 and 100
  EXPECT_FALSE(CollideImage(piece, 13, 99, 0, 1, 0).empty());  // columns 9 to 12
  EXPECT_TRUE(CollideImage(piece, 14, 99, 0, 1, 0).empty());   // columns 10 to 13, right of the art
}

// What is drawn is what collides: an image drawn under a transform lights exactly the
// pixels at which a one-pixel probe finds it in a collision layer.
TEST_F(CollisionTest, CollisionFootprintEqualsDrawnPixels) {
  ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0));
  const auto shape = Shape({
      "#.#####..",
      "##....###",
      "#.#.#.#.#",
      "..#####..",
      "#.......#",
      "###...###",
      "#.#.#.#.#",
  });
  const auto probe = Shape({"#"});
  struct Case {
    float rot, sx, sy, hx, hy;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 0},    {0, 2.5f, 2.5f, 1, 1}, {30, 2, 1.5f, 3, 2},  {90, 1, 1, 0, 0},
      {200, 0.7f, 1.3f, 4, 3}, {-45, -1, 1, 0, 0}, {13, 3, 3, 4.5f, 3.5f}, {271, 1.7f, 0.6f, 0, 7},
  };
  for (const Case& c : cases) {
    SetClsColor(0, 0, 0);
    Cls();
    SetBlend(ALPHABLEND);
    SetAlpha(1);
    SetColor(255, 255, 255);
    ResetCollisions(0);
    SetHandle(c.hx, c.hy);
    SetTransform(c.rot, c.sx, c.sy);
    DrawImage(shape, 300, 300);
    CollideImage(shape, 300, 300, 0, 0, 1, 1);

    SetHandle(0, 0);
    SetTransform(0, 1, 1);
    std::vector<uint32_t> px;
    int w, h;
    ASSERT_TRUE(GrabFrame(px, w, h));
    int lit = 0, mismatches = 0;
    for (int y = 250; y < 350; ++y) {
      for (int x = 250; x < 350; ++x) {
        const bool drawn = (px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != 0;
        const bool hit = !CollideImage(probe, x, y, 0, 1, 0).empty();
        lit += drawn;
        if (drawn != hit && ++mismatches < 5)
          ADD_FAILURE() << "rotation " << c.rot << " scale " << c.sx << "x" << c.sy << ": pixel " << x << ", " << y
                        << (drawn ? " drawn but not hit" : " hit but not drawn");
      }
    }
    EXPECT_EQ(mismatches, 0) << "rotation " << c.rot;
    EXPECT_GT(lit, 10) << "rotation " << c.rot;
  }
  EndGraphics();
}

TEST_F(CollisionTest, CollisionWorksWithoutADisplay) {
  ASSERT_FALSE(GraphicsOpen());
  const auto block = Shape({"##", "##"});
  SetTransform(45, 2, 2);
  CollideImage(block, 10, 10, 0, 0, 1);
  EXPECT_FALSE(CollideImage(block, 10, 12, 0, 1, 0).empty());
  EXPECT_EQ(ImagesCollide(block, 10, 10, 0, block, 10, 40, 0), 0);
}

}  // namespace
