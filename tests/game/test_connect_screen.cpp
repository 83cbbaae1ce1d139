// The connection screen: Host, Join through the network seam, the message box, the two
// entry boxes and every way Escape ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_font.h"
#include "connect_screen.h"
#include "game_state.h"
#include "messages.h"
#include "screen_fixture.h"

namespace {

using Join = RecordingNet::JoinOutcome;

class ConnectScreenTest : public ScreenTest {
 protected:
  static std::pair<int, int> HostButton() { return On(Screens.HostGomb, 100, 650); }
  static std::pair<int, int> JoinButton() { return On(Screens.JoinGomb, 100, 700); }
  static std::pair<int, int> OkButton() { return On(Screens.OkGombImage, 600, 400); }
  // Runs n frames of the screen, none of which may end the program.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(ConnectFrame(), FRAME_GOES_ON) << "frame " << i;
  }
  // The typed text of a box: built-in font glyphs of 16 by 40 pixels from the box's
  // corner, in dark red; the box a red frame around black.
  static void ExpectBox(int top, const std::string& text) {
    SCOPED_TRACE("box at " + std::to_string(top));
    EXPECT_EQ(At(450, top), 0xFF0000u);
    EXPECT_EQ(At(699, top + 31), 0xFF0000u);
    EXPECT_EQ(At(698, top + 30), 0u);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      for (int fy = 0; fy < kFontCellH; ++fy) {
        for (int fx = 0; fx < kFontCellW; ++fx) {
          // The middle of the 2 by 2.5 pixel patch of each font pixel.
          const int x = 450 + i * 16 + fx * 2 + 1, y = top + fy * 5 / 2 + 1;
          const bool ink = FontPixel(static_cast<uint8_t>(text[i]), fx, fy);
          const uint32_t px = At(x, y);
          if (ink) {
            EXPECT_EQ(px, 0xC80000u) << "character " << i << " pixel " << fx << "," << fy;
          } else if (y > top && y < top + 31) {
            EXPECT_EQ(px, 0u) << "character " << i << " pixel " << fx << "," << fy;
          }
        }
      }
    }
  }
};

TEST_F(ConnectScreenTest, HostEndsTheScreenAfterItsFrameWithoutAskingForEscape) {
  Click(HostButton());
  InjectText("ab");
  AfterFrames({[] { PressKey(KEY_ESCAPE); }});
  EXPECT_EQ(ConnectScreen(), SCREEN_DONE);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Screens.start, 1);
  EXPECT_EQ(Screens.WantToHost, 1);
  EXPECT_EQ(Screens.GetHostIPText, DEFAULT_HOST_IP);  // the keys were flushed before the typing step
  EXPECT_TRUE(net.joins.empty());
  EXPECT_TRUE(net.SentAll().empty());
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);  // left for whatever follows
}

TEST_F(ConnectScreenTest, AJoinThatSucceedsSendsTheNameAndEndsTheScreen) {
  net.joinOutcomes = {Join::Joins};
  Screens.GetHostIPText = "10.1.2.3";
  Click(JoinButton());
  EXPECT_EQ(ConnectScreen(), SCREEN_DONE);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(net.joins.size(), 1u);
  EXPECT_EQ(net.joins[0].hostIp, "10.1.2.3");
  EXPECT_EQ(net.joins[0].hostPort, 22233);
  EXPECT_EQ(net.joins[0].localPort, 0);
  EXPECT_EQ(net.joins[0].autoJoin, 1);
  EXPECT_EQ(net.joins[0].timeoutSec, 25.0f);
  EXPECT_EQ(Screens.start, 1);
  EXPECT_EQ(Screens.WantToHost, 0);
  EXPECT_EQ(Game.KellKuldeni, 1);
  ASSERT_EQ(net.SentAll().size(), 1u);
  EXPECT_EQ(net.SentAll()[0].code, JOIN_SEND);
  EXPECT_EQ(net.SentAll()[0].data, "Player");  // the untouched name
  EXPECT_EQ(net.SentAll()[0].onlyTo, 0);
  EXPECT_EQ(net.SentAll()[0].notTo, 0);
  EXPECT_EQ(Screens.Message.kell, 0);
}

