#pragma once
// An action of a given length that remembers how far it got, for tests of timing and removal.
#include "engine/actions/action.h"

class Probe : public engine::IntervalAction {
 public:
  explicit Probe(float duration, float* progress) : IntervalAction(duration), progress_(progress) {}
  void update(float t) override { *progress_ = t; }

 private:
  float* progress_;
};
