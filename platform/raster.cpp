// The pixel loops take whole stretches of a row: an unturned image's opaque runs are copied
// as they are, its transparent stretches skipped; everything else goes through one blend
// loop per mode, branch-free so that the compiler vectorises it. Turned and scaled images,
// rectangles and text first gather the source pixels of the stretch into a buffer.
#include "raster.h"

#include <algorithm>
#include <cstring>

#include "builtin_font.h"

namespace {

// A colour channel or an alpha, 0..255. Blending keeps it in 16 bits, where every product
// of two of them fits, so the vectoriser packs eight to a register.
using Channel = uint16_t;

// x * y / 255 rounded.
inline Channel Mul255(Channel x, Channel y) {
  const Channel t = static_cast<Channel>(x * y + 128);
  return static_cast<Channel>((t + (t >> 8)) >> 8);
}

inline uint32_t Pack(Channel r, Channel g, Channel b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
inline Channel Red(uint32_t p) { return static_cast<Channel>(p >> 16 & 0xFF); }
inline Channel Green(uint32_t p) { return static_cast<Channel>(p >> 8 & 0xFF); }
inline Channel Blue(uint32_t p) { return static_cast<Channel>(p & 0xFF); }

// One blend mode: the frame pixel d met by a source pixel already coloured (r, g, b) with
// `a`, the pixel's alpha times the global alpha. Where a is 0, or is 255 in ALPHABLEND, the
// arithmetic gives d, or the source, by itself (Mul255(x, 255) is x).
struct SolidBlend {
  static uint32_t Apply(uint32_t, Channel r, Channel g, Channel b, Channel) { return Pack(r, g, b); }
};
struct MaskBlend {
  static uint32_t Apply(uint32_t d, Channel r, Channel g, Channel b, Channel a) { return a >= 128 ? Pack(r, g, b) : d; }
};
struct AlphaBlend {
  static uint32_t Apply(uint32_t d, Channel r, Channel g, Channel b, Channel a) {
    const Channel na = static_cast<Channel>(255 - a);
    return Pack(Mul255(r, a) + Mul255(Red(d), na), Mul255(g, a) + Mul255(Green(d), na),
                Mul255(b, a) + Mul255(Blue(d), na));
  }
};
struct LightBlend {
  static Channel Add(Channel x, Channel y) { return std::min<Channel>(255, static_cast<Channel>(x + y)); }
  static uint32_t Apply(uint32_t d, Channel r, Channel g, Channel b, Channel a) {
    return Pack(Add(Red(d), Mul255(r, a)), Add(Green(d), Mul255(g, a)), Add(Blue(d), Mul255(b, a)));
  }
};
// Multiplied where the image is opaque; its transparent surroundings leave the frame alone.
struct ShadeBlend {
  static Channel Shade(Channel x, Channel s, Channel a) {
    return static_cast<Channel>(Mul255(Mul255(x, s), a) + Mul255(x, static_cast<Channel>(255 - a)));
  }
  static uint32_t Apply(uint32_t d, Channel r, Channel g, Channel b, Channel a) {
    return Pack(Shade(Red(d), r, a), Shade(Green(d), g, a), Shade(Blue(d), b, a));
  }
};

// The stroke's colour and global alpha, which multiply every source pixel.
struct Tint {
  Channel r, g, b, a;
};

using BlendFn = void (*)(uint32_t* dst, const uint32_t* src, int n, const Tint& tint);

// n frame pixels met by n source pixels (0xAARRGGBB). Plain: white at full alpha, which
// changes no source pixel, so the loop skips that arithmetic.
template <class B, bool Plain>
void BlendRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int n, const Tint& tint) {
  const Channel cr = tint.r, cg = tint.g, cb = tint.b, ca = tint.a;
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    Channel r = Red(s), g = Green(s), b = Blue(s), a = static_cast<Channel>(s >> 24);
    if (!Plain) {
      r = Mul255(r, cr);
      g = Mul255(g, cg);
      b = Mul255(b, cb);
      a = Mul255(a, ca);
    }
    dst[i] = B::Apply(dst[i], r, g, b, a);
  }
}

bool IsPlain(const Stroke& s) { return s.alpha == 255 && s.r == 255 && s.g == 255 && s.b == 255; }

template <class B>
BlendFn Pick(bool plain) {
  return plain ? BlendRow<B, true> : BlendRow<B, false>;
}

