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
  for (const auto& cell : Game.Elem)
    if (!cell) return false;
  return true;
}

void Land() {
  AddElemToPalya(Game.Palya1Elem, Game.Palya1, 0);
  PalyaDraw(Game.Palya1Elem, 0, Game.Palya1);
  if (Game.KellKuldeni == 1) SendToAll(PALYA_SEND, PalyaMessage());
}

void BuildFrame() {
  ElemTolt(Game.AktElem, Game.AktTip, Game.ElemFrame);
  Game.Elem = CreateElem(Game.AktElem, Game.AktTip, 1);
}

void Rotate() {
  const int OldFrame = Game.ElemFrame;
  // The old frame comes back as it was drawn, so that a rotation whose last step fails
  // leaves the piece where it is shown, not at the screen's corner.
  const ElemCells OldElem = Game.Elem;
  Game.ElemFrame = Game.ElemFrame % 4 + 1;
  BuildFrame();
  ElemMove(MOVE_TURN);
  if (utkozes() == 1) {
    Game.ElemFrame = OldFrame;
    ElemTolt(Game.AktElem, Game.AktTip, Game.ElemFrame);
    Game.Elem = OldElem;
  }
  ElemMove(MOVE_TURN);
}

void Pause() {
  if (Game.PauseNyom == 0) {
    Game.PauseNyom = TextToInt(Game.PlayerNumber);
    SendToAll(PAUSE_SEND, Game.PlayerNumber);
    Game.PlayerPause = Game.PlayerNumber;
  } else if (Game.PlayerNumber == Game.PlayerPause || Game.PlayerNumber == "1") {
    // Only the pausing player or the host resumes.
    SendToAll(PAUSE_SEND, "0");
    Game.PauseNyom = 0;
  }
}

// Screen positions of the piece's cells where it stands now.
void PlaceCells() {
  for (auto& cell : Game.Elem) {
    if (!cell) continue;
    cell->x = (cell->EltolX + Game.ElemX) * CELL_PX;
    cell->y = (cell->EltolY + Game.ElemY) * CELL_PX;
  }
}

void SideMove(int step, int irany, int& KeyAvail) {
  Game.ElemX += step;
  KeyAvail = 0;
  ElemMove(irany);
  ResetKeyTimer();
}

}  // namespace

void NextElem() {
  if (Game.VegeJel != 0) return;
  Game.AktTip = RaceLetter(Game.AktRaceDarab);
  ElemTolt(Game.AktElem, Game.AktTip, 1);
  Game.Elem = CreateElem(Game.AktElem, Game.AktTip, 0);
  // Drawn where it stands even when its placing move fails on filled cells: that piece
  // tops out at its first step down and stays on screen at its starting place.
  PlaceCells();
  ElemMove(MOVE_TURN);
  // After the placing move: the first message of a piece carries the frame before it.
  Game.ElemFrame = 1;
  NextElemDraw();
}

void BillNyom() {
  // No piece after a top-out.
  if (Game.VegeJel != 0) return;
  if (Game.AktTip.empty()) {
    // No piece yet: presses made before the match (in the lobby) are spent here, not
    // left to move, turn or pause the first piece a frame later.
    for (int key : {KEY_RIGHT, KEY_LEFT, KEY_P, KEY_UP}) KeyHit(key);
    return;
  }
  Game.rx = Game.ElemX;
  Game.ry = Game.ElemY;
  int KeyAvail = TimerTicks(Game.keytimer) > 0 ? 1 : 0;
  if (KeyHit(KEY_RIGHT)) SideMove(1, MOVE_RIGHT, KeyAvail);
  if (KeyHit(KEY_LEFT)) SideMove(-1, MOVE_LEFT, KeyAvail);
  if (KeyDown(KEY_RIGHT) && KeyAvail == 1) SideMove(1, MOVE_RIGHT, KeyAvail);
  if (KeyDown(KEY_LEFT) && KeyAvail == 1) SideMove(-1, MOVE_LEFT, KeyAvail);
  if (KeyDown(KEY_DOWN) && KeyAvail == 1) {
    Game.ElemY += 1;
    KeyAvail = 0;
    ElemMove(MOVE_DOWN);
    ResetKeyTimer();
  }
  if (KeyHit(KEY_P)) Pause();
  if (KeyHit(KEY_UP)) Rotate();
}

