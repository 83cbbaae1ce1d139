// Boards: the grids, their pools of drawable cells, landing the falling piece, removing
// full rows, taking garbage rows, and the reset before every match.
#pragma once
#include <string>

#include "game_state.h"

// Index of the first pool slot that is not made or not in use; -1 when all are in use.
int SzabadKeres(const ElemPool& BePalya);
// Frees slots 0 to 161.
ElemPool& PalyaClear(ElemPool& BePalya);
// Rebuilds the pool from the grid: one slot per filled cell, placed `eltol` cells to the
// right of the screen's left edge; free slots are parked at (-100, -100). A cell that is
// no block letter counts as empty.
ElemPool& PalyaDraw(ElemPool& BePalya, int eltol, const PalyaGrid& BePalyaString);
// Writes the falling piece into the grid (and into Palya1 when eltolas is 0); cells
// above the top row are dropped. Sets NincsElem.
ElemPool& AddElemToPalya(ElemPool& BePalya, PalyaGrid& BePalyaString, int eltolas);
// Removes every full row of the own board; sends the penalty for two or more rows.
// 1 when a row went.
int sorvane(ElemPool& BePalya);
// Removes one row of the own board; the rows above move down.
void Sorvan(int BeSor);
// Pushes the own board up by Hanysor garbage rows with one gap and sends the board.
// A count outside 0 to 18 changes and sends nothing.
void szopatas(int Hanysor);
// The reset before every match: new sequence, empty boards, piece and pause state.
void init();

// The 162 cells of a grid, row by row from the top.
std::string PalyaText(const PalyaGrid& grid);
// The board message: the own player number, then the own board's cells.
std::string PalyaMessage();
