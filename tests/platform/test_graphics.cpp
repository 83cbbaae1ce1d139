// Drawing on a real (headless) SDL display, read back from the frame.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "builtin_font.h"
#include "clock.h"
#include "graphics.h"
#include "input.h"
#include "input_inject.h"

namespace {

struct Rgb {
  int r, g, b;
};

TImagePtr Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return CreateImageFromPixels(w, h, px);
}

// An image from a list of RGBA pixels, row by row.
TImagePtr FromPixels(int w, int h, const std::vector<uint32_t>& rgba) {
  std::vector<uint8_t> px;
  for (uint32_t p : rgba)
    px.insert(px.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
  return CreateImageFromPixels(w, h, px);
}

class GraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0)); }
  static void TearDownTestSuite() { EndGraphics(); }

  void SetUp() override {
    SetClsColor(0, 0, 0);
    Cls();
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(ALPHABLEND);
    SetHandle(0, 0);
    SetTransform(0, 1, 1);
  }

  // The frame as drawn so far; tests that read many pixels grab it once.
  struct Shot {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    Rgb At(int x, int y) const {
      const uint32_t p = px[static_cast<size_t>(y) * w + x];
      return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
  };
  static Shot Grab() {
    Shot s;
    EXPECT_TRUE(GrabFrame(s.px, s.w, s.h));
    return s;
  }
  static Rgb At(int x, int y) { return Grab().At(x, y); }

  static void ExpectNear(Rgb got, Rgb want, const std::string& where) {
    EXPECT_LE(std::abs(got.r - want.r), 1) << where << " red " << got.r << " vs " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), 1) << where << " green " << got.g << " vs " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), 1) << where << " blue " << got.b << " vs " << want.b;
  }

  static void Fill(Rgb c) {
    SetClsColor(c.r, c.g, c.b);
    Cls();
    SetClsColor(0, 0, 0);
  }
};

