// The falling piece on the own board: placing, the move check every move goes through,
// gravity, the keys with their repeat, rotation and pause.
#pragma once
#include <string>

// Move directions of ElemMove.
constexpr int MOVE_RIGHT = 1;
constexpr int MOVE_LEFT = 2;
constexpr int MOVE_DOWN = 3;
constexpr int MOVE_TURN = 4;  // a rotation or the placing of a new piece

// Makes piece AktRaceDarab of the sequence the falling piece at the top and builds the
// preview. A topped-out board takes no further piece.
void NextElem();
// Reads the keys once per frame: moves, soft drop, pause, rotation.
void BillNyom();
// Gravity once per frame: one row down after the 2 Hz timer ticked.
void StartDrop();
void ResetKeyTimer();
// Checks and completes a move already made on ElemX, ElemY or the frame: pushes back
// inside the walls, lands on the floor or on a failed step down, falls back to rx, ry on
// a collision, and after a success places the cells, sends the piece and removes full
// rows. Returns 0.
int ElemMove(int BeIrany);
// 1 when a filled square of AktElem at ElemX, ElemY lies on a filled cell of the own
// board, beside it or below the floor; squares above the top row never collide.
int utkozes();

// The piece message of the falling piece: number, letter, frame, then its four cells.
std::string ElemMessage();

// Routines that no screen calls: drop the piece, and print the board with a look below.
void Vegevan();
int eshete();
