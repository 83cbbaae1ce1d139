/*
 * Holds the variables shared by the screens, and ResetScreenState returns them to their start-up
 * values: first a loop empties them, then the exceptions are set.
 */
#include "screen_state.h"

#include <type_traits>

int SuckerMode = 1;
int BuyerMode = 0;

TImagePtr INagyImage, JNagyImage, LNagyImage, ONagyImage, SNagyImage, TNagyImage, ZNagyImage;
TImagePtr ConnectTableImage, EgerImage, EgerHegyImage;
TImagePtr JoinGomb, StartGomb, HostGomb, ResetGomb, OkGombImage;
TImagePtr BackImage1, MsgBoxImage, LooserImage, WinnerImage;
TImagePtr MStartGameImage, MOptionsImage, MExitImage, MBuyerImage, MSuckerImage;
std::array<TImagePtr, 5> TeamImage;
TImagePtr BlindImage, AntiBlindImage, WindImage, ConfuseImage, NotMoreImage, SlowerImage, FasterImage,
    WormImage;

BuyerArray BlindElements, AntiBlindElements, WindElements, ConfuseElements, NotMoreElements, SlowerElements,
    FasterElements, WormElements;

TMessage Message;

LogoArray Logo;
int repul = 0;
int Lastropul = 0;
float PontX = 0.0f;
float PontY = 0.0f;
int logoelem = 0;

std::string GetHostIPText;
std::string GetNameText = "Player";
std::string Mitir;
int start = 0;
int WantToHost = 0;

void ResetScreenState() {
  // decltype(v) is a reference type; decay strips it, so the braces make a fresh empty value to
  // assign.
  ForEachScreenStateVariable([](auto& v) { v = std::decay_t<decltype(v)>{}; });
  // Must follow the loop, which would wipe these two non-empty start values.
  SuckerMode = 1;
  GetNameText = "Player";
}
