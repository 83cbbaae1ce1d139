/*
 * Turns text into coverage masks with FreeType and lays them over a canvas through a paint. Render
 * works out pen positions and ink extent first, then stamps the glyphs into a mask of the right
 * size; DrawLabel centres that mask and puts a dilated copy beneath it as a shadow. Methods of one
 * Font share a single face, whose size and glyph slot are overwritten by each load, so a glyph
 * must be used before the next one is loaded. That holds for the const methods too, and one Font
 * must not be used from several threads at once.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

struct Font::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // Loads and renders one glyph at the size; false when FreeType fails.
  bool Load(unsigned code, int pixelSize) const {
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
    // An unmapped code gives index 0, the font's missing-glyph picture, which still loads and
    // renders. Only HasGlyph tells the two apart.
    FT_UInt index = FT_Get_Char_Index(face, code);
    return FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
           FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
  }
};

namespace {

// Copies the rendered bitmap of the current glyph into the mask, its origin at (ox, oy).
void StampGlyph(Mask& mask, FT_GlyphSlot slot, int ox, int oy) {
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned row = 0; row < bm.rows; ++row) {
    for (unsigned col = 0; col < bm.width; ++col) {
      int x = ox + slot->bitmap_left + static_cast<int>(col);
      // bitmap_top counts rows upward from the baseline, so with oy 20 and a top of 14 the first
      // row lands at y 6.
      int y = oy - slot->bitmap_top + static_cast<int>(row);
      if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
      float v = bm.buffer[row * bm.pitch + col] / 255.0f;
      float& dst = mask.cover[static_cast<size_t>(y) * mask.width + x];
      // Adds and caps, so that neighbouring glyphs that touch the same pixel both count.
      dst = std::min(1.0f, dst + v);
    }
  }
}

}  // namespace

Font::Font(const std::string& path) : impl_(new Impl) {
  if (FT_Init_FreeType(&impl_->lib) != 0 || FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face) != 0) {
    // The destructor does not run when a constructor throws, so the library and the Impl are
    // released here.
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
    delete impl_;
    throw std::runtime_error("cannot open font " + path);
  }
}

Font::~Font() {
  // The face belongs to the library and has to go first.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->lib);
  delete impl_;
}

void Font::LineBox(int pixelSize, int& ascent, int& descent) const {
  FT_Set_Pixel_Sizes(impl_->face, 0, pixelSize);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  // FreeType measures in 1/64 pixel; adding 63 rounds up, so 1190 (18.6 pixels) becomes 19. The
  // descender is negative below the baseline, hence the sign change.
  ascent = static_cast<int>((m.ascender + 63) / 64);
  descent = static_cast<int>((-m.descender + 63) / 64);
}

int Font::CapHeight(int pixelSize) const {
  return impl_->Load('H', pixelSize) ? impl_->face->glyph->bitmap_top : pixelSize * 3 / 4;
}

bool Font::HasGlyph(unsigned code) const { return FT_Get_Char_Index(impl_->face, code) != 0; }

TextRun Font::Render(const std::string& text, int pixelSize, int pad) const {
  TextRun run;
  int ascent, descent;
  LineBox(pixelSize, ascent, descent);
  FT_Face face = impl_->face;
  // First pass: pen positions and the ink's horizontal extent.
  std::vector<int> pens;
  int pen = 0, inkLeft = 0, inkRight = 0;
  bool anyInk = false;
  FT_UInt previous = 0;
  // Reading bytes as unsigned keeps codes above 127 from turning negative.
  for (unsigned char ch : text) {
    FT_UInt index = FT_Get_Char_Index(face, ch);
    // Kerning applies only between two mapped glyphs.
    if (previous && index && FT_HAS_KERNING(face)) {
      FT_Vector k;
      if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k) == 0) pen += static_cast<int>(k.x / 64);
    }
    // Recorded even if the load fails, so that pens[i] stays matched to text[i].
    pens.push_back(pen);
    if (impl_->Load(ch, pixelSize)) {
      FT_GlyphSlot g = face->glyph;
      // A space has no bitmap: it moves the pen but must not widen the ink.
      if (g->bitmap.width > 0) {
        int left = pen + g->bitmap_left, right = left + static_cast<int>(g->bitmap.width);
        inkLeft = anyInk ? std::min(inkLeft, left) : left;
        inkRight = anyInk ? std::max(inkRight, right) : right;
        anyInk = true;
      }
      pen += static_cast<int>(g->advance.x / 64);
    }
    previous = index;
  }
  run.advance = pen;
  run.inkLeft = inkLeft;
  run.inkRight = inkRight;
  // The mask spans both the pen travel and the ink, whichever reaches further.
  int maskLeft = std::min(inkLeft, 0);
  // With pad 3, ink from -2 to 52 and a pen travel of 50, the origin is column 5 and the width 52
  // + 2 + 6 = 60.
  run.originX = pad - maskLeft;
  run.baseline = pad + ascent;
  run.mask.width = std::max(pen, inkRight) - maskLeft + 2 * pad;
  run.mask.height = ascent + descent + 2 * pad;
  run.mask.cover.assign(static_cast<size_t>(run.mask.width) * run.mask.height, 0.0f);
  for (size_t i = 0; i < text.size(); ++i) {
    // The slot holds one glyph at a time, so each is loaded again for stamping.
    if (impl_->Load(static_cast<unsigned char>(text[i]), pixelSize)) {
      StampGlyph(run.mask, face->glyph, run.originX + pens[i], run.baseline);
    }
  }
  return run;
}

Mask Font::GlyphCell(unsigned code, int pixelSize) const {
  int ascent, descent;
  LineBox(pixelSize, ascent, descent);
  Mask mask;
  mask.height = ascent + descent;
  // On failure the cell keeps its height but has width 0 and no pixels.
  if (!impl_->Load(code, pixelSize)) return mask;
  FT_GlyphSlot g = impl_->face->glyph;
  mask.width = static_cast<int>(g->advance.x / 64);
  mask.cover.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
  StampGlyph(mask, g, 0, ascent);
  return mask;
}

void DrawRun(Canvas& canvas, const TextRun& run, int penX, int baseline, const Paint& paint) {
  int left = penX - run.originX, top = baseline - run.baseline;
  for (int y = 0; y < run.mask.height; ++y) {
    for (int x = 0; x < run.mask.width; ++x) {
      float c = run.mask.At(x, y);
      // The paint is sampled in canvas coordinates, so a gradient is placed relative to the canvas
      // and not to the text.
      if (c > 0.0f) canvas.Blend(left + x, top + y, paint(left + x + 0.5f, top + y + 0.5f), c);
    }
  }
}

Mask Dilate(const Mask& mask, float radius) {
  Mask out = mask;
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          // Full strength up to radius - 0.5, then a fade over one pixel. For radius 1.5 a direct
          // neighbour weighs 1, a diagonal one about 0.59 and one two pixels away 0.
          float weight = std::min(1.0f, std::max(0.0f, radius + 0.5f - std::hypot(float(dx), float(dy))));
          best = std::max(best, mask.At(x + dx, y + dy) * weight);
        }
      }
      out.cover[static_cast<size_t>(y) * mask.width + x] = best;
    }
  }
  return out;
}

void DrawLabel(Canvas& canvas, const Font& font, const std::string& text, int pixelSize, float cx,
               float cy, const Paint& paint, int shadow) {
  // The padding gives the dilated shadow room, since Dilate keeps the mask's size and would cut it
  // off at the edge.
  TextRun run = font.Render(text, pixelSize, shadow + 1);
  // Ink from 1 to 41 centred on 100 puts the pen at 79, so the ink covers 80 to 120.
  int penX = static_cast<int>(std::lround(cx - (run.inkLeft + run.inkRight) / 2.0f));
  int baseline = static_cast<int>(std::lround(cy + font.CapHeight(pixelSize) / 2.0f));
  if (shadow > 0) {
    TextRun halo = run;
    halo.mask = Dilate(run.mask, shadow * 0.75f);
    DrawRun(canvas, halo, penX + shadow / 2, baseline + shadow / 2, Solid(Rgb(0, 0, 0, 0.55f)));
  }
  DrawRun(canvas, run, penX, baseline, paint);
}
