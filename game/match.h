// The match: its start, one frame, the frames until Escape, and the end of a match that
// books the result and hands back to the lobby.
#pragma once
#include <functional>
#include <string>

#include "menus.h"

// Entries 1 to 4 in "Ready" at the match start: the players of the match.
extern int PlayerNumbers;
// Recounted every frame: players of the match in "Lost", and those not lost.
extern int LostPlayer;
extern int InGameMembers;
// Entries in "In game" or "Winner" on the own team; 0 in frames without a win test.
extern int TeamMembers;
// The payload of the last piece, penalty or board message taken.
extern std::string uzi;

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

// Test seam: a function run after every match frame is shown, before Escape is asked for
// the next; an empty function removes it.
void SetMatchFrameHook(std::function<void()> hook);

// Puts the match's counters and uzi back to their values before any match.
void ResetMatchState();
