// The seven pieces: their shape texts, reading a rotation frame into a grid, making the
// drawable cells of a frame, the preview, and the piece sequence of a match.
#pragma once
#include <string>

#include "game_state.h"

// Four frames of 16 characters, each a 4 by 4 square stored column by column; "#" is an
// empty cell. Only "#" or not counts: a filled cell carries the piece's own letter.
extern const std::string Istring, JString, LString, OString, SString, TString, ZString;

// Fills the grid with frame BeFrame (1 to 4) of piece BeMit; any other letter leaves
// it as it is. Returns the grid.
ElemGrid& ElemTolt(ElemGrid& AktElem, const std::string& BeMit, int BeFrame);
// The cells of the grid's filled squares, column by column, four at most. BeForgat 0
// places a new piece: the frame's top-left corner goes to column 3, row -2.
ElemCells CreateElem(const ElemGrid& AktElem, const std::string& BeMit, int BeForgat);
// Reads frame 1 of every piece; AktElem ends holding frame 1 of the Z piece.
void ElemInit();
// Builds the preview of the piece after the falling one, from (0, 456).
void NextElemDraw();

// The block image of a cell letter (the seven pieces and "U"); null for any other.
TImagePtr BlockImage(const std::string& letter);
// The letter of piece k of the sequence (k from 1). The sequence wraps after its last
// letter, so every player goes on alike however long a match lasts.
std::string RaceLetter(int k);
// A new piece sequence of 1000 letters drawn after seeding from the clock.
std::string NewRaceString();
