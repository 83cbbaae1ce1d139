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
    {&IImage, ".\\image\\i.png"},
    {&JImage, ".\\image\\j.png"},
    {&LImage, ".\\image\\l.png"},
    {&OImage, ".\\image\\o.png"},
    {&SImage, ".\\image\\s.png"},
    {&TBlockImage, ".\\image\\t.png"},
    {&ZImage, ".\\image\\z.png"},
    {&INagyImage, ".\\image\\inagy.png"},
    {&JNagyImage, ".\\image\\jnagy.png"},
    {&LNagyImage, ".\\image\\lnagy.png"},
    {&ONagyImage, ".\\image\\onagy.png"},
    {&SNagyImage, ".\\image\\snagy.png"},
    {&TNagyImage, ".\\image\\tnagy.png"},
    {&ZNagyImage, ".\\image\\znagy.png"},
    {&UImage, ".\\image\\u.png"},
    {&ConnectTableImage, ".\\image\\ConnectTable.png"},
    {&EgerImage, ".\\image\\eger.png"},
    {&EgerHegyImage, ".\\image\\egerhegy.png"},
    {&JoinGomb, ".\\image\\JoinGomb1.png"},
    {&StartGomb, ".\\image\\StartGomb1.png"},
    {&HostGomb, ".\\image\\HostGomb1.png"},
    {&Palya1Image, ".\\image\\palya.png"},
    {&PrevImage, ".\\image\\prev.png"},
    {&BackImage1, ".\\image\\TitleApa.png"},
    {&MsgBoxImage, ".\\image\\MessageBox.png"},
    {&OkGombImage, ".\\image\\OkGomb.png"},
    {&LooserImage, ".\\image\\Looser.png"},
    {&WinnerImage, ".\\image\\Winner.png"},
    {&MStartGameImage, ".\\image\\menu\\StartGame1.png"},
    {&MOptionsImage, ".\\image\\menu\\Options1.png"},
    {&MExitImage, ".\\image\\menu\\Exit1.png"},
    {&MBuyerImage, ".\\image\\menu\\Buyer1.png"},
    {&MSuckerImage, ".\\image\\menu\\Sucker1.png"},
    {&ResetGomb, ".\\image\\reset.png"},
};

// The power-up kinds in the order of the bar, left to right.
struct PowerUpKind {
  TImagePtr* image;
  const char* path;
  BuyerArray* elements;
  int x;
};
const PowerUpKind kPowerUps[] = {
    {&BlindImage, ".\\image\\blind.png", &BlindElements, 0},
    {&AntiBlindImage, ".\\image\\antiblind.png", &AntiBlindElements, 60},
    {&SlowerImage, ".\\image\\slower.png", &SlowerElements, 120},
    {&FasterImage, ".\\image\\faster.png", &FasterElements, 180},
    {&WindImage, ".\\image\\wind.png", &WindElements, 240},
    {&ConfuseImage, ".\\image\\confuse.png", &ConfuseElements, 300},
    {&NotMoreImage, ".\\image\\notmore.png", &NotMoreElements, 360},
    {&WormImage, ".\\image\\worm.png", &WormElements, 420},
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
  GetHostIPText = DEFAULT_HOST_IP;
  for (int c = 1; c <= 255; ++c)
    if (!Load(FontImage[c], GlyphFile(c), &images)) return false;
  for (int n = 1; n <= 4; ++n)
    if (!Load(TeamImage[n], TeamFile(n), &images)) return false;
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
