// Keyboard and mouse from real SDL events, without a display (as game and networking
// tests run). Raw events check the key mapping; the injection seam is checked too.
#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

#include "clock.h"
#include "input.h"
#include "input_inject.h"

namespace {

// Pushes one raw key event onto SDL's queue. The event is zeroed first so that fields not set
// here, such as the modifiers, hold no stack garbage. SDL_PushEvent gives 1 only when the event
// was queued. A failed ASSERT leaves just this helper, and the calling test runs on.
void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushText(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer holds, so the last byte, zeroed above, always
  // ends the string. Longer text would be cut, perhaps inside a UTF-8 character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushButton(Uint8 button, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // A fixed position, which MouseClicksAndPosition reads back as 5 and 6.
  e.button.x = 5;
  e.button.y = 6;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

class InputTest : public ::testing::Test {
 protected:
  // Key and button state outlives a single test. The flushes drop waiting presses, clicks and
  // characters but not what is held down, so each test must release whatever it presses or the
  // next one starts with it down.
  void SetUp() override {
    PollSystem();  // starts the event queue before raw events are pushed
    FlushKeys();
    FlushMouse();
  }
};

TEST_F(InputTest, KeysMapToWindowsVirtualKeyCodes) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode sc;
    int vk;
  };
  // Plain letters go by the keycode: SDLK_a on the Q key must give 65, not 81. A character outside
  // ASCII falls back on the key's place, so 0xE9 on the E key gives 69 and 0xF6 on the semicolon
  // key gives 186.
  const Case cases[] = {
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, 38},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {"P", SDLK_p, SDL_SCANCODE_P, 80},
      {"A", SDLK_a, SDL_SCANCODE_A, 65},
      {"Z", SDLK_z, SDL_SCANCODE_Z, 90},
      {"0", SDLK_0, SDL_SCANCODE_0, 48},
      {"9", SDLK_9, SDL_SCANCODE_9, 57},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {"letter of another layout (AZERTY A on the Q key)", SDLK_a, SDL_SCANCODE_Q, 65},
      {"letter of another layout (QWERTZ Y on the Z key)", SDLK_y, SDL_SCANCODE_Z, 89},
      {"non-ASCII character on the semicolon key", 0xF6, SDL_SCANCODE_SEMICOLON, 186},
      {"non-ASCII character on a letter key", 0xE9, SDL_SCANCODE_E, 69},
  };
  for (const Case& c : cases) {
    PushKey(SDL_KEYDOWN, c.sym, c.sc);
    // There is no PollSystem between push and query, so the queries must take in waiting events
    // themselves. KeyDown comes first to show that it leaves the press for KeyHit, which returns
    // the count and resets it to 0.
    EXPECT_EQ(KeyDown(c.vk), 1) << c.name;
    EXPECT_EQ(KeyHit(c.vk), 1) << c.name;
    EXPECT_EQ(KeyHit(c.vk), 0) << c.name << " (second query)";
    PushKey(SDL_KEYUP, c.sym, c.sc);
    EXPECT_EQ(KeyDown(c.vk), 0) << c.name;
  }
}

TEST_F(InputTest, AutoRepeatIsNotAPressButTwoPressesAreTwo) {
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(KeyHit(KEY_RIGHT), 1);
  EXPECT_EQ(KeyDown(KEY_RIGHT), 1);
  // A repeat that arrives after the count was read must not start a new count either.
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(KeyHit(KEY_RIGHT), 0);
  PushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  PushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  PushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  // Two full presses since the last query count as two, though the key is already up again.
  EXPECT_EQ(KeyHit(KEY_RIGHT), 2);
  EXPECT_EQ(KeyDown(KEY_RIGHT), 0);
}

TEST_F(InputTest, PressSeenByKeyDownStillReachesKeyHitAndGetChar) {
  // The join wait polls KeyDown(27); the connection screen then reads the same press.
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 1);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 1);
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
  // Characters wait in a queue of their own: KeyHit has used up the press, yet its character is
  // still there, once. After that 0 means nothing is waiting.
  EXPECT_EQ(GetChar(), 27);
  EXPECT_EQ(GetChar(), 0);
  PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
}

