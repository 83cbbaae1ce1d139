#include "startup.h"

#include <cstdio>

#include "clock.h"
#include "game_state.h"
#include "graphics.h"
#include "image.h"
#include "image_batch.h"
#include "input.h"
#include "random.h"
#include "screen_state.h"
#include "text.h"

const char* const DEFAULT_HOST_IP = "192.168.1.10";

namespace {

struct ImageFile {
  TImagePtr* image;
  const char* path;
};

// Loaded at start-up, in this order.
const ImageFile kImages[] = {
    {&Game.IImage, ".\\image\\i.png"},
    {&Game.JImage, ".\\image\\j.png"},
    {&Game.LImage, ".\\image\\l.png"},
    {&Game.OImage, ".\\image\\o.png"},
    {&Game.SImage, ".\\image\\s.png"},
    {&Game.TBlockImage, ".\\image\\t.png"},
    {&Game.ZImage, ".\\image\\z.png"},
    {&Screens.INagyImage, ".\\image\\inagy.png"},
    {&Screens.JNagyImage, ".\\image\\jnagy.png"},
    {&Screens.LNagyImage, ".\\image\\lnagy.png"},
    {&Screens.ONagyImage, ".\\image\\onagy.png"},
    {&Screens.SNagyImage, ".\\image\\snagy.png"},
    {&Screens.TNagyImage, ".\\image\\tnagy.png"},
    {&Screens.ZNagyImage, ".\\image\\znagy.png"},
    {&Game.UImage, ".\\image\\u.png"},
    {&Screens.ConnectTableImage, ".\\image\\ConnectTable.png"},
    {&Screens.EgerImage, ".\\image\\eger.png"},
    {&Screens.EgerHegyImage, ".\\image\\egerhegy.png"},
    {&Screens.JoinGomb, ".\\image\\JoinGomb1.png"},
    {&Screens.StartGomb, ".\\image\\StartGomb1.png"},
    {&Screens.HostGomb, ".\\image\\HostGomb1.png"},
    {&Game.Palya1Image, ".\\image\\palya.png"},
    {&Game.PrevImage, ".\\image\\prev.png"},
    {&Screens.BackImage1, ".\\image\\TitleApa.png"},
    {&Screens.MsgBoxImage, ".\\image\\MessageBox.png"},
    {&Screens.OkGombImage, ".\\image\\OkGomb.png"},
    {&Screens.LooserImage, ".\\image\\Looser.png"},
    {&Screens.WinnerImage, ".\\image\\Winner.png"},
    {&Screens.MStartGameImage, ".\\image\\menu\\StartGame1.png"},
    {&Screens.MOptionsImage, ".\\image\\menu\\Options1.png"},
    {&Screens.MExitImage, ".\\image\\menu\\Exit1.png"},
    {&Screens.MBuyerImage, ".\\image\\menu\\Buyer1.png"},
    {&Screens.MSuckerImage, ".\\image\\menu\\Sucker1.png"},
    {&Screens.ResetGomb, ".\\image\\reset.png"},
};

// The power-up kinds in the order of the bar, left to right.
struct PowerUpKind {
  TImagePtr* image;
  const char* path;
  BuyerArray* elements;
  int x;
};
const PowerUpKind kPowerUps[] = {
    {&Screens.BlindImage, ".\\image\\blind.png", &Screens.BlindElements, 0},
    {&Screens.AntiBlindImage, ".\\image\\antiblind.png", &Screens.AntiBlindElements, 60},
    {&Screens.SlowerImage, ".\\image\\slower.png", &Screens.SlowerElements, 120},
    {&Screens.FasterImage, ".\\image\\faster.png", &Screens.FasterElements, 180},
    {&Screens.WindImage, ".\\image\\wind.png", &Screens.WindElements, 240},
    {&Screens.ConfuseImage, ".\\image\\confuse.png", &Screens.ConfuseElements, 300},
    {&Screens.NotMoreImage, ".\\image\\notmore.png", &Screens.NotMoreElements, 360},
    {&Screens.WormImage, ".\\image\\worm.png", &Screens.WormElements, 420},
};
constexpr int BAR_Y = 708;
constexpr int OFF_SCREEN_Y = -200;

// An image that is not there could neither be drawn nor clicked: the game cannot be played
// without it, so the player is told which file is wanted.
bool Load(TImagePtr& target, const std::string& path, ImageBatch* batch = nullptr) {
  target = batch ? batch->Get(path) : LoadImage(path, -1);
  if (target) return true;
  std::fprintf(stderr,
               "Velmora: cannot load the image \"%s\": the file is missing or not a readable PNG "
               "(images are read from the folder \"image\" below the working directory)\n",
               path.c_str());
  return false;
}

std::string TeamFile(int n) { return ".\\image\\team" + IntToText(n) + ".png"; }

}  // namespace

std::string GlyphFile(int code) {
  const std::string digits = IntToText(code);
  return ".\\image\\fonts\\Comic Sans MS_24_" + Left("000", 3 - Len(digits)) + digits + ".png";
}

std::vector<std::string> StartUpImageFiles() {
  std::vector<std::string> files;
  for (const ImageFile& f : kImages) files.push_back(f.path);
  for (int c = 1; c <= 255; ++c) files.push_back(GlyphFile(c));
  for (int n = 1; n <= 4; ++n) files.push_back(TeamFile(n));
  return files;
}

bool StartUp() {
  // Read side by side with the opening of the display, which spends most of its time
  // waiting for the display server; they are still taken, and a missing one named, in the
  // order of the start-up.
  ImageBatch images(StartUpImageFiles());
  if (!Graphics(1024, 768, 16, 0, 0)) {
    std::fprintf(stderr, "Velmora: cannot open a 1024 by 768 display\n");
    return false;
  }
  ResetGameState();  // the tables, empty
  for (const ImageFile& f : kImages)
    if (!Load(*f.image, f.path, &images)) return false;
  ResetTimers();
  HideMouse();
  Screens.GetHostIPText = DEFAULT_HOST_IP;
  for (int c = 1; c <= 255; ++c)
    if (!Load(Game.FontImage[c], GlyphFile(c), &images)) return false;
  for (int n = 1; n <= 4; ++n)
    if (!Load(Screens.TeamImage[n], TeamFile(n), &images)) return false;
  // The title animation's state and the power-up arrays were emptied with the tables.
  SeedRnd(MilliSecs());
  return true;
}

bool BuyerSetup() {
  for (const PowerUpKind& k : kPowerUps)
    if (!Load(*k.image, k.path)) return false;
  for (int i = 0; i < BUYER_SLOTS; ++i) {
    for (const PowerUpKind& k : kPowerUps) {
      t_buyerelements e;
      e.x = k.x;
      e.y = OFF_SCREEN_Y;
      e.ElementImage = *k.image;
      (*k.elements)[i] = e;
    }
  }
  for (const PowerUpKind& k : kPowerUps) (*k.elements)[0]->y = BAR_Y;
  return true;
}
