#include "raster.h"

#include <algorithm>
#include <cmath>

#include "builtin_font.h"

namespace {

// x * y / 255 rounded, for x, y in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

struct Rgba {
  uint32_t r, g, b, a;
};

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// One blend mode: how a source pixel (already coloured) meets the frame pixel, where
// `a` is the pixel's alpha times the global alpha, 0..255.
struct SolidBlend {
  static void Apply(uint32_t& dst, Rgba s, uint32_t) { dst = Pack(s.r, s.g, s.b); }
};
struct MaskBlend {
  static void Apply(uint32_t& dst, Rgba s, uint32_t a) {
    if (a >= 128) dst = Pack(s.r, s.g, s.b);
  }
};
struct AlphaBlend {
  static void Apply(uint32_t& dst, Rgba s, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
      dst = Pack(s.r, s.g, s.b);
      return;
    }
    const uint32_t na = 255 - a;
    dst = Pack(Mul255(s.r, a) + Mul255(dst >> 16 & 0xFF, na), Mul255(s.g, a) + Mul255(dst >> 8 & 0xFF, na),
               Mul255(s.b, a) + Mul255(dst & 0xFF, na));
  }
};
struct LightBlend {
  static void Apply(uint32_t& dst, Rgba s, uint32_t a) {
    if (a == 0) return;
    dst = Pack(std::min(255u, (dst >> 16 & 0xFF) + Mul255(s.r, a)), std::min(255u, (dst >> 8 & 0xFF) + Mul255(s.g, a)),
               std::min(255u, (dst & 0xFF) + Mul255(s.b, a)));
  }
};
// Multiplied where the image is opaque; its transparent surroundings leave the frame alone.
struct ShadeBlend {
  static void Apply(uint32_t& dst, Rgba s, uint32_t a) {
    if (a == 0) return;
    const uint32_t na = 255 - a;
    const uint32_t dr = dst >> 16 & 0xFF, dg = dst >> 8 & 0xFF, db = dst & 0xFF;
    dst = Pack(Mul255(Mul255(dr, s.r), a) + Mul255(dr, na), Mul255(Mul255(dg, s.g), a) + Mul255(dg, na),
               Mul255(Mul255(db, s.b), a) + Mul255(db, na));
  }
};

struct Target {
  uint32_t* frame;
  int width, y0, y1;
};

// Covers the stroke's pixels in the target rows with `fetch(tx, ty)`, the source pixel
// before colouring, under blend mode B. Plain: white at full alpha, which changes no
// source pixel (Mul255(x, 255) is x), so the loop skips that arithmetic.
template <class B, bool Plain, class Fetch>
void CoverWith(const Stroke& s, const Target& t, Fetch fetch) {
  const Placement& p = s.placement;
  const uint32_t ga = static_cast<uint32_t>(std::lround(s.alpha * 255.0f));
  const uint32_t cr = s.r, cg = s.g, cb = s.b;
  const bool white = cr == 255 && cg == 255 && cb == 255;
  const auto put = [&](uint32_t& dst, Rgba c) {
    if (Plain) return B::Apply(dst, c, c.a);
    if (!white) c = {Mul255(c.r, cr), Mul255(c.g, cg), Mul255(c.b, cb), c.a};
    B::Apply(dst, c, Mul255(c.a, ga));
  };
  const int y0 = std::max(p.top, t.y0), y1 = std::min(p.bottom, t.y1);
  for (int py = y0; py < y1; ++py) {
    uint32_t* row = t.frame + static_cast<size_t>(py) * t.width;
    int x0, x1;
    p.Span(py, x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.width);
    if (p.Unscaled()) {
      const int ty = py - p.top;
      for (int px = x0; px < x1; ++px) put(row[px], fetch(px - p.left, ty));
      continue;
    }
    // Every pixel of the span is covered, so its source point lies inside the source.
    const int64_t du = p.StepU(), dv = p.StepV();
    int64_t u = p.RowU(py) + du * x0, v = p.RowV(py) + dv * x0;
    for (int px = x0; px < x1; ++px, u += du, v += dv) put(row[px], fetch(Placement::Whole(u), Placement::Whole(v)));
  }
}

template <class B, class Fetch>
void Cover(const Stroke& s, const Target& t, Fetch fetch) {
  if (s.alpha >= 1.0f && s.r == 255 && s.g == 255 && s.b == 255) CoverWith<B, true>(s, t, fetch);
  else CoverWith<B, false>(s, t, fetch);
}

template <class Fetch>
void CoverBlended(const Stroke& s, const Target& t, Fetch fetch) {
  switch (s.blend) {
    case SOLIDBLEND: return Cover<SolidBlend>(s, t, fetch);
    case MASKBLEND: return Cover<MaskBlend>(s, t, fetch);
    case LIGHTBLEND: return Cover<LightBlend>(s, t, fetch);
    case SHADEBLEND: return Cover<ShadeBlend>(s, t, fetch);
    default: return Cover<AlphaBlend>(s, t, fetch);
  }
}

}  // namespace

void PaintRows(const Stroke& s, uint32_t* frame, int width, int height, int y0, int y1) {
  const Target t{frame, width, std::max(y0, 0), std::min(y1, height)};
  if (s.placement.Empty() || s.placement.top >= t.y1 || s.placement.bottom <= t.y0) return;
  switch (s.kind) {
    case Stroke::Kind::Image: {
      const uint8_t* px = s.image->pixels.data();
      const int w = s.image->width;
      return CoverBlended(s, t, [px, w](int tx, int ty) {
        const uint8_t* p = px + (static_cast<size_t>(ty) * w + tx) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
      });
    }
    case Stroke::Kind::Rect:
      return CoverBlended(s, t, [](int, int) { return Rgba{255, 255, 255, 255}; });
    case Stroke::Kind::Text: {
      const char* text = s.text.data();
      return CoverBlended(s, t, [text](int tx, int ty) {
        static_assert(kFontCellW == 8, "a glyph row is one byte");
        const uint8_t row = kBuiltinGlyphs[static_cast<uint8_t>(text[tx >> 3])][ty];
        return (row >> (7 - (tx & 7))) & 1 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
      });
    }
  }
}
