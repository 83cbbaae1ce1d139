#include "game_state.h"

#include <type_traits>

#include "screen_state.h"
#include "text.h"

ElemGrid AktElem, Next1Elem;
ElemGrid IElem, JElem, LElem, OElem, SElem, TElem, ZElem;
ElemCells Elem, Next1Elements;
std::string RaceString;
int AktRaceDarab = 0;
std::string AktTip;

PalyaGrid Palya1, RPalya2, RPalya3, RPalya4;
ElemPool Palya1Elem, Palya2Elem, Palya3Elem, Palya4Elem;
int NincsElem = 0;
int KellKuldeni = 0;
int OsszSzopas = 0;

int ElemX = 0, ElemY = 0, ElemFrame = 0;
int rx = 0, ry = 0;
int VegeJel = 0;
int PauseNyom = 0;
std::string PlayerPause;
TTimerPtr timer;
TTimerPtr keytimer;

std::string PlayerNumber;
std::array<lan, 5> LanType;
std::array<PalyaToPlayerType, 5> PalyaToPlayer;

ElemGrid RemoteElem2, RemoteElem3, RemoteElem4;
ElemCells RemoteElements2, RemoteElements3, RemoteElements4;

TImagePtr IImage, JImage, LImage, OImage, SImage, TBlockImage, ZImage, UImage;
TImagePtr Palya1Image, PrevImage;
std::array<TImagePtr, 256> FontImage;

void ResetGameState() {
  ForEachGameStateVariable([](auto& v) { v = std::decay_t<decltype(v)>{}; });
  ResetTimers();
  ResetScreenState();
}

void ResetTimers() {
  timer = CreateTimer(2);
  keytimer = CreateTimer(11);
}

int OwnNumber() {
  const int n = TextToInt(PlayerNumber);
  return IsPlayerId(n) ? n : 0;
}
