// The other players' boards: which player each screen slot shows, their boards and
// falling pieces as they send them, and the frames and names of all four slots.
#pragma once
#include <string>

#include "game_state.h"

// Assigns the slots at a match start: the own player in slot 1, the others ascending.
// An own number other than "1" to "4" leaves the table as it is.
void playerossze();
// Stores a board message (code 20) from `from` into the slot that shows that player and
// rebuilds the three remote pools. A text that is not the sender's number followed by
// 162 board cells is dropped whole.
void remotepalya(const std::string& text, int from);
// Stores a piece message (code 21) from `from` into that player's slot. A message that
// is not eleven fields of the sender's number, a piece letter, a frame 1 to 4 and four
// cells within columns 0 to 8 and rows -2 to 17 is dropped.
void RemoteElemDraw(const std::string& text, int from);
// Draws the four board frames, preview frames and names.
void PalyaKi();

// The grid, pool, piece grid and piece cells shown in remote slot 2, 3 or 4.
PalyaGrid& RemotePalya(int slot);
ElemPool& RemotePool(int slot);
ElemGrid& RemotePieceGrid(int slot);
ElemCells& RemotePieceCells(int slot);
