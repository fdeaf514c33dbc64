#include "engine/actions/action_manager.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { clear(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = entries_.find(target);
  return it == entries_.end() ? nullptr : const_cast<Entry*>(&it->second);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  auto [it, fresh] = entries_.try_emplace(target);
  if (fresh) order_.push_back(target);
  // Empty entries linger until the next compaction; they take the caller's paused state.
  if (it->second.actions.empty()) it->second.paused = paused;
  RefPtr<Action> keep(action);
  action->startWithTarget(target);
  // Stamped with the last update's frame: the action is first advanced by the next update,
  // never by the one that is running now.
  it->second.actions.push_back({keep, frame_});
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getTarget();
  Entry* e = find(target);
  if (!e) return;
  auto& v = e->actions;
  auto it = std::find_if(v.begin(), v.end(), [&](const Running& r) { return r.action.get() == action; });
  if (it == v.end()) return;
  RefPtr<Action> keep = it->action;  // the caller may be inside this action
  v.erase(it);
  keep->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = entries_.find(target);
  if (it == entries_.end()) return;
  std::vector<Running> gone;
  gone.swap(it->second.actions);
  it->second.paused = false;
  for (auto& r : gone) r.action->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* e = find(target);
  if (!e) return nullptr;
  for (auto& r : e->actions)
    if (r.action->getTag() == tag) return r.action.get();
  return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  Entry* e = find(target);
  return e ? static_cast<int>(e->actions.size()) : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt, unsigned long frame) {
  frame_ = frame;
  updating_ = true;
  // Work on a snapshot: actions may start, stop or remove nodes while they run.
  std::vector<RefPtr<Action>> work;
  work.reserve(order_.size());
  for (const Node* t : order_) {
    Entry* e = find(t);
    if (!e || e->paused) continue;
    for (auto& r : e->actions)
      if (r.addedFrame < frame) work.push_back(r.action);
  }
  for (auto& a : work) {
    Node* target = a->getTarget();
    if (!target) continue;  // stopped by an earlier action of this frame
    Entry* e = find(target);
    if (!e || e->paused) continue;
    a->advance(dt);
    if (a->isDone() && a->getTarget()) removeAction(a.get());
  }
  // Entries leave the map only here, so that each target stays listed once in order_.
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [&](const Node* t) {
                                auto it = entries_.find(t);
                                if (it->second.actions.empty()) {
                                  entries_.erase(it);
                                  return true;
                                }
                                return false;
                              }),
               order_.end());
  updating_ = false;
}

void ActionManager::clear() {
  auto all = std::move(entries_);
  entries_.clear();
  order_.clear();
  for (auto& [t, e] : all)
    for (auto& r : e.actions) r.action->stop();
}

}  // namespace engine
