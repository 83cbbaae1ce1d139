/*
 * Moves a pen right by each drawn glyph's width, so a skipped character leaves no gap.
 */
#include "bitmap_font.h"

#include "game_state.h"
#include "graphics.h"

int HVKPrint(const std::string& BeSzoveg, int x, int y) {
  int pen = x;
  for (char ch : BeSzoveg) {
    // Without the cast, a signed char such as 0xE1 would index -31.
    const TImagePtr& glyph = Game.FontImage[static_cast<unsigned char>(ch)];
    if (!glyph) continue;
    DrawImage(glyph, static_cast<float>(pen), static_cast<float>(y), 0);
    pen += ImageWidth(glyph);
  }
  return 0;
}
