/*
 * Runs the main menu and the options screen as single frames that clear the screen, test the
 * buttons, draw them and finish in EndMenuFrame. Fomenu and Options repeat their frame until its
 * result ends the loop. Each button is tested and drawn at the same coordinates, so the two must
 * be changed together.
 */
#include "menus.h"

#include <utility>

#include "graphics.h"
#include "input.h"
#include "screen_state.h"

int ButtonHit(const TImagePtr& button, int bx, int by) {
  // A click elsewhere must stay for later tests of the frame (the connection screen's
  // boxes read what no button took).
  if (ImagesCollide(Screens.EgerHegyImage, MouseX(), MouseY(), 0, button, bx, by, 0) == 0) return 0;
  return MouseHit(1) > 0 ? 1 : 0;
}

void EndMenuFrame() {
  const int x = MouseX(), y = MouseY();
  DrawImage(Screens.EgerImage, static_cast<float>(x), static_cast<float>(y), 0);
  DrawImage(Screens.EgerHegyImage, static_cast<float>(x), static_cast<float>(y), 0);
  // ButtonHit leaves a click that hit no button in the count; without this flush it would fire in
  // a later frame, once the cursor reached a button.
  FlushMouse();
  Flip(-1);
  if (Screens.MenuFrameHook) Screens.MenuFrameHook();
}

void SetMenuFrameHook(std::function<void()> hook) { Screens.MenuFrameHook = std::move(hook); }

FrameResult FomenuFrame() {
  Cls();
  // Kept instead of returned at once, so that the frame is still drawn and shown before
  // FRAME_LAST.
  const bool started = ButtonHit(Screens.MStartGameImage, 150, 100) != 0;
  if (ButtonHit(Screens.MExitImage, 350, 400)) return FRAME_ENDS_PROGRAM;
  if (ButtonHit(Screens.MOptionsImage, 250, 250)) {
    Options();
    FlushMouse();
  }
  DrawImage(Screens.MStartGameImage, 150, 100, 0);
  DrawImage(Screens.MOptionsImage, 250, 250, 0);
  DrawImage(Screens.MExitImage, 350, 400, 0);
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
  if (ButtonHit(Screens.MSuckerImage, 250, 100)) {
    Screens.SuckerMode = 1;
    Screens.BuyerMode = 0;
    return FRAME_LAST;
  }
  if (ButtonHit(Screens.MBuyerImage, 300, 250)) {
    Screens.SuckerMode = 0;
    Screens.BuyerMode = 1;
    return FRAME_LAST;
  }
  // Leaves both modes as they were, whereas the two buttons above set one and clear the other.
  if (ButtonHit(Screens.MExitImage, 350, 400)) return FRAME_LAST;
  DrawImage(Screens.MSuckerImage, 250, 100, 0);
  DrawImage(Screens.MBuyerImage, 300, 250, 0);
  DrawImage(Screens.MExitImage, 350, 400, 0);
  EndMenuFrame();
  return FRAME_GOES_ON;
}

int Options() {
  while (OptionsFrame() == FRAME_GOES_ON) {
  }
  return 0;
}
