// Painting compared pixel for pixel with a straightforward reference: every covered pixel
// of every draw, met one at a time in the order drawn, under the blend arithmetic written
// out. Whatever shortcuts painting takes, the frame must be exactly this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builtin_font.h"
#include "graphics.h"
#include "placement.h"

namespace {

constexpr int kW = 1024, kH = 768;

// x * y / 255 rounded to the nearest (never a tie, 255 being odd).
uint32_t Times(uint32_t x, uint32_t y) { return (2 * x * y + 255) / 510; }

struct Rgba {
  uint32_t r, g, b, a;
};

// What a draw shows: an image, a rectangle or a text in the built-in font.
struct Source {
  static Source Picture(const char* name, TImagePtr image) { return {name, std::move(image), 0, 0, ""}; }
  static Source Rect(const char* name, float w, float h) { return {name, nullptr, w, h, ""}; }
  static Source Text(const char* name, std::string text) { return {name, nullptr, 0, 0, std::move(text)}; }

  const char* name;
  TImagePtr image;
  float rectW, rectH;
  std::string text;

  double Width() const { return image ? image->width : !text.empty() ? kFontCellW * double(text.size()) : rectW; }
  double Height() const { return image ? image->height : !text.empty() ? kFontCellH : rectH; }
  Rgba Texel(int tx, int ty) const {
    if (image) {
      const uint8_t* p = &image->pixels[(static_cast<size_t>(ty) * image->width + tx) * 4];
      return {p[0], p[1], p[2], p[3]};
    }
    if (!text.empty()) {
      const bool lit = FontPixel(uint8_t(text[tx / kFontCellW]), tx % kFontCellW, ty);
      return lit ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    }
    return {255, 255, 255, 255};
  }
  void DrawOnScreen(float x, float y) const {
    if (image) DrawImage(image, x, y);
    else if (!text.empty()) DrawText(text, x, y);
    else DrawRect(x, y, rectW, rectH);
  }
};

// The frame as painting each pixel of each draw in turn gives, 0xAARRGGBB.
class Reference {
 public:
  Reference() : frame_(size_t(kW) * kH, 0xFF000000u) {}

  void Clear(int r, int g, int b) { std::fill(frame_.begin(), frame_.end(), Pack(r, g, b)); }

  // The draw under the current colour, alpha, blend, handle, rotation and scale.
  void Draw(const Source& s, float x, float y) {
    int cr, cg, cb;
    GetColor(cr, cg, cb);
    const uint32_t ga = static_cast<uint32_t>(std::lround(GetAlpha() * 255.0f));
    const int mode = GetBlend();
    const Placement p(x, y, s.Width(), s.Height(), CurrentTransform());
    for (int py = std::max(p.top, 0); py < std::min(p.bottom, kH); ++py) {
      for (int px = std::max(p.left, 0); px < std::min(p.right, kW); ++px) {
        int tx, ty;
        if (!p.Texel(px, py, tx, ty)) continue;
        const Rgba t = s.Texel(tx, ty);
        Put(frame_[size_t(py) * kW + px], mode, Times(t.r, cr), Times(t.g, cg), Times(t.b, cb), Times(t.a, ga));
      }
    }
  }

  // Both: the reference and the screen.
  void DrawBoth(const Source& s, float x, float y) {
    Draw(s, x, y);
    s.DrawOnScreen(x, y);
  }

