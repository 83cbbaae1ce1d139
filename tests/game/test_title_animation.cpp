// The title animation: the random spawn, the steps from the angle, the truncated moves
// and the bounce, the rest on the title art as drawn, and the step figure on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtin_font.h"
#include "connect_screen.h"
#include "random.h"
#include "screen_fixture.h"
#include "title_animation.h"

namespace {

using TitleAnimationTest = ScreenTest;

// A piece already falling (so the frame spawns none), alone in Logo.
t_logoelement& Falling(const TImagePtr& image, int x, int y, int szog, int size, float stepX, float stepY) {
  Screens.Logo[0] = t_logoelement{x, y, szog, size, image};
  Screens.Lastropul = 1;
  Screens.repul = 1;
  Screens.PontX = stepX;
  Screens.PontY = stepY;
  return *Screens.Logo[0];
}

// The first row of the title art (at y 400) that is opaque in any of the columns.
int ArtTop(int x0, int x1) {
  int top = 10000;
  for (int x = x0; x < x1; ++x)
    for (int y = 0; y < Screens.BackImage1->height; ++y)
      if (Screens.BackImage1->Alpha(x, y) > 0) {
        top = std::min(top, 400 + y);
        break;
      }
  return top;
}

TEST(LogoSteps, FromTheAngleInDegrees) {
  struct Case {
    int szog;
    float x, y;
  };
  for (const Case& c : {Case{0, 0.0f, 3.0f}, Case{90, 3.0f, 1.0f}, Case{270, -3.0f, 1.0f},
                        Case{45, 2.12132f, 2.12132f}, Case{13, 0.674853f, 2.923111f},
                        Case{347, -0.674853f, 2.923111f}, Case{180, 0.0f, 3.0f}, Case{80, 2.954423f, 1.0f}}) {
    SetLogoSteps(c.szog);
    EXPECT_NEAR(Screens.PontX, c.x, 1e-4) << c.szog;
    EXPECT_NEAR(Screens.PontY, c.y, 1e-4) << c.szog;
  }
}

TEST_F(TitleAnimationTest, APieceIsSpawnedFromFourDrawsInTheirOrder) {
  const TImagePtr kinds[] = {Screens.INagyImage, Screens.JNagyImage, Screens.LNagyImage, Screens.ONagyImage,
                             Screens.SNagyImage, Screens.TNagyImage, Screens.ZNagyImage};
  for (int seed = 1; seed <= 300; ++seed) {
    SeedRnd(seed);
    const int x = static_cast<int>(Rnd(100, 900)), szog = static_cast<int>(Rnd(0, 360)),
              size = static_cast<int>(Rnd(1, 3)), kind = static_cast<int>(Rnd(1, 8));
    SeedRnd(seed);
    Screens.Lastropul = seed - 1;
    Screens.repul = 0;
    SpawnLogo();
    ASSERT_EQ(Screens.Lastropul, seed);
    ASSERT_TRUE(Screens.Logo[seed - 1].has_value());
    const t_logoelement& p = *Screens.Logo[seed - 1];
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, -30);
    EXPECT_EQ(p.szog, szog);
    EXPECT_EQ(p.size, size);
    EXPECT_EQ(Screens.logoelem, kind);
    EXPECT_EQ(p.Image, kinds[kind - 1]);
    EXPECT_TRUE(p.x >= 100 && p.x <= 899 && p.szog >= 0 && p.szog <= 359 && (p.size == 1 || p.size == 2));
    EXPECT_EQ(Screens.repul, 1);
    SetLogoSteps(szog);
    const float stepX = Screens.PontX, stepY = Screens.PontY;
    SetLogoSteps(0);
    SeedRnd(seed);
    Screens.repul = 0;
    --Screens.Lastropul;
    SpawnLogo();
    EXPECT_EQ(Screens.PontX, stepX);
    EXPECT_EQ(Screens.PontY, stepY);
  }
}

TEST_F(TitleAnimationTest, NoSpawnWhileAPieceFallsNorAfterTheThousandth) {
  Falling(Screens.ONagyImage, 300, 0, 0, 1, 0, 1);
  SpawnLogo();
  EXPECT_EQ(Screens.Lastropul, 1);

  Screens.repul = 0;
  Screens.Lastropul = 999;
  SpawnLogo();
  EXPECT_EQ(Screens.Lastropul, 1000);
  ASSERT_TRUE(Screens.Logo[999].has_value());
  Screens.repul = 0;
  SpawnLogo();
  EXPECT_EQ(Screens.Lastropul, 1000);
  EXPECT_EQ(Screens.repul, 0);
}

TEST(LogoMove, StepsAreTruncatedEveryFrameAndTurnAtTheSideEdges) {
  struct Case {
    int x, y;
    float stepX, stepY;
    int newX, newY;
    float newStepX;
  };
  const Case cases[] = {
      {100, 10, 0.674853f, 1.0f, 100, 11, 0.674853f},     // never moves sideways
      {100, -30, -0.674853f, 1.5f, 99, -28, -0.674853f},  // one pixel left a frame; -28.5 to -28
      {1, 0, -2.5f, 1.0f, 3, 1, 2.5f},                    // bounce on the left edge
      {0, 0, -0.5f, 1.0f, 0, 1, 0.5f},
      {1023, 0, 2.5f, 1.0f, 1020, 1, -2.5f},  // bounce on the right edge: the corner, not the drawn extent
      {1022, 0, 2.0f, 1.0f, 1024, 1, 2.0f},   // 1024 itself is inside
      {500, 200, 3.0f, 1.0f, 503, 201, 3.0f},
  };
  for (const Case& c : cases) {
    Screens.Logo[0] = t_logoelement{c.x, c.y, 7, 1, nullptr};
    Screens.Lastropul = 1;
    Screens.repul = 1;
    Screens.PontX = c.stepX;
    Screens.PontY = c.stepY;
    MoveLogo();
    EXPECT_EQ(Screens.Logo[0]->x, c.newX) << c.x << "," << c.y;
    EXPECT_EQ(Screens.Logo[0]->y, c.newY) << c.x << "," << c.y;
    EXPECT_EQ(Screens.PontX, c.newStepX) << c.x << "," << c.y;
    EXPECT_EQ(Screens.Logo[0]->szog, 8);
  }
  Screens.repul = 0;  // a resting piece stays
  MoveLogo();
  EXPECT_EQ(Screens.Logo[0]->x, 503);
  EXPECT_EQ(Screens.Logo[0]->szog, 8);
}

