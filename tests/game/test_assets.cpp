// The images that the build draws into image/, read as the game reads them (working
// directory = the build folder) and checked where the screens' layout depends on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "image.h"

namespace {

const int kScreenW = 1024, kScreenH = 768;

// Loads an image by the game's own path form; fails the test when it cannot.
TImagePtr Game(const std::string& name) {
  TImagePtr image = LoadImage(".\\image\\" + name, -1);
  EXPECT_NE(image, nullptr) << name << " is missing or not a readable PNG";
  return image;
}

std::string GlyphName(int code) {
  char name[64];
  std::snprintf(name, sizeof name, "fonts\\Comic Sans MS_24_%03d.png", code);
  return name;
}

bool Opaque(const TImagePtr& image, int x, int y) { return image->Alpha(x, y) > 0; }

int OpaqueCount(const TImagePtr& image) {
  int n = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) n += Opaque(image, x, y);
  return n;
}

// How far the bitmap-font printer advances over `text`: the sum of its glyphs' widths.
int PrintedWidth(const std::string& text) {
  int width = 0;
  for (unsigned char c : text) {
    TImagePtr glyph = Game(GlyphName(c));
    width += glyph ? glyph->width : 0;
  }
  return width;
}

struct Placed {
  std::string file;
  int x, y;
};

// Every button with the place where its screen tests it, by screen.
const std::map<std::string, std::vector<Placed>> kButtonsByScreen = {
    {"main menu", {{"menu\\StartGame1.png", 150, 100}, {"menu\\Exit1.png", 350, 400}, {"menu\\Options1.png", 250, 250}}},
    {"options", {{"menu\\Sucker1.png", 250, 100}, {"menu\\Buyer1.png", 300, 250}, {"menu\\Exit1.png", 350, 400}}},
    {"connection", {{"HostGomb1.png", 100, 650}, {"JoinGomb1.png", 100, 700}}},
    {"message box", {{"OkGomb.png", 600, 400}}},
    {"lobby", {{"StartGomb1.png", 100, 650}, {"reset.png", 700, 100}}},
};

TEST(AssetFiles, EveryImageOfTheGameIsAReadablePngThatShowsSomething) {
  const char* files[] = {
      "i.png", "j.png", "l.png", "o.png", "s.png", "t.png", "z.png",
      "inagy.png", "jnagy.png", "lnagy.png", "onagy.png", "snagy.png", "tnagy.png", "znagy.png",
      "u.png", "ConnectTable.png", "eger.png", "egerhegy.png", "JoinGomb1.png", "StartGomb1.png",
      "HostGomb1.png", "palya.png", "prev.png", "TitleApa.png", "MessageBox.png", "OkGomb.png",
      "Looser.png", "Winner.png", "menu\\StartGame1.png", "menu\\Options1.png", "menu\\Exit1.png",
      "menu\\Buyer1.png", "menu\\Sucker1.png", "reset.png", "team1.png", "team2.png", "team3.png",
      "team4.png", "blind.png", "antiblind.png", "wind.png", "confuse.png", "notmore.png",
      "slower.png", "faster.png", "worm.png"};
  for (const char* file : files) {
    TImagePtr image = Game(file);
    if (image) {
      EXPECT_GT(OpaqueCount(image), 0) << file << " shows nothing";
    }
  }
  // Blank glyphs (space, control codes) are fine; the font tests below look at the ink.
  for (int code = 1; code <= 255; ++code) Game(GlyphName(code));
}

TEST(AssetBlocks, EveryCellImageIsAnOpaque24PixelSquare) {
  for (const char* file : {"i.png", "j.png", "l.png", "o.png", "s.png", "t.png", "z.png", "u.png"}) {
    TImagePtr block = Game(file);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->width, 24) << file;
    EXPECT_EQ(block->height, 24) << file;
    // Cells tile the board edge to edge: a see-through pixel would show a gap.
    EXPECT_EQ(OpaqueCount(block), 24 * 24) << file;
  }
}

TEST(AssetBlocks, TheSevenPiecesAndTheGarbageHaveDistinctColours) {
  std::map<std::vector<uint8_t>, std::string> seen;
  for (const char* file : {"i.png", "j.png", "l.png", "o.png", "s.png", "t.png", "z.png", "u.png"}) {
    TImagePtr block = Game(file);
    ASSERT_NE(block, nullptr);
    const uint8_t* centre = &block->pixels[(12 * 24 + 12) * 4];
    std::vector<uint8_t> colour(centre, centre + 3);
    EXPECT_TRUE(seen.emplace(colour, file).second) << file << " has the colour of " << seen[colour];
  }
}

