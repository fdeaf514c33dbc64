#pragma once
/// The seedable source of uniform unsigned 32-bit random values.
#include <cstdint>

namespace engine {

/// A small, fast, reproducible generator (PCG32).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_(seed); }
  void seed(uint64_t s) { seed_(s); }
  uint32_t next();
  /// Uniform float in [0, 1).
  float nextFloat() { return (next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform float in [-1, 1).
  float nextSigned() { return nextFloat() * 2.0f - 1.0f; }

 private:
  void seed_(uint64_t s);
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

/// The process-wide source the game draws from.
Random& random();
/// Shorthand for random().next().
inline uint32_t randomU32() { return random().next(); }

}  // namespace engine
