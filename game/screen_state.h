// The state of the screens around the match: their images, the game mode, the message
// box, the title animation and the connection screen's entries and results.
#pragma once
#include <array>
#include <functional>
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

// The screens' state, each variable written once here with its value at start-up: no
// images, empty slots, the normal mode, "Player" as the name and an empty address. A fresh
// ScreenState is the screens before any of them ran.
struct ScreenState {
  // Game modes, chosen once in the options screen: the normal game, or with the power-up bar.
  int SuckerMode = 1;
  int BuyerMode = 0;

  // Images of the screens, loaded at start-up (the power-up icons only in the Buyer mode).
  TImagePtr INagyImage, JNagyImage, LNagyImage, ONagyImage, SNagyImage, TNagyImage, ZNagyImage;
  TImagePtr ConnectTableImage, EgerImage, EgerHegyImage;
  TImagePtr JoinGomb, StartGomb, HostGomb, ResetGomb, OkGombImage;
  TImagePtr BackImage1, MsgBoxImage, LooserImage, WinnerImage;
  TImagePtr MStartGameImage, MOptionsImage, MExitImage, MBuyerImage, MSuckerImage;
  std::array<TImagePtr, 5> TeamImage;  // 1 to 4
  TImagePtr BlindImage, AntiBlindImage, WindImage, ConfuseImage, NotMoreImage, SlowerImage, FasterImage, WormImage;

  // The power-up bar: record 0 of each kind is its icon on the bar.
  BuyerArray BlindElements, AntiBlindElements, WindElements, ConfuseElements, NotMoreElements, SlowerElements,
      FasterElements, WormElements;

  TMessage Message;

  // The title animation: Logo is filled in spawn order, the newest piece is
  // Logo[Lastropul - 1]; repul is 1 while it falls by PontX and PontY a frame.
  LogoArray Logo;
  int repul = 0;
  int Lastropul = 0;
  float PontX = 0.0f;
  float PontY = 0.0f;
  int logoelem = 0;

  // The connection screen: the typed address and name, the box that takes typed
  // characters ("NAME" for the name, anything else for the address), and its results.
  std::string GetHostIPText;
  std::string GetNameText = "Player";
  std::string Mitir;
  int start = 0;       // 1 once the player hosts or has joined
  int WantToHost = 0;  // 1 on the host, 0 on a joiner

  // Test seams: run after every menu or lobby frame is shown (EndMenuFrame), and after
  // every match frame, before Escape is asked for the next; empty for none.
  std::function<void()> MenuFrameHook;
  std::function<void()> MatchFrameHook;
};

// The screens' state in use; ResetGameState (game_state.h) puts it back with the game's.
extern ScreenState Screens;
