#include "falling_piece.h"

#include <cstdio>

#include "board.h"
#include "clock.h"
#include "game_state.h"
#include "input.h"
#include "messages.h"
#include "pieces.h"
#include "text.h"

namespace {

bool PieceExists() {
  for (const auto& cell : Elem)
    if (!cell) return false;
  return true;
}

void Land() {
  AddElemToPalya(Palya1Elem, Palya1, 0);
  PalyaDraw(Palya1Elem, 0, Palya1);
  if (KellKuldeni == 1) SendToAll(PALYA_SEND, PalyaMessage());
}

void BuildFrame() {
  ElemTolt(AktElem, AktTip, ElemFrame);
  Elem = CreateElem(AktElem, AktTip, 1);
}

void Rotate() {
  const int OldFrame = ElemFrame;
  // The old frame comes back as it was drawn, so that a rotation whose last step fails
  // leaves the piece where it is shown, not at the screen's corner.
  const ElemCells OldElem = Elem;
  ElemFrame = ElemFrame % 4 + 1;
  BuildFrame();
  ElemMove(MOVE_TURN);
  if (utkozes() == 1) {
    ElemFrame = OldFrame;
    ElemTolt(AktElem, AktTip, ElemFrame);
    Elem = OldElem;
  }
  ElemMove(MOVE_TURN);
}

void Pause() {
  if (PauseNyom == 0) {
    PauseNyom = TextToInt(PlayerNumber);
    SendToAll(PAUSE_SEND, PlayerNumber);
    PlayerPause = PlayerNumber;
  } else if (PlayerNumber == PlayerPause || PlayerNumber == "1") {
    // Only the pausing player or the host resumes.
    SendToAll(PAUSE_SEND, "0");
    PauseNyom = 0;
  }
}

// Screen positions of the piece's cells where it stands now.
void PlaceCells() {
  for (auto& cell : Elem) {
    if (!cell) continue;
    cell->x = (cell->EltolX + ElemX) * CELL_PX;
    cell->y = (cell->EltolY + ElemY) * CELL_PX;
  }
}

void SideMove(int step, int irany, int& KeyAvail) {
  ElemX += step;
  KeyAvail = 0;
  ElemMove(irany);
  ResetKeyTimer();
}

}  // namespace

void NextElem() {
  if (VegeJel != 0) return;
  AktTip = RaceLetter(AktRaceDarab);
  ElemTolt(AktElem, AktTip, 1);
  Elem = CreateElem(AktElem, AktTip, 0);
  // Drawn where it stands even when its placing move fails on filled cells: that piece
  // tops out at its first step down and stays on screen at its starting place.
  PlaceCells();
  ElemMove(MOVE_TURN);
  // After the placing move: the first message of a piece carries the frame before it.
  ElemFrame = 1;
  NextElemDraw();
}

void BillNyom() {
  // No piece after a top-out.
  if (VegeJel != 0) return;
  if (AktTip.empty()) {
    // No piece yet: presses made before the match (in the lobby) are spent here, not
    // left to move, turn or pause the first piece a frame later.
    for (int key : {KEY_RIGHT, KEY_LEFT, KEY_P, KEY_UP}) KeyHit(key);
    return;
  }
  rx = ElemX;
  ry = ElemY;
  int KeyAvail = TimerTicks(keytimer) > 0 ? 1 : 0;
  if (KeyHit(KEY_RIGHT)) SideMove(1, MOVE_RIGHT, KeyAvail);
  if (KeyHit(KEY_LEFT)) SideMove(-1, MOVE_LEFT, KeyAvail);
  if (KeyDown(KEY_RIGHT) && KeyAvail == 1) SideMove(1, MOVE_RIGHT, KeyAvail);
  if (KeyDown(KEY_LEFT) && KeyAvail == 1) SideMove(-1, MOVE_LEFT, KeyAvail);
  if (KeyDown(KEY_DOWN) && KeyAvail == 1) {
    ElemY += 1;
    KeyAvail = 0;
    ElemMove(MOVE_DOWN);
    ResetKeyTimer();
  }
  if (KeyHit(KEY_P)) Pause();
  if (KeyHit(KEY_UP)) Rotate();
}

