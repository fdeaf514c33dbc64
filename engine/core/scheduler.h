#pragma once
/// One-off and repeating timed calls, and per-frame updates, bound to nodes.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

/// Runs timed calls. Like actions, a call is first considered by the update after it was
/// scheduled, and fires in the first frame whose accumulated time reaches its delay.
class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  /// Schedules `fn` under `key` on `target` (nullptr = the loop itself). Interval 0 with
  /// `once` false means every frame. A key already in use on the target is replaced.
  void schedule(Node* target, const std::string& key, Callback fn, float interval, bool once,
                float delay, bool paused);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  /// Calls target->update(dt) every frame.
  void scheduleUpdate(Node* target, bool paused);
  void unscheduleUpdate(Node* target);
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  /// Per-frame updates first, then timers, each in the order they were scheduled.
  void update(float dt, unsigned long frame);
  void clear();

 private:
  struct Timer {
    Node* target;
    std::string key;
    Callback fn;
    double interval;
    double delay;
    double elapsed = 0;
    bool once;
    bool paused;
    bool dead = false;
    unsigned long addedFrame;
  };
  struct Update {
    Node* target;
    bool paused;
    bool dead = false;
    unsigned long addedFrame;
  };
  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  unsigned long frame_ = 0;
  bool updating_ = false;
  void compact();
};

}  // namespace engine
