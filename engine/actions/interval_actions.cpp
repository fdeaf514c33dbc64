/*
 * Changes a target's position, scale, rotation, opacity or visibility as progress t runs to 1. For
 * the gradual changes, begin reads the start value from the target and update writes that value
 * plus a share of the change, so begin has to run before update. MoveBy and ScaleBy work out their
 * end in begin and reuse the update of the absolute form, while JumpTo turns its end into an
 * offset for JumpBy. Without a target, begin and update touch nothing outside the action.
 */
#include "engine/actions/interval_actions.h"

#include <cmath>

#include "engine/core/node.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
  return RefPtr<DelayTime>(new DelayTime(duration));
}

// --- moves -------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
  return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::begin() {
  if (!target_) return;
  start_ = target_->getPosition();
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  if (!target_) return;
  // The end is set exactly, free of rounding.
  target_->setPosition(t == 1.0f ? end_ : start_ + delta_ * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 offset) {
  return RefPtr<MoveBy>(new MoveBy(duration, offset));
}

void MoveBy::begin() {
  if (!target_) return;
  // The end must be set before MoveTo::begin() derives delta_ from it. It is worked out anew at
  // each begin: with an x offset of 5, one run goes from 10 to 15 and the next from 15 to 20.
  end_ = target_->getPosition() + offset_;
  MoveTo::begin();
}

// --- jumps -------------------------------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 offset, float height, int jumps) {
  return RefPtr<JumpBy>(new JumpBy(duration, offset, height, jumps));
}

void JumpBy::begin() {
  if (target_) start_ = target_->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setPosition(start_ + delta_);
    return;
  }
  // Each hop is the parabola 4 h f (1 - f) over its share f of the time.
  float hop = t * static_cast<float>(jumps_);
  // The fraction stays in [0, 1) even when an eased t exceeds 1, so the hop never dips below the
  // path for a positive height. With 2 jumps, t = 0.25 gives hop 0.5, f 0.5 and the full height;
  // with 0 jumps the path is straight.
  float f = hop - std::floor(hop);
  float y = height_ * 4.0f * f * (1.0f - f);
  target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + y);
}

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
  return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::begin() {
  JumpBy::begin();
  // The offset can be known only once JumpBy::begin() has read start_; the inherited update then
  // uses it.
  if (target_) delta_ = end_ - start_;
}

// --- scales ------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
  return RefPtr<ScaleTo>(new ScaleTo(duration, scale, scale));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
  return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::begin() {
  if (!target_) return;
  startX_ = target_->getScaleX();
  startY_ = target_->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setScale(endX_, endY_);
    return;
  }
  target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
  return RefPtr<ScaleBy>(new ScaleBy(duration, factor, factor));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
  return RefPtr<ScaleBy>(new ScaleBy(duration, fx, fy));
}

void ScaleBy::begin() {
  ScaleTo::begin();
  // This needs the start scale read just above: from 2 with a factor of 1.5 the end is 3.
  endX_ = startX_ * fx_;
  endY_ = startY_ * fy_;
}

// --- rotations ---------------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
  return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::begin() {
  if (!target_) return;
  start_ = target_->getRotation();
  // The signed difference brought into [-180, 180): the shorter way round.
  float d = std::fmod(end_ - start_, 360.0f);
  // fmod keeps the sign and leaves the difference within (-360, 360), so one correction is enough:
  // 10 to 350 gives 340, then -20.
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  turn_ = d;
}

void RotateTo::update(float t) {
  if (!target_) return;
  target_->setRotation(t == 1.0f ? end_ : start_ + turn_ * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
  return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::begin() {
  if (target_) start_ = target_->getRotation();
}

void RotateBy::update(float t) {
  // turn_ is not reduced to the shorter way, so 720 makes two full turns.
  if (target_) target_->setRotation(start_ + turn_ * t);
}

// --- fades -------------------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::begin() {
  if (target_) start_ = target_->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setOpacity(end_);
    return;
  }
  // Eased curves may overshoot; opacity stays within 0..255, rounded to the nearest step.
  float v =
      static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
  // The clamp must come before the cast, as converting a float outside the range of uint8_t is
  // undefined. Fading 255 to 0 at t = 0.5 gives 127.5, which rounds to 128.
  v = std::clamp(std::round(v), 0.0f, 255.0f);
  target_->setOpacity(static_cast<uint8_t>(v));
}

RefPtr<FadeIn> FadeIn::create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }

RefPtr<FadeOut> FadeOut::create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }

// --- blink -------------------------------------------------------------------------------

RefPtr<Blink> Blink::create(float duration, int times) {
  return RefPtr<Blink>(new Blink(duration, times));
}

void Blink::begin() {
  if (!target_) return;
  wasVisible_ = target_->isVisible();
  blinking_ = true;
}

void Blink::update(float t) {
  if (!target_ || !blinking_) return;
  // Zero blinks are caught here, ahead of the division by times_.
  if (t >= 1 || times_ == 0) {
    // Once this is cleared, a later stop() no longer resets the visibility, so a change made after
    // the end is kept.
    if (t >= 1) blinking_ = false;
    target_->setVisible(wasVisible_);
    return;
  }
  float slice = 1.0f / static_cast<float>(times_);
  // The position within the current blink: with 2 blinks a slice is 0.5, so t = 0.6 gives 0.1
  // (hidden) and t = 0.8 gives 0.3 (shown).
  float m = std::fmod(t, slice);
  target_->setVisible(m > slice * 0.5f);
}

void Blink::stop() {
  // Stopped half way (the node removed, the action stopped): leave the visibility as it was.
  if (blinking_ && target_) target_->setVisible(wasVisible_);
  blinking_ = false;
  IntervalAction::stop();
}

}  // namespace engine
