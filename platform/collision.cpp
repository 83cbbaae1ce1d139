// Pixel-exact collision. Images are placed through the same Placement as drawing, so two
// images collide exactly where their drawn opaque pixels (alpha above 0) meet.
#include <algorithm>

#include "image.h"
#include "placement.h"

namespace {

// An image as written into the collision layers: where it lay and how.
struct Written {
  TImagePtr image;
  Placement placement;
  uint32_t layers;
  int id;
};

std::vector<Written> g_written;

bool Usable(const TImagePtr& image, int frame) {
  return image && frame == 0 && image->width > 0 && image->height > 0 &&
         image->pixels.size() >= static_cast<size_t>(image->width) * image->height * 4;
}

Placement Place(const TImage& image, int x, int y) {
  return Placement(x, y, image.width, image.height, CurrentTransform());
}

bool Solid(const TImage& image, const Placement& p, int px, int py) {
  int tx, ty;
  return p.Texel(px, py, tx, ty) && image.Alpha(tx, ty) > 0;
}

// True when some destination pixel shows an opaque pixel of both images.
bool Overlap(const TImage& a, const Placement& pa, const TImage& b, const Placement& pb) {
  const int y0 = std::max(pa.top, pb.top), y1 = std::min(pa.bottom, pb.bottom);
  for (int py = y0; py < y1; ++py) {
    int ax0, ax1, bx0, bx1;
    pa.Span(py, ax0, ax1);
    pb.Span(py, bx0, bx1);
    const int x0 = std::max(ax0, bx0), x1 = std::min(ax1, bx1);
    for (int px = x0; px < x1; ++px)
      if (Solid(a, pa, px, py) && Solid(b, pb, px, py)) return true;
  }
  return false;
}

}  // namespace

int ImagesCollide(const TImagePtr& a, int ax, int ay, int aframe, const TImagePtr& b, int bx, int by,
                  int bframe) {
  if (!Usable(a, aframe) || !Usable(b, bframe)) return 0;
  return Overlap(*a, Place(*a, ax, ay), *b, Place(*b, bx, by)) ? 1 : 0;
}

std::vector<int> CollideImage(const TImagePtr& image, int x, int y, int frame, uint32_t testMask,
                              uint32_t writeMask, int id) {
  std::vector<int> hits;
  if (!Usable(image, frame)) return hits;
  const Placement p = Place(*image, x, y);
  if (p.Empty()) return hits;
  if (testMask) {
    for (const Written& w : g_written)
      if ((w.layers & testMask) && Overlap(*image, p, *w.image, w.placement)) hits.push_back(w.id);
  }
  if (writeMask) g_written.push_back(Written{image, p, writeMask, id});
  return hits;
}

void ResetCollisions(uint32_t mask) {
  if (mask == 0) {
    g_written.clear();
    return;
  }
  for (Written& w : g_written) w.layers &= ~mask;
  g_written.erase(std::remove_if(g_written.begin(), g_written.end(), [](const Written& w) { return w.layers == 0; }),
                  g_written.end());
}
