/*
 * Draws single characters as white images 24 pixels in size and names their files.
 */
#include "bitmap_font.h"

#include <cstdio>

namespace {

constexpr int kGlyphPixels = 24;

bool IsControl(int code) { return code < 32 || (code >= 127 && code < 160); }

}  // namespace

Canvas GlyphImage(const Font& font, int code) {
  int ascent, descent;
  font.LineBox(kGlyphPixels, ascent, descent);
  // A code that the font lacks gets the same blank as a control code, still of full line height.
  if (IsControl(code) || !font.HasGlyph(static_cast<unsigned>(code))) return Canvas(1, ascent + descent);
  Mask mask = font.GlyphCell(static_cast<unsigned>(code), kGlyphPixels);
  // A glyph without width still gets one transparent column, so the canvas is never zero pixels
  // wide.
  Canvas c(mask.width > 0 ? mask.width : 1, mask.height);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) c.Set(x, y, Rgb(255, 255, 255, mask.At(x, y)));
  }
  return c;
}

std::string GlyphFileName(int code) {
  char name[64];
  // Code 65 ends in "_065.png".
  std::snprintf(name, sizeof name, "Comic Sans MS_24_%03d.png", code);
  return name;
}
