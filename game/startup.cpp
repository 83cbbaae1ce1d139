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
    {&Screen.INagyImage, ".\\image\\inagy.png"},
    {&Screen.JNagyImage, ".\\image\\jnagy.png"},
    {&Screen.LNagyImage, ".\\image\\lnagy.png"},
    {&Screen.ONagyImage, ".\\image\\onagy.png"},
    {&Screen.SNagyImage, ".\\image\\snagy.png"},
    {&Screen.TNagyImage, ".\\image\\tnagy.png"},
    {&Screen.ZNagyImage, ".\\image\\znagy.png"},
    {&Game.UImage, ".\\image\\u.png"},
    {&Screen.ConnectTableImage, ".\\image\\ConnectTable.png"},
    {&Screen.EgerImage, ".\\image\\eger.png"},
    {&Screen.EgerHegyImage, ".\\image\\egerhegy.png"},
    {&Screen.JoinGomb, ".\\image\\JoinGomb1.png"},
    {&Screen.StartGomb, ".\\image\\StartGomb1.png"},
    {&Screen.HostGomb, ".\\image\\HostGomb1.png"},
    {&Game.Palya1Image, ".\\image\\palya.png"},
    {&Game.PrevImage, ".\\image\\prev.png"},
    {&Screen.BackImage1, ".\\image\\TitleApa.png"},
    {&Screen.MsgBoxImage, ".\\image\\MessageBox.png"},
    {&Screen.OkGombImage, ".\\image\\OkGomb.png"},
    {&Screen.LooserImage, ".\\image\\Looser.png"},
    {&Screen.WinnerImage, ".\\image\\Winner.png"},
    {&Screen.MStartGameImage, ".\\image\\menu\\StartGame1.png"},
    {&Screen.MOptionsImage, ".\\image\\menu\\Options1.png"},
    {&Screen.MExitImage, ".\\image\\menu\\Exit1.png"},
    {&Screen.MBuyerImage, ".\\image\\menu\\Buyer1.png"},
    {&Screen.MSuckerImage, ".\\image\\menu\\Sucker1.png"},
    {&Screen.ResetGomb, ".\\image\\reset.png"},
};

// The power-up kinds in the order of the bar, left to right.
struct PowerUpKind {
  TImagePtr* image;
  const char* path;
  BuyerArray* elements;
  int x;
};
const PowerUpKind kPowerUps[] = {
    {&Screen.BlindImage, ".\\image\\blind.png", &Screen.BlindElements, 0},
    {&Screen.AntiBlindImage, ".\\image\\antiblind.png", &Screen.AntiBlindElements, 60},
    {&Screen.SlowerImage, ".\\image\\slower.png", &Screen.SlowerElements, 120},
    {&Screen.FasterImage, ".\\image\\faster.png", &Screen.FasterElements, 180},
    {&Screen.WindImage, ".\\image\\wind.png", &Screen.WindElements, 240},
    {&Screen.ConfuseImage, ".\\image\\confuse.png", &Screen.ConfuseElements, 300},
    {&Screen.NotMoreImage, ".\\image\\notmore.png", &Screen.NotMoreElements, 360},
    {&Screen.WormImage, ".\\image\\worm.png", &Screen.WormElements, 420},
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
  Screen.GetHostIPText = DEFAULT_HOST_IP;
  for (int c = 1; c <= 255; ++c)
    if (!Load(Game.FontImage[c], GlyphFile(c), &images)) return false;
  for (int n = 1; n <= 4; ++n)
    if (!Load(Screen.TeamImage[n], TeamFile(n), &images)) return false;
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