TEST_F(ConnectScreenTest, AFailedJoinShowsTheMessageBoxUntilOkThenAJoinCanBeTriedAgain) {
  net.joinOutcomes = {Join::Fails, Join::Joins};
  Screens.GetNameText = "Anna";
  Click(JoinButton());
  Frames(1);
  EXPECT_EQ(Screens.Message.kell, 1);
  EXPECT_EQ(Screens.Message.Caption, "Connect Error");
  EXPECT_EQ(Screens.Message.Text, "Host Not Found");
  EXPECT_EQ(Screens.start, 0);
  EXPECT_TRUE(net.SentAll().empty());
  // The box and its OK button are shown.
  const auto [okx, oky] = OkButton();
  EXPECT_EQ(At(okx, oky), ColourOf(Screens.OkGombImage, okx - 600, oky - 400));
  EXPECT_EQ(At(200 + 300, 200 + 240), ColourOf(Screens.MsgBoxImage, 300, 240));

  // Host and Join are not tested while the box is shown.
  Click(HostButton());
  Frames(1);
  Click(JoinButton());
  Frames(1);
  EXPECT_EQ(Screens.start, 0);
  EXPECT_EQ(net.joins.size(), 1u);

  Click(OkButton());
  Frames(1);
  EXPECT_EQ(Screens.Message.kell, 0);
  EXPECT_EQ(At(okx, oky), 0u);  // gone from the frame of the click already

  Click(JoinButton());
  Frames(1);
  EXPECT_EQ(Screens.start, 1);
  EXPECT_EQ(net.joins.size(), 2u);
  EXPECT_EQ(net.SentData(JOIN_SEND), std::vector<std::string>{"Anna"});
}

TEST_F(ConnectScreenTest, AJoinGivenUpWithEscapeHeldEndsTheProgramInThatFrame) {
  net.joinOutcomes = {Join::GivesUpOnEscape};
  Click(JoinButton());
  EXPECT_EQ(ConnectScreen(), SCREEN_ENDS_PROGRAM);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(net.joins.size(), 1u);
  EXPECT_TRUE(net.SentAll().empty());
}

TEST_F(ConnectScreenTest, EscapeEndsTheProgramInEveryState) {
  // Pending from the menus: before the first frame.
  PressKey(KEY_ESCAPE);
  EXPECT_EQ(ConnectScreen(), SCREEN_ENDS_PROGRAM);
  EXPECT_EQ(shown, 0);

  // Pressed while typing, after some frames.
  FlushKeys();  // the press above also typed an Escape
  AfterFrames({[] {}, [] { PressKey(KEY_ESCAPE); }});
  EXPECT_EQ(ConnectScreen(), SCREEN_ENDS_PROGRAM);
  EXPECT_EQ(shown, 2);

  // While the message box is shown.
  net.joinOutcomes = {Join::Fails};
  Click(JoinButton());
  AfterFrames({[] { PressKey(KEY_ESCAPE); }});
  EXPECT_EQ(ConnectScreen(), SCREEN_ENDS_PROGRAM);
  EXPECT_EQ(Screens.Message.kell, 1);

  // Typed as a character (the frame reads it while no box is shown).
  Screens.Message.kell = 0;
  InjectText("\x1b");
  EXPECT_EQ(ConnectFrame(), FRAME_ENDS_PROGRAM);
  EXPECT_EQ(Screens.start, 0);
}

TEST_F(ConnectScreenTest, CharactersTypedWhileTheMessageBoxIsShownAreDroppedOnOk) {
  net.joinOutcomes = {Join::Fails};
  Screens.GetHostIPText = "10.0.0.";
  Click(JoinButton());
  Frames(1);
  InjectText("abc");
  Frames(2);
  Click(OkButton());
  Frames(1);
  InjectText("9");
  Frames(3);
  EXPECT_EQ(Screens.GetHostIPText, "10.0.0.9");
}

// Each row: the box chosen (Mitir before), the characters typed, the text before and after.
struct TypingCase {
  const char* what;
  std::string mitir;
  std::string before;
  std::string typed;  // "\b" stands for a Backspace key press
  std::string after;
};

