// Work on the frame's rows shared among the cores: every band once per call, and the
// bands' work visible to the caller when the call returns.
#include <gtest/gtest.h>

#include <vector>

#include "row_pool.h"

namespace {

TEST(RowPool, EveryRowIsDoneOncePerCall) {
  const struct {
    int rows, band;
  } cases[] = {{768, 8}, {767, 8}, {5, 8}, {1, 1}, {100, 1}, {97, 13}, {64, 0}, {33, 1000}};
  for (const auto& c : cases) {
    std::vector<int> done(static_cast<size_t>(c.rows), 0);
    // Many calls in a row, so that a helper waking late meets a later call.
    for (int round = 1; round <= 300; ++round) {
      ForEachRowBand(c.rows, c.band, [&](int first, int last) {
        for (int y = first; y < last; ++y) ++done[static_cast<size_t>(y)];
      });
      for (int y = 0; y < c.rows; ++y)
        ASSERT_EQ(done[static_cast<size_t>(y)], round) << c.rows << " rows by " << c.band << ", row " << y;
    }
  }
}

TEST(RowPool, NoRowsCallNothing) {
  int calls = 0;
  ForEachRowBand(0, 8, [&](int, int) { ++calls; });
  ForEachRowBand(-3, 8, [&](int, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
