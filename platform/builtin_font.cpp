#include "builtin_font.h"

namespace {

// Made by tools/fontgen; codes below 32 and 127 to 159 are blank.
const uint8_t kGlyphs[256][kFontCellH] = {
#include "builtin_font_data.inc"
};

}  // namespace

bool FontPixel(uint8_t code, int x, int y) {
  if (x < 0 || x >= kFontCellW || y < 0 || y >= kFontCellH) return false;
  return (kGlyphs[code][y] >> (7 - x)) & 1;
}