  // Empty when the screen's frame is this one; else where and how often they differ.
  std::string Mismatch() const {
    std::vector<uint32_t> screen;
    int w = 0, h = 0;
    if (!GrabFrame(screen, w, h) || w != kW || h != kH) return "no frame";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
      if (screen[i] == frame_[i]) continue;
      if (differing++ == 0) first = i;
    }
    if (differing == 0) return "";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%zu pixels differ, the first at (%zu, %zu): %08X, the reference %08X", differing,
                  first % kW, first / kW, screen[first], frame_[first]);
    return buf;
  }

 private:
  static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

  static void Put(uint32_t& dst, int mode, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t dr = dst >> 16 & 0xFF, dg = dst >> 8 & 0xFF, db = dst & 0xFF, na = 255 - a;
    switch (mode) {
      case SOLIDBLEND: dst = Pack(r, g, b); break;
      case MASKBLEND: if (a >= 128) dst = Pack(r, g, b); break;
      case ALPHABLEND:
        dst = Pack(Times(r, a) + Times(dr, na), Times(g, a) + Times(dg, na), Times(b, a) + Times(db, na));
        break;
      case LIGHTBLEND:
        dst = Pack(std::min(255u, dr + Times(r, a)), std::min(255u, dg + Times(g, a)),
                   std::min(255u, db + Times(b, a)));
        break;
      case SHADEBLEND:
        dst = Pack(Times(Times(dr, r), a) + Times(dr, na), Times(Times(dg, g), a) + Times(dg, na),
                   Times(Times(db, b), a) + Times(db, na));
        break;
    }
  }

  std::vector<uint32_t> frame_;
};

TImagePtr Image(int w, int h, uint32_t (*rgba)(int x, int y)) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rgba(x, y);
      px.insert(px.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  return CreateImageFromPixels(w, h, px);
}

uint32_t Hash(int x, int y) { return (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) * 2654435761u; }

// Every kind of row the images of the game have, and some they do not.
std::vector<Source> Sources() {
  return {
      // A soft disc: transparent around it, a ramp of partial alpha, an opaque middle.
      Source::Picture("soft disc", Image(37, 23, [](int x, int y) {
         const double d = std::hypot(x - 18.0, (y - 11.0) * 1.6);
         const uint32_t a = d < 9 ? 255 : d > 17 ? 0 : uint32_t(255 * (17 - d) / 8);
         return uint32_t(x * 7) << 24 | uint32_t(y * 11) << 16 | uint32_t(x * y & 0xFF) << 8 | a;
       })),
      // A title piece: opaque cells and transparent ones, nothing between.
      Source::Picture("holed piece", Image(24, 16, [](int x, int y) {
         const bool on = std::string(y < 8 ? "##." : ".##")[x / 8] == '#';
         return on ? uint32_t(40 + x * 5) << 24 | uint32_t(90 + y * 9) << 16 | 200u << 8 | 255u : 0u;
       })),
      // Alpha changing from pixel to pixel: 0, 255 or anything.
      Source::Picture("noise", Image(29, 17, [](int x, int y) {
         const uint32_t h = Hash(x, y), kind = h % 3;
         return (h & 0xFFFFFF00u) | (kind == 0 ? 0u : kind == 1 ? 255u : h >> 4 & 0xFF);
       })),
      Source::Picture("opaque block", Image(24, 24, [](int x, int y) {
         return uint32_t(x * 10) << 24 | uint32_t(y * 10) << 16 | 0x80FFu;
       })),
      Source::Rect("rectangle", 33.5f, 12.0f),
      Source::Text("text", "Ag#1"),
  };
}

// A full-screen backdrop of varied colour, so that every blend shows what it reads below.
Source Backdrop() {
  return Source::Picture("backdrop", Image(kW, kH, [](int x, int y) {
    return uint32_t(x & 0xFF) << 24 | uint32_t(y & 0xFF) << 16 | uint32_t((x + y) * 3 & 0xFF) << 8 | 0xFFu;
  }));
}

struct Look {
  float alpha;
  int r, g, b;
};

struct Turn {
  const char* name;
  float handleX, handleY, rotation, scaleX, scaleY;
};

class PaintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Graphics(kW, kH, 16, 0, 0)); }
  static void TearDownTestSuite() { EndGraphics(); }

  void SetUp() override { Plain(); }

  static void Plain() {
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(ALPHABLEND);
    SetHandle(0, 0);
    SetTransform(0, 1, 1);
  }

  static void Set(int mode, const Look& look, const Turn& turn) {
    SetBlend(mode);
    SetAlpha(look.alpha);
    SetColor(look.r, look.g, look.b);
    SetHandle(turn.handleX, turn.handleY);
    SetTransform(turn.rotation, turn.scaleX, turn.scaleY);
  }
};

