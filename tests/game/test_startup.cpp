// Start-up: the files it reads into which globals, what it does when one cannot be read,
// the glyph file names, the bitmap font over the loaded glyphs, and the Buyer mode's bar.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>

#include "bitmap_font.h"
#include "game_state.h"
#include "screen_fixture.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

using StartUpTest = ScreenTest;

TEST(GlyphFile, TheCodeInThreeDigitsAfterTheFixedPrefix) {
  // Codes are padded with zeros to three digits, so 9 becomes "009"; the pairs cover one, two and
  // three digits and both ends of the range.
  for (auto [code, file] : {std::pair{1, "001"}, {9, "009"}, {42, "042"}, {99, "099"}, {100, "100"}, {255, "255"}})
    EXPECT_EQ(GlyphFile(code), std::string(".\\image\\fonts\\Comic Sans MS_24_") + file + ".png");
}

// A null on either side counts as different, so an image that failed to load cannot match another
// that failed too. Contents are compared because the tests load the file again for the expected
// picture.
bool SamePixels(const TImagePtr& a, const TImagePtr& b) {
  return a && b && a->width == b->width && a->height == b->height && a->pixels == b->pixels;
}

TEST_F(StartUpTest, EachGlobalHoldsTheImageOfItsFile) {
  const std::tuple<const char*, const TImagePtr*, const char*> images[] = {
      {"IImage", &Game.IImage, "i.png"},
      {"JImage", &Game.JImage, "j.png"},
      {"LImage", &Game.LImage, "l.png"},
      {"OImage", &Game.OImage, "o.png"},
      {"SImage", &Game.SImage, "s.png"},
      {"TBlockImage", &Game.TBlockImage, "t.png"},
      {"ZImage", &Game.ZImage, "z.png"},
      {"INagyImage", &Screens.INagyImage, "inagy.png"},
      {"JNagyImage", &Screens.JNagyImage, "jnagy.png"},
      {"LNagyImage", &Screens.LNagyImage, "lnagy.png"},
      {"ONagyImage", &Screens.ONagyImage, "onagy.png"},
      {"SNagyImage", &Screens.SNagyImage, "snagy.png"},
      {"TNagyImage", &Screens.TNagyImage, "tnagy.png"},
      {"ZNagyImage", &Screens.ZNagyImage, "znagy.png"},
      {"UImage", &Game.UImage, "u.png"},
      {"ConnectTableImage", &Screens.ConnectTableImage, "ConnectTable.png"},
      {"EgerImage", &Screens.EgerImage, "eger.png"},
      {"EgerHegyImage", &Screens.EgerHegyImage, "egerhegy.png"},
      {"JoinGomb", &Screens.JoinGomb, "JoinGomb1.png"},
      {"StartGomb", &Screens.StartGomb, "StartGomb1.png"},
      {"HostGomb", &Screens.HostGomb, "HostGomb1.png"},
      {"Palya1Image", &Game.Palya1Image, "palya.png"},
      {"PrevImage", &Game.PrevImage, "prev.png"},
      {"BackImage1", &Screens.BackImage1, "TitleApa.png"},
      {"MsgBoxImage", &Screens.MsgBoxImage, "MessageBox.png"},
      {"OkGombImage", &Screens.OkGombImage, "OkGomb.png"},
      {"LooserImage", &Screens.LooserImage, "Looser.png"},
      {"WinnerImage", &Screens.WinnerImage, "Winner.png"},
      {"MStartGameImage", &Screens.MStartGameImage, "menu\\StartGame1.png"},
      {"MOptionsImage", &Screens.MOptionsImage, "menu\\Options1.png"},
      {"MExitImage", &Screens.MExitImage, "menu\\Exit1.png"},
      {"MBuyerImage", &Screens.MBuyerImage, "menu\\Buyer1.png"},
      {"MSuckerImage", &Screens.MSuckerImage, "menu\\Sucker1.png"},
      {"ResetGomb", &Screens.ResetGomb, "reset.png"},
      {"TeamImage[1]", &Screens.TeamImage[1], "team1.png"},
      {"TeamImage[2]", &Screens.TeamImage[2], "team2.png"},
      {"TeamImage[3]", &Screens.TeamImage[3], "team3.png"},
      {"TeamImage[4]", &Screens.TeamImage[4], "team4.png"}};
  // Each file is loaded a second time and compared with the global, which catches two images
  // swapped between globals as well as one left out.
  for (const auto& [global, image, file] : images)
    EXPECT_TRUE(SamePixels(*image, LoadImage(std::string(".\\image\\") + file))) << global << " " << file;
  // Glyphs are indexed by character code from 1 to 255; index 0 has no file and stays null, as
  // does TeamImage[0], since teams count from 1.
  for (int c = 1; c <= 255; ++c) EXPECT_TRUE(SamePixels(Game.FontImage[c], LoadImage(GlyphFile(c)))) << c;
  EXPECT_EQ(Game.FontImage[0], nullptr);
  EXPECT_EQ(Screens.TeamImage[0], nullptr);
  // The power-up icons wait for the Buyer mode.
  EXPECT_EQ(Screens.BlindImage, nullptr);
  EXPECT_FALSE(Screens.BlindElements[0].has_value());
}

