// The seedable random source.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace engine {
namespace {

std::vector<uint32_t> draw(Random& r, int n) {
  std::vector<uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(r.next());
  return v;
}

TEST(RandomTest, ASeedGivesAFixedStream) {
  // PCG32 with its state and its stream both taken from the seed; scripts and recorded
  // traces depend on these values staying put.
  struct Case {
    uint64_t seed;
    std::vector<uint32_t> first;
  } cases[] = {
      {1, {0xc9828f91, 0x1592e274, 0xc0262657, 0xa5c2b6d3, 0xaf811256, 0x6c1c2879}},
      {42, {0x40b29785, 0x0a8b3706, 0x2f091207, 0x646baef9, 0xfc126e1c, 0x6ae34297}},
  };
  for (const auto& c : cases) {
    Random r(c.seed);
    EXPECT_EQ(draw(r, 6), c.first) << c.seed;
    r.seed(c.seed);
    EXPECT_EQ(draw(r, 6), c.first) << "reseeded " << c.seed;
  }
}

TEST(RandomTest, TheSharedSourceReseedsForTests) {
  random().seed(7);
  auto a = draw(random(), 100);
  random().next();
  random().seed(7);
  EXPECT_EQ(draw(random(), 100), a);
  Random other(8);
  EXPECT_NE(draw(other, 100), a);
  random().seed(7);
  EXPECT_EQ(randomU32(), a[0]);
  random().seed(1);
}

TEST(RandomTest, ValuesAreSpreadEvenly) {
  Random r(1);
  constexpr int kDraws = 64000;
  std::array<int, 16> topBits{}, lowBits{};
  double floats = 0, signedSum = 0;
  float lo = 1, hi = 0;
  for (int i = 0; i < kDraws; ++i) {
    uint32_t v = r.next();
    ++topBits[v >> 28];
    ++lowBits[v & 15];
  }
  for (int i = 0; i < kDraws; ++i) {
    float f = r.nextFloat();
    lo = std::min(lo, f);
    hi = std::max(hi, f);
    floats += f;
    float s = r.nextSigned();
    ASSERT_GE(s, -1.0f);
    ASSERT_LT(s, 1.0f);
    signedSum += s;
  }
  // Each of 16 buckets expects 4000; a fair generator stays well within 10%.
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(topBits[i], 4000, 400) << i;
    EXPECT_NEAR(lowBits[i], 4000, 400) << i;
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LT(hi, 1.0f);
  EXPECT_NEAR(floats / kDraws, 0.5, 0.01);
  EXPECT_NEAR(signedSum / kDraws, 0.0, 0.02);
}

}  // namespace
}  // namespace engine
