/*
 * Offers touches and keys to listeners bound to nodes under a given root, topmost node first.
 * Touch listeners that accept a new touch are stored under its id as a claim; its moves, end or
 * cancel then go to those claimers alone, without ranking the nodes again. Keys have no claim, so
 * each press or release is ranked afresh. Handlers may change listeners and touches, so dispatch
 * walks lists of its own and checks deliverable() before each call.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/node.h"

namespace engine {

void EventDispatcher::addListenerWithSceneGraphPriority(Listener* listener, Node* node) {
  // A listener already registered keeps its node and its order until it is removed.
  if (!listener || !node || listener->registered_) return;
  listener->node_ = node;
  listener->registered_ = true;
  listener->order_ = nextOrder_++;
  listeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(Listener* listener) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const RefPtr<Listener>& l) { return l.get() == listener; });
  if (it == listeners_.end()) return;
  // The listener's callbacks may own the last reference to a node whose destructor comes
  // back here: let it go only after the list is consistent again.
  RefPtr<Listener> gone = *it;
  gone->registered_ = false;
  listeners_.erase(it);
}

void EventDispatcher::removeListenersForNode(Node* node) {
  // Holds the listeners until return, so a node destructor run by freeing their callbacks finds
  // the list already consistent.
  std::vector<RefPtr<Listener>> gone;
  for (auto& l : listeners_)
    if (l->node_ == node) {
      l->registered_ = false;
      l->node_ = nullptr;
      gone.push_back(l);
    }
  if (gone.empty()) return;
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [](const RefPtr<Listener>& l) { return !l->registered_; }),
                   listeners_.end());
}

void EventDispatcher::clear() {
  std::vector<RefPtr<Listener>> gone;
  gone.swap(listeners_);
  std::map<int, Claim> claims;
  claims.swap(touches_);
  // deliverable() refuses unregistered listeners, so a dispatch still walking its own list skips
  // them. Claimed touches are dropped without a cancel callback.
  for (auto& l : gone) l->registered_ = false;
}

bool EventDispatcher::deliverable(Listener* l, Node* root) const {
  (void)root;
  return l->registered_ && l->enabled_ && l->node_ && l->node_->isRunning();
}

std::vector<RefPtr<Listener>> EventDispatcher::orderedFor(Node* root) {
  std::vector<RefPtr<Listener>> out;
  if (!root) return out;
  std::vector<Node*> order;
  // Hidden nodes are ranked too, while a listener whose node is outside root's subtree is left
  // out. With A, B, C drawn in turn, the ranks are 0, 1, 2 and C's listeners come first.
  root->collectDrawOrder(order, true);
  std::unordered_map<const Node*, std::size_t> rank;
  rank.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  std::vector<std::pair<std::size_t, Listener*>> ranked;
  for (auto& l : listeners_) {
    auto it = rank.find(l->node_);
    if (it != rank.end()) ranked.push_back({it->second, l.get()});
  }
  // Topmost node first; listeners of one node in the order they were added.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second->order_ < b.second->order_;
  });
  for (auto& r : ranked) out.emplace_back(r.second);
  return out;
}

void EventDispatcher::touchBegan(Node* root, int id, Vec2 p) {
  // An id that begins again while claimed first cancels the old claim at its last location.
  if (touches_.count(id)) finish(root, id, touches_[id].touch.location, true);
  Claim claim;
  claim.touch = {id, p, p, p};
  for (auto& l : orderedFor(root)) {
    auto* tl = dynamic_cast<TouchListener*>(l.get());
    if (!tl || !deliverable(tl, root) || !tl->onTouchBegan) continue;
    Touch t = claim.touch;
    if (tl->onTouchBegan(&t)) {
      claim.claimers.emplace_back(tl);
      // Earlier claimers that did not swallow the touch keep their claim beside this one.
      if (tl->isSwallowTouches()) break;
    }
  }
  // An unclaimed touch is not stored, so its later moves and end find nothing and return.
  if (!claim.claimers.empty()) touches_[id] = std::move(claim);
}

void EventDispatcher::touchMoved(Node* root, int id, Vec2 p) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.touch.previousLocation = it->second.touch.location;
  it->second.touch.location = p;
  Claim claim = it->second;  // handlers may start or end touches
  for (auto& tl : claim.claimers) {
    if (!deliverable(tl, root) || !tl->onTouchMoved) continue;
    Touch t = claim.touch;
    tl->onTouchMoved(&t);
  }
}

void EventDispatcher::finish(Node* root, int id, Vec2 p, bool cancelled) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  Claim claim = std::move(it->second);
  // Erased before the callbacks, so a handler that ends the same id again finds no claim and the
  // claimers are not told twice.
  touches_.erase(it);
  claim.touch.previousLocation = claim.touch.location;
  claim.touch.location = p;
  for (auto& tl : claim.claimers) {
    if (!deliverable(tl, root)) continue;
    auto& fn = cancelled ? tl->onTouchCancelled : tl->onTouchEnded;
    if (!fn) continue;
    Touch t = claim.touch;
    fn(&t);
  }
}

void EventDispatcher::touchEnded(Node* root, int id, Vec2 p) { finish(root, id, p, false); }

void EventDispatcher::touchCancelled(Node* root, int id, Vec2 p) { finish(root, id, p, true); }

void EventDispatcher::keyPressed(Node* root, KeyCode k) {
  for (auto& l : orderedFor(root)) {
    auto* kl = dynamic_cast<KeyListener*>(l.get());
    if (kl && deliverable(kl, root) && kl->onKeyPressed) kl->onKeyPressed(k);
  }
}

void EventDispatcher::keyReleased(Node* root, KeyCode k) {
  for (auto& l : orderedFor(root)) {
    auto* kl = dynamic_cast<KeyListener*>(l.get());
    if (kl && deliverable(kl, root) && kl->onKeyReleased) kl->onKeyReleased(k);
  }
}

}  // namespace engine
