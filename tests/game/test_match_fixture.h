// Shared set-up of the lobby and match tests: the program after its start-up on a headless
// display, with a fake clock and a recording network, the lobby's and the match's state
// fresh; and readers of the shown frame that find texts of the built-in font and images by
// their pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board.h"
#include "builtin_font.h"
#include "game_state.h"
#include "graphics.h"
#include "lobby.h"
#include "match.h"
#include "messages.h"
#include "roster.h"
#include "screen_fixture.h"
#include "screen_state.h"

class LobbyMatchTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
    SetAlpha(1.0f);
  }

  // The program as it leaves the connection screen and runs the network start: a host, or
  // a joiner (which has no number until the host's code 7).
  void StartAsHost(const std::string& name = "Player") {
    Screens.WantToHost = 1;
    Screens.GetNameText = name;
    NetworkStart();
    net.ClearSent();
  }
  void StartAsJoiner(const std::string& name = "Anna") {
    Screens.WantToHost = 0;
    Screens.GetNameText = name;
    NetworkStart();
    net.ClearSent();
  }

  // The shown frame, read once.
  struct Shot {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t At(int x, int y) const {
      if (x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
      return px[static_cast<size_t>(y) * w + x] & 0xFFFFFFu;
    }
  };
  static Shot Grab() {
    Shot s;
    EXPECT_TRUE(GrabFrame(s.px, s.w, s.h));
    return s;
  }

  // The text drawn with DrawText from (x, y) in `colour`: every ink pixel of each glyph has
  // that colour and no other pixel of its cell has it. A trailing blank asserts that
  // nothing more is written after the text.
  static ::testing::AssertionResult TextAt(const Shot& s, const std::string& text, int x, int y,
                                           uint32_t colour = 0xFFFFFF) {
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t code = static_cast<uint8_t>(text[i]);
      for (int fy = 0; fy < kFontCellH; ++fy) {
        for (int fx = 0; fx < kFontCellW; ++fx) {
          const int px = x + static_cast<int>(i) * kFontCellW + fx, py = y + fy;
          if (px >= s.w) continue;  // what runs off the screen's edge is not drawn
          const bool ink = FontPixel(code, fx, fy);
          if (ink != (s.At(px, py) == colour))
            return ::testing::AssertionFailure() << "\"" << text << "\" at (" << x << "," << y << "): character "
                                                 << i << " '" << text[i] << "' pixel " << fx << "," << fy
                                                 << (ink ? " lacks its ink" : " has ink that is not the text's");
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The image drawn at (x, y) over everything below it: every fully opaque pixel of it that
  // lies on the screen, from its row `fromRow` down, shows the image's own colour.
  static ::testing::AssertionResult ImageAt(const Shot& s, const TImagePtr& image, int x, int y, int fromRow = 0) {
    for (int iy = fromRow; iy < image->height; ++iy) {
      for (int ix = 0; ix < image->width; ++ix) {
        if (image->Alpha(ix, iy) != 255 || x + ix < 0 || y + iy < 0 || x + ix >= s.w || y + iy >= s.h) continue;
        if (s.At(x + ix, y + iy) != ColourOf(image, ix, iy))
          return ::testing::AssertionFailure() << "image at (" << x << "," << y << ") differs at its pixel " << ix
                                               << "," << iy;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // A roster record as the game sends it.
  static std::string Record(const std::string& id, const std::string& name, const std::string& state, int team,
                            int win = 0, int lost = 0, int mode = 0) {
    return LanRecord("", lan{id, name, state, team, win, lost, mode});
  }
  // The whole roster as the host sends it.
  static std::string Roster() {
    std::string msg;
    for (int i = 1; i <= 4; ++i) msg = LanRecord(msg, Game.LanType[i]);
    return msg;
  }
};
