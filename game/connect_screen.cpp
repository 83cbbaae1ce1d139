#include "connect_screen.h"

#include <string>

#include "bitmap_font.h"
#include "game_state.h"
#include "graphics.h"
#include "input.h"
#include "messages.h"
#include "net_link.h"
#include "roster.h"
#include "screen_state.h"
#include "title_animation.h"

namespace {

// One entry box: its label left of it, a red frame around a black field, and the typed
// text in the built-in font, twice as wide and 2.5 times as high.
void EntryBox(const std::string& label, int y, const std::string& text) {
  HVKPrint(label, 350, y - 15);
  SetColor(255, 0, 0);
  DrawRect(450, static_cast<float>(y), 250, 32);
  SetColor(0, 0, 0);
  DrawRect(451, static_cast<float>(y + 1), 248, 30);
  SetColor(200, 0, 0);
  // The handle is scaled with the text: its top-left corner falls on the frame's corner.
  SetHandle(10, 10);
  SetTransform(0, 2.0f, 2.5f);
  DrawText(text, 470, static_cast<float>(y + 25));
  SetTransform(0, 1, 1);
  SetHandle(0, 0);
  SetColor(255, 255, 255);
}

void Join() {
  if (Net().JoinTCP(Screens.GetHostIPText, GAME_PORT, 0, 1, JOIN_TIMEOUT_SEC) == 1) {
    Game.KellKuldeni = 1;
    Screens.start = 1;
    Screens.WantToHost = 0;
    // An empty box would give the lobby a player without a name.
    Screens.GetNameText = CleanName(Screens.GetNameText);
    Net().SendTCP(JOIN_SEND, Screens.GetNameText, 0, 0);
    FlushKeys();
  } else {
    Screens.Message.Text = "Host Not Found";
    Screens.Message.Caption = "Connect Error";
    Screens.Message.kell = 1;
  }
}

// A click that no button took chooses the box under it; the areas exclude their edges.
void ChooseBox() {
  if (MouseHit(1) <= 0) return;
  const int x = MouseX(), y = MouseY();
  if (x > 450 && x < 700 && y > 700 && y < 730) Screens.Mitir = "IP";
  if (x > 450 && x < 700 && y > 650 && y < 680) Screens.Mitir = "NAME";
}

// Takes one typed character into the current box; false when it was Escape.
bool Type() {
  const int c = GetChar();
  const bool nameBox = Screens.Mitir == "NAME";
  std::string& box = nameBox ? Screens.GetNameText : Screens.GetHostIPText;
  if (c == 27) return false;
  if (c == 8) {
    if (!box.empty()) box.pop_back();
    return true;
  }
  if (c < 32 || c > 126 || static_cast<int>(box.size()) >= BOX_MAX_CHARS) return true;
  // The name travels inside roster records, where these two separate fields and records.
  if (nameBox && (c == ',' || c == ';')) return true;
  box += static_cast<char>(c);
  return true;
}

}  // namespace

int msgki() {
  if (Screens.Message.kell != 1) return 0;
  DrawImage(Screens.MsgBoxImage, 200, 200, 0);
  HVKPrint(Screens.Message.Caption, 320, 200);
  HVKPrint(Screens.Message.Text, 320, 300);
  DrawImage(Screens.OkGombImage, 600, 400, 0);
  return 0;
}

int ipcim() {
  EntryBox("Host:", 700, Screens.GetHostIPText);
  return 0;
}

int name() {
  EntryBox("Name:", 650, Screens.GetNameText);
  return 0;
}

FrameResult ConnectFrame() {
  Cls();
  TitleAnimation();
  SetTransform(0, 1, 1);
  DrawImage(Screens.HostGomb, 100, 650, 0);
  DrawImage(Screens.JoinGomb, 100, 700, 0);
  if (Screens.Message.kell == 0) {
    if (ButtonHit(Screens.HostGomb, 100, 650)) {
      Screens.start = 1;
      Screens.WantToHost = 1;
      Screens.GetNameText = CleanName(Screens.GetNameText);  // the host's own entry shows it
      FlushKeys();
    }
    if (ButtonHit(Screens.JoinGomb, 100, 700)) Join();
    ChooseBox();
    if (!Type()) return FRAME_ENDS_PROGRAM;
  }
  if (Screens.Message.kell == 1 && ButtonHit(Screens.OkGombImage, 600, 400)) {
    Screens.Message.kell = 0;
    FlushKeys();  // what was typed while the box was shown is dropped
  }
  ipcim();
  name();
  msgki();
  EndMenuFrame();
  return FRAME_GOES_ON;
}

ScreenResult ConnectScreen() {
  // Escape is asked before every frame, the first included, but no more once the player
  // hosts or has joined.
  while (Screens.start == 0) {
    if (KeyHit(27) > 0) return SCREEN_ENDS_PROGRAM;
    if (ConnectFrame() == FRAME_ENDS_PROGRAM) return SCREEN_ENDS_PROGRAM;
  }
  return SCREEN_DONE;
}
