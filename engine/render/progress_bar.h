#pragma once
/// Bar progress displays and the actions that fill them.
#include <string>

#include "engine/actions/action.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

namespace engine {

/// Shows part of a sprite's picture as a bar that grows with its percentage. The shown
/// part grows from the midpoint (in the picture's unit square, e.g. (0, 0.5) grows from
/// the left edge); the change rate says on which axes it grows ((1, 0) horizontally only;
/// an axis with rate 0 always shows whole). Anchors at its centre; its content size is the
/// sprite's. Its colour and opacity tint the picture together with the sprite's own.
class ProgressBar : public Node {
 public:
  static RefPtr<ProgressBar> create(Sprite* sprite);
  /// A bar of a picture file (placeholder when missing).
  static RefPtr<ProgressBar> create(const std::string& picture);
  ProgressBar();
  const char* kind() const override { return "ProgressBar"; }

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }
  /// 0 to 100; values outside are clamped.
  void setPercentage(float percent);
  float getPercentage() const { return percent_; }
  void setMidpoint(Vec2 m);
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return rate_; }
  /// The part of the content rectangle shown now (in the bar's own space).
  Rect getVisibleRect() const;

  void draw(Renderer& r, const Affine& world) override;
  std::string describe() const override;
  /// The sprite's picture file.
  std::string pictureName() const override { return sprite_ ? sprite_->getFileName() : ""; }

 private:
  RefPtr<Sprite> sprite_;
  float percent_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

/// Takes a progress bar from its percentage when the action starts to `percent`.
class ProgressTo : public IntervalAction {
 public:
  static RefPtr<ProgressTo> create(float duration, float percent);
  ProgressTo(float duration, float percent) : IntervalAction(duration), to_(percent) {}
  void begin() override;
  void update(float t) override;

 protected:
  float from_ = 0, to_;
};

/// Takes a progress bar from one percentage to another.
class ProgressFromTo : public IntervalAction {
 public:
  static RefPtr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
  ProgressFromTo(float duration, float fromPercent, float toPercent)
      : IntervalAction(duration), from_(fromPercent), to_(toPercent) {}
  void update(float t) override;

 private:
  float from_, to_;
};

}  // namespace engine
