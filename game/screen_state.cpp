#include "screen_state.h"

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
  SuckerMode = 1;
  BuyerMode = 0;
  for (TImagePtr* img :
       {&INagyImage, &JNagyImage, &LNagyImage, &ONagyImage, &SNagyImage, &TNagyImage, &ZNagyImage,
        &ConnectTableImage, &EgerImage, &EgerHegyImage, &JoinGomb, &StartGomb, &HostGomb, &ResetGomb,
        &OkGombImage, &BackImage1, &MsgBoxImage, &LooserImage, &WinnerImage, &MStartGameImage,
        &MOptionsImage, &MExitImage, &MBuyerImage, &MSuckerImage, &BlindImage, &AntiBlindImage, &WindImage,
        &ConfuseImage, &NotMoreImage, &SlowerImage, &FasterImage, &WormImage})
    img->reset();
  TeamImage = {};
  for (BuyerArray* a : {&BlindElements, &AntiBlindElements, &WindElements, &ConfuseElements, &NotMoreElements,
                        &SlowerElements, &FasterElements, &WormElements})
    *a = BuyerArray{};

  Message = TMessage{};

  Logo.fill(std::nullopt);
  repul = 0;
  Lastropul = 0;
  PontX = PontY = 0.0f;
  logoelem = 0;

  GetHostIPText.clear();
  GetNameText = "Player";
  Mitir.clear();
  start = 0;
  WantToHost = 0;
}
