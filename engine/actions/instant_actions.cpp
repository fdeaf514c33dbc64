#include "engine/actions/instant_actions.h"

#include "engine/core/node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::execute() {
  if (!fn_) return;
  // The function may stop the sequence that owns this call and so drop the last other
  // reference to it; it must outlive its own function. (An unowned call is left alone.)
  RefPtr<CallFunc> keep(referenceCount() > 0 ? this : nullptr);
  fn_();
}

RefPtr<Place> Place::create(Vec2 position) { return RefPtr<Place>(new Place(position)); }

void Place::execute() {
  if (target_) target_->setPosition(position_);
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }

void Show::execute() {
  if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }

void Hide::execute() {
  if (target_) target_->setVisible(false);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
  return RefPtr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
