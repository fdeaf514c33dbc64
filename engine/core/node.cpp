/*
 * Keeps the scene tree: who is whose child, in what order, and whether a node is running. Adding a
 * child to a running parent enters its whole subtree, and removing it exits the subtree. Actions
 * and timed callbacks live in the managers reached through NodeRuntime; a node passes itself as
 * the target, and passes !running_ when it registers one. Sorting is put off: changes only set
 * childrenDirty_, and the readers that depend on order sort first. Hooks may change the tree, so
 * walks that call them go over a copy of the child list.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/node_runtime.h"
#include "engine/core/scheduler.h"

namespace engine {
namespace {
// Shared by all parents. Only the order of the values matters, so gaps within one child list do no
// harm.
unsigned nextArrival = 0;

// True when the transform folds the plane onto a line or a point (relative to its size, so
// a tiny but honest scale is not taken for zero).
bool isFlat(const Affine& m) {
  // With a, b, c and d all 1 the difference is 0 against a limit of 2e-6, so it is flat. A scale
  // of 0.001 both ways gives 1e-6 against 1e-12, so it is not.
  float ad = m.a * m.d, bc = m.b * m.c;
  return std::fabs(ad - bc) <= 1e-6f * (std::fabs(ad) + std::fabs(bc));
}
}  // namespace

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::Node() = default;

Node::~Node() {
  NodeRuntime& loop = NodeRuntime::get();
  loop.actions().removeAllActionsFromTarget(this);
  loop.scheduler().unscheduleAll(this);
  loop.listeners().removeListenersForNode(this);
  // A child may outlive its parent through another reference, and must not keep a pointer to freed
  // memory.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Node::setLocalZOrder(int z) {
  // Setting the z it already has keeps its place among equals (only adding or reordering
  // puts a node behind them).
  if (z == localZ_) return;
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZ_ = z;
  }
}

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
  if (!child) return;
  if (child->parent_) {
    logLine("addChild: node already has a parent; ignored");
    return;
  }
  // A node under itself would make every walk of the tree endless.
  for (const Node* n = this; n; n = n->parent_)
    if (n == child) {
      logLine("addChild: a node cannot be added under itself; ignored");
      return;
    }
  child->localZ_ = z;
  child->tag_ = tag;
  // Set anew on each adding, so a node that was removed and added again goes after its equals.
  child->arrival_ = nextArrival++;
  child->parent_ = this;
  children_.emplace_back(child);
  childrenDirty_ = true;
  // Comes last, so the child's hooks already see its parent and its place in the list. Under a
  // parent that is not running, the child waits for the parent's own onEnter.
  if (running_) child->onEnter();
}

const std::vector<RefPtr<Node>>& Node::getChildren() {
  sortChildren();
  return children_;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  // Lower z comes first, then earlier arrival: z values 1, 0, 1 added in that order give the
  // second, first and third child.
  std::stable_sort(children_.begin(), children_.end(),
                   [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                     if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
                     return a->arrival_ < b->arrival_;
                   });
  childrenDirty_ = false;
}

Node* Node::getChildByTag(int tag) const {
  sortChildren();
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  sortChildren();
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

void Node::removeChild(Node* child, bool cleanupChild) {
  if (!child || child->parent_ != this) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const RefPtr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Keep the child alive to the end of the frame: it may be the caller.
  ReleasePool::defer(child);
  // Exit and cleanup run while parent_ is still set, so hooks can reach the parent. Without
  // cleanup the child's actions and callbacks are paused but not removed.
  if (child->running_) child->onExit();
  if (cleanupChild) child->cleanup();
  child->parent_ = nullptr;
  // The exit hooks may have changed the list; look the child up again.
  it = std::find_if(children_.begin(), children_.end(),
                    [&](const RefPtr<Node>& c) { return c.get() == child; });
  if (it != children_.end()) children_.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
  if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
  // removeChild erases from children_, which would upset a loop over it. The copy also holds
  // references, and a child that a hook has already removed fails the parent check and is skipped.
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids) removeChild(c.get(), cleanupChildren);
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  child->localZ_ = z;
  // The new arrival number moves the child after its equals even when z is unchanged, unlike
  // setLocalZOrder.
  child->arrival_ = nextArrival++;
  childrenDirty_ = true;
}

Affine Node::getNodeToParentTransform() const {
  Vec2 ap = getAnchorPointInPoints();
  // When the anchor is ignored for placement, position_ means the bottom-left corner, so the
  // anchor is added back to get the point that turning and scaling leave fixed.
  Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
  float r = degToRad(rotation_);
  float cr = std::cos(r), sr = std::sin(r);
  // Clockwise on screen with y up: (1, 0) turns towards (0, -1).
  Affine rot{cr, -sr, sr, cr, 0, 0};
  Affine skew{1, std::tan(degToRad(skewY_)), std::tan(degToRad(skewX_)), 1, 0, 0};
  Affine scale{scaleX_, 0, 0, scaleY_, 0, 0};
  // The rightmost factor acts first: scale, then skew, then rotation.
  Affine m = rot * skew * scale;
  // Chosen so that the anchor lands on pos. With scale 2, anchor (50, 50) and pos (200, 100), tx
  // is 200 - 100 = 100 and ty is 100 - 100 = 0, and the anchor maps back to (200, 100).
  m.tx = pos.x - (m.a * ap.x + m.c * ap.y);
  m.ty = pos.y - (m.b * ap.x + m.d * ap.y);
  return m;
}

Affine Node::getNodeToWorldTransform() const {
  Affine m = getNodeToParentTransform();
  // Each ancestor's transform goes on the left, so it acts after those of the nodes below it.
  for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
  return m;
}

Rect Node::getBoundingBox() const {
  Affine m = getNodeToParentTransform();
  Rect r = m.applyRect({0, 0, size_.width, size_.height});
  // A node without area (no width, no height, a zero scale, or a skew that folds it onto a
  // line) keeps a flat box, which contains nothing, even when a turn gives its line a box.
  if (size_.width <= 0 || size_.height <= 0 || isFlat(m)) {
    // A box that is already flat keeps its length: width 0 and height 50 stay as they are without
    // a turn. Turned by 45 degrees, the line would fill a square, so that size is cleared.
    if (r.size.width > 0 && r.size.height > 0) r.size = {0, 0};
  }
  return r;
}

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  NodeRuntime::get().actions().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { NodeRuntime::get().actions().removeAllActionsFromTarget(this); }

// Passes only the action, so nothing here checks that it runs on this node; the calls by tag are
// limited to this node.
void Node::stopAction(Action* action) { NodeRuntime::get().actions().removeAction(action); }

void Node::stopActionByTag(int tag) { NodeRuntime::get().actions().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
  return NodeRuntime::get().actions().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
  return NodeRuntime::get().actions().numberOfRunningActionsInTarget(this);
}

void Node::scheduleOnce(Callback fn, float delay, const std::string& key) {
  // One call with interval 0 after the delay; schedule below instead repeats at its interval with
  // no delay.
  NodeRuntime::get().scheduler().schedule(this, key, std::move(fn), 0, true, delay, !running_);
}

void Node::schedule(Callback fn, float interval, const std::string& key) {
  NodeRuntime::get().scheduler().schedule(this, key, std::move(fn), interval, false, 0, !running_);
}

void Node::unschedule(const std::string& key) {
  NodeRuntime::get().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  return NodeRuntime::get().scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() { NodeRuntime::get().scheduler().scheduleUpdate(this, !running_); }

void Node::unscheduleUpdate() { NodeRuntime::get().scheduler().unscheduleUpdate(this); }

void Node::unscheduleAllCallbacks() { NodeRuntime::get().scheduler().unscheduleAll(this); }

void Node::onEnter() {
  // Set before the children enter, so a child added from a hook enters at once; the check in the
  // loop then keeps it from entering twice.
  running_ = true;
  NodeRuntime::get().scheduler().resumeTarget(this);
  NodeRuntime::get().actions().resumeTarget(this);
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
  // Mirrors onEnter: the children leave first, while this node still counts as running.
  running_ = false;
  NodeRuntime::get().scheduler().pauseTarget(this);
  NodeRuntime::get().actions().pauseTarget(this);
}

void Node::cleanup() {
  // Covers the whole subtree but takes no node out of it. Listeners are left alone; the destructor
  // removes them.
  stopAllActions();
  unscheduleAllCallbacks();
  std::vector<RefPtr<Node>> kids = children_;
  for (auto& c : kids) c->cleanup();
}

void Node::collectDrawOrder(std::vector<Node*>& out, bool includeHidden) {
  std::vector<std::pair<float, Node*>> tmp;
  collectInto(tmp, includeHidden, globalZ_);
  // Only the global z is compared. A stable sort is needed to keep the tree's order among equal
  // values.
  std::stable_sort(tmp.begin(), tmp.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.reserve(out.size() + tmp.size());
  for (auto& t : tmp) out.push_back(t.second);
}

void Node::collectInto(std::vector<std::pair<float, Node*>>& out, bool includeHidden, float gz) {
  // A hidden node takes its whole subtree with it, even children that are visible themselves.
  if (!visible_ && !includeHidden) return;
  // A global z of 0 means taking over the value passed down, so a node under a parent with 5
  // cannot ask for 0.
  float mine = globalZ_ != 0 ? globalZ_ : gz;
  const auto& kids = getChildren();
  std::size_t i = 0;
  // Children with a negative local z go before this node and the rest after it: for z values -1, 0
  // and 2 the order is -1, this node, 0, 2. The split relies on getChildren having sorted the
  // list.
  for (; i < kids.size() && kids[i]->localZ_ < 0; ++i)
    kids[i]->collectInto(out, includeHidden, mine);
  out.push_back({mine, this});
  for (; i < kids.size(); ++i) kids[i]->collectInto(out, includeHidden, mine);
}

}  // namespace engine