TEST_F(StartUpTest, TheEntriesStartWithAPrivateAddressAndThePlayersDefaultName) {
  EXPECT_EQ(Screens.GetHostIPText, DEFAULT_HOST_IP);
  EXPECT_EQ(Screens.GetNameText, "Player");
  EXPECT_EQ(Screens.Mitir, "");
  std::smatch m;
  // The match results hold iterators into this string, so it must be a named variable that
  // outlives their use below.
  const std::string ip = Screens.GetHostIPText;
  ASSERT_TRUE(std::regex_match(ip, m, std::regex(R"((\d+)\.(\d+)\.(\d+)\.(\d+))"))) << ip;
  const int a = std::stoi(m[1]), b = std::stoi(m[2]);
  // Accepts the three private IPv4 ranges: 10.x.x.x, 172.16.x.x to 172.31.x.x, and 192.168.x.x.
  EXPECT_TRUE(a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168)) << ip;
  // The pattern checks for digits alone and would let 999 through, so each part is also held to
  // 255.
  for (int i = 1; i <= 4; ++i) EXPECT_LE(std::stoi(m[i]), 255);
  // Fifteen is the longest dotted address: four parts of three digits and three dots.
  EXPECT_LE(Len(ip), 15);  // fits the address box
  EXPECT_EQ(Screens.Lastropul, 0);
  EXPECT_EQ(Screens.repul, 0);
  EXPECT_EQ(Screens.SuckerMode, 1);
  EXPECT_EQ(Screens.BuyerMode, 0);
}

TEST_F(StartUpTest, HVKPrintPutsTheLoadedGlyphsOfHostEachWhereThePreviousOneEnds) {
  Cls();
  HVKPrint("Host:", 300, 100);
  std::vector<uint32_t> printed, expected;
  int w = 0, h = 0;
  ASSERT_TRUE(GrabFrame(printed, w, h));
  Cls();
  // Rebuilds the expected frame by hand: the pen starts at the same x and moves on by each glyph's
  // own width, with no gap added. The codes are the ASCII values of "Host:".
  int pen = 300;
  for (int code : {72, 111, 115, 116, 58}) {
    const TImagePtr glyph = LoadImage(GlyphFile(code));
    DrawImage(glyph, static_cast<float>(pen), 100);
    pen += glyph->width;
  }
  ASSERT_TRUE(GrabFrame(expected, w, h));
  EXPECT_TRUE(printed == expected);
  // Guards against the comparison passing on empty glyphs: the five must average more than 5
  // pixels in width.
  EXPECT_GT(pen, 300 + 5 * 5);  // glyphs of some width, not blanks

  Cls();
  HVKPrint("", 300, 100);
  ASSERT_TRUE(GrabFrame(printed, w, h));
  // Every pixel equals the first one, so printing an empty text left the cleared frame uniform.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), printed[0]), static_cast<long>(printed.size()));
}

TEST_F(StartUpTest, TheBuyerBarHasOneIconPerKindOnTheLine708) {
  ASSERT_TRUE(BuyerSetup());
  // The last number is the icon's x; the kinds stand 60 pixels apart, from 0 for the first to 7 *
  // 60 = 420 for the last.
  const std::tuple<const char*, BuyerArray*, TImagePtr*, const char*, int> kinds[] = {
      {"Blind", &Screens.BlindElements, &Screens.BlindImage, "blind.png", 0},
      {"AntiBlind", &Screens.AntiBlindElements, &Screens.AntiBlindImage, "antiblind.png", 60},
      {"Slower", &Screens.SlowerElements, &Screens.SlowerImage, "slower.png", 120},
      {"Faster", &Screens.FasterElements, &Screens.FasterImage, "faster.png", 180},
      {"Wind", &Screens.WindElements, &Screens.WindImage, "wind.png", 240},
      {"Confuse", &Screens.ConfuseElements, &Screens.ConfuseImage, "confuse.png", 300},
      {"NotMore", &Screens.NotMoreElements, &Screens.NotMoreImage, "notmore.png", 360},
      {"Worm", &Screens.WormElements, &Screens.WormImage, "worm.png", 420}};
  for (const auto& [kind, elements, image, file, x] : kinds) {
    EXPECT_TRUE(SamePixels(*image, LoadImage(std::string(".\\image\\") + file))) << kind;
    for (int i = 0; i < BUYER_SLOTS; ++i) {
      // Has to stop the test when a slot is empty, because the next line dereferences the
      // optional.
      ASSERT_TRUE((*elements)[i].has_value()) << kind << " " << i;
      const t_buyerelements& e = *(*elements)[i];
      EXPECT_EQ(e.x, x) << kind;
      // Slot 0 is the visible icon in the bar at y 708; the remaining slots wait above the screen
      // at y -200.
      EXPECT_EQ(e.y, i == 0 ? 708 : -200) << kind << " " << i;
      // Compares the image pointers, not the pixels, so an icon has to refer to the very image
      // held in the kind's global.
      EXPECT_EQ(e.ElementImage, *image) << kind;
      EXPECT_EQ(e.Foglalt, 0);
    }
  }
}

