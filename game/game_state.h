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

// Ticks a second of the falling piece's timers: gravity and key repeat.
constexpr float GRAVITY_HZ = 2;
constexpr float KEY_REPEAT_HZ = 11;

// The game's state: every module-level variable of the rules, the boards, the players, the
// lobby and the match, each written once here with its value at start-up (grids of "", no
// cells, no images, fresh timers on the clock in force). A fresh GameState is the game
// before any screen ran, and a copy of one holds the whole state; the timers in it are
// shared, as images are.
struct GameState {
  // Pieces and the sequence.
  ElemGrid AktElem, Next1Elem;
  ElemGrid IElem, JElem, LElem, OElem, SElem, TElem, ZElem;
  ElemCells Elem, Next1Elements;
  std::string RaceString;
  int AktRaceDarab = 0;
  std::string AktTip;

  // Boards and their pools: slot 1 is the own board, 2 to 4 the other players'.
  PalyaGrid Palya1, RPalya2, RPalya3, RPalya4;
  ElemPool Palya1Elem, Palya2Elem, Palya3Elem, Palya4Elem;
  int NincsElem = 0;
  int KellKuldeni = 0;
  int OsszSzopas = 0;

  // The falling piece.
  int ElemX = 0, ElemY = 0, ElemFrame = 0;
  int rx = 0, ry = 0;
  int VegeJel = 0;
  int PauseNyom = 0;
  std::string PlayerPause;
  TTimerPtr timer = CreateTimer(GRAVITY_HZ);
  TTimerPtr keytimer = CreateTimer(KEY_REPEAT_HZ);

  // Players: the own number ("1" to "4", "" until known), the roster, the board slots.
  std::string PlayerNumber;
  std::array<lan, 5> LanType;
  std::array<PalyaToPlayerType, 5> PalyaToPlayer;

  // The other players' falling pieces, by board slot.
  ElemGrid RemoteElem2, RemoteElem3, RemoteElem4;
  ElemCells RemoteElements2, RemoteElements3, RemoteElements4;

  // The lobby: 1 once the match was started (the host's Start, or its code 5 taken), 0 at
  // the start of every lobby turn; the host's own address as dotted text, "" on a joiner.
  int HostStarted = 0;
  std::string HVK_HostIP;

  // The match: entries 1 to 4 in "Ready" at its start, the players of the match; recounted
  // every frame, players of the match in "Lost", and those not lost; entries in "In game"
  // or "Winner" on the own team (0 in frames without a win test); the payload of the last
  // piece, penalty or board message taken.
  int PlayerNumbers = 0;
  int LostPlayer = 0;
  int InGameMembers = 0;
  int TeamMembers = 0;
  std::string uzi;

  // Images that the rules and their drawers use (loaded at start-up; null draws nothing).
  TImagePtr IImage, JImage, LImage, OImage, SImage, TBlockImage, ZImage, UImage;
  TImagePtr Palya1Image, PrevImage;
  std::array<TImagePtr, 256> FontImage;
};

// The game's state in use.
extern GameState Game;

// Puts the game's state and the screens' (screen_state.h) back to their values at start-up,
// before any screen ran.
void ResetGameState();

// Fresh gravity and key-repeat timers on the current clock.
void ResetTimers();

// The own player number as an index of the roster: 1 to 4, or 0 while it is unknown.
int OwnNumber();
// True for a player number that indexes the roster as a player (1 to 4).
inline bool IsPlayerId(int id) { return id >= 1 && id <= 4; }