void StartDrop() {
  if (PauseNyom != 0 || VegeJel != 0) return;
  rx = ElemX;
  ry = ElemY;
  if (TimerTicks(timer) >= 1) {
    ElemY += 1;
    ElemMove(MOVE_DOWN);
    // Re-made after each step, so ticks piled up meanwhile give one step, never more.
    StopTimer(timer);
    timer = CreateTimer(2);
  }
}

void ResetKeyTimer() {
  StopTimer(keytimer);
  keytimer = CreateTimer(11);
}

int ElemMove(int BeIrany) {
  if (!PieceExists()) return 0;
  bool pushed = false;
  for (const auto& cell : Elem) {
    if (cell->EltolX + ElemX > PALYA_W - 1) {
      ElemX -= 1;
      pushed = true;
    }
    if (cell->EltolX + ElemX < 0) {
      ElemX += 1;
      pushed = true;
    }
    if (cell->EltolY + ElemY > PALYA_H - 1) {
      ElemY -= 1;
      pushed = true;
      // A rotation off the floor lands only on free cells; otherwise it is refused
      // like any blocked rotation, and no landed cell is overwritten.
      if (BeIrany == MOVE_TURN && utkozes() == 1) {
        ElemX = rx;
        ElemY = ry;
        return 0;
      }
      Land();
    }
  }
  if (pushed) return 0;
  if (utkozes() == 1) {
    // Only a piece's first step down starts above row 0: it could not enter the board.
    if (BeIrany == MOVE_DOWN && ElemY < 0) VegeJel = 1;
    ElemX = rx;
    ElemY = ry;
    if (BeIrany == MOVE_DOWN) Land();
    return 0;
  }
  PlaceCells();
  SendToAll(ELEM_SEND, ElemMessage());
  if (sorvane(Palya1Elem) == 1 && KellKuldeni == 1) SendToAll(PALYA_SEND, PalyaMessage());
  return 0;
}

int utkozes() {
  for (int c = 3; c >= 0; --c) {
    for (int r = 0; r < 4; ++r) {
      const int X = ElemX + c;
      const int Y = ElemY + r;
      if (Y < 0 || CellIs(AktElem[c][r], '#')) continue;
      // The walls and the floor block like filled cells: a turned frame kept because it
      // fitted only beside the wall would be pushed onto landed cells untested.
      if (X < 0 || X >= PALYA_W || Y >= PALYA_H || !CellIs(Palya1[X][Y], ' ')) return 1;
    }
  }
  return 0;
}

std::string ElemMessage() {
  if (!PieceExists()) return std::string();
  // Sent at every step of the piece: written into one text, with no text made per field.
  std::string msg;
  msg.reserve(64);
  msg.append(PlayerNumber).append(ELEM_SEP).append(Elem[0]->ElementType).append(ELEM_SEP);
  msg.append(std::to_string(ElemFrame));
  for (const auto& cell : Elem) {
    msg.append(ELEM_SEP).append(std::to_string(cell->EltolX + ElemX));
    msg.append(ELEM_SEP).append(std::to_string(cell->EltolY + ElemY));
  }
  return msg;
}

void Vegevan() {
  NincsElem = 1;
  ElemX = 0;
  ElemY = 0;
}

int eshete() {
  for (int r = 0; r < PALYA_H; ++r) {
    std::string line;
    for (int c = 0; c < PALYA_W; ++c) line += CellIs(Palya1[c][r], ' ') ? "#" : Palya1[c][r];
    std::printf("%s\n", line.c_str());
  }
  int result = 1;
  for (const auto& cell : Elem) {
    if (!cell) continue;
    const int X = cell->EltolX + ElemX;
    const int Y = cell->EltolY + ElemY + 1;
    if (X < 0 || X >= PALYA_W || Y < 0) continue;
    if (Y >= PALYA_H || !CellIs(Palya1[X][Y], ' ')) result = 0;
  }
  return result;
}
