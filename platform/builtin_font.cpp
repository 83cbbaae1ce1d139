/*
 * Compiles the glyph rows from the included data into one table.
 */
#include "builtin_font.h"

const uint8_t kBuiltinGlyphs[256][kFontCellH] = {
#include "builtin_font_data.inc"
};