BlendFn Blender(const Stroke& s) {
  const bool plain = IsPlain(s);
  switch (s.blend) {
    case SOLIDBLEND: return Pick<SolidBlend>(plain);
    case MASKBLEND: return Pick<MaskBlend>(plain);
    case LIGHTBLEND: return Pick<LightBlend>(plain);
    case SHADEBLEND: return Pick<ShadeBlend>(plain);
    default: return Pick<AlphaBlend>(plain);
  }
}

// Stretches longer than this are taken in parts, so a gathered part fits a buffer on the stack.
constexpr int kChunk = 256;

bool Unturned(const Stroke& s) { return s.kind == Stroke::Kind::Image && s.placement.Unscaled(); }

// Calls f(i, lit) for pixels x0 + i, i in [0, n), of row py of a text: whether the glyph
// pixel it shows is lit.
template <class F>
void ForEachGlyphPixel(const Stroke& s, int py, int x0, int n, F f) {
  static_assert(kFontCellW == 8, "a glyph row is one byte");
  const Placement& p = s.placement;
  const char* text = s.text.data();
  // Every pixel of a span is covered, so its source point lies inside the source.
  if (p.Unscaled()) {
    const int ty = py - p.top;
    for (int i = 0, tx = x0 - p.left; i < n; ++i, ++tx)
      f(i, (kBuiltinGlyphs[static_cast<uint8_t>(text[tx >> 3])][ty] >> (7 - (tx & 7))) & 1);
    return;
  }
  const int64_t du = p.StepU(), dv = p.StepV();
  int64_t u = p.RowU(py) + du * x0, v = p.RowV(py) + dv * x0;
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int tx = Placement::Whole(u), ty = Placement::Whole(v);
    f(i, (kBuiltinGlyphs[static_cast<uint8_t>(text[tx >> 3])][ty] >> (7 - (tx & 7))) & 1);
  }
}

// The source pixels (0xAARRGGBB, before colouring) that pixels [x0, x0 + n) of row py
// show, n at most kChunk: read in place where they lie in a row of the image, else
// gathered into `buffer`.
const uint32_t* Texels(const Stroke& s, int py, int x0, int n, uint32_t* buffer) {
  const Placement& p = s.placement;
  if (s.kind == Stroke::Kind::Rect) {
    std::fill_n(buffer, n, 0xFFFFFFFFu);
    return buffer;
  }
  if (s.kind == Stroke::Kind::Image) {
    const TImage& im = *s.image;
    const uint32_t* argb = im.Argb();
    const size_t w = static_cast<size_t>(im.width);  // held here: the buffer might alias it
    if (p.Unscaled()) return argb + static_cast<size_t>(py - p.top) * w + (x0 - p.left);
    // Every pixel of a span is covered, so its source point lies inside the source.
    const int64_t du = p.StepU(), dv = p.StepV();
    int64_t u = p.RowU(py) + du * x0, v = p.RowV(py) + dv * x0;
    for (int i = 0; i < n; ++i, u += du, v += dv)
      buffer[i] = argb[static_cast<size_t>(Placement::Whole(v)) * w + Placement::Whole(u)];
    return buffer;
  }
  ForEachGlyphPixel(s, py, x0, n, [buffer](int i, bool lit) { buffer[i] = lit ? 0xFFFFFFFFu : 0u; });
  return buffer;
}

// True where the stroke's opaque source pixels come out the same whatever lies below
// (and all of them under SOLIDBLEND). A masked pixel is drawn where its alpha times the
// global alpha is at least 128: an opaque one is when the global alpha is.
bool Hides(const Stroke& s) {
  return s.blend == SOLIDBLEND || (s.blend == ALPHABLEND && s.alpha == 255) || (s.blend == MASKBLEND && s.alpha >= 128);
}

// Text that Hides: its lit pixels come out in the colour, its unlit ones leave the frame
// alone (or come out black under SOLIDBLEND), with no blending.
void PaintText(const Stroke& s, uint32_t* row, int py, int x0, int x1) {
  uint32_t* out = row + x0;
  const uint32_t colour = Pack(s.r, s.g, s.b), unlit = Pack(0, 0, 0);
  const bool solid = s.blend == SOLIDBLEND;
  ForEachGlyphPixel(s, py, x0, x1 - x0, [=](int i, bool lit) {
    if (lit) out[i] = colour;
    else if (solid) out[i] = unlit;
  });
}

