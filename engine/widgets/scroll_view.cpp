/*
 * Moves a larger inner node behind a clipped view by finger, by timed scroll or by a glide after
 * release. The touch handlers shift the inner node and record time-stamped samples; the release
 * turns these into a velocity or, when the content lies past an end, starts a spring-back.
 * update() then advances one motion per call, a timed scroll before a glide. Positions are those
 * of the inner node's bottom-left corner, so on each axis the regular range runs from
 * minInnerPosition() up to 0.
 */
#include "engine/widgets/scroll_view.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/action.h"
#include "engine/core/node_runtime.h"
#include "engine/render/renderer.h"
#include "engine/widgets/widget_support.h"

namespace engine {
namespace {

// The finger's speed is measured over this much of the end of a drag.
constexpr double kSpeedWindow = 0.1;
// A glide loses speed with this time constant (seconds), so it travels about this many
// seconds' worth of the release speed.
constexpr float kGlideTime = 0.25f;
// Past an end (with bounce) the glide brakes much harder.
constexpr float kOvershootBrakeTime = 0.04f;
// Units per second. A release slower than this starts no glide, and a running glide ends once it
// falls below it.
constexpr float kMinGlideSpeed = 10.0f;
constexpr float kMaxGlideSpeed = 4000.0f;
// How far a rubber band may stretch, as a share of the view.
constexpr float kMaxOvershoot = 0.3f;
constexpr float kSpringBackTime = 0.3f;
constexpr int kBarZ = 1 << 30;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

/// The scroll bar: a thin strip along the bottom (horizontal) and right (vertical) edges.
class ScrollBarNode : public Node {
 public:
  const char* kind() const override { return "ScrollBar"; }
  void draw(Renderer& r, const Affine& world) override {
    auto* sv = dynamic_cast<ScrollView*>(getParent());
    if (!sv) return;
    constexpr float kThickness = 6, kMargin = 3, kMinLength = 20;
    const Color4B colour{40, 40, 40, 128};
    Size view = sv->getContentSize();
    Size inner = sv->getInnerContainerSize();
    Vec2 pos = sv->getInnerContainerPosition();
    Vec2 lo = sv->minInnerPosition();
    auto dir = sv->getDirection();
    if (dir != ScrollView::Direction::Vertical && inner.width > view.width) {
      // The length is the view's share of the content: a 768 wide view over a 2080 wide container
      // gives 768 * 768 / 2080, about 284.
      float len = std::max(kMinLength, view.width * view.width / inner.width);
      // The ratio is 0 at the left end and 1 at the right end. The width test above keeps lo.x
      // below 0, so nothing is divided by zero, and clamp01 holds the strip at the edge while the
      // content is stretched.
      float x0 = (view.width - len) * clamp01(pos.x / lo.x);
      r.fillQuad({len, kThickness}, world * Affine{1, 0, 0, 1, x0, kMargin}, colour,
                 BlendFunc::alpha());
    }
    if (dir != ScrollView::Direction::Horizontal && inner.height > view.height) {
      float len = std::max(kMinLength, view.height * view.height / inner.height);
      float y0 = (view.height - len) * clamp01(pos.y / lo.y);
      r.fillQuad({kThickness, len},
                 world * Affine{1, 0, 0, 1, view.width - kMargin - kThickness, y0}, colour,
                 BlendFunc::alpha());
    }
  }
};

}  // namespace

RefPtr<ScrollView> ScrollView::create() { return RefPtr<ScrollView>(new ScrollView()); }

ScrollView::ScrollView() {
  setAnchorPoint({0, 0});
  inner_ = Node::create();
  inner_->setAnchorPoint({0, 0});
  // Node::addChild is named outright because this class's own addChild puts nodes into inner_. The
  // bar must be a child of the view itself, or it would move with the content.
  Node::addChild(inner_.get(), 0);
  bar_ = RefPtr<Node>(new ScrollBarNode());
  Node::addChild(bar_.get(), kBarZ);

  listener_ = TouchListener::create();
  listener_->setSwallowTouches(true);
  // The dispatcher drops the listener together with this node.
  listener_->onTouchBegan = [this](Touch* t) { return beginTouch(t); };
  listener_->onTouchMoved = [this](Touch* t) { moveTouch(t); };
  listener_->onTouchEnded = [this](Touch* t) { endTouch(t, false); };
  listener_->onTouchCancelled = [this](Touch* t) { endTouch(t, true); };
  NodeRuntime::get().listeners().addListenerWithSceneGraphPriority(listener_, this);
}

ScrollView::~ScrollView() = default;

// --- sizes and positions ------------------------------------------------------------------

void ScrollView::setContentSize(Size s) {
  Size oldView = getContentSize();
  Node::setContentSize(s);
  // inner_ is still null if a size is set before the constructor has made it.
  if (inner_) refit(oldView, inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size s) {
  // The request is kept as given, so a later change of view size can apply it again: 100 in a view
  // of 300 yields 300, and shrinking the view to 80 brings the container back to 100.
  requestedInner_ = s;
  refit(getContentSize(), inner_->getContentSize());
}

// Takes the old sizes because the view may already have its new one. For a view of 480 with the
// container at y 0, growing the container from 480 to 1320 gives a topGap of 0 and a y of 480 -
// 1320 = -840, which shows the top.
void ScrollView::refit(Size oldView, Size oldInner) {
  Size view = getContentSize();
  Size inner{std::max(requestedInner_.width, view.width),
             std::max(requestedInner_.height, view.height)};
  Vec2 pos = inner_->getPosition();
  // Keep the gap between the inner top edge and the view's top edge.
  float topGap = pos.y + oldInner.height - oldView.height;
  pos.y = topGap + view.height - inner.height;
  inner_->setContentSize(inner);
  // clamped() reads the container's size, so the new size has to be set first.
  inner_->setPosition(clamped(pos));
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 p) { inner_->setPosition(p); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Vec2 ScrollView::minInnerPosition() const {
  Size view = getContentSize();
  Size inner = inner_->getContentSize();
  // Capping at 0 keeps the lower end from exceeding the upper one, which std::clamp requires.
  return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clamped(Vec2 p) const {
  Vec2 lo = minInnerPosition();
  return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

// --- flags --------------------------------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool on) {
  scrollBar_ = on;
  bar_->setVisible(on);
}

void ScrollView::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  // Forgetting the finger makes its later moves and its end fail the tracking check, so they
  // change nothing.
  if (!on) {
    tracking_ = false;
    dragging_ = false;
  }
}

void ScrollView::setSwallowTouches(bool on) { listener_->setSwallowTouches(on); }

bool ScrollView::isSwallowTouches() const { return listener_->isSwallowTouches(); }

// --- moving by code -----------------------------------------------------------------------

void ScrollView::stopAutoScroll() {
  auto_.active = false;
  gliding_ = false;
}

void ScrollView::jumpToLeft() {
  // A scroll left running would overwrite the new position in its next update.
  stopAutoScroll();
  inner_->setPositionX(0);
}

void ScrollView::jumpToRight() {
  stopAutoScroll();
  inner_->setPositionX(minInnerPosition().x);
}

void ScrollView::jumpToTop() {
  stopAutoScroll();
  // y points up, so the top shows when the container is at its lowest position.
  inner_->setPositionY(minInnerPosition().y);
}

void ScrollView::jumpToBottom() {
  stopAutoScroll();
  inner_->setPositionY(0);
}

// Replaces a glide or an earlier timed scroll, starting from wherever the container is now. The
// target is not clamped.
void ScrollView::scrollTo(Vec2 innerPosition, float seconds, bool attenuated) {
  gliding_ = false;
  auto_.active = true;
  auto_.from = inner_->getPosition();
  auto_.to = innerPosition;
  // With a duration of 0 the first step lands on the target.
  auto_.duration = seconds < 0 ? 0 : seconds;
  auto_.elapsed = 0;
  auto_.attenuated = attenuated;
  // Like actions, the scroll is first advanced by the loop update after this call.
  auto_.startFrame = NodeRuntime::get().getFrameCount();
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
  scrollTo({0, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) {
  // The end is worked out at this call; resizing the container during the scroll does not move the
  // target.
  scrollTo({minInnerPosition().x, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollTo({inner_->getPositionX(), minInnerPosition().y}, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollTo({inner_->getPositionX(), 0}, seconds, attenuated);
}

void ScrollView::startSpringBack() {
  Vec2 pos = inner_->getPosition();
  Vec2 target = clamped(pos);
  if (target == pos) return;
  scrollTo(target, kSpringBackTime, true);
}

void ScrollView::update(float dt) {
  // Runs even when nothing moves, because the finger's samples are stamped with it.
  clock_ += dt;
  if (auto_.active) {
    if (NodeRuntime::get().getFrameCount() <= auto_.startFrame) return;
    auto_.elapsed += dt;
    float t = 1;
    // A sum within kTimeEpsilon of the duration counts as finished, so rounding does not cost an
    // extra frame.
    if (auto_.duration > 0 && auto_.elapsed + kTimeEpsilon < auto_.duration)
      t = static_cast<float>(auto_.elapsed / auto_.duration);
    // Attenuated scrolls start fast and slow down: at t = 0.5 they have covered 1 - 0.125 = 0.875
    // of the way.
    float e = auto_.attenuated ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    inner_->setPosition(t >= 1 ? auto_.to : auto_.from + (auto_.to - auto_.from) * e);
    if (t >= 1) auto_.active = false;
    return;
  }
  if (!gliding_ || tracking_) return;
  Vec2 pos = inner_->getPosition() + velocity_ * dt;
  Vec2 lo = minInnerPosition();
  Size view = getContentSize();
  bool outside = false;
  // Corrects one axis after the step. Without bounce the axis stops dead at its end; with bounce
  // it runs on under the stronger brake, at most 0.3 of the view, so 144 units for a view of 480.
  auto settle = [&](float& p, float& v, float low, float extent) {
    if (p >= low && p <= 0) return;
    if (!bounce_) {
      p = std::clamp(p, low, 0.0f);
      v = 0;
      return;
    }
    outside = true;
    // The exponential makes the loss depend on time and not on frame length: 0.04 s leaves about
    // 37% of the speed by this factor, in one step or in several.
    v *= std::exp(-dt / kOvershootBrakeTime);
    float limit = extent * kMaxOvershoot;
    if (p > limit || p < low - limit) {
      p = std::clamp(p, low - limit, limit);
      v = 0;
    }
  };
  settle(pos.x, velocity_.x, lo.x, view.width);
  settle(pos.y, velocity_.y, lo.y, view.height);
  velocity_ = velocity_ * std::exp(-dt / kGlideTime);
  inner_->setPosition(pos);
  // An axis that reaches its overshoot limit has its speed set to 0, so a glide along that axis
  // alone ends in the same step and springs back.
  if (velocity_.length() < kMinGlideSpeed) {
    gliding_ = false;
    if (outside) startSpringBack();
  }
}

// --- touches ------------------------------------------------------------------------------

bool ScrollView::acceptsTouch(Vec2 world) const {
  return touchEnabled_ && isRunning() && isShownInTree(this) && hitsContent(this, world);
}

bool ScrollView::beginTouch(Touch* t) {
  // A widget inside already passed this touch on; taking it again would move twice.
  if (tracking_ && touchId_ == t->id) return false;
  if (!acceptsTouch(t->location)) return false;
  // The latest finger leads, so a finger whose end never arrived cannot block the view.
  tracking_ = true;
  touchId_ = t->id;
  dragging_ = false;
  // Measured in the view's space, not the container's: the container moves with the finger, which
  // would cancel out the travel.
  startLocal_ = lastLocal_ = toLocal(t->location);
  // The press is the first sample, so a flick with a single move still has two to measure between.
  // Samples of a finger that was replaced are dropped.
  samples_.assign(1, {clock_, startLocal_});
  // A finger on the view stops a glide or a timed scroll where it is.
  stopAutoScroll();
  return true;
}

void ScrollView::childTouchBegan(Touch* t) { beginTouch(t); }

void ScrollView::childTouchMoved(Touch* t) { moveTouch(t); }

void ScrollView::childTouchEnded(Touch* t) { endTouch(t, false); }

void ScrollView::childTouchCancelled(Touch* t) { endTouch(t, true); }

Vec2 ScrollView::rubberBand(Vec2 pos, Vec2 delta) const {
  Vec2 lo = minInnerPosition();
  Size view = getContentSize();
  auto axis = [](float p, float d, float low, float extent) {
    // Past an end the content follows the finger at half speed, up to a limit.
    bool out = p < low || p > 0;
    // The test uses the position before the step, so the move that crosses an end counts in full
    // and halving starts with the next: from -5 a step of 20 gives 15, from 10 it gives 20.
    float q = p + (out ? d * 0.5f : d);
    float limit = extent * kMaxOvershoot;
    return std::clamp(q, low - limit, limit);
  };
  return {axis(pos.x, delta.x, lo.x, view.width), axis(pos.y, delta.y, lo.y, view.height)};
}

void ScrollView::moveTouch(Touch* t) {
  if (!tracking_ || t->id != touchId_) return;
  Vec2 local = toLocal(t->location);
  Vec2 delta = local - lastLocal_;
  lastLocal_ = local;
  Vec2 travel = local - startLocal_;
  // Only travel along the scrolling axis counts, so a finger sliding sideways on a vertical list
  // does not become a drag.
  float along = direction_ == Direction::Both         ? travel.length()
                : direction_ == Direction::Horizontal ? std::fabs(travel.x)
                                                      : std::fabs(travel.y);
  // The content follows the finger before this point too; the flag only decides what the touch
  // counts as. It stays set if the finger returns to its start.
  if (along > kDragThreshold) dragging_ = true;
  if (!canScrollX()) delta.x = 0;
  if (!canScrollY()) delta.y = 0;
  Vec2 pos = inner_->getPosition();
  inner_->setPosition(bounce_ ? rubberBand(pos, delta) : clamped(pos + delta));
  samples_.push_back({clock_, local});
  // Two samples are kept however old they are, so endTouch() can still find a pair.
  while (samples_.size() > 2 && clock_ - samples_.front().time > kSpeedWindow)
    samples_.erase(samples_.begin());
}

void ScrollView::endTouch(Touch* t, bool cancelled) {
  if (!tracking_ || t->id != touchId_) return;
  // The finger may lift at a point that no move reported. This has to run while tracking_ is still
  // set, as moveTouch() ignores other fingers.
  if (!cancelled && !(toLocal(t->location) == lastLocal_)) moveTouch(t);
  // Read after the last move, which may be the one that passed the threshold.
  bool wasDragging = dragging_;
  tracking_ = false;
  dragging_ = false;
  Vec2 speed;
  // A finger that rested longer than the window before lifting leaves an old last sample; the
  // speed then stays zero and no glide starts.
  if (wasDragging && !cancelled && samples_.size() >= 2 &&
      clock_ - samples_.back().time <= kSpeedWindow) {
    const Sample& last = samples_.back();
    const Sample* first = &samples_.front();
    // Finds the oldest sample inside the window. The last sample itself qualifies, so the search
    // cannot fail.
    for (const Sample& s : samples_)
      if (last.time - s.time <= kSpeedWindow) {
        first = &s;
        break;
      }
    // Moves that arrive within one frame share a time stamp: count them as one frame.
    double span = std::max(last.time - first->time, NodeRuntime::get().getAnimationInterval());
    // With an interval of 1/60 s, 10 units covered within one frame count as 600 per second
    // instead of dividing by zero.
    speed = (last.position - first->position) / static_cast<float>(span);
    if (!canScrollX()) speed.x = 0;
    if (!canScrollY()) speed.y = 0;
    // Scales both axes alike to keep the direction: (3000, 4000) has length 5000 and becomes
    // (2400, 3200).
    if (speed.length() > kMaxGlideSpeed) speed = speed * (kMaxGlideSpeed / speed.length());
  }
  samples_.clear();
  Vec2 pos = inner_->getPosition();
  // A fast release glides even from past an end; update() brakes it there and, with bounce, starts
  // the spring-back itself.
  if (speed.length() >= kMinGlideSpeed) {
    velocity_ = speed;
    gliding_ = true;
  } else if (!(clamped(pos) == pos)) {
    startSpringBack();
  }
}

// --- life cycle and children ----------------------------------------------------------------

void ScrollView::onEnter() {
  Node::onEnter();
  // Without the update neither clock_ nor a timed scroll or glide would advance.
  scheduleUpdate();
}

void ScrollView::onExit() {
  // The end of the touch may not reach a view that has left the scene, so the finger is forgotten
  // here.
  tracking_ = false;
  dragging_ = false;
  Node::onExit();
}

std::string ScrollView::describe() const {
  const char* dir = direction_ == Direction::Vertical     ? "Vertical"
                    : direction_ == Direction::Horizontal ? "Horizontal"
                                                          : "Both";
  Vec2 p = inner_->getPosition();
  Size s = inner_->getContentSize();
  char buf[160];
  std::snprintf(buf, sizeof buf, "dir=%s inner=(%g,%g) innerSize=%gx%g", dir, p.x, p.y, s.width,
                s.height);
  return buf;
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }

void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }

void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }

Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const {
  return inner_->getChildByName(name);
}

// Clears the content only; inner_ and bar_ are children of the view itself and stay.
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }

}  // namespace engine
