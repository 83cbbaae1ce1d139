#include "game_state.h"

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
  for (ElemGrid* g : {&AktElem, &Next1Elem, &IElem, &JElem, &LElem, &OElem, &SElem, &TElem, &ZElem,
                      &RemoteElem2, &RemoteElem3, &RemoteElem4})
    *g = ElemGrid{};
  for (ElemCells* c : {&Elem, &Next1Elements, &RemoteElements2, &RemoteElements3, &RemoteElements4})
    *c = ElemCells{};
  RaceString.clear();
  AktRaceDarab = 0;
  AktTip.clear();

  for (PalyaGrid* g : {&Palya1, &RPalya2, &RPalya3, &RPalya4}) *g = PalyaGrid{};
  for (ElemPool* p : {&Palya1Elem, &Palya2Elem, &Palya3Elem, &Palya4Elem}) *p = ElemPool{};
  NincsElem = 0;
  KellKuldeni = 0;
  OsszSzopas = 0;

  ElemX = ElemY = ElemFrame = 0;
  rx = ry = 0;
  VegeJel = 0;
  PauseNyom = 0;
  PlayerPause.clear();
  timer = CreateTimer(2);
  keytimer = CreateTimer(11);

  PlayerNumber.clear();
  LanType = {};
  PalyaToPlayer = {};

  for (TImagePtr* img : {&IImage, &JImage, &LImage, &OImage, &SImage, &TBlockImage, &ZImage, &UImage,
                         &Palya1Image, &PrevImage})
    img->reset();
  FontImage = {};

  ResetScreenState();
}

int OwnNumber() {
  const int n = TextToInt(PlayerNumber);
  return IsPlayerId(n) ? n : 0;
}