// Calls f(x0, x1, opaque, src) for each run of an unturned image's row that shows in
// pixels [x0, x1) of row py: the run's part there, and the source pixels of those columns.
template <class F>
void ForEachRun(const Stroke& s, int py, int x0, int x1, F f) {
  const Placement& p = s.placement;
  const TImage& im = *s.image;
  const int ty = py - p.top, sx0 = x0 - p.left, sx1 = x1 - p.left;
  const uint32_t* src = im.Argb() + static_cast<size_t>(ty) * im.width;
  const TImage::Run* run = std::partition_point(im.RunsBegin(ty), im.RunsEnd(ty),
                                                [sx0](const TImage::Run& r) { return r.x1 <= sx0; });
  for (; run != im.RunsEnd(ty) && run->x0 < sx1; ++run) {
    const int a = std::max(run->x0, sx0), b = std::min(run->x1, sx1);
    f(a + p.left, b + p.left, run->opaque, src + a);
  }
}

// n source pixels onto the frame: copied as they are where nothing changes them (`copies`:
// plain colour and alpha, and opaque pixels under ALPHABLEND or MASKBLEND), else blended.
void Put(uint32_t* dst, const uint32_t* src, int n, bool copies, BlendFn blend, const Tint& tint) {
  if (copies) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof *dst);
  else blend(dst, src, n, tint);
}

// An unturned image, run by run: transparent stretches are skipped.
void PaintRuns(const Stroke& s, BlendFn blend, const Tint& tint, uint32_t* row, int py, int x0, int x1) {
  const bool copies = IsPlain(s) && (s.blend == ALPHABLEND || s.blend == MASKBLEND);
  ForEachRun(s, py, x0, x1, [&](int a, int b, bool opaque, const uint32_t* src) {
    Put(row + a, src, b - a, opaque && copies, blend, tint);
  });
}

// Sets the bits of pixels [x0, x1).
void SetBits(uint64_t* bits, int x0, int x1) {
  while (x0 < x1) {
    const int lo = x0 & 63, n = std::min(64 - lo, x1 - x0);
    bits[x0 >> 6] |= (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << lo;
    x0 += n;
  }
}

}  // namespace

void PaintSpan(const Stroke& s, uint32_t* row, int py, int x0, int x1) {
  const BlendFn blend = Blender(s);
  const Tint tint{s.r, s.g, s.b, s.alpha};
  // SOLIDBLEND paints transparent pixels too, so it takes the whole span.
  if (Unturned(s) && s.blend != SOLIDBLEND) return PaintRuns(s, blend, tint, row, py, x0, x1);
  if (s.kind == Stroke::Kind::Text && Hides(s)) return PaintText(s, row, py, x0, x1);
  uint32_t buffer[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    blend(row + x, Texels(s, py, x, n, buffer), n, tint);
  }
}

void PaintHiding(const Stroke& s, uint32_t* row, uint64_t* hidden, int py, int x0, int x1, std::vector<Stretch>& rest) {
  if (!Hides(s)) return rest.push_back({py, x0, x1});
  if (s.blend == SOLIDBLEND || s.kind == Stroke::Kind::Rect) {
    PaintSpan(s, row, py, x0, x1);
    return SetBits(hidden, x0, x1);
  }
  const BlendFn blend = Blender(s);
  const Tint tint{s.r, s.g, s.b, s.alpha};
  const bool copies = IsPlain(s);
  if (Unturned(s)) {
    return ForEachRun(s, py, x0, x1, [&](int a, int b, bool opaque, const uint32_t* src) {
      if (!opaque) return rest.push_back({py, a, b});
      Put(row + a, src, b - a, copies, blend, tint);
      SetBits(hidden, a, b);
    });
  }
  uint32_t buffer[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    const uint32_t* src = Texels(s, py, x, n, buffer);
    ForEachCoverage(src, n, [&](int i, int j, Coverage c) {
      if (c == Coverage::Opaque) {
        Put(row + x + i, src + i, j - i, copies, blend, tint);
        SetBits(hidden, x + i, x + j);
      } else if (c == Coverage::Partial) {
        rest.push_back({py, x + i, x + j});
      }
    });
  }
}

void FillPixels(uint32_t* pixels, size_t count, uint32_t colour) {
  for (size_t i = 0; i < count; ++i) pixels[i] = colour;
}
