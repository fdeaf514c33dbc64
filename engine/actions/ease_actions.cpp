/*
 * Bends the progress of an interval action: the wrapper takes the inner action's duration, passes
 * start, begin and stop on to it, and feeds its update the eased value in place of plain progress.
 */
#include "engine/actions/ease_actions.h"

#include <cmath>

#include "engine/base/math.h"

namespace engine {

float easeElasticOut(float t, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // A period of 0 would divide by zero; it is read as the default.
  if (!(period > 0)) period = 0.3f;
  // The quarter-period shift makes the sine -1 at t = 0, so the curve leaves 0 without a jump.
  float s = period / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

float easeExponentialOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return 1.0f - std::pow(2.0f, -10.0f * t);
}

RefPtr<EaseElasticOut> EaseElasticOut::create(IntervalAction* inner, float period) {
  return RefPtr<EaseElasticOut>(new EaseElasticOut(inner, period));
}

RefPtr<EaseExponentialOut> EaseExponentialOut::create(IntervalAction* inner) {
  return RefPtr<EaseExponentialOut>(new EaseExponentialOut(inner));
}

EaseAction::EaseAction(IntervalAction* inner)
    : IntervalAction(inner ? inner->getDuration() : 0), inner_(inner) {}

void EaseAction::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void EaseAction::stop() {
  if (inner_) inner_->stop();
  IntervalAction::stop();
}

void EaseAction::begin() {
  if (inner_) inner_->begin();
}

void EaseAction::update(float t) {
  // The end is passed as exactly 1, because actions such as MoveTo set their exact end value at t
  // == 1.
  if (inner_) inner_->update(t >= 1 ? 1.0f : ease(t));
}

}  // namespace engine
