#include "engine/core/scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/core/node.h"

namespace engine {

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, float interval,
                         bool once, float delay, bool paused) {
  unschedule(target, key);
  timers_.push_back({target, key, std::move(fn), interval, once ? delay : delay + interval, 0, once,
                     paused, false, frame_});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  for (auto& t : timers_)
    if (!t.dead && t.target == target && t.key == key) t.dead = true;
  if (!updating_) compact();
}

void Scheduler::unscheduleAll(Node* target) {
  for (auto& t : timers_)
    if (t.target == target) t.dead = true;
  for (auto& u : updates_)
    if (u.target == target) u.dead = true;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  for (auto& t : timers_)
    if (!t.dead && t.target == target && t.key == key) return true;
  return false;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
  for (auto& u : updates_)
    if (!u.dead && u.target == target) return;
  updates_.push_back({target, paused, false, frame_});
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto& u : updates_)
    if (u.target == target) u.dead = true;
  if (!updating_) compact();
}

void Scheduler::pauseTarget(Node* target) {
  for (auto& t : timers_)
    if (t.target == target) t.paused = true;
  for (auto& u : updates_)
    if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
  for (auto& t : timers_)
    if (t.target == target) t.paused = false;
  for (auto& u : updates_)
    if (u.target == target) u.paused = false;
}

void Scheduler::update(float dt, unsigned long frame) {
  frame_ = frame;
  updating_ = true;
  // Index loops: callbacks may schedule more (appended, skipped by the frame stamp).
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].dead || updates_[i].paused || updates_[i].addedFrame >= frame) continue;
    RefPtr<Node> keep(updates_[i].target);
    keep->update(dt);
  }
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = timers_[i];
    if (t.dead || t.paused || t.addedFrame >= frame) continue;
    t.elapsed += dt;
    if (t.elapsed + kTimeEpsilon < t.delay) continue;
    float since = static_cast<float>(t.elapsed);
    if (t.once) {
      t.dead = true;
    } else {
      // Carry the overshoot, so an interval that is no whole number of frames keeps its
      // average period instead of rounding up at every call.
      t.elapsed = t.interval > 0 ? std::max(0.0, t.elapsed - t.delay) : 0;
      t.delay = t.interval;
    }
    // Copy what the call needs: it may schedule more and move the vector.
    Callback fn = timers_[i].fn;
    RefPtr<Node> keep(timers_[i].target);
    fn(since);
  }
  updating_ = false;
  compact();
}

void Scheduler::compact() {
  // Dropping a callback may free the last owner of a node, whose destructor unschedules
  // again: move the dead timers out first and let them go once the vector is consistent.
  std::vector<Timer> gone;
  auto keepEnd =
      std::stable_partition(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; });
  std::move(keepEnd, timers_.end(), std::back_inserter(gone));
  timers_.erase(keepEnd, timers_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
      updates_.end());
}

void Scheduler::clear() {
  std::vector<Timer> gone;
  gone.swap(timers_);
  updates_.clear();
  frame_ = 0;
  // `gone` dies here, after the scheduler is already empty.
}

}  // namespace engine
