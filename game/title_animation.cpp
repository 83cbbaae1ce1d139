#include "title_animation.h"

#include <cmath>

#include "graphics.h"
#include "image.h"
#include "random.h"
#include "screen_state.h"
#include "text.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr int kRightEdge = 1024;

// The big piece image of kind 1 to 7 (I, J, L, O, S, T, Z).
TImagePtr NagyImage(int kind) {
  const TImagePtr* images[] = {&Screens.INagyImage, &Screens.JNagyImage, &Screens.LNagyImage, &Screens.ONagyImage,
                               &Screens.SNagyImage, &Screens.TNagyImage, &Screens.ZNagyImage};
  return kind >= 1 && kind <= 7 ? *images[kind - 1] : TImagePtr();
}

void DrawPiece(const t_logoelement& p) {
  SetTransform(static_cast<float>(p.szog), static_cast<float>(p.size), static_cast<float>(p.size));
  DrawImage(p.Image, static_cast<float>(p.x), static_cast<float>(p.y), 0);
}

}  // namespace

void SetLogoSteps(int szog) {
  const double a = szog * kDegToRad;
  Screens.PontX = static_cast<float>(std::sin(a) * 3.0);
  Screens.PontY = static_cast<float>(std::fabs(std::cos(a) * 3.0));
  if (Screens.PontY < 1.0f) Screens.PontY = 1.0f;
}

void SpawnLogo() {
  if (Screens.repul != 0 || Screens.Lastropul >= LOGO_MAX) return;
  t_logoelement p;
  // The draws go in this order: x, angle, size, kind.
  p.x = static_cast<int>(Rnd(100, 900));
  p.y = -30;
  p.szog = static_cast<int>(Rnd(0, 360));
  p.size = static_cast<int>(Rnd(1, 3));
  Screens.logoelem = static_cast<int>(Rnd(1, 8));
  p.Image = NagyImage(Screens.logoelem);
  Screens.Logo[Screens.Lastropul] = p;
  Screens.repul = 1;
  SetLogoSteps(p.szog);
  ++Screens.Lastropul;
}

void MoveLogo() {
  if (Screens.repul != 1 || Screens.Lastropul < 1 || !Screens.Logo[Screens.Lastropul - 1]) return;
  t_logoelement& p = *Screens.Logo[Screens.Lastropul - 1];
  // Only the corner is kept inside the screen, so a piece may show beyond the right edge.
  if (Screens.PontX < 0 && p.x + Screens.PontX < 0) Screens.PontX = -Screens.PontX;
  if (Screens.PontX > 0 && p.x + Screens.PontX > kRightEdge) Screens.PontX = -Screens.PontX;
  p.x = static_cast<int>(static_cast<float>(p.x) + Screens.PontX);
  p.y = static_cast<int>(static_cast<float>(p.y) + Screens.PontY);
  p.szog += 1;
}

void DrawLogo() {
  SetTransform(0, 1, 1);
  for (int i = 0; i + 1 < Screens.Lastropul; ++i)
    if (Screens.Logo[i]) DrawPiece(*Screens.Logo[i]);
  if (Screens.Lastropul < 1 || !Screens.Logo[Screens.Lastropul - 1]) return;
  const t_logoelement& newest = *Screens.Logo[Screens.Lastropul - 1];
  DrawPiece(newest);
  // Tested as drawn, under the same transform; resting pieces are never in the layer, so
  // a falling piece passes over them.
  if (!CollideImage(newest.Image, newest.x, newest.y, 0, TITLE_LAYER, 0).empty()) Screens.repul = 0;
}

void TitleAnimation() {
  SpawnLogo();
  ResetCollisions(0);
  SetTransform(0, 1, 1);
  DrawImage(Screens.BackImage1, 0, 400, 0);
  CollideImage(Screens.BackImage1, 0, 400, 0, 0, TITLE_LAYER);
  MoveLogo();
  DrawText(FloatToText(Screens.PontY), 900, 700);
  DrawLogo();
}
