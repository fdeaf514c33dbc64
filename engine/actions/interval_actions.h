#pragma once
/// Actions with a duration that change one property of the target over time. Start values
/// are read when the action first runs (its first frame), so "by" actions work from what
/// the target has then.
#include "engine/actions/action.h"
#include "engine/base/math.h"

namespace engine {

/// Waits.
class DelayTime : public IntervalAction {
 public:
  static RefPtr<DelayTime> create(float duration);
  explicit DelayTime(float duration) : IntervalAction(duration) {}
};

/// Moves the target to a position.
class MoveTo : public IntervalAction {
 public:
  static RefPtr<MoveTo> create(float duration, Vec2 position);
  MoveTo(float duration, Vec2 position) : IntervalAction(duration), end_(position) {}
  void begin() override;
  void update(float t) override;

 protected:
  Vec2 start_, end_, delta_;
};

/// Moves the target by an offset from where it is when the move starts.
class MoveBy : public MoveTo {
 public:
  static RefPtr<MoveBy> create(float duration, Vec2 offset);
  MoveBy(float duration, Vec2 offset) : MoveTo(duration, {}), offset_(offset) {}
  void begin() override;

 private:
  Vec2 offset_;
};

/// Moves the target by an offset while it hops `jumps` times with a parabola of `height`.
class JumpBy : public IntervalAction {
 public:
  static RefPtr<JumpBy> create(float duration, Vec2 offset, float height, int jumps);
  JumpBy(float duration, Vec2 offset, float height, int jumps)
      : IntervalAction(duration), delta_(offset), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}
  void begin() override;
  void update(float t) override;

 protected:
  Vec2 start_, delta_;
  float height_;
  int jumps_;
};

/// Jumps the target to a position.
class JumpTo : public JumpBy {
 public:
  static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
  JumpTo(float duration, Vec2 position, float height, int jumps)
      : JumpBy(duration, {}, height, jumps), end_(position) {}
  void begin() override;

 private:
  Vec2 end_;
};

/// Scales the target to a scale (uniform, or per axis).
class ScaleTo : public IntervalAction {
 public:
  static RefPtr<ScaleTo> create(float duration, float scale);
  static RefPtr<ScaleTo> create(float duration, float sx, float sy);
  ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
  void begin() override;
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

/// Multiplies the target's scale by a factor (uniform, or per axis).
class ScaleBy : public ScaleTo {
 public:
  static RefPtr<ScaleBy> create(float duration, float factor);
  static RefPtr<ScaleBy> create(float duration, float fx, float fy);
  ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, 1, 1), fx_(fx), fy_(fy) {}
  void begin() override;

 private:
  float fx_, fy_;
};

/// Turns the target to an angle in degrees the shortest way round: the turn covers the
/// signed difference between the target angle and the start angle brought into
/// [-180, 180), so from 350 to 10 it turns +20 and from 0 to 270 it turns -90 (an exact
/// half turn goes anticlockwise, -180). Values in between run from the start value by that
/// turn; the end value is exactly the angle asked for (which shows the same as start +
/// turn), so getRotation() afterwards returns it.
class RotateTo : public IntervalAction {
 public:
  static RefPtr<RotateTo> create(float duration, float degrees);
  RotateTo(float duration, float degrees) : IntervalAction(duration), end_(degrees) {}
  void begin() override;
  void update(float t) override;

 private:
  float start_ = 0, end_, turn_ = 0;
};

/// Turns the target by an angle in degrees (positive is clockwise), any size.
class RotateBy : public IntervalAction {
 public:
  static RefPtr<RotateBy> create(float duration, float degrees);
  RotateBy(float duration, float degrees) : IntervalAction(duration), turn_(degrees) {}
  void begin() override;
  void update(float t) override;

 private:
  float start_ = 0, turn_;
};

/// Fades the target's opacity to a value 0 to 255.
class FadeTo : public IntervalAction {
 public:
  static RefPtr<FadeTo> create(float duration, uint8_t opacity);
  FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
  void begin() override;
  void update(float t) override;

 private:
  uint8_t start_ = 255, end_;
};

/// Fades the target to opacity 255.
class FadeIn : public FadeTo {
 public:
  static RefPtr<FadeIn> create(float duration);
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// Fades the target to opacity 0.
class FadeOut : public FadeTo {
 public:
  static RefPtr<FadeOut> create(float duration);
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

/// Blinks the target `times` times over the duration: each blink is hidden for its first
/// half and shown for its second. Afterwards, or when stopped early, the target's
/// visibility is what it was when the blink started.
class Blink : public IntervalAction {
 public:
  static RefPtr<Blink> create(float duration, int times);
  Blink(float duration, int times) : IntervalAction(duration), times_(times < 0 ? 0 : times) {}
  void begin() override;
  void update(float t) override;
  void stop() override;

 private:
  int times_;
  bool wasVisible_ = true;
  bool blinking_ = false;
};

}  // namespace engine
