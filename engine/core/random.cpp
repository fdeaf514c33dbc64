/*
 * Steps a 64-bit state linearly and scrambles the old state into each 32-bit result.
 */
#include "engine/core/random.h"

namespace engine {

void Random::seed_(uint64_t s) {
  state_ = 0;
  // The low bit keeps the increment odd, which the full period needs.
  inc_ = (s << 1u) | 1u;
  next();
  state_ += s;
  next();
}

uint32_t Random::next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

Random& random() {
  static Random r(1);
  return r;
}

}  // namespace engine
