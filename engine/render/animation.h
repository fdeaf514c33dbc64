#pragma once
/// Frame animations: a list of pictures shown one after another on a sprite.
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/render/sprite.h"

namespace engine {

/// Pictures (by file name), the time each one shows, and how many times the list plays.
class Animation : public Ref {
 public:
  /// `loops` 0 counts as 1.
  static RefPtr<Animation> createWithPictures(std::vector<std::string> pictures,
                                              float delayPerFrame, unsigned loops = 1);
  const std::vector<std::string>& getPictures() const { return pictures_; }
  float getDelayPerUnit() const { return delay_; }
  unsigned getLoops() const { return loops_; }
  /// pictures x delay x loops.
  float getDuration() const;
  /// When set, the sprite gets back the picture it had before the animation once the
  /// animation ends or is stopped.
  void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
  bool getRestoreOriginalFrame() const { return restore_; }

 private:
  std::vector<std::string> pictures_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

/// Plays an animation on a sprite: picture k shows from k x delay on, through
/// Sprite::setTexture, so the sprite's size follows each picture. Other targets are left
/// alone.
class Animate : public IntervalAction {
 public:
  static RefPtr<Animate> create(Animation* animation);
  explicit Animate(Animation* animation);
  Animation* getAnimation() const { return animation_.get(); }
  /// Index of the picture shown last (-1 before the first).
  int getCurrentFrameIndex() const { return frame_; }

  void begin() override;
  void update(float t) override;
  void stop() override;

 private:
  void restoreOriginal();

  RefPtr<Animation> animation_;
  int frame_ = -1;
  bool saved_ = false;
  RefPtr<Texture> originalTexture_;
  std::string originalFile_;
  Rect originalRect_;
};

}  // namespace engine
