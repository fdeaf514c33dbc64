/*
 * Follows one finger from press to release, reports its progress to the callback and draws the
 * picture that suits the current state. A press starts the tracking, moves update whether the
 * finger is still on the button, and the release or leaving the scene ends it through
 * stopFollowing. Each followed touch is also forwarded to the nearest enclosing ScrollView; once
 * that view scrolls with it, the press can only end as Cancelled. Tracking state is cleared before
 * the final event fires, so a handler sees an idle button.
 */
#include "engine/widgets/button.h"

#include "engine/core/node_runtime.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
  RefPtr<Button> b(new Button());
  b->loadTextures(normal, pressed, disabled);
  return b;
}

RefPtr<Button> Button::createWithTextures(Texture* normal, Texture* pressed, Texture* disabled) {
  RefPtr<Button> b(new Button());
  b->loadTextureNormal(normal);
  b->pressed_ = WidgetPicture::fromTexture(pressed);
  b->disabled_ = WidgetPicture::fromTexture(disabled);
  return b;
}

Button::Button() {
  setAnchorPoint({0.5f, 0.5f});
  listener_ = TouchListener::create();
  listener_->setSwallowTouches(true);
  // The listener lives no longer than this node: the dispatcher drops it when the node goes.
  listener_->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t) { touchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t) { touchFinished(t, false); };
  listener_->onTouchCancelled = [this](Touch* t) { touchFinished(t, true); };
  NodeRuntime::get().listeners().addListenerWithSceneGraphPriority(listener_, this);
}

Button::~Button() = default;

// Only the normal picture sets the content size. The pressed and disabled pictures are drawn with
// that same size.
void Button::loadTextureNormal(const std::string& file) {
  normal_ = WidgetPicture::fromFile(file);
  setContentSize(normal_.size());
}

void Button::loadTextureNormal(Texture* tex) {
  normal_ = WidgetPicture::fromTexture(tex);
  setContentSize(normal_.size());
}

void Button::loadTexturePressed(const std::string& file) {
  pressed_ = WidgetPicture::fromFile(file);
}

void Button::loadTextureDisabled(const std::string& file) {
  disabled_ = WidgetPicture::fromFile(file);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  // The touch stays tracked, so its release still reaches touchFinished. There hitTest fails while
  // touch is off and the press ends as Cancelled.
  if (!on && tracking_) {
    inside_ = false;
    setPressedLook(false);
  }
}

void Button::setSwallowTouches(bool on) { listener_->setSwallowTouches(on); }

bool Button::isSwallowTouches() const { return listener_->isSwallowTouches(); }

void Button::setEnabled(bool on) {
  enabled_ = on;
  if (!on && tracking_) {
    inside_ = false;
    setPressedLook(false);
  }
}

bool Button::hitTest(Vec2 world) const {
  return touchEnabled_ && enabled_ && isShownInTree(this) && hitsContent(this, world);
}

// A missing picture falls back to the normal one. A disabled button never shows the pressed
// picture, even while a touch is still tracked.
const WidgetPicture& Button::shown() const {
  if (!enabled_ && !disabled_.empty()) return disabled_;
  if (enabled_ && isHighlighted() && !pressed_.empty()) return pressed_;
  return normal_;
}

void Button::draw(Renderer& r, const Affine& world) {
  shown().draw(r, world, getContentSize(), tintOf(*this));
}

std::string Button::describe() const { return "pic=\"" + shown().file + "\""; }

bool Button::touchBegan(Touch* t) {
  if (!hitTest(t->location)) return false;
  // A second finger on a held button is taken (so it does not fall through) but not followed.
  if (tracking_) return true;
  // The scroll view or the callback may drop the last outside reference to the button; this one
  // keeps it alive until the method returns.
  RefPtr<Button> keep(this);
  tracking_ = true;
  touchId_ = t->id;
  inside_ = true;
  cancelledByScroll_ = false;
  // A copy, because onExit needs a touch to hand to the scroll view when no event is being
  // delivered.
  lastTouch_ = *t;
  // A drag that starts on the button still scrolls the list around it, even when the
  // button swallows the touch.
  scroll_ = findAncestor<ScrollView>(this);
  if (scroll_) scroll_->childTouchBegan(t);
  setPressedLook(true);
  fire(TouchEventType::Began);
  return true;
}

void Button::touchMoved(Touch* t) {
  if (!tracking_ || t->id != touchId_) return;
  RefPtr<Button> keep(this);
  lastTouch_ = *t;
  // Worked out anew on each move, so sliding off removes the highlight and sliding back restores
  // it.
  inside_ = hitTest(t->location);
  if (RefPtr<ScrollView> sv = scroll_) {
    sv->childTouchMoved(t);
    // Stays set for the rest of the touch: even if the finger returns to the button, the highlight
    // does not come back.
    if (sv->isScrollingTouch(t->id)) cancelledByScroll_ = true;
  }
  setPressedLook(isHighlighted());
  fire(TouchEventType::Moved);
}

void Button::touchFinished(Touch* t, bool cancelled) {
  if (!tracking_ || t->id != touchId_) return;
  RefPtr<Button> keep(this);
  RefPtr<ScrollView> sv = scroll_;
  // The view is asked once more, as it may have begun scrolling since the last move seen here.
  bool scrolled = cancelledByScroll_ || (sv && sv->isScrollingTouch(t->id));
  // Decided before stopFollowing, which clears the tracking state and undoes the zoom.
  bool ended = !cancelled && !scrolled && hitTest(t->location);
  stopFollowing();
  if (sv) {
    if (cancelled)
      sv->childTouchCancelled(t);
    else
      sv->childTouchEnded(t);
  }
  fire(ended ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Button::stopFollowing() {
  tracking_ = false;
  inside_ = false;
  cancelledByScroll_ = false;
  setPressedLook(false);
  scroll_ = nullptr;
}

// A press cut short by leaving the scene fires no event, neither Ended nor Cancelled; only the
// scroll view is told.
void Button::onExit() {
  if (tracking_) {
    // The touch will not reach us any more: let the scroll view forget it too.
    RefPtr<ScrollView> sv = scroll_;
    stopFollowing();
    if (sv) sv->childTouchCancelled(&lastTouch_);
  }
  Node::onExit();
}

void Button::setPressedLook(bool on) {
  // zoomed_ keeps repeated calls from compounding, since every move calls this again. With scale 2
  // and zoom 0.1 the button goes to 2.2 once and stays there.
  if (on && !zoomed_ && zoom_ != 0) {
    baseScaleX_ = getScaleX();
    baseScaleY_ = getScaleY();
    setScale(baseScaleX_ * (1 + zoom_), baseScaleY_ * (1 + zoom_));
    zoomed_ = true;
  } else if (!on && zoomed_) {
    // Uses the saved scale instead of dividing by the zoom, so changing the zoom during a press
    // cannot leave the button at a wrong size.
    setScale(baseScaleX_, baseScaleY_);
    zoomed_ = false;
  }
}

void Button::fire(TouchEventType type) {
  if (!callback_) return;
  Callback cb = callback_;  // the handler may replace itself
  cb(this, type);
}

}  // namespace engine
