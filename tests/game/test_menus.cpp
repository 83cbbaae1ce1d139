// The button test, the end of a menu frame, the main menu and the options screen, driven
// by clicks through SDL's event queue on a headless display.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "screen_fixture.h"

namespace {

using Menus = ScreenTest;

TEST_F(Menus, ButtonCountsAClickOnlyWithTheTipOverAnOpaquePixel) {
  // On an opaque pixel the click is taken and used up.
  Click(On(Screens.HostGomb, 100, 650));
  EXPECT_EQ(ButtonHit(Screens.HostGomb, 100, 650), 1);
  EXPECT_EQ(MouseHit(1), 0);

  // Over the button's transparent surroundings the click stays for later tests.
  Click(OnTransparent(Screens.HostGomb, 100, 650));
  EXPECT_EQ(ButtonHit(Screens.HostGomb, 100, 650), 0);
  EXPECT_EQ(MouseHit(1), 1);

  // Over the button without a click.
  MoveTo(On(Screens.HostGomb, 100, 650).first, On(Screens.HostGomb, 100, 650).second);
  EXPECT_EQ(ButtonHit(Screens.HostGomb, 100, 650), 0);
}

TEST_F(Menus, AFrameEndsWithTheCursorAtTheMouseAndDropsClicks) {
  Click(600, 20);  // over no button
  EXPECT_EQ(FomenuFrame(), FRAME_GOES_ON);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(MouseHit(1), 0);
  // The tip covers the arrow's top-left pixel, which is the arrow's own colour.
  EXPECT_EQ(At(600, 20), ColourOf(Screens.EgerHegyImage, 0, 0));
  const int ax = Screens.EgerImage->width / 2, ay = Screens.EgerImage->height - 6;
  if (Screens.EgerImage->Alpha(ax, ay) == 255) {
    EXPECT_EQ(At(600 + ax, 20 + ay), ColourOf(Screens.EgerImage, ax, ay));
  }
}

TEST_F(Menus, TransparentPixelsOfTheMenuItemsDoNothing) {
  for (auto [image, x, y] : {std::tuple{Screens.MStartGameImage, 150, 100}, std::tuple{Screens.MExitImage, 350, 400},
                             std::tuple{Screens.MOptionsImage, 250, 250}}) {
    Click(OnTransparent(image, x, y));
    EXPECT_EQ(FomenuFrame(), FRAME_GOES_ON) << x << "," << y;
  }
  EXPECT_EQ(shown, 3);  // Options never opened: its frames would count too
  EXPECT_EQ(Screens.BuyerMode, 0);
}

TEST_F(Menus, StartGameShowsTheMenuForTheFrameOfTheClickThenEnds) {
  Click(On(Screens.MStartGameImage, 150, 100));
  EXPECT_EQ(Fomenu(), SCREEN_DONE);
  EXPECT_EQ(shown, 1);
  // That frame was drawn whole: the other items too.
  const auto [ox, oy] = On(Screens.MOptionsImage, 250, 250);
  EXPECT_EQ(At(ox, oy), ColourOf(Screens.MOptionsImage, ox - 250, oy - 250));
  const auto [ex, ey] = On(Screens.MExitImage, 350, 400);
  EXPECT_EQ(At(ex, ey), ColourOf(Screens.MExitImage, ex - 350, ey - 400));
}

TEST_F(Menus, ExitEndsTheProgramAtOnce) {
  AfterFrames({[] { Click(On(Screens.MExitImage, 350, 400)); }});
  EXPECT_EQ(Fomenu(), SCREEN_ENDS_PROGRAM);
  EXPECT_EQ(shown, 1);  // the frame of the click is not shown
}

TEST_F(Menus, EscapeIsNotReadByTheMenus) {
  PressKey(KEY_ESCAPE);
  EXPECT_EQ(FomenuFrame(), FRAME_GOES_ON);
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);  // still pending for the connection screen
}

// Each row: the options buttons clicked, one per visit to the options screen.
struct ModeCase {
  std::vector<std::string> visits;
  int sucker, buyer;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  for (const std::string& v : c.visits) *os << v << " ";
}

class ModeChoice : public ScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoice, TheModeChosenLastInTheOptionsHolds) {
  // Each visit: the main menu's Options, a frame of the options screen, the button.
  std::vector<std::function<void()>> steps;
  for (const std::string& button : GetParam().visits) {
    steps.push_back([button] {
      if (button == "Sucker") Click(On(Screens.MSuckerImage, 250, 100));
      if (button == "Buyer") Click(On(Screens.MBuyerImage, 300, 250));
      if (button == "Exit") Click(On(Screens.MExitImage, 350, 400));
    });
    steps.push_back([] { Click(On(Screens.MOptionsImage, 250, 250)); });
  }
  steps.back() = [] { Click(On(Screens.MStartGameImage, 150, 100)); };
  Click(On(Screens.MOptionsImage, 250, 250));
  AfterFrames(steps);
  // The options' Exit lies where the main menu's Exit does, yet only leaves the options.
  EXPECT_EQ(Fomenu(), SCREEN_DONE);
  EXPECT_EQ(Screens.SuckerMode, GetParam().sucker);
  EXPECT_EQ(Screens.BuyerMode, GetParam().buyer);
  // Per visit an options frame and the main menu's frame, then the Start Game frame.
  EXPECT_EQ(shown, 2 * static_cast<int>(GetParam().visits.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Options, ModeChoice,
                         ::testing::Values(ModeCase{{"Exit"}, 1, 0}, ModeCase{{"Buyer"}, 0, 1},
                                           ModeCase{{"Buyer", "Exit"}, 0, 1}, ModeCase{{"Buyer", "Sucker"}, 1, 0},
                                           ModeCase{{"Sucker", "Buyer"}, 0, 1}));

TEST_F(Menus, AnOptionsButtonReturnsAtOnceWithoutShowingTheFrame) {
  Click(On(Screens.MBuyerImage, 300, 250));
  EXPECT_EQ(OptionsFrame(), FRAME_LAST);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Screens.BuyerMode, 1);
  EXPECT_EQ(Screens.SuckerMode, 0);

  Click(OnTransparent(Screens.MSuckerImage, 250, 100));
  EXPECT_EQ(OptionsFrame(), FRAME_GOES_ON);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Screens.BuyerMode, 1);
}

}  // namespace