TEST_F(GraphicsTest, DisplayHasTheLogicalSizeAndBlendsByDefault) {
  EXPECT_TRUE(GraphicsOpen());
  EXPECT_EQ(GraphicsWidth(), 1024);
  EXPECT_EQ(GraphicsHeight(), 768);
  std::vector<uint32_t> px;
  int w, h;
  ASSERT_TRUE(GrabFrame(px, w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(px.size(), 1024u * 768u);
  // The lobby saves the blend and alpha it finds and restores them; images with soft
  // edges must look right before and after.
  EXPECT_EQ(GetBlend(), ALPHABLEND);
  EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
}

TEST_F(GraphicsTest, OpeningTheDisplayLeavesTerminationSignalsToTheProgram) {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction sa {};
    ASSERT_EQ(sigaction(sig, nullptr, &sa), 0);
    EXPECT_EQ(sa.sa_handler, SIG_DFL) << sig;
  }
}

TEST_F(GraphicsTest, ClsFillsWithTheClearColour) {
  SetClsColor(10, 20, 30);
  Cls();
  ExpectNear(At(0, 0), {10, 20, 30}, "top-left");
  ExpectNear(At(1023, 767), {10, 20, 30}, "bottom-right");
}

struct BlendCase {
  const char* name;
  int mode;
  float alpha;
  Rgb color;
  uint32_t src;  // RGBA
  Rgb dst;
  Rgb want;
};

TEST_F(GraphicsTest, BlendModesColourAndAlpha) {
  const BlendCase cases[] = {
      {"solid draws even transparent pixels", SOLIDBLEND, 1.0f, {255, 255, 255}, 0xC8643200, {10, 20, 30}, {200, 100, 50}},
      {"solid ignores alpha", SOLIDBLEND, 0.2f, {255, 255, 255}, 0xC8643280, {10, 20, 30}, {200, 100, 50}},
      {"mask draws opaque enough", MASKBLEND, 1.0f, {255, 255, 255}, 0xC86432C8, {10, 20, 30}, {200, 100, 50}},
      {"mask skips mostly transparent", MASKBLEND, 1.0f, {255, 255, 255}, 0xC8643264, {10, 20, 30}, {10, 20, 30}},
      {"mask tests alpha times SetAlpha", MASKBLEND, 0.4f, {255, 255, 255}, 0xC86432FF, {10, 20, 30}, {10, 20, 30}},
      {"alpha opaque replaces", ALPHABLEND, 1.0f, {255, 255, 255}, 0xFF0000FF, {0, 0, 255}, {255, 0, 0}},
      {"alpha half", ALPHABLEND, 0.5f, {255, 255, 255}, 0xFF0000FF, {0, 0, 255}, {128, 0, 127}},
      {"alpha of the image", ALPHABLEND, 1.0f, {255, 255, 255}, 0xFF000040, {0, 0, 200}, {64, 0, 150}},
      {"alpha transparent leaves", ALPHABLEND, 1.0f, {255, 255, 255}, 0xFFFFFF00, {1, 2, 3}, {1, 2, 3}},
      {"colour tints", ALPHABLEND, 1.0f, {255, 128, 0}, 0xFFFFFFFF, {0, 0, 0}, {255, 128, 0}},
      {"colour times image", ALPHABLEND, 1.0f, {128, 255, 255}, 0x80FF40FF, {0, 0, 0}, {64, 255, 64}},
      {"light adds", LIGHTBLEND, 1.0f, {255, 255, 255}, 0x646464FF, {200, 50, 0}, {255, 150, 100}},
      {"light adds alpha share", LIGHTBLEND, 0.5f, {255, 255, 255}, 0xC8C8C8FF, {0, 10, 20}, {100, 110, 120}},
      {"shade multiplies", SHADEBLEND, 1.0f, {255, 255, 255}, 0x80FF00FF, {200, 100, 50}, {100, 100, 0}},
      {"shade leaves transparent", SHADEBLEND, 1.0f, {255, 255, 255}, 0x00000000, {200, 100, 50}, {200, 100, 50}},
  };
  for (const BlendCase& c : cases) {
    Fill(c.dst);
    SetBlend(c.mode);
    SetAlpha(c.alpha);
    SetColor(c.color.r, c.color.g, c.color.b);
    EXPECT_EQ(GetBlend(), c.mode);
    EXPECT_FLOAT_EQ(GetAlpha(), c.alpha);
    DrawImage(FromPixels(1, 1, {c.src}), 40, 30);
    ExpectNear(At(40, 30), c.want, c.name);
    ExpectNear(At(41, 30), c.dst, std::string(c.name) + " (beside)");
  }
}

TEST_F(GraphicsTest, OutOfRangeStateIsKeptSane) {
  SetBlend(SHADEBLEND);
  SetBlend(9);  // no such mode
  EXPECT_EQ(GetBlend(), SHADEBLEND);
  SetAlpha(3.0f);
  EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
  SetAlpha(-1.0f);
  EXPECT_FLOAT_EQ(GetAlpha(), 0.0f);
  SetColor(300, -4, 128);
  int r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 128);
}

struct TurnCase {
  float degrees;
  int px[3][2];  // where texels 0, 1 and 2 of a 3 by 1 image land from (100, 100)
};

TEST_F(GraphicsTest, RotationTurnsClockwiseAboutTheTopLeftCorner) {
  const auto strip = FromPixels(3, 1, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF});
  const Rgb colours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const TurnCase cases[] = {
      {0, {{100, 100}, {101, 100}, {102, 100}}},
      {90, {{99, 100}, {99, 101}, {99, 102}}},
      {180, {{99, 99}, {98, 99}, {97, 99}}},
      {270, {{100, 99}, {100, 98}, {100, 97}}},
      {-90, {{100, 99}, {100, 98}, {100, 97}}},
      {450, {{99, 100}, {99, 101}, {99, 102}}},
  };
  for (const TurnCase& c : cases) {
    Cls();
    SetTransform(c.degrees, 1, 1);
    DrawImage(strip, 100, 100);
    int lit = 0;
    const Shot f = Grab();
    for (int y = 95; y < 106; ++y)
      for (int x = 95; x < 106; ++x) lit += f.At(x, y).r + f.At(x, y).g + f.At(x, y).b > 0;
    EXPECT_EQ(lit, 3) << c.degrees << " degrees";
    for (int i = 0; i < 3; ++i)
      ExpectNear(At(c.px[i][0], c.px[i][1]), colours[i], std::to_string(c.degrees) + " degrees, texel " + std::to_string(i));
  }
}