TEST_F(TitleAnimationTest, TheFirstFrameSpawnsAndMovesThePiece) {
  ConnectFrame();
  EXPECT_EQ(Screens.Lastropul, 1);
  EXPECT_EQ(Screens.repul, 1);
  ASSERT_TRUE(Screens.Logo[0].has_value());
  EXPECT_EQ(Screens.Logo[0]->y, static_cast<int>(-30 + Screens.PontY));
}

// A piece as drawn after this frame's move: its image, size and turn, and how far below its
// corner its drawn extent ends, over which columns.
struct RestCase {
  const char* what;
  TImagePtr image;
  int size, szogAfterMove;
  int depth;   // rows from the corner to the end of the drawn extent
  int x0, x1;  // drawn columns, relative to the corner
};

TEST_F(TitleAnimationTest, APieceRestsOnItsFirstTouchOfTheTitleArtAsDrawn) {
  const int ow = Screens.ONagyImage->width, oh = Screens.ONagyImage->height, iw = Screens.INagyImage->width,
            ih = Screens.INagyImage->height;
  const RestCase cases[] = {
      {"unturned", Screens.ONagyImage, 1, 360, oh, 0, ow},
      {"scaled", Screens.ONagyImage, 2, 360, 2 * oh, 0, 2 * ow},
      // Turned a quarter clockwise about its corner: the long side hangs down, to the left.
      {"turned", Screens.INagyImage, 1, 90, iw, -ih, 0},
  };
  const int x = 500;
  for (const RestCase& c : cases) {
    const int top = ArtTop(x + c.x0, x + c.x1);
    // Two rows short of the art: falls on. Two rows into it: rests.
    for (const auto& [gap, rests] : {std::pair{2, false}, std::pair{-2, true}}) {
      const int yAfter = top - gap - c.depth;
      t_logoelement& p = Falling(c.image, x, yAfter - 1, c.szogAfterMove - 1, c.size, 0.0f, 1.0f);
      TitleAnimation();
      EXPECT_EQ(p.y, yAfter);
      EXPECT_EQ(Screens.repul, rests ? 0 : 1) << c.what << " gap " << gap;
      EXPECT_EQ(Screens.Lastropul, 1);
    }
  }
}

TEST_F(TitleAnimationTest, RestingPiecesDoNotStopAFallingOne) {
  Screens.Logo[0] = t_logoelement{300, 100, 0, 2, Screens.ONagyImage};
  Screens.Logo[1] = t_logoelement{300, 100, 359, 1, Screens.ONagyImage};
  Screens.Lastropul = 2;
  Screens.repul = 1;
  Screens.PontX = 0;
  Screens.PontY = 1;
  TitleAnimation();
  EXPECT_EQ(Screens.repul, 1);
}

TEST_F(TitleAnimationTest, TheNextPieceIsSpawnedInTheFrameAfterARest) {
  const int top = ArtTop(500, 500 + Screens.ONagyImage->width);
  Falling(Screens.ONagyImage, 500, top - Screens.ONagyImage->height, 359, 1, 0.0f, 1.0f);  // touches after this move
  ConnectFrame();
  EXPECT_EQ(Screens.repul, 0);
  EXPECT_EQ(Screens.Lastropul, 1);
  const int restY = Screens.Logo[0]->y;
  ConnectFrame();
  EXPECT_EQ(Screens.Lastropul, 2);
  EXPECT_EQ(Screens.repul, 1);
  EXPECT_EQ(Screens.Logo[0]->y, restY);  // the rested piece stays
  EXPECT_EQ(Screens.Logo[1]->y, static_cast<int>(-30 + Screens.PontY));
}

TEST_F(TitleAnimationTest, AfterTheThousandthRestsNothingMoves) {
  for (int i = 0; i < LOGO_MAX; ++i) Screens.Logo[i] = t_logoelement{100 + i % 800, 300, i % 360, 1, Screens.ONagyImage};
  Screens.Lastropul = LOGO_MAX;
  Screens.repul = 0;
  Screens.PontX = Screens.PontY = 2.0f;
  ConnectFrame();
  EXPECT_EQ(Screens.Lastropul, LOGO_MAX);
  EXPECT_EQ(Screens.repul, 0);
  EXPECT_EQ(Screens.Logo[999]->y, 300);
}

TEST_F(TitleAnimationTest, TheVerticalStepIsShownAt900By700) {
  Falling(Screens.ONagyImage, 100, 0, 0, 1, 0.0f, 1.0f);
  ConnectFrame();
  const std::string text = "1.00000000";
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    for (int fy = 0; fy < kFontCellH; ++fy) {
      for (int fx = 0; fx < kFontCellW; ++fx) {
        const bool ink = FontPixel(static_cast<uint8_t>(text[i]), fx, fy);
        EXPECT_EQ(At(900 + i * kFontCellW + fx, 700 + fy), ink ? 0xFFFFFFu : 0u)
            << "character " << i << " at " << fx << "," << fy;
      }
    }
  }
}

}  // namespace
