// The covered spans of a placement walked row after row are the spans solved row by row.
#include <gtest/gtest.h>

#include "placement.h"

namespace {

struct PlaceCase {
  double x, y, w, h;
  float handleX, handleY, rotation, scaleX, scaleY;
};

TEST(PlacementTest, SpansWalkedDownTheRowsAreTheSpansOfEachRow) {
  const PlaceCase cases[] = {
      {100, 100, 96, 24, 0, 0, 0, 1, 1},          // unturned
      {100.5, 80.25, 96, 24, 0, 0, 30, 1, 1},     // turned
      {300, 300, 72, 48, 0, 0, 137, 2, 2},        // turned and doubled, as the title's pieces
      {300, 300, 72, 48, 10, 5, 90, 2, 2},        // quarter turn: a step along the row is 0
      {300, 300, 72, 48, 0, 0, 180, 1, 1},
      {300, 300, 72, 48, 0, 0, 270, 1.5f, 3},
      {470, 725, 32, 16, 10, 10, 0, 2, 2.5f},     // stretched text boxes
      {50, 50, 3, 1, 0, 0, 0, -1, 1},             // mirrored
      {50, 50, 40, 30, 2, 3, -45, -1.5f, 2.5f},   // mirrored and turned backwards
      {500, 400, 1000, 3, 0, 0, 0.01f, 1, 1},     // a long thin strip, barely turned
      {500, 400, 7, 900, 0, 0, 359.9f, 0.3f, 1},  // a tall strip, shrunk
      {-40, -40, 50, 50, 0, 0, 33, 3, 3},         // across the screen's corner
      {20, 20, 40, 40, 0, 0, 45, 0.05f, 0.05f},   // a speck
      // Odd angles and fractional scales, each placed where, in one row, the walk's
      // remainder along one axis reaches the step exactly: there it must carry. The
      // positions are worked out to the last bit; both directions of both axes.
      {299.87680570529079, 300, 72, 48, 0, 0, 37, 1.5f, 1.5f},   // across the source, forward
      {300, 300.37230845909818, 72, 48, 0, 0, 37, 1.5f, 1.5f},   // down the source, backward
      {412.49408513147409, 215, 96, 24, 0, 0, 203, 2.25f, 0.75f},  // across, backward
      {412, 214.90928896414997, 96, 24, 0, 0, 203, 2.25f, 0.75f},  // down, forward
  };
  for (const PlaceCase& c : cases) {
    DrawTransform t;
    t.handleX = c.handleX;
    t.handleY = c.handleY;
    t.rotation = c.rotation;
    t.scaleX = c.scaleX;
    t.scaleY = c.scaleY;
    const Placement p(c.x, c.y, c.w, c.h, t);
    ASSERT_FALSE(p.Empty()) << c.rotation;
    int covered = 0, rows = 0;
    p.ForEachSpan(p.top - 3, p.bottom + 3, [&](int py, int w0, int w1) {
      EXPECT_EQ(py, p.top - 3 + rows++);
      int x0, x1;
      p.Span(py, x0, x1);
      EXPECT_EQ(w0, x0) << "row " << py << ", turned " << c.rotation << ", scaled " << c.scaleX;
      EXPECT_EQ(w1, x1) << "row " << py << ", turned " << c.rotation << ", scaled " << c.scaleX;
      covered += x1 > x0;
    });
    EXPECT_EQ(rows, p.bottom - p.top + 6);
    EXPECT_GT(covered, 0) << c.rotation;
  }
}

}  // namespace