TEST_F(ConnectScreenTest, TheEntryBoxesTakeWhatTheyMay) {
  const TypingCase cases[] = {
      {"address box by default", "", "", "10.0.0.7", "10.0.0.7"},
      {"address box after a click on it", "IP", "192.168.", "1.5", "192.168.1.5"},
      {"fifteen characters at most", "", "", "12345678901234567", "123456789012345"},
      {"printable codes 32 to 126 only", "", "", std::string("a\tb\x7f" "c~ \x01\xe9" "d"), "abc~ d"},
      {"backspace takes the last", "", "10.0.0.77", "\b\b8", "10.0.0.8"},
      {"backspace on an empty box", "", "", "\b\bx", "x"},
      {"backspace makes room", "", "123456789012345", "6\b7", "123456789012347"},
      {"the name box", "NAME", "", "Zoe 2", "Zoe 2"},
      {"no field separators in a name", "NAME", "Ann", ",a;b,", "Annab"},
      {"separators in an address", "IP", "", "1,2;3", "1,2;3"},
  };
  for (const TypingCase& c : cases) {
    Screens.Mitir = c.mitir;
    std::string& box = c.mitir == "NAME" ? Screens.GetNameText : Screens.GetHostIPText;
    std::string& other = c.mitir == "NAME" ? Screens.GetHostIPText : Screens.GetNameText;
    box = c.before;
    other = "other";
    int frames = 0;
    for (char ch : c.typed) {
      if (ch == '\b') {
        PressKey(KEY_BACKSPACE);
      } else {
        InjectText(std::string(1, ch));
      }
      ++frames;
    }
    Frames(frames + 1);
    EXPECT_EQ(box, c.after) << c.what;
    EXPECT_EQ(other, "other") << c.what;
  }
}

TEST_F(ConnectScreenTest, OneCharacterIsTakenPerFrame) {
  Screens.GetHostIPText = "";
  InjectText("abc");
  Frames(2);
  EXPECT_EQ(Screens.GetHostIPText, "ab");
}

TEST_F(ConnectScreenTest, AClickChoosesTheBoxOnlyStrictlyInsideItsArea) {
  struct Case {
    int x, y;
    std::string mitir;
  };
  const Case cases[] = {
      {450, 710, "-"}, {600, 730, "-"}, {451, 701, "IP"}, {699, 729, "IP"}, {700, 715, "-"}, {600, 700, "-"},
      {451, 651, "NAME"}, {699, 679, "NAME"}, {600, 680, "-"}, {600, 650, "-"}, {600, 690, "-"}, {300, 710, "-"},
  };
  for (const Case& c : cases) {
    Screens.Mitir = "-";
    Click(c.x, c.y);
    Frames(1);
    EXPECT_EQ(Screens.Mitir, c.mitir) << c.x << "," << c.y;
  }
  // A click taken by a button chooses nothing.
  Screens.Mitir = "-";
  net.joinOutcomes = {Join::Fails};
  Click(JoinButton());
  Frames(1);
  EXPECT_EQ(Screens.Mitir, "-");
}

TEST_F(ConnectScreenTest, AnEmptyNameIsSentAsPlayer) {
  net.joinOutcomes = {Join::Joins};
  Screens.Mitir = "NAME";
  Screens.GetNameText = "Al";
  PressKey(KEY_BACKSPACE);
  PressKey(KEY_BACKSPACE);
  Frames(2);
  ASSERT_EQ(Screens.GetNameText, "");
  Click(JoinButton());
  Frames(1);
  EXPECT_EQ(net.SentData(JOIN_SEND), std::vector<std::string>{"Player"});
  EXPECT_EQ(Screens.GetNameText, "Player");
}

TEST_F(ConnectScreenTest, AHostWithAnEmptyNameBecomesPlayer) {
  Screens.GetNameText = "";
  Click(HostButton());
  Frames(1);
  EXPECT_EQ(Screens.start, 1);
  EXPECT_EQ(Screens.GetNameText, "Player");
}

TEST_F(ConnectScreenTest, TheBoxesShowTheTypedTextScaledFromTheirCorners) {
  Screens.GetHostIPText = "10.0.0.1";
  Screens.GetNameText = "W@x";
  Frames(1);
  ExpectBox(700, "10.0.0.1");
  ExpectBox(650, "W@x");
  // Labels left of the boxes in the bitmap font.
  EXPECT_NE(At(350 + Game.FontImage['H']->width / 2, 685 + Game.FontImage['H']->height / 2), 0u);
  // The drawing state is left as the rest of the game expects it.
  int r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255);
  float hx, hy;
  GetHandle(hx, hy);
  EXPECT_EQ(hx + hy, 0.0f);
}

}  // namespace
