// The game's module-level state, under the names the whole game uses, in one place so
// that a test can set it up and reset it.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "clock.h"
#include "image.h"

// Board and frame sizes, in cells; a cell is 24 by 24 pixels on screen.
constexpr int PALYA_W = 9;
constexpr int PALYA_H = 18;
constexpr int CELL_PX = 24;
// A pool has 163 slots, of which 0 to 161 are ever made (one per board cell).
constexpr int POOL_SLOTS = 163;
constexpr int POOL_MADE = PALYA_W * PALYA_H;

// One drawable cell: a block of a piece, of a board, of the preview or of a remote piece.
struct t_elements {
  int x = 0;
  int y = 0;
  int EltolY = 0;  // row within the piece's 4 by 4 frame
  int EltolX = 0;  // column within the frame
  std::string ElementType;
  TImagePtr ElementImage;
  int Foglalt = 0;  // 1 while a pool slot holds a board cell
  int Used = 0;
};

// Grids of one-character texts indexed [column][row], row 0 at the top.
using ElemGrid = std::array<std::array<std::string, 4>, 4>;
using PalyaGrid = std::array<std::array<std::string, PALYA_H>, PALYA_W>;
// True when a grid's cell holds exactly the one character c; asked for every cell of a
// board many times a frame, so no text is made or compared.
inline bool CellIs(const std::string& cell, char c) { return cell.size() == 1 && cell[0] == c; }
// Cell arrays: an empty optional is a slot that holds no cell ("not made").
using ElemCells = std::array<std::optional<t_elements>, 4>;
using ElemPool = std::array<std::optional<t_elements>, POOL_SLOTS>;

// One roster entry.
struct lan {
  std::string Id;
  std::string Name;
  std::string State;
  int Team = 0;
  int WinNumber = 0;
  int LostNumber = 0;
  int GameMode = 0;
};

// One board slot on screen: which player it shows.
struct PalyaToPlayerType {
  std::string Id;
  std::string Name;
  int Palya = 0;
};

// Pieces and the sequence.
extern ElemGrid AktElem, Next1Elem;
extern ElemGrid IElem, JElem, LElem, OElem, SElem, TElem, ZElem;
extern ElemCells Elem, Next1Elements;
extern std::string RaceString;
extern int AktRaceDarab;
extern std::string AktTip;

// Boards and their pools: slot 1 is the own board, 2 to 4 the other players'.
extern PalyaGrid Palya1, RPalya2, RPalya3, RPalya4;
extern ElemPool Palya1Elem, Palya2Elem, Palya3Elem, Palya4Elem;
extern int NincsElem;
extern int KellKuldeni;
extern int OsszSzopas;

// The falling piece.
extern int ElemX, ElemY, ElemFrame;
extern int rx, ry;
extern int VegeJel;
extern int PauseNyom;
extern std::string PlayerPause;
extern TTimerPtr timer;     // gravity, 2 Hz
extern TTimerPtr keytimer;  // key repeat, 11 Hz

// Players: the own number ("1" to "4", "" until known), the roster, the board slots.
extern std::string PlayerNumber;
extern std::array<lan, 5> LanType;
extern std::array<PalyaToPlayerType, 5> PalyaToPlayer;

// The other players' falling pieces, by board slot.
extern ElemGrid RemoteElem2, RemoteElem3, RemoteElem4;
extern ElemCells RemoteElements2, RemoteElements3, RemoteElements4;

// Images that the rules and their drawers use (loaded at start-up; null draws nothing).
extern TImagePtr IImage, JImage, LImage, OImage, SImage, TBlockImage, ZImage, UImage;
extern TImagePtr Palya1Image, PrevImage;
extern std::array<TImagePtr, 256> FontImage;

// Calls f on every variable above, one after the other: the one list that resetting, and
// a test that keeps and puts back the whole state, go by.
template <class F>
void ForEachGameStateVariable(F&& f) {
  for (ElemGrid* g : {&AktElem, &Next1Elem, &IElem, &JElem, &LElem, &OElem, &SElem, &TElem, &ZElem,
                      &RemoteElem2, &RemoteElem3, &RemoteElem4})
    f(*g);
  for (ElemCells* c : {&Elem, &Next1Elements, &RemoteElements2, &RemoteElements3, &RemoteElements4}) f(*c);
  f(RaceString);
  f(AktRaceDarab);
  f(AktTip);

  for (PalyaGrid* g : {&Palya1, &RPalya2, &RPalya3, &RPalya4}) f(*g);
  for (ElemPool* p : {&Palya1Elem, &Palya2Elem, &Palya3Elem, &Palya4Elem}) f(*p);
  for (int* n : {&NincsElem, &KellKuldeni, &OsszSzopas, &ElemX, &ElemY, &ElemFrame, &rx, &ry, &VegeJel,
                 &PauseNyom})
    f(*n);
  f(PlayerPause);
  f(timer);
  f(keytimer);

  f(PlayerNumber);
  f(LanType);
  f(PalyaToPlayer);

  for (TImagePtr* img : {&IImage, &JImage, &LImage, &OImage, &SImage, &TBlockImage, &ZImage, &UImage,
                         &Palya1Image, &PrevImage})
    f(*img);
  f(FontImage);
}

// Puts every variable above, and the screens' state (screen_state.h), back to its value
// at start-up, before any screen ran: grids of "", no cells, no images, fresh timers on
// the current clock.
void ResetGameState();

// Fresh gravity and key-repeat timers on the current clock.
void ResetTimers();

// The own player number as an index of the roster: 1 to 4, or 0 while it is unknown.
int OwnNumber();
// True for a player number that indexes the roster as a player (1 to 4).
inline bool IsPlayerId(int id) { return id >= 1 && id <= 4; }