// Start-up in a copy of the build folder's images with one file missing or spoiled.
class MissingImage : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
 protected:
  // Image paths are relative, so changing the working directory makes start-up read the copy, and
  // spoiling a file leaves the build folder intact. The process id in the name keeps test
  // processes running at the same time apart, and remove_all drops leftovers from an earlier run.
  void SetUp() override {
    SetClock(&clock);
    home = fs::current_path();
    dir = fs::temp_directory_path() / ("velmora_missing_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(home / "image", dir / "image", fs::copy_options::recursive);
    fs::current_path(dir);
  }
  // Leaves the directory before deleting it, and detaches the clock because it is a member that is
  // destroyed with this fixture.
  void TearDown() override {
    fs::current_path(home);
    fs::remove_all(dir);
    SetClock(nullptr);
  }
  // Removes the file, or overwrites it with bytes that are no PNG.
  void Spoil(const std::string& file, bool remove) {
    const fs::path path = dir / "image" / file;
    // A misspelt file name fails here instead of creating a new file that start-up would never
    // look for.
    ASSERT_TRUE(fs::exists(path)) << file;
    if (remove) {
      fs::remove(path);
    } else {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before start-up reads the file.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
    }
  }
  // Turns a name as written in the tests into the path the game reports: "menu/Exit1.png" becomes
  // ".\image\menu\Exit1.png".
  static std::string GamePath(std::string file) {
    for (char& c : file)
      if (c == '/') c = '\\';
    return ".\\image\\" + file;
  }

  FakeClock clock;
  fs::path home, dir;
};

TEST_P(MissingImage, StartUpStopsAndNamesTheFile) {
  const auto& [file, remove] = GetParam();
  Spoil(file, remove);
  ::testing::internal::CaptureStderr();
  const bool started = StartUp();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(started);
  // The surrounding quotes belong to the search text, so the whole path must match and not just
  // its ending.
  EXPECT_NE(err.find("\"" + GamePath(file) + "\""), std::string::npos) << err;
}

// Mixes removed and overwritten files across the top folder, menu and fonts, so both kinds of
// failure are tried in more than one place.
INSTANTIATE_TEST_SUITE_P(StartUp, MissingImage,
                         ::testing::Values(std::tuple{"i.png", true}, std::tuple{"egerhegy.png", false},
                                           std::tuple{"menu/Exit1.png", true}, std::tuple{"reset.png", false},
                                           std::tuple{"fonts/Comic Sans MS_24_042.png", true},
                                           std::tuple{"team3.png", false}));

// A plain TEST_F can use this parameterized fixture as long as it never calls GetParam, which has
// no value here.
TEST_F(MissingImage, OnlyTheFirstMissingFileInStartUpOrderIsNamed) {
  // Read side by side, the later files may well fail first.
  Spoil("team3.png", true);
  Spoil("fonts/Comic Sans MS_24_200.png", false);
  Spoil("menu/Exit1.png", true);
  Spoil("fonts/Comic Sans MS_24_001.png", false);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(StartUp());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\".\\image\\menu\\Exit1.png\""), std::string::npos) << err;
  // The first and last positions agree when the words do not occur twice, so a second failure
  // message would be caught.
  EXPECT_EQ(err.find("cannot load"), err.rfind("cannot load")) << err;
}

TEST_F(MissingImage, ADisplayThatCannotOpenIsToldBeforeAnyMissingFile) {
  Spoil("i.png", true);
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // Copies the value, since setenv may invalidate the pointer from getenv; afterwards the pointer
  // merely tells whether the variable was set.
  const std::string before = driver ? driver : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  const bool started = StartUp();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Puts the variable back, or removes it if it was unset, since later tests in this process open
  // a display too.
  if (driver) setenv("SDL_VIDEODRIVER", before.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  EXPECT_FALSE(started);
  EXPECT_NE(err.find("cannot open a 1024 by 768 display"), std::string::npos) << err;
  // i.png is missing as well, so silence about it shows that the display is opened before image
  // failures are reported.
  EXPECT_EQ(err.find("cannot load"), std::string::npos) << err;
}

TEST_F(MissingImage, ThePowerUpIconsAreReadOnlyForTheBuyerModeAndNamedWhenMissing) {
  Spoil("worm.png", true);
  // Start-up must succeed with worm.png gone; the failure appears once BuyerSetup asks for the
  // icons.
  ASSERT_TRUE(StartUp());  // the normal mode never needs them
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(BuyerSetup());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\".\\image\\worm.png\""), std::string::npos) << err;
}

}  // namespace
