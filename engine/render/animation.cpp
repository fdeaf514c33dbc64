/*
 * Steps a sprite through a list of pictures as an interval action. begin saves the sprite's look
 * if the animation asks for it, update turns progress into a picture, and restoreOriginal puts the
 * look back at the end or on an early stop. saved_ is true while that look is still owed, so it is
 * restored at most once per begin.
 */
#include "engine/render/animation.h"

#include <cmath>

namespace engine {

RefPtr<Animation> Animation::createWithPictures(std::vector<std::string> pictures,
                                                float delayPerFrame, unsigned loops) {
  RefPtr<Animation> a(new Animation());
  a->pictures_ = std::move(pictures);
  // A negative, infinite or NaN delay becomes 0, which keeps the duration finite.
  a->delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0 ? delayPerFrame : 0.0f;
  a->loops_ = loops == 0 ? 1 : loops;
  return a;
}

float Animation::getDuration() const {
  return static_cast<float>(pictures_.size()) * delay_ * static_cast<float>(loops_);
}

RefPtr<Animate> Animate::create(Animation* animation) {
  return RefPtr<Animate>(new Animate(animation));
}

Animate::Animate(Animation* animation)
    : IntervalAction(animation ? animation->getDuration() : 0), animation_(animation) {}

void Animate::begin() {
  // No index equals -1, so the first picture is set even if the last run ended on it.
  frame_ = -1;
  saved_ = false;
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || !animation_ || !animation_->getRestoreOriginalFrame()) return;
  originalTexture_ = sprite->getTexture();
  originalFile_ = sprite->getFileName();
  originalRect_ = sprite->getTextureRect();
  saved_ = true;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || !animation_ || animation_->getPictures().empty()) return;
  if (t >= 1 && saved_) {
    restoreOriginal();
    return;
  }
  const auto& pictures = animation_->getPictures();
  const double frames = static_cast<double>(pictures.size());
  const double total = frames * animation_->getLoops();
  // A picture is due once the time reaches its start, within the loop's time tolerance.
  const double delay = animation_->getDelayPerUnit();
  // Converts the tolerance from seconds to pictures. Without a delay it is the whole run, so the
  // clamp below picks the last picture.
  const double slack = delay > 0 ? kTimeEpsilon / delay : total;
  // With 4 pictures and 2 loops total is 8; t = 0.7 gives 5.6, so step 5, and the remainder by 4
  // shows picture 1.
  double step = t >= 1 ? total - 1 : std::floor(static_cast<double>(t) * total + slack);
  step = std::clamp(step, 0.0, total - 1);
  const int index = static_cast<int>(std::fmod(step, frames));
  if (index == frame_) return;
  frame_ = index;
  sprite->setTexture(pictures[static_cast<std::size_t>(index)]);
}

void Animate::stop() {
  // A node that is being destroyed (no references left) must not be touched.
  if (saved_ && target_ && target_->referenceCount() > 0) restoreOriginal();
  saved_ = false;
  IntervalAction::stop();
}

void Animate::restoreOriginal() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  saved_ = false;
  frame_ = -1;
  if (!sprite) return;
  if (!originalFile_.empty()) {
    sprite->setTexture(originalFile_);
  } else {
    sprite->setTexture(originalTexture_.get());
  }
  // Set after the texture, so the saved rect is the one that stands.
  sprite->setTextureRect(originalRect_);
  originalTexture_ = nullptr;
}

}  // namespace engine
