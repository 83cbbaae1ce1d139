// The pixel loops take whole stretches of a row: an unturned image's opaque runs are copied
// as they are, its transparent stretches skipped; everything else goes through one blend
// loop per mode, branch-free so that the compiler vectorises it. Turned and scaled images,
// rectangles and text first gather the source pixels of the stretch into a buffer.
#include "raster.h"

#include <algorithm>
#include <cstring>

#include "builtin_font.h"

namespace {

// x * y / 255 rounded, for x, y in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// One blend mode: the frame pixel d met by a source pixel already coloured (r, g, b) with
// `a`, the pixel's alpha times the global alpha. Where a is 0, or is 255 in ALPHABLEND, the
// arithmetic gives d, or the source, by itself (Mul255(x, 255) is x).
struct SolidBlend {
  static uint32_t Apply(uint32_t, uint32_t r, uint32_t g, uint32_t b, uint32_t) { return Pack(r, g, b); }
};
struct MaskBlend {
  static uint32_t Apply(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a >= 128 ? Pack(r, g, b) : d; }
};
struct AlphaBlend {
  static uint32_t Apply(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t na = 255 - a;
    return Pack(Mul255(r, a) + Mul255(d >> 16 & 0xFF, na), Mul255(g, a) + Mul255(d >> 8 & 0xFF, na),
                Mul255(b, a) + Mul255(d & 0xFF, na));
  }
};
struct LightBlend {
  static uint32_t Apply(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return Pack(std::min(255u, (d >> 16 & 0xFF) + Mul255(r, a)), std::min(255u, (d >> 8 & 0xFF) + Mul255(g, a)),
                std::min(255u, (d & 0xFF) + Mul255(b, a)));
  }
};
// Multiplied where the image is opaque; its transparent surroundings leave the frame alone.
struct ShadeBlend {
  static uint32_t Apply(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t na = 255 - a;
    const uint32_t dr = d >> 16 & 0xFF, dg = d >> 8 & 0xFF, db = d & 0xFF;
    return Pack(Mul255(Mul255(dr, r), a) + Mul255(dr, na), Mul255(Mul255(dg, g), a) + Mul255(dg, na),
                Mul255(Mul255(db, b), a) + Mul255(db, na));
  }
};

// The stroke's colour and global alpha, which multiply every source pixel.
struct Tint {
  uint32_t r, g, b, a;
};

using BlendFn = void (*)(uint32_t* dst, const uint32_t* src, int n, const Tint& tint);

// n frame pixels met by n source pixels (0xAARRGGBB). Plain: white at full alpha, which
// changes no source pixel, so the loop skips that arithmetic.
template <class B, bool Plain>
void BlendRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int n, const Tint& tint) {
  const uint32_t cr = tint.r, cg = tint.g, cb = tint.b, ca = tint.a;
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i];
    uint32_t r = s >> 16 & 0xFF, g = s >> 8 & 0xFF, b = s & 0xFF, a = s >> 24;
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

// The source pixels (0xAARRGGBB, before colouring) that pixels [x0, x0 + n) of row py
// show, n at most kChunk: read in place where they lie in a row of the image, else
// gathered into `buffer`.
const uint32_t* Texels(const Stroke& s, int py, int x0, int n, uint32_t* buffer) {
  const Placement& p = s.placement;
  if (s.kind == Stroke::Kind::Rect) {
    std::fill_n(buffer, n, 0xFFFFFFFFu);
    return buffer;
  }
  // Every pixel of a span is covered, so its source point lies inside the source.
  int64_t u = 0, v = 0, du = 0, dv = 0;
  if (!p.Unscaled()) {
    du = p.StepU();
    dv = p.StepV();
    u = p.RowU(py) + du * x0;
    v = p.RowV(py) + dv * x0;
  }
  if (s.kind == Stroke::Kind::Image) {
    const TImage& im = *s.image;
    const uint32_t* argb = im.Argb().data();
    const size_t w = static_cast<size_t>(im.width);  // held here: the buffer might alias it
    if (p.Unscaled()) return argb + static_cast<size_t>(py - p.top) * w + (x0 - p.left);
    for (int i = 0; i < n; ++i, u += du, v += dv) buffer[i] = argb[static_cast<size_t>(Placement::Whole(v)) * w + Placement::Whole(u)];
    return buffer;
  }
  static_assert(kFontCellW == 8, "a glyph row is one byte");
  const char* text = s.text.data();
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int tx = p.Unscaled() ? x0 + i - p.left : Placement::Whole(u);
    const int ty = p.Unscaled() ? py - p.top : Placement::Whole(v);
    const uint8_t row = kBuiltinGlyphs[static_cast<uint8_t>(text[tx >> 3])][ty];
    buffer[i] = (row >> (7 - (tx & 7))) & 1 ? 0xFFFFFFFFu : 0u;
  }
  return buffer;
}

// Calls f(x0, x1, opaque, src) for each run of an unturned image's row that shows in
// pixels [x0, x1) of row py: the run's part there, and the source pixels of those columns.
template <class F>
void ForEachRun(const Stroke& s, int py, int x0, int x1, F f) {
  const Placement& p = s.placement;
  const TImage& im = *s.image;
  const int ty = py - p.top, sx0 = x0 - p.left, sx1 = x1 - p.left;
  const uint32_t* src = im.Argb().data() + static_cast<size_t>(ty) * im.width;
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
  uint32_t buffer[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    blend(row + x, Texels(s, py, x, n, buffer), n, tint);
  }
}

void PaintHiding(const Stroke& s, uint32_t* row, uint64_t* hidden, int py, int x0, int x1, std::vector<Stretch>& rest) {
  // A masked pixel is drawn where its alpha times the global alpha is at least 128: an
  // opaque one is when the global alpha is.
  const bool hides = s.blend == SOLIDBLEND || (s.blend == ALPHABLEND && s.alpha == 255) || (s.blend == MASKBLEND && s.alpha >= 128);
  if (!hides) return rest.push_back({py, x0, x1});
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
  // Gathered: each stretch of opaque, transparent or partly transparent source pixels.
  constexpr uint32_t kOpaque = 0xFF000000u, kSeen = 0x01000000u;
  uint32_t buffer[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    const uint32_t* src = Texels(s, py, x, n, buffer);
    for (int i = 0, j; i < n; i = j) {
      const uint32_t t = src[i];
      j = i + 1;
      if (t >= kOpaque) {
        while (j < n && src[j] >= kOpaque) ++j;
        Put(row + x + i, src + i, j - i, copies, blend, tint);
        SetBits(hidden, x + i, x + j);
      } else if (t >= kSeen) {
        while (j < n && src[j] >= kSeen && src[j] < kOpaque) ++j;
        rest.push_back({py, x + i, x + j});
      } else {
        while (j < n && src[j] < kSeen) ++j;
      }
    }
  }
}

void FillPixels(uint32_t* pixels, size_t count, uint32_t colour) {
  for (size_t i = 0; i < count; ++i) pixels[i] = colour;
}
