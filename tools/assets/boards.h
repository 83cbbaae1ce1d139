// What the match draws around and over the boards: frames and result marks.
#pragma once
#include "canvas.h"
#include "text.h"

// Board cells are squares of this many pixels; a board is 9 by 18 of them and each board
// slot is 240 pixels wide.
constexpr int kCell = 24;
constexpr int kBoardColumns = 9, kBoardRows = 18, kSlotWidth = 240;

// The frame of one board slot, drawn at the slot's top-left before the cells: a dark well
// under the 9 by 18 cells with a faint grid, a pillar in the gap to the next slot and a
// floor below.
Canvas BoardFrame();
// The frame of the next-piece preview, drawn at (slot x, 456) before the preview cells: a
// well of 4 by 3 cells in the board's style, with a "NEXT" label to its right.
Canvas PreviewFrame(const Font& bold);
// The mark laid over the board of a player who won (`won`) or lost, at (slot x, 100).
Canvas ResultMark(const Font& bold, bool won);
