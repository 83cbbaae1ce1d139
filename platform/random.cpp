#include "random.h"

#include <cmath>
#include <cstdint>

namespace {

// xoshiro256** over a state spread from the seed by splitmix64: fast, with a long period
// and no weak low bits.
struct Generator {
  uint64_t s[4];
  int seed;

  void Seed(int value) {
    seed = value;
    uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(value));
    for (uint64_t& word : s) {
      x += 0x9E3779B97F4A7C15ull;
      uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  static uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }

  // Uniform in [0, 1): the top 53 bits as the fraction.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
};

Generator MakeGenerator() {
  Generator g{};
  g.Seed(0x1234);
  return g;
}

Generator g_rng = MakeGenerator();

}  // namespace

void SeedRnd(int seed) { g_rng.Seed(seed); }
int RndSeed() { return g_rng.seed; }

double Rnd(double a, double b) {
  const double lo = a < b ? a : b, hi = a < b ? b : a;
  if (!(lo < hi)) return lo;
  const double v = lo + (hi - lo) * g_rng.Unit();
  // Rounding can carry a draw just below the top onto it; the top is never given.
  return v < hi ? v : std::nextafter(hi, lo);
}