TEST(AssetCursor, TheTipIsAFewOpaquePixelsOnTheHotSpotMatchingTheArrow) {
  TImagePtr arrow = Game("eger.png"), tip = Game("egerhegy.png");
  ASSERT_TRUE(arrow && tip);
  // The button test places the tip's top-left pixel at the mouse position.
  EXPECT_TRUE(Opaque(tip, 0, 0));
  EXPECT_TRUE(Opaque(arrow, 0, 0));
  EXPECT_LE(tip->width, 4);
  EXPECT_LE(tip->height, 4);
  // The tip is drawn over the arrow each frame: it must not change how the arrow looks.
  for (int y = 0; y < tip->height; ++y) {
    for (int x = 0; x < tip->width; ++x) {
      if (!Opaque(tip, x, y)) continue;
      for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(tip->pixels[(y * tip->width + x) * 4 + ch], arrow->pixels[(y * arrow->width + x) * 4 + ch])
            << "tip pixel " << x << "," << y;
      }
    }
  }
}

TEST(AssetButtons, EachButtonIsHitInItsMiddleAndMissedJustOutside) {
  TImagePtr tip = Game("egerhegy.png");
  ASSERT_NE(tip, nullptr);
  for (const auto& [screen, buttons] : kButtonsByScreen) {
    for (const Placed& b : buttons) {
      TImagePtr image = Game(b.file);
      ASSERT_NE(image, nullptr);
      const int cx = b.x + image->width / 2, cy = b.y + image->height / 2;
      EXPECT_EQ(ImagesCollide(tip, cx, cy, 0, image, b.x, b.y, 0), 1) << screen << ": " << b.file << " centre";
      EXPECT_EQ(ImagesCollide(tip, b.x - tip->width, cy, 0, image, b.x, b.y, 0), 0) << b.file << " left of it";
      EXPECT_EQ(ImagesCollide(tip, cx, b.y + image->height, 0, image, b.x, b.y, 0), 0) << b.file << " below it";
      // Transparent surroundings: the rounded corner is not part of the button.
      EXPECT_FALSE(Opaque(image, 0, 0)) << b.file;
      EXPECT_FALSE(Opaque(image, image->width - 1, image->height - 1)) << b.file;
    }
  }
}

TEST(AssetButtons, ButtonsOfOneScreenDoNotOverlap) {
  for (const auto& [screen, buttons] : kButtonsByScreen) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        TImagePtr a = Game(buttons[i].file), b = Game(buttons[j].file);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(ImagesCollide(a, buttons[i].x, buttons[i].y, 0, b, buttons[j].x, buttons[j].y, 0), 0)
            << screen << ": " << buttons[i].file << " and " << buttons[j].file;
      }
    }
  }
}

TEST(AssetButtons, ConnectionButtonsLeaveTheEntryBoxesAndLabelsFree) {
  // The labels "Name:" and "Host:" start at x 350 and the boxes' click areas at x 451.
  for (const Placed& b : kButtonsByScreen.at("connection")) {
    TImagePtr image = Game(b.file);
    ASSERT_NE(image, nullptr);
    EXPECT_LE(b.x + image->width, 350) << b.file;
  }
}

TEST(AssetMessageBox, TheOkButtonAndBothTextsLieInsideTheBox) {
  TImagePtr box = Game("MessageBox.png"), ok = Game("OkGomb.png"), glyph = Game(GlyphName('H'));
  ASSERT_TRUE(box && ok && glyph);
  const int left = 200, top = 200, right = left + box->width, bottom = top + box->height;
  EXPECT_LE(600 + ok->width, right);
  EXPECT_LE(400 + ok->height, bottom);
  EXPECT_LE(300 + glyph->height, bottom);  // the text line at (320, 300)
  EXPECT_LE(200 + glyph->height, 400);     // the caption ends above the OK button
}

