#include "engine/actions/action_manager.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { clear(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

void ActionManager::markDirty(Entry* e) {
  if (e->dirty) return;
  e->dirty = true;
  dirty_.push_back(e);
}

RefPtr<Action> ActionManager::take(Entry* e, std::size_t i) {
  RefPtr<Action> a = std::move(e->actions[i].action);
  --e->live;
  if (updating_) {
    // The update is walking this list by index: leave the slot empty for compact().
    e->actions[i].action = nullptr;
  } else {
    e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (updating_ || e->live == 0) markDirty(e);
  return a;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  RefPtr<Action> keep(action);
  // Running it twice at once would advance it twice a frame; restart it instead.
  if (action->getTarget()) removeAction(action);
  Entry* e = find(target);
  if (!e) {
    order_.push_back(std::make_unique<Entry>());
    e = order_.back().get();
    e->target = target;
    index_.emplace(target, e);
  }
  // A target without actions takes the caller's paused state (whether the node runs).
  if (e->live == 0) e->paused = paused;
  action->startWithTarget(target);
  // Stamped with the last update's frame: the action is first advanced by the next update,
  // never by the one that is running now.
  e->actions.push_back({keep, frame_});
  ++e->live;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Entry* e = find(action->getTarget());
  if (!e) return;
  for (std::size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i].action.get() != action) continue;
    RefPtr<Action> keep = take(e, i);  // the caller may be inside this action
    keep->stop();
    return;
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* e = find(target);
  if (!e || e->live == 0) return;
  std::vector<RefPtr<Action>> gone;
  gone.reserve(static_cast<std::size_t>(e->live));
  if (updating_) {
    for (auto& r : e->actions)
      if (r.action) gone.push_back(std::move(r.action));
    markDirty(e);
  } else {
    for (auto& r : e->actions) gone.push_back(std::move(r.action));
    e->actions.clear();
    markDirty(e);
  }
  e->live = 0;
  e->paused = false;
  // Stopped after the lists are consistent: a stop may add or remove actions.
  for (auto& a : gone) a->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* e = find(target);
  if (!e) return nullptr;
  for (auto& r : e->actions)
    if (r.action && r.action->getTag() == tag) return r.action.get();
  return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  Entry* e = find(target);
  return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

std::size_t ActionManager::targetCount() const {
  std::size_t n = 0;
  for (auto& e : order_)
    if (e->live > 0) ++n;
  return n;
}

void ActionManager::update(float dt, unsigned long frame) {
  frame_ = frame;
  compact();
  updating_ = true;
  cleared_ = false;
  // Targets that get their first action during this update are appended and not reached;
  // their actions wait for the next update anyway.
  const std::size_t targets = order_.size();
  for (std::size_t i = 0; i < targets && !cleared_; ++i) {
    Entry* e = order_[i].get();
    // Index loop: running actions may append to this list (new actions wait a frame).
    for (std::size_t j = 0; j < e->actions.size(); ++j) {
      if (e->paused) break;  // also when an action of this target just paused it
      Running& r = e->actions[j];
      if (!r.action || r.addedFrame >= frame) continue;
      RefPtr<Action> a = r.action;  // alive even if it stops itself while running
      a->advance(dt);
      if (cleared_) break;
      if (!a->isDone() || !a->getTarget()) continue;
      if (j < e->actions.size() && e->actions[j].action.get() == a.get()) {
        take(e, j)->stop();
      } else {
        removeAction(a.get());
      }
    }
  }
  updating_ = false;
  retired_.clear();
  compact();
}

void ActionManager::compact() {
  if (dirty_.empty()) return;
  bool anyDead = false;
  for (Entry* e : dirty_) {
    e->dirty = false;
    auto& v = e->actions;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Running& r) { return !r.action; }),
            v.end());
    if (v.empty()) {
      auto it = index_.find(e->target);
      if (it != index_.end() && it->second == e) index_.erase(it);
      e->dead = true;
      anyDead = true;
    }
  }
  dirty_.clear();
  if (anyDead) {
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                 order_.end());
  }
}

void ActionManager::clear() {
  std::vector<std::unique_ptr<Entry>> all = std::move(order_);
  order_.clear();
  index_.clear();
  dirty_.clear();
  frame_ = 0;
  std::vector<RefPtr<Action>> gone;
  for (auto& e : all)
    for (auto& r : e->actions)
      if (r.action) gone.push_back(std::move(r.action));
  if (updating_) {
    // The running update still holds pointers to these entries; free them when it ends.
    cleared_ = true;
    for (auto& e : all) retired_.push_back(std::move(e));
  }
  for (auto& a : gone) a->stop();
}

}  // namespace engine