TEST_F(InputTest, TypedCharactersComeOneAtATimeInOrder) {
  PushText("h\xC3\xA9");  // "hé" as UTF-8
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);  // held: types again
  PushKey(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  PushText("\xE2\x82\xAC");  // the euro sign has no one-byte code: dropped
  // The literal is split because a hex escape takes in every hex digit that follows, so the 1
  // would otherwise become part of it.
  PushText("\xC2\xA4" "1");  // the currency sign 0xA4, then "1"
  PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);  // types nothing
  // The two 8s are the Backspace press and its repeat. The euro sign leaves no gap between them
  // and 0xA4, and the closing 0 shows that Left added nothing after Escape's 27.
  const int want[] = {'h', 0xE9, 8, 8, 0xA4, '1', 13, 27, 0};
  for (int w : want) EXPECT_EQ(GetChar(), w);
  // A held key types again but is still one press, so two 8s go with a single hit.
  EXPECT_EQ(KeyHit(KEY_BACKSPACE), 1);
  PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
  PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_EQ(KeyDown(KEY_LEFT), 0);
}

TEST_F(InputTest, FlushKeysDropsPressesAndCharactersButNotHeldKeys) {
  PushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P);
  PushText("p");
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  FlushKeys();
  EXPECT_EQ(KeyHit(KEY_P), 0);
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 0);
  EXPECT_EQ(GetChar(), 0);
  // P went down before the flush and has not come up, so it still reads as held.
  EXPECT_EQ(KeyDown(KEY_P), 1);
  PushKey(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P);
  PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(KeyDown(KEY_P), 0);
}