const int kModes[] = {SOLIDBLEND, MASKBLEND, ALPHABLEND, LIGHTBLEND, SHADEBLEND};
const Look kLooks[] = {{1.0f, 255, 255, 255}, {0.5f, 255, 255, 255}, {0.6f, 255, 128, 0}, {1.0f, 90, 200, 255}};
const Turn kTurns[] = {
    {"unturned", 0, 0, 0, 1, 1},
    {"turned 30", 0, 0, 30, 1, 1},
    {"quarter turn, doubled", 0, 0, 90, 2, 2},
    {"mirrored and stretched about a handle", 3, 2, 0, -1.5f, 2.5f},
};
// Inside the screen, across its top-left corner and across its bottom-right corner.
const float kPlaces[][2] = {{300.6f, 200.2f}, {-11.0f, -7.5f}, {1010.0f, 757.0f}};

TEST_F(PaintingTest, EachDrawAloneOverABackdropIsTheReference) {
  const Source backdrop = Backdrop();
  Reference base;
  SetBlend(SOLIDBLEND);
  base.Draw(backdrop, 0, 0);
  for (const Source& s : Sources())
    for (int mode : kModes)
      for (const Look& look : kLooks)
        for (const Turn& turn : kTurns)
          for (const auto& at : kPlaces) {
            Reference ref = base;
            Plain();
            SetBlend(SOLIDBLEND);
            backdrop.DrawOnScreen(0, 0);
            Set(mode, look, turn);
            ref.DrawBoth(s, at[0], at[1]);
            const std::string diff = ref.Mismatch();
            ASSERT_EQ(diff, "") << s.name << ", blend " << mode << ", alpha " << look.alpha << ", colour " << look.r
                                << " " << look.g << " " << look.b << ", " << turn.name << ", at " << at[0] << ", "
                                << at[1];
          }
}

// Hundreds of draws piled over one another, big and small, in every state, with a clear
// between: each pixel must meet them all in their order. The big discs alone cover the
// frame several times over, as the title animation's pile does.
TEST_F(PaintingTest, APileOfOverlappingDrawsIsTheReference) {
  std::vector<Source> sources = Sources();
  sources.push_back(Source::Picture("big soft disc", Image(300, 200, [](int x, int y) {
    const double d = std::hypot(x - 150.0, (y - 100.0) * 1.5);
    const uint32_t a = d < 100 ? 255 : d > 140 ? 0 : uint32_t(255 * (140 - d) / 40);
    return (Hash(x, y) & 0xFFFFFF00u) | a;
  })));
  for (int round = 0; round < 2; ++round) {
    Reference ref;
    SetClsColor(20, 40, 60);
    Cls();
    ref.Clear(20, 40, 60);
    for (int i = 0; i < 900; ++i) {
      const Source& s = sources[(i + round) % sources.size()];
      const Turn& turn = kTurns[i % 3 == 0 ? i / 3 % 4 : 0];
      Look look = kLooks[i / 5 % 4];
      if (i % 11 == 0) look.alpha = 0.3f;
      Set(kModes[(i * 3 + i / 17) % 5], look, turn);
      if (i % 5 == 1) SetTransform(float(i * 37 % 360), 1 + i % 3 * 0.5f, 1 + i % 2);
      ref.DrawBoth(s, float(int(Hash(i, round) % 1100) - 50), float(int(Hash(round, i) % 820) - 40));
      if (round == 1 && i == 450) {
        SetClsColor(200, 100, 0);
        Cls();
        ref.Clear(200, 100, 0);
      }
    }
    Plain();
    const std::string diff = ref.Mismatch();
    EXPECT_EQ(diff, "") << "round " << round;
  }
  SetClsColor(0, 0, 0);
}

}  // namespace
