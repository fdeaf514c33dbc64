#pragma once
/// Scroll views: a clipped view onto a larger inner container that the finger or code moves.
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/input/listeners.h"

namespace engine {

/// A view of `getContentSize()` units (bottom-left at its position) that shows part of its
/// inner container and clips everything to the view. Children added to the scroll view go
/// into the inner container, whose position is that of its bottom-left corner in the view:
/// (0, 0) shows its bottom-left part, (view width - inner width, 0) its right end and
/// (0, view height - inner height) its top.
class ScrollView : public Node {
 public:
  enum class Direction { Vertical, Horizontal, Both };

  static RefPtr<ScrollView> create();
  ScrollView();
  ~ScrollView() override;
  const char* kind() const override { return "ScrollView"; }

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  /// The view size; the inner container is never smaller than the view.
  void setContentSize(Size s) override;

  Node* getInnerContainer() const { return inner_.get(); }
  /// Sets the inner container's size (at least the view size). Its top-left corner stays
  /// where it was, so a new tall list shows its top and a new wide list its left end.
  void setInnerContainerSize(Size s);
  Size getInnerContainerSize() const;
  /// Places the inner container's bottom-left corner in the view's space, as given (code
  /// may place it anywhere; dragging keeps it between the ends).
  void setInnerContainerPosition(Vec2 p);
  Vec2 getInnerContainerPosition() const;

  /// With bounce, a drag past an end stretches like a rubber band and springs back.
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setScrollBarEnabled(bool on);
  bool isScrollBarEnabled() const { return scrollBar_; }
  /// With touch off the finger does not scroll the view (buttons inside still work).
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// A swallowing view keeps the touches it takes from listeners below it (default on).
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const;

  // --- moving by code --------------------------------------------------------------------
  void jumpToLeft();
  void jumpToRight();
  void jumpToTop();
  void jumpToBottom();
  /// Scrolls to an end over `seconds`: at constant speed, or slowing towards the end when
  /// `attenuated`. The first step is taken by the next update of the loop.
  void scrollToLeft(float seconds, bool attenuated);
  void scrollToRight(float seconds, bool attenuated);
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  /// Scrolls the inner container to a position (bottom-left corner in the view's space).
  void scrollTo(Vec2 innerPosition, float seconds, bool attenuated);
  void stopAutoScroll();
  /// True while a timed scroll, a glide after release or a spring-back runs.
  bool isAutoScrolling() const { return auto_.active || gliding_; }

  // --- touches ---------------------------------------------------------------------------
  /// Travel along the scrolling axis (in the view's units) after which a touch counts as a
  /// drag: widgets inside then get cancelled instead of ended.
  static constexpr float kDragThreshold = 10.0f;
  /// True once the touch `id` has dragged the view past the threshold.
  bool isScrollingTouch(int id) const { return tracking_ && touchId_ == id && dragging_; }
  /// True while a finger is on the view.
  bool isTouching() const { return tracking_; }
  /// Widgets inside the view pass their touches on through these, so that a drag that
  /// begins on a button scrolls the view whether or not the button swallows the touch.
  void childTouchBegan(Touch* t);
  void childTouchMoved(Touch* t);
  void childTouchEnded(Touch* t);
  void childTouchCancelled(Touch* t);

  bool clipsChildren() const override { return true; }
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  std::string describe() const override;

  // Children go into the inner container.
  void addChild(Node* child);
  void addChild(Node* child, int z);
  void addChild(Node* child, int z, int tag);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  void removeAllChildren();

  /// The ends: the lowest and highest inner container position on each axis.
  Vec2 minInnerPosition() const;
  Vec2 maxInnerPosition() const { return {0, 0}; }

 private:
  bool canScrollX() const { return direction_ != Direction::Vertical; }
  bool canScrollY() const { return direction_ != Direction::Horizontal; }
  bool acceptsTouch(Vec2 world) const;
  bool beginTouch(Touch* t);
  void moveTouch(Touch* t);
  void endTouch(Touch* t, bool cancelled);
  Vec2 toLocal(Vec2 world) const { return convertToNodeSpace(world); }
  Vec2 clamped(Vec2 p) const;
  Vec2 rubberBand(Vec2 p, Vec2 delta) const;
  void startSpringBack();
  void refit(Size oldView, Size oldInner);

  Direction direction_ = Direction::Vertical;
  RefPtr<Node> inner_;
  RefPtr<Node> bar_;
  Size requestedInner_;
  bool bounce_ = false;
  bool scrollBar_ = true;
  bool touchEnabled_ = true;
  RefPtr<TouchListener> listener_;

  // Timed scroll (also used for the spring-back).
  struct AutoScroll {
    bool active = false;
    Vec2 from, to;
    float duration = 0;
    double elapsed = 0;
    bool attenuated = false;
    unsigned long startFrame = 0;
  } auto_;

  // The finger.
  bool tracking_ = false;
  int touchId_ = 0;
  bool dragging_ = false;
  Vec2 startLocal_, lastLocal_;
  struct Sample {
    double time;
    Vec2 position;
  };
  std::vector<Sample> samples_;
  double clock_ = 0;  // seconds of updates, to time the finger's speed

  // Glide after release.
  bool gliding_ = false;
  Vec2 velocity_;
};

}  // namespace engine