TEST_F(InputTest, EitherShiftIsShift) {
  PushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  PushKey(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  EXPECT_EQ(KeyDown(KEY_SHIFT), 1);
  EXPECT_EQ(KeyDown(160), 1);
  EXPECT_EQ(KeyDown(161), 1);
  // The right Shift went down while the left was held, so for the shared code this is one press,
  // not two.
  EXPECT_EQ(KeyHit(KEY_SHIFT), 1);
  PushKey(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  // The shared code stays down until the last of the two keys is released.
  EXPECT_EQ(KeyDown(KEY_SHIFT), 1);
  PushKey(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  EXPECT_EQ(KeyDown(KEY_SHIFT), 0);
  PushKey(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL);
  EXPECT_EQ(KeyHit(KEY_CONTROL), 1);
  PushKey(SDL_KEYUP, SDLK_RCTRL, SDL_SCANCODE_RCTRL);
  EXPECT_EQ(KeyDown(KEY_CONTROL), 0);
}

TEST_F(InputTest, KeyCodesOutOfRangeReadAsNothing) {
  // 256 is the first value past a byte, and the negative ones would fall before the start of a
  // table indexed by code.
  for (int key : {0, -1, 256, 100000, -2147483647}) {
    EXPECT_EQ(KeyHit(key), 0) << key;
    EXPECT_EQ(KeyDown(key), 0) << key;
  }
  // 0 and 4 lie just outside the buttons 1 to 3.
  for (int button : {0, 4, -1, 99}) {
    EXPECT_EQ(MouseHit(button), 0) << button;
    EXPECT_EQ(MouseDown(button), 0) << button;
  }
}

TEST_F(InputTest, MouseClicksAndPosition) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  PushButton(SDL_BUTTON_LEFT, true);
  PollSystem();
  EXPECT_EQ(MouseDown(1), 1);
  PushButton(SDL_BUTTON_LEFT, false);
  PushButton(SDL_BUTTON_RIGHT, true);
  PushButton(SDL_BUTTON_RIGHT, false);
  PushButton(SDL_BUTTON_MIDDLE, true);
  PushButton(SDL_BUTTON_MIDDLE, false);
  PollSystem();
  EXPECT_EQ(MouseX(), 5);
  EXPECT_EQ(MouseY(), 6);
  // Left was pressed twice, and the MouseDown query in between used up neither click.
  EXPECT_EQ(MouseHit(1), 2);
  EXPECT_EQ(MouseHit(1), 0);
  EXPECT_EQ(MouseHit(2), 1);
  EXPECT_EQ(MouseHit(3), 1);
  EXPECT_EQ(MouseDown(1), 0);

  PushButton(SDL_BUTTON_LEFT, true);
  // The press is still queued here. The flush takes it in and drops the click, but the button
  // stays held, so MouseDown reads 1.
  FlushMouse();
  EXPECT_EQ(MouseHit(1), 0);
  EXPECT_EQ(MouseDown(1), 1);
  PushButton(SDL_BUTTON_LEFT, false);
}

TEST_F(InputTest, ThePositionHoldsStillBetweenItsReadersWhileClicksCountUpToTheQuery) {
  ASSERT_TRUE(InjectMouseMove(600, 665));
  PollSystem();
  // A move arriving between the two readers does not show: a button test never places the
  // cursor tip at a new x with an old y.
  const int x = MouseX();
  ASSERT_TRUE(InjectMouseMove(190, 722));
  // x was stored before the move to (190, 722) was queued, and MouseY must still give the 665 that
  // belongs to it.
  EXPECT_EQ(std::make_pair(x, MouseY()), std::make_pair(600, 665));
  // A click made since the frame began counts when it is asked for.
  ASSERT_TRUE(InjectMouseButton(1, true));
  ASSERT_TRUE(InjectMouseButton(1, false));
  EXPECT_EQ(MouseHit(1), 1);
  // With the click counted, the move queued ahead of it shows too, without a PollSystem in
  // between.
  EXPECT_EQ(std::make_pair(MouseX(), MouseY()), std::make_pair(190, 722));
  // FlushMouse handles what waits before it drops the clicks.
  ASSERT_TRUE(InjectMouseButton(1, true));
  ASSERT_TRUE(InjectMouseButton(1, false));
  FlushMouse();
  EXPECT_EQ(MouseHit(1), 0);
}

TEST_F(InputTest, InjectionSeamDrivesTheSameState) {
  ASSERT_TRUE(InjectKeyDown(KEY_P));
  // The second argument marks an auto-repeat, so the two calls make one press.
  ASSERT_TRUE(InjectKeyDown(KEY_P, true));
  EXPECT_EQ(KeyHit(KEY_P), 1);
  EXPECT_EQ(KeyDown(KEY_P), 1);
  ASSERT_TRUE(InjectKeyUp(KEY_P));
  EXPECT_EQ(KeyDown(KEY_P), 0);

  for (int vk : {8, 9, 13, 16, 17, 18, 27, 32, 37, 38, 39, 40, 48, 57, 65, 90, 112, 123}) {
    ASSERT_TRUE(InjectKeyDown(vk)) << vk;
    EXPECT_EQ(KeyHit(vk), 1) << vk;
    ASSERT_TRUE(InjectKeyUp(vk)) << vk;
    EXPECT_EQ(KeyDown(vk), 0) << vk;
  }
  // Codes that stand for no key are refused with false.
  EXPECT_FALSE(InjectKeyDown(0));
  EXPECT_FALSE(InjectKeyDown(300));
  // Keys in the loop such as 8, 13 and 27 also typed characters, which GetChar would otherwise
  // return ahead of the injected text.
  FlushKeys();

  // Injected text is one byte per character, not UTF-8. The high bytes must come back as 0xA4 and
  // 0xFF; widened from a signed char, 0xFF would turn into -1.
  ASSERT_TRUE(InjectText(std::string("a\xA4\xFF", 3)));
  EXPECT_EQ(GetChar(), 'a');
  EXPECT_EQ(GetChar(), 0xA4);
  EXPECT_EQ(GetChar(), 0xFF);
  EXPECT_EQ(GetChar(), 0);

  ASSERT_TRUE(InjectMouseMove(700, 715));
  ASSERT_TRUE(InjectMouseButton(1, true));
  ASSERT_TRUE(InjectMouseButton(1, false));
  ASSERT_TRUE(InjectMouseButton(2, true));
  ASSERT_TRUE(InjectMouseButton(2, false));
  EXPECT_FALSE(InjectMouseButton(4, true));
  PollSystem();
  EXPECT_EQ(MouseX(), 700);
  EXPECT_EQ(MouseY(), 715);
  EXPECT_EQ(MouseHit(1), 1);
  EXPECT_EQ(MouseHit(2), 1);
}

TEST_F(InputTest, PollingLeavesTerminationSignalsToTheProgram) {
  // A quit event that nobody reads would make the program deaf to SIGINT and SIGTERM.
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction sa {};
    // With a null new action, sigaction only reads the current one. SetUp has already polled, so
    // any handler SDL puts in when its events start would show here.
    ASSERT_EQ(sigaction(sig, nullptr, &sa), 0);
    EXPECT_EQ(sa.sa_handler, SIG_DFL) << sig;
  }
}

TEST_F(InputTest, KeyHeldOnAnotherThreadEndsAPollingWait) {
  // The join wait: sleep 5 ms, then stop once Escape is held.
  std::atomic<bool> pushed{false};
  std::thread presser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The result is only noted here and checked on the test's own thread. The main loop may see
    // the key before this store is done, so pushed is read after the join.
    pushed = InjectKeyDown(KEY_ESCAPE);
  });
  int turns = 0;
  // The limit keeps a lost key press from hanging the run: 2000 turns of 5 ms are about 10
  // seconds, while the press comes after some 30 ms, or about 6 turns.
  while (!KeyDown(KEY_ESCAPE) && turns < 2000) {
    Delay(5);
    ++turns;
  }
  presser.join();
  EXPECT_TRUE(pushed);
  EXPECT_LT(turns, 2000);
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
  InjectKeyUp(KEY_ESCAPE);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
}

}  // namespace
