#pragma once
/// Base of timed actions run on nodes by the action manager.
#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

/// An action changes its target over time. It is started on one target at a time.
class Action : public Ref {
 public:
  ~Action() override = default;
  /// Binds the action to a target and resets it to its beginning.
  virtual void startWithTarget(Node* target);
  /// Detaches the action; it will not be advanced again.
  virtual void stop();
  /// Advances by dt seconds and returns the time left over once the action is done
  /// (0 while it still runs), so that sequences can hand it on to the next step.
  virtual float advance(float dt) = 0;
  virtual bool isDone() const = 0;
  /// Duration in seconds (0 for instant actions, negative for endless ones).
  virtual float getDuration() const { return 0; }
  Node* getTarget() const { return target_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

/// An action with a duration whose look at time t in [0, 1] is given by update(t).
class IntervalAction : public Action {
 public:
  explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
  void startWithTarget(Node* target) override;
  float advance(float dt) override;
  bool isDone() const override { return done_; }
  float getDuration() const override { return duration_; }
  /// Reads the target's start values. Called once per run, at the first advance (the first
  /// frame the action runs), so changes made to the target after runAction() count.
  virtual void begin() {}
  /// Sets the look at progress t (0 = start, 1 = end).
  virtual void update(float /*t*/) {}
  double getElapsed() const { return elapsed_; }

 protected:
  float duration_;
  double elapsed_ = 0;
  bool done_ = false;
  bool begun_ = false;
};

/// An action that does its whole work at once.
class InstantAction : public Action {
 public:
  void startWithTarget(Node* target) override;
  float advance(float dt) override;
  bool isDone() const override { return done_; }
  /// The one-time work.
  virtual void execute() = 0;

 protected:
  bool done_ = false;
};

}  // namespace engine
