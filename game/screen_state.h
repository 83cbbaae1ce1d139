// The state of the screens around the match: their images, the game mode, the message
// box, the title animation and the connection screen's entries and results.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "image.h"

// The message box.
struct TMessage {
  std::string Text;
  std::string Caption;
  int kell = 0;  // 1 while the box is shown
};

// One title piece: its top-left corner is also the point it turns about.
struct t_logoelement {
  int x = 0;
  int y = 0;
  int szog = 0;  // rotation in degrees
  int size = 0;  // scale on both axes, 1 or 2
  TImagePtr Image;
};

// One power-up icon of the Buyer mode's bar.
struct t_buyerelements {
  int x = 0;
  int y = 0;
  TImagePtr ElementImage;
  int Foglalt = 0;  // kept, never used
};

constexpr int LOGO_MAX = 1000;
constexpr int BUYER_SLOTS = 5;
// An empty optional is a slot that holds no record yet.
using LogoArray = std::array<std::optional<t_logoelement>, LOGO_MAX>;
using BuyerArray = std::array<std::optional<t_buyerelements>, BUYER_SLOTS>;

// Game modes, chosen once in the options screen: the normal game, or with the power-up bar.
extern int SuckerMode;
extern int BuyerMode;

// Images of the screens, loaded at start-up (the power-up icons only in the Buyer mode).
extern TImagePtr INagyImage, JNagyImage, LNagyImage, ONagyImage, SNagyImage, TNagyImage, ZNagyImage;
extern TImagePtr ConnectTableImage, EgerImage, EgerHegyImage;
extern TImagePtr JoinGomb, StartGomb, HostGomb, ResetGomb, OkGombImage;
extern TImagePtr BackImage1, MsgBoxImage, LooserImage, WinnerImage;
extern TImagePtr MStartGameImage, MOptionsImage, MExitImage, MBuyerImage, MSuckerImage;
extern std::array<TImagePtr, 5> TeamImage;  // 1 to 4
extern TImagePtr BlindImage, AntiBlindImage, WindImage, ConfuseImage, NotMoreImage, SlowerImage,
    FasterImage, WormImage;

// The power-up bar: record 0 of each kind is its icon on the bar.
extern BuyerArray BlindElements, AntiBlindElements, WindElements, ConfuseElements, NotMoreElements,
    SlowerElements, FasterElements, WormElements;

extern TMessage Message;

// The title animation: Logo is filled in spawn order, the newest piece is
// Logo[Lastropul - 1]; repul is 1 while it falls by PontX and PontY a frame.
extern LogoArray Logo;
extern int repul;
extern int Lastropul;
extern float PontX;
extern float PontY;
extern int logoelem;

// The connection screen: the typed address and name, the box that takes typed
// characters ("NAME" for the name, anything else for the address), and its results.
extern std::string GetHostIPText;
extern std::string GetNameText;
extern std::string Mitir;
extern int start;       // 1 once the player hosts or has joined
extern int WantToHost;  // 1 on the host, 0 on a joiner

// Calls f on every variable above, one after the other (see ForEachGameStateVariable).
template <class F>
void ForEachScreenStateVariable(F&& f) {
  f(SuckerMode);
  f(BuyerMode);
  for (TImagePtr* img :
       {&INagyImage, &JNagyImage, &LNagyImage, &ONagyImage, &SNagyImage, &TNagyImage, &ZNagyImage,
        &ConnectTableImage, &EgerImage, &EgerHegyImage, &JoinGomb, &StartGomb, &HostGomb, &ResetGomb,
        &OkGombImage, &BackImage1, &MsgBoxImage, &LooserImage, &WinnerImage, &MStartGameImage,
        &MOptionsImage, &MExitImage, &MBuyerImage, &MSuckerImage, &BlindImage, &AntiBlindImage, &WindImage,
        &ConfuseImage, &NotMoreImage, &SlowerImage, &FasterImage, &WormImage})
    f(*img);
  f(TeamImage);
  for (BuyerArray* a : {&BlindElements, &AntiBlindElements, &WindElements, &ConfuseElements, &NotMoreElements,
                        &SlowerElements, &FasterElements, &WormElements})
    f(*a);

  f(Message);

  f(Logo);
  f(repul);
  f(Lastropul);
  f(PontX);
  f(PontY);
  f(logoelem);

  f(GetHostIPText);
  f(GetNameText);
  f(Mitir);
  f(start);
  f(WantToHost);
}

// Puts every variable above back to its value before start-up: no images, empty slots,
// the normal mode, "Player" as the name and an empty address.
void ResetScreenState();
