// The mouse-driven screens' shared steps (the button test and the end of a frame), the
// main menu and the options screen.
#pragma once
#include <functional>

#include "image.h"

// What one frame of a screen tells its loop.
enum FrameResult {
  FRAME_GOES_ON,       // the screen goes on
  FRAME_LAST,          // the screen is over (its frame was shown, or it returns at once)
  FRAME_ENDS_PROGRAM,  // the program ends at once
};
// What a screen tells the main block.
enum ScreenResult { SCREEN_DONE, SCREEN_ENDS_PROGRAM };

// 1 when the button image at (bx, by) is clicked: the cursor tip at the mouse overlaps
// an opaque pixel of it and a left click came since the last query. The click count is
// asked, and so used up, only on overlap.
int ButtonHit(const TImagePtr& button, int bx, int by);

// Ends a frame of a menu, the connection screen or the lobby: cursor and tip at the mouse,
// clicks dropped, the frame shown in step with the display.
void EndMenuFrame();
// Test seam: a function run after every frame that EndMenuFrame shows, before the next
// frame reads input; an empty function removes it.
void SetMenuFrameHook(std::function<void()> hook);

// One frame of the main menu. FRAME_LAST after Start Game (the frame is still shown),
// FRAME_ENDS_PROGRAM on Exit. Options runs the options screen from inside the frame.
FrameResult FomenuFrame();
// The main menu until Start Game (SCREEN_DONE) or Exit (SCREEN_ENDS_PROGRAM).
ScreenResult Fomenu();

// One frame of the options screen: FRAME_LAST as soon as Sucker, Buyer or Exit is clicked
// (the rest of the frame is not drawn).
FrameResult OptionsFrame();
// The options screen until one of its buttons is clicked; sets SuckerMode and BuyerMode.
// Returns 0.
int Options();
