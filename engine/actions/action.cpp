/*
 * Turns frame times into progress for actions that last a while, and into a single call for
 * instant ones; whatever time is not needed is returned to the caller.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
  begun_ = false;
}

float IntervalAction::advance(float dt) {
  if (done_) return dt;
  if (!begun_) {
    begun_ = true;
    begin();
  }
  elapsed_ += dt;
  if (duration_ <= 0 || elapsed_ + kTimeEpsilon >= duration_) {
    done_ = true;
    update(1.0f);
    // A 0.5 s action at 0.4 s given 0.3 s ends here and returns 0.2.
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

float InstantAction::advance(float dt) {
  if (!done_) {
    done_ = true;
    execute();
  }
  return dt;
}

}  // namespace engine
