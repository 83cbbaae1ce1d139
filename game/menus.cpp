#include "menus.h"

#include <utility>

#include "graphics.h"
#include "input.h"
#include "screen_state.h"

int ButtonHit(const TImagePtr& button, int bx, int by) {
  // A click elsewhere must stay for later tests of the frame (the connection screen's
  // boxes read what no button took).
  if (ImagesCollide(Screen.EgerHegyImage, MouseX(), MouseY(), 0, button, bx, by, 0) == 0) return 0;
  return MouseHit(1) > 0 ? 1 : 0;
}

void EndMenuFrame() {
  const int x = MouseX(), y = MouseY();
  DrawImage(Screen.EgerImage, static_cast<float>(x), static_cast<float>(y), 0);
  DrawImage(Screen.EgerHegyImage, static_cast<float>(x), static_cast<float>(y), 0);
  FlushMouse();
  Flip(-1);
  if (Screen.MenuFrameHook) Screen.MenuFrameHook();
}

void SetMenuFrameHook(std::function<void()> hook) { Screen.MenuFrameHook = std::move(hook); }

FrameResult FomenuFrame() {
  Cls();
  const bool started = ButtonHit(Screen.MStartGameImage, 150, 100) != 0;
  if (ButtonHit(Screen.MExitImage, 350, 400)) return FRAME_ENDS_PROGRAM;
  if (ButtonHit(Screen.MOptionsImage, 250, 250)) {
    Options();
    FlushMouse();
  }
  DrawImage(Screen.MStartGameImage, 150, 100, 0);
  DrawImage(Screen.MOptionsImage, 250, 250, 0);
  DrawImage(Screen.MExitImage, 350, 400, 0);
  EndMenuFrame();
  return started ? FRAME_LAST : FRAME_GOES_ON;
}

ScreenResult Fomenu() {
  for (;;) {
    switch (FomenuFrame()) {
      case FRAME_GOES_ON: break;
      case FRAME_LAST: return SCREEN_DONE;
      case FRAME_ENDS_PROGRAM: return SCREEN_ENDS_PROGRAM;
    }
  }
}

FrameResult OptionsFrame() {
  Cls();
  if (ButtonHit(Screen.MSuckerImage, 250, 100)) {
    Screen.SuckerMode = 1;
    Screen.BuyerMode = 0;
    return FRAME_LAST;
  }
  if (ButtonHit(Screen.MBuyerImage, 300, 250)) {
    Screen.SuckerMode = 0;
    Screen.BuyerMode = 1;
    return FRAME_LAST;
  }
  if (ButtonHit(Screen.MExitImage, 350, 400)) return FRAME_LAST;
  DrawImage(Screen.MSuckerImage, 250, 100, 0);
  DrawImage(Screen.MBuyerImage, 300, 250, 0);
  DrawImage(Screen.MExitImage, 350, 400, 0);
  EndMenuFrame();
  return FRAME_GOES_ON;
}

int Options() {
  while (OptionsFrame() == FRAME_GOES_ON) {
  }
  return 0;
}