void StartDrop() {
  if (Game.PauseNyom != 0 || Game.VegeJel != 0) return;
  Game.rx = Game.ElemX;
  Game.ry = Game.ElemY;
  if (TimerTicks(Game.timer) >= 1) {
    Game.ElemY += 1;
    ElemMove(MOVE_DOWN);
    // Re-made after each step, so ticks piled up meanwhile give one step, never more.
    StopTimer(Game.timer);
    Game.timer = CreateTimer(GRAVITY_HZ);
  }
}

void ResetKeyTimer() {
  StopTimer(Game.keytimer);
  Game.keytimer = CreateTimer(KEY_REPEAT_HZ);
}

int ElemMove(int BeIrany) {
  if (!PieceExists()) return 0;
  bool pushed = false;
  for (const auto& cell : Game.Elem) {
    if (cell->EltolX + Game.ElemX > PALYA_W - 1) {
      Game.ElemX -= 1;
      pushed = true;
    }
    if (cell->EltolX + Game.ElemX < 0) {
      Game.ElemX += 1;
      pushed = true;
    }
    if (cell->EltolY + Game.ElemY > PALYA_H - 1) {
      Game.ElemY -= 1;
      pushed = true;
      // A rotation off the floor lands only on free cells; otherwise it is refused
      // like any blocked rotation, and no landed cell is overwritten.
      if (BeIrany == MOVE_TURN && utkozes() == 1) {
        Game.ElemX = Game.rx;
        Game.ElemY = Game.ry;
        return 0;
      }
      Land();
    }
  }
  if (pushed) return 0;
  if (utkozes() == 1) {
    // Only a piece's first step down starts above row 0: it could not enter the board.
    if (BeIrany == MOVE_DOWN && Game.ElemY < 0) Game.VegeJel = 1;
    Game.ElemX = Game.rx;
    Game.ElemY = Game.ry;
    if (BeIrany == MOVE_DOWN) Land();
    return 0;
  }
  PlaceCells();
  SendToAll(ELEM_SEND, ElemMessage());
  if (sorvane(Game.Palya1Elem) == 1 && Game.KellKuldeni == 1) SendToAll(PALYA_SEND, PalyaMessage());
  return 0;
}

int utkozes() {
  for (int c = 3; c >= 0; --c) {
    for (int r = 0; r < 4; ++r) {
      const int X = Game.ElemX + c;
      const int Y = Game.ElemY + r;
      if (Y < 0 || CellIs(Game.AktElem[c][r], '#')) continue;
      // The walls and the floor block like filled cells: a turned frame kept because it
      // fitted only beside the wall would be pushed onto landed cells untested.
      if (X < 0 || X >= PALYA_W || Y >= PALYA_H || !CellIs(Game.Palya1[X][Y], ' ')) return 1;
    }
  }
  return 0;
}

std::string ElemMessage() {
  if (!PieceExists()) return std::string();
  // Sent at every step of the piece: written into one text, with no text made per field.
  std::string msg;
  msg.reserve(64);
  msg.append(Game.PlayerNumber).append(ELEM_SEP).append(Game.Elem[0]->ElementType).append(ELEM_SEP);
  msg.append(std::to_string(Game.ElemFrame));
  for (const auto& cell : Game.Elem) {
    msg.append(ELEM_SEP).append(std::to_string(cell->EltolX + Game.ElemX));
    msg.append(ELEM_SEP).append(std::to_string(cell->EltolY + Game.ElemY));
  }
  return msg;
}

void Vegevan() {
  Game.NincsElem = 1;
  Game.ElemX = 0;
  Game.ElemY = 0;
}

int eshete() {
  for (int r = 0; r < PALYA_H; ++r) {
    std::string line;
    for (int c = 0; c < PALYA_W; ++c) line += CellIs(Game.Palya1[c][r], ' ') ? "#" : Game.Palya1[c][r];
    std::printf("%s\n", line.c_str());
  }
  int result = 1;
  for (const auto& cell : Game.Elem) {
    if (!cell) continue;
    const int X = cell->EltolX + Game.ElemX;
    const int Y = cell->EltolY + Game.ElemY + 1;
    if (X < 0 || X >= PALYA_W || Y < 0) continue;
    if (Y >= PALYA_H || !CellIs(Game.Palya1[X][Y], ' ')) result = 0;
  }
  return result;
}
