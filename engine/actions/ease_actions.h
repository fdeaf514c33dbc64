#pragma once
/// Easing: wrappers that run an interval action along a curve instead of at even speed.
#include "engine/actions/action.h"

namespace engine {

/// Elastic ease-out: 2^(-10 t) sin((t - p/4) 2 pi / p) + 1 for 0 < t < 1, with 0 and 1 at the
/// ends. It overshoots the end and settles in waves; the period p sets their length.
float easeElasticOut(float t, float period = 0.3f);
/// Exponential ease-out: 1 - 2^(-10 t), and exactly 1 at t = 1.
float easeExponentialOut(float t);

/// Runs an interval action with its progress passed through a curve; it lasts as long as
/// the inner action.
class EaseAction : public IntervalAction {
 public:
  explicit EaseAction(IntervalAction* inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  void begin() override;
  void update(float t) override;
  IntervalAction* getInnerAction() const { return inner_.get(); }
  /// The curve: progress in, eased progress out.
  virtual float ease(float t) const = 0;

 protected:
  RefPtr<IntervalAction> inner_;
};

/// The inner action along the elastic ease-out curve.
class EaseElasticOut : public EaseAction {
 public:
  static RefPtr<EaseElasticOut> create(IntervalAction* inner, float period = 0.3f);
  EaseElasticOut(IntervalAction* inner, float period) : EaseAction(inner), period_(period) {}
  float ease(float t) const override { return easeElasticOut(t, period_); }
  float getPeriod() const { return period_; }

 private:
  float period_;
};

/// The inner action along the exponential ease-out curve.
class EaseExponentialOut : public EaseAction {
 public:
  static RefPtr<EaseExponentialOut> create(IntervalAction* inner);
  explicit EaseExponentialOut(IntervalAction* inner) : EaseAction(inner) {}
  float ease(float t) const override { return easeExponentialOut(t); }
};

}  // namespace engine