TEST_F(GraphicsTest, ScaleStretchesAboutTheHandleScaledWithTheImage) {
  // Four texels: red, green / blue, white. Handle (1, 1) scaled by (3, 2) puts the
  // top-left corner 3 left and 2 up of the drawing position.
  const auto quad = FromPixels(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF});
  SetHandle(1, 1);
  SetTransform(0, 3, 2);
  DrawImage(quad, 50, 50);
  const Rgb want[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
  const Shot f = Grab();
  for (int y = 46; y < 54; ++y) {
    for (int x = 45; x < 55; ++x) {
      const bool inside = x >= 47 && x < 53 && y >= 48 && y < 52;
      const Rgb w = inside ? want[(y - 48) / 2][(x - 47) / 3] : Rgb{0, 0, 0};
      ExpectNear(f.At(x, y), w, "(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    }
  }
}

TEST_F(GraphicsTest, TurnedSquareCoversItsAreaAndNothingBeyondItsEdges) {
  SetTransform(30, 1, 1);
  DrawImage(Filled(10, 10, 255, 255, 255, 255), 200, 200);
  int lit = 0;
  const Shot f = Grab();
  for (int y = 190; y < 220; ++y)
    for (int x = 185; x < 215; ++x) lit += f.At(x, y).r > 0;
  EXPECT_GE(lit, 90);
  EXPECT_LE(lit, 110);
  // Corners at (200, 200), (208.66, 205), (203.66, 213.66) and (195, 208.66).
  EXPECT_GT(At(200, 201).r, 0);  // just below the top corner
  EXPECT_GT(At(201, 206).r, 0);  // the middle
  EXPECT_EQ(At(207, 201).r, 0);  // right of the top-right edge
  EXPECT_EQ(At(194, 201).r, 0);  // left of the top-left edge
  EXPECT_EQ(At(203, 215).r, 0);  // below the bottom corner
}

TEST_F(GraphicsTest, MirroredScaleFlipsAboutTheDrawingPosition) {
  const auto strip = FromPixels(3, 1, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF});
  SetTransform(0, -1, 1);
  DrawImage(strip, 100, 100);
  ExpectNear(At(99, 100), {255, 0, 0}, "first");
  ExpectNear(At(97, 100), {0, 0, 255}, "last");
  ExpectNear(At(100, 100), {0, 0, 0}, "right of the position");
}

TEST_F(GraphicsTest, TextUnderHandleAndTransformLandsAtItsScaledCorner) {
  // The connection screen's boxes: handle (10, 10), scale 2 across and 2.5 down, text at
  // (470, 725): its top-left corner falls at (450, 700), each glyph 16 by 40 pixels.
  SetColor(200, 0, 0);
  SetHandle(10, 10);
  SetTransform(0, 2.0f, 2.5f);
  DrawText("HH", 470, 725);

  // Every lit pixel of a glyph lies in its 16 by 40 cell, and the second H is the first
  // moved 16 to the right.
  int lit = 0;
  const Shot f = Grab();
  for (int y = 690; y < 750; ++y) {
    for (int x = 440; x < 500; ++x) {
      const Rgb p = f.At(x, y);
      if (p.r == 0) continue;
      ++lit;
      EXPECT_TRUE(x >= 450 && x < 482 && y >= 700 && y < 740) << "lit at " << x << ", " << y;
      ExpectNear(p, {200, 0, 0}, "text colour");
      if (x < 466) {
        EXPECT_EQ(f.At(x + 16, y).r, 200) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(lit, 40);

  // The glyph's own rows and columns, stretched: column c covers x 450 + 2c and the next;
  // row r covers the pixels whose centres fall in [700 + 2.5 r, 700 + 2.5 (r + 1)).
  for (int r = 0; r < kFontCellH; ++r) {
    for (int c = 0; c < kFontCellW; ++c) {
      const bool on = FontPixel('H', c, r);
      for (int y = 700; y < 740; ++y) {
        if (!(y + 0.5 >= 700 + 2.5 * r && y + 0.5 < 700 + 2.5 * (r + 1))) continue;
        EXPECT_EQ(At(450 + 2 * c, y).r > 0, on) << "glyph " << c << ", " << r;
        EXPECT_EQ(At(451 + 2 * c, y).r > 0, on) << "glyph " << c << ", " << r;
      }
    }
  }

  // A rectangle of one cell under the same state covers exactly the cell.
  Cls();
  SetColor(0, 255, 0);
  DrawRect(470, 725, 8, 16);
  EXPECT_EQ(At(450, 700).g, 255);
  EXPECT_EQ(At(465, 739).g, 255);
  EXPECT_EQ(At(449, 700).g, 0);
  EXPECT_EQ(At(450, 699).g, 0);
  EXPECT_EQ(At(466, 739).g, 0);
  EXPECT_EQ(At(465, 740).g, 0);
}

TEST_F(GraphicsTest, FontHasPrintableGlyphsAndMeasuresEightBySixteen) {
  for (int code = 33; code < 127; ++code) {
    bool any = false;
    for (int y = 0; y < kFontCellH; ++y)
      for (int x = 0; x < kFontCellW; ++x) any = any || FontPixel(uint8_t(code), x, y);
    EXPECT_TRUE(any) << "code " << code;
  }
  EXPECT_EQ(TextWidth("Host:"), 40);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextHeight("x"), 16);
}

TEST_F(GraphicsTest, RectangleTakesColourAndAlpha) {
  Fill({0, 0, 200});
  SetColor(255, 0, 0);
  SetAlpha(0.5f);
  DrawRect(10, 20, 5, 3);
  ExpectNear(At(10, 20), {128, 0, 100}, "inside");
  ExpectNear(At(14, 22), {128, 0, 100}, "inside corner");
  ExpectNear(At(15, 22), {0, 0, 200}, "right of it");
  ExpectNear(At(14, 23), {0, 0, 200}, "below it");
  // Given leftwards and upwards, it reaches back from its corner.
  SetAlpha(1.0f);
  DrawRect(100, 100, -4, -2);
  ExpectNear(At(96, 98), {255, 0, 0}, "back corner");
  ExpectNear(At(99, 99), {255, 0, 0}, "near corner");
  ExpectNear(At(100, 99), {0, 0, 200}, "past the corner");
}

// Draws are painted when the frame is needed, shared among the cores by rows: the frame
// must be what painting each draw at once gives.
TEST_F(GraphicsTest, AFramePaintedAtOnceEqualsOnePaintedDrawByDraw) {
  std::vector<TImagePtr> images;
  for (int k = 0; k < 4; ++k) {
    std::vector<uint32_t> px;
    for (int i = 0; i < 40 * 30; ++i) px.push_back(uint32_t(i * 2654435761u) | (i % 3 == 0 ? 0 : i % 3 == 1 ? 0xFF : 0x80));
    images.push_back(FromPixels(40, 30, px));
  }
  const auto drawAll = [&](bool readEach) {
    Fill({20, 40, 60});
    std::vector<uint32_t> px;
    int w, h;
    for (int i = 0; i < 600; ++i) {
      SetBlend(1 + i % 5);
      SetAlpha(i % 4 == 0 ? 0.5f : 1.0f);
      SetColor(255, i % 7 == 0 ? 128 : 255, 255);
      SetTransform(float(i * 37 % 360), 1 + i % 3 * 0.75f, 1 + i % 2);
      if (i % 10 == 9) DrawText("Overlap", float(i % 900), float(i * 7 % 700));
      else DrawImage(images[i % 4], float(100 + i * 13 % 800), float(50 + i * 29 % 650));
      if (readEach) GrabFrame(px, w, h);
    }
    SetTransform(0, 1, 1);
    EXPECT_TRUE(GrabFrame(px, w, h));
    return px;
  };
  const std::vector<uint32_t> together = drawAll(false), oneByOne = drawAll(true);
  ASSERT_EQ(together.size(), oneByOne.size());
  size_t differing = 0;
  for (size_t i = 0; i < together.size(); ++i) differing += together[i] != oneByOne[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(GraphicsTest, ClsCoversWhatWasDrawnBeforeIt) {
  DrawRect(0, 0, 1024, 768);
  DrawImage(Filled(10, 10, 255, 0, 0, 255), 5, 5);
  SetClsColor(7, 8, 9);
  Cls();
  DrawRect(3, 3, 1, 1);
  ExpectNear(At(5, 5), {7, 8, 9}, "cleared");
  ExpectNear(At(3, 3), {255, 255, 255}, "drawn after");
}

TEST_F(GraphicsTest, ManyDrawsBeforeTheFrameIsReadAreAllThere) {
  // More than ever wait to be painted at once.
  for (int i = 0; i < 20000; ++i) {
    SetColor(i % 251, i % 241, 1 + i % 199);
    DrawRect(float(i % 1000), float(i / 1000 * 3), 1, 1);
  }
  for (int i = 0; i < 20000; i += 997) ExpectNear(At(i % 1000, i / 1000 * 3), {i % 251, i % 241, 1 + i % 199}, std::to_string(i));
}

TEST_F(GraphicsTest, NullImagesAndOtherFramesDrawNothing) {
  DrawImage(nullptr, 10, 10);
  DrawImage(Filled(4, 4, 255, 255, 255, 255), 10, 10, 1);
  std::vector<uint32_t> px;
  int w, h;
  ASSERT_TRUE(GrabFrame(px, w, h));
  for (uint32_t p : px) ASSERT_EQ(p & 0xFFFFFF, 0u);
}

TEST_F(GraphicsTest, DrawingOffTheEdgesIsClipped) {
  const auto big = Filled(50, 50, 255, 255, 255, 255);
  DrawImage(big, -25, -25);
  DrawImage(big, 1000, 750);
  SetTransform(33, 3, 3);
  DrawImage(big, -60, 700);
  DrawImage(big, 1e9f, -1e9f);
  ExpectNear(At(0, 0), {255, 255, 255}, "top-left");
  ExpectNear(At(1023, 767), {255, 255, 255}, "bottom-right");
}

TEST_F(GraphicsTest, VeryLongTextShowsWhatFitsOnScreen) {
  // Texts may come from other players; one far wider than the screen still shows its start.
  const std::string text(400000, 'H');
  DrawText(text, 0, 0);
  SetTransform(0, 2, 2);
  DrawText(text, 0, 100);
  const Shot f = Grab();
  for (int c = 0; c < kFontCellW; ++c) {
    for (int r = 0; r < kFontCellH; ++r) {
      EXPECT_EQ(f.At(c, r).r > 0, FontPixel('H', c, r)) << c << ", " << r;
      EXPECT_EQ(f.At(1016 + c, r).r > 0, FontPixel('H', c, r)) << c << ", " << r;
      EXPECT_EQ(f.At(2 * c, 100 + 2 * r).r > 0, FontPixel('H', c, r)) << c << ", " << r;
    }
  }
}

TEST_F(GraphicsTest, PacedFlipWithoutVerticalSyncKeepsToAboutSixtyFrames) {
  // The dummy driver has no vertical sync: Flip(-1) sleeps on the clock instead.
  FakeClock clock(5000);
  SetClock(&clock);
  Flip(-1);
  const uint32_t start = clock.Millis();
  for (int i = 0; i < 60; ++i) Flip(-1);
  const uint32_t second = clock.Millis() - start;
  EXPECT_GE(second, 900u);
  EXPECT_LE(second, 1050u);

  // A frame that took long is not followed by a burst of unpaced ones.
  clock.Advance(500);
  Flip(-1);
  const uint32_t afterStall = clock.Millis();
  Flip(-1);
  EXPECT_GE(clock.Millis() - afterStall, 14u);

  // Flip(0) shows at once.
  const uint32_t before = clock.Millis();
  for (int i = 0; i < 5; ++i) Flip(0);
  EXPECT_EQ(clock.Millis(), before);
  SetClock(nullptr);
}

TEST_F(GraphicsTest, FlipKeepsTheFrameAndHandlesPendingInput) {
  SetColor(1, 2, 3);
  DrawRect(0, 0, 1, 1);
  ASSERT_TRUE(InjectMouseMove(321, 654));
  Flip(0);
  ExpectNear(At(0, 0), {1, 2, 3}, "after flip");
  EXPECT_EQ(MouseX(), 321);
  EXPECT_EQ(MouseY(), 654);
}

TEST_F(GraphicsTest, MousePositionIsInLogicalCoordinatesOnAScaledDisplay) {
  // The dummy display is 1024 by 768: a logical 512 by 384 display is drawn twice as large.
  ASSERT_TRUE(Graphics(512, 384, 16, 0, 0));
  EXPECT_EQ(GraphicsWidth(), 512);
  ASSERT_TRUE(InjectMouseMove(600, 300));
  PollSystem();
  EXPECT_EQ(MouseX(), 300);
  EXPECT_EQ(MouseY(), 150);
  ASSERT_TRUE(Graphics(1024, 768, 16, 0, 0));
  ASSERT_TRUE(InjectMouseMove(600, 300));
  PollSystem();
  EXPECT_EQ(MouseX(), 600);
  EXPECT_EQ(MouseY(), 300);
}

}  // namespace
