/*
 * Checks the random number source through SeedRnd, RndSeed and Rnd: a seed fixes the sequence,
 * results stay in a half-open range, and whole numbers come evenly. The generator keeps its state
 * between calls, so each test seeds before it draws, and the fixed seeds make a run repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "random.h"

namespace {

std::vector<double> Draws(int seed, int n) {
  SeedRnd(seed);
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(Rnd(0, 1000));
  return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(Draws(1234, 50), Draws(1234, 50));
  EXPECT_NE(Draws(1234, 50), Draws(1235, 50));
  EXPECT_EQ(Draws(-7, 50), Draws(-7, 50));
  SeedRnd(99);
  EXPECT_EQ(RndSeed(), 99);
}

TEST(Random, ValuesLieFromTheLowerBoundUpToButNeverTheUpper) {
  SeedRnd(5);
  // The pair {8, 1} must give the range of {1, 8}: falling bounds are taken in rising order.
  const struct {
    double a, b, lo, hi;
  } cases[] = {{1, 8, 1, 8}, {8, 1, 1, 8}, {1, 0, 0, 1}, {-3, -1, -3, -1}, {100, 900, 100, 900}};
  for (const auto& c : cases) {
    for (int i = 0; i < 10000; ++i) {
      const double v = Rnd(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LT(v, c.hi) << c.a << ".." << c.b;
    }
  }
  const double d = Rnd();
  EXPECT_TRUE(d >= 0 && d < 1);
  EXPECT_EQ(Rnd(5, 5), 5);
  // A range one step wide: rounding would give the top for half the draws.
  const double top = std::nextafter(1.0, 2.0);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Rnd(1.0, top), 1.0);
}

TEST(Random, WholeNumbersFromOneToSevenComeEquallyOften) {
  SeedRnd(2024);
  int counts[9] = {};
  const int n = 70000;
  // The cast cuts the fraction, so a draw of 7.9 counts as 7; slots 0 and 8 catch draws outside
  // the range.
  for (int i = 0; i < n; ++i) ++counts[static_cast<int>(Rnd(1, 8))];
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[8], 0);
  // Chi-square with 6 degrees of freedom: 22.5 is beyond the 0.1 % tail.
  double chi = 0;
  for (int k = 1; k <= 7; ++k) chi += std::pow(counts[k] - n / 7.0, 2) / (n / 7.0);
  EXPECT_LT(chi, 22.5);
}

}  // namespace