TEST(AssetTitle, TheTitleArtCatchesAPieceFallingAnywhereAcrossTheScreen) {
  TImagePtr art = Game("TitleApa.png");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->width, kScreenW);
  // A falling piece rests on the first opaque pixel it meets; a column with none would let
  // it fall forever and stop the animation.
  for (int x = 0; x < art->width; ++x) {
    bool any = false;
    for (int y = 0; y < art->height && !any; ++y) any = Opaque(art, x, y);
    EXPECT_TRUE(any) << "column " << x << " has no opaque pixel";
  }
  int topRow = 0;
  for (int x = 0; x < art->width; ++x) topRow += Opaque(art, x, 0);
  EXPECT_EQ(topRow, 0) << "pieces need open sky above the art";
  // Drawn at (0, 400) on the connection screen, it stays above the entry boxes.
  EXPECT_LE(400 + art->height, 635);
}

TEST(AssetLayout, BoardAndPreviewFramesStayInsideTheirSlot) {
  TImagePtr board = Game("palya.png"), preview = Game("prev.png");
  ASSERT_TRUE(board && preview);
  // Slots are 240 pixels apart; the preview frame starts at y 456 and the name at y 550.
  EXPECT_LE(board->width, 240);
  EXPECT_GE(board->width, 9 * 24);
  EXPECT_GE(board->height, 18 * 24);
  EXPECT_LE(board->height, 456);
  EXPECT_LE(preview->width, 240);
  EXPECT_LE(456 + preview->height, 550);
  // The preview shows the next piece's cells from (0, 456), in a 4 by 3 cell area.
  EXPECT_GE(preview->width, 4 * 24);
  EXPECT_GE(preview->height, 3 * 24);
}

TEST(AssetLayout, ResultMarksFitOverOneBoard) {
  for (const char* file : {"Winner.png", "Looser.png"}) {
    TImagePtr mark = Game(file);
    ASSERT_NE(mark, nullptr);
    EXPECT_LE(mark->width, 240) << file;
    EXPECT_LE(100 + mark->height, 18 * 24) << file;
  }
}

TEST(AssetLayout, IconsFitTheirRowsAndTheBar) {
  for (int team = 1; team <= 4; ++team) {
    TImagePtr icon = Game("team" + std::to_string(team) + ".png");
    ASSERT_NE(icon, nullptr);
    EXPECT_LE(icon->height, 50) << "lobby rows are 50 pixels apart";
  }
  for (const char* file : {"blind.png", "antiblind.png", "slower.png", "faster.png", "wind.png", "confuse.png",
                           "notmore.png", "worm.png"}) {
    TImagePtr icon = Game(file);
    ASSERT_NE(icon, nullptr);
    EXPECT_LE(icon->width, 60) << file << ": the bar's icons are 60 pixels apart";
    EXPECT_LE(708 + icon->height, kScreenH) << file;
  }
}

TEST(AssetFont, GlyphsShareOneLineHeightAndControlCodesAreBlank) {
  TImagePtr first = Game(GlyphName(1));
  ASSERT_NE(first, nullptr);
  for (int code = 1; code <= 255; ++code) {
    TImagePtr glyph = Game(GlyphName(code));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->height, first->height) << "code " << code;
    const bool control = code < 32 || (code >= 127 && code < 160);
    if (control || code == ' ') {
      EXPECT_EQ(OpaqueCount(glyph), 0) << "code " << code;
    }
    if (control) {
      EXPECT_EQ(glyph->width, 1) << "code " << code;
    }
  }
}

TEST(AssetFont, PrintableGlyphsAreAsWideAsTheirCharacter) {
  std::map<int, TImagePtr> g;
  const int codes[] = {' ', 'E', 'H', 'W', 'i', ':', 0xC9 /* E acute */, 0xA4 /* currency sign */};
  for (int code : codes) {
    g[code] = Game(GlyphName(code));
    ASSERT_NE(g[code], nullptr);
    if (code != ' ') {
      EXPECT_GT(OpaqueCount(g[code]), 0) << "code " << code;
    }
  }
  EXPECT_GT(g['H']->width, 1);
  EXPECT_GT(g[' ']->width, 1);
  EXPECT_GT(g['W']->width, g['i']->width);
  EXPECT_EQ(g[0xC9]->width, g['E']->width);
  // "Host:" and "Name:" are printed from x 350 and must end before their boxes at x 450.
  EXPECT_LT(350 + PrintedWidth("Host:"), 450);
  EXPECT_LT(350 + PrintedWidth("Name:"), 450);
}

}  // namespace
