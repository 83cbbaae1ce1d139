// The match: its start, one frame, the frames until Escape, and the end of a match that
// books the result and hands back to the lobby.
#pragma once
#include <functional>

#include "menus.h"

// Counts the players, puts the own entry in the match and announces it, assigns the
// board slots.
void MatchStart();
// One frame of the match, shown with Flip. Escape is not read here but before each frame.
void MatchFrame();
// Frames until Escape is pressed; a press waiting before the first frame ends the match
// before it draws anything.
void Match();
// Books the win or loss, announces it, resets for the next match and is "Ready" again.
// SCREEN_ENDS_PROGRAM when a further Escape press came meanwhile, else SCREEN_DONE.
ScreenResult EndOfMatch();

// Drives the own falling piece for a frame: keys, the next piece when one is due, gravity.
// Nothing once the own board topped out or won.
void OwnPiece();

// Test seam: a function run after every match frame is shown, before Escape is asked for
// the next; an empty function removes it.
void SetMatchFrameHook(std::function<void()> hook);
