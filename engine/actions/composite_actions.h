#pragma once
/// Actions made of other actions: one after another, all at once, repeated.
#include <vector>

#include "engine/actions/action.h"

namespace engine {

/// Runs actions one after another. A step that ends part way through a frame hands the rest
/// of the frame's time to the next; instant steps take no time, so a delay of 2 s followed
/// by a call runs the call in the frame that completes the 2 s. Each step reads its start
/// values when it is reached. Any step may stop the sequence or remove the node: the
/// sequence then does nothing more.
class Sequence : public Action {
 public:
  /// Null entries are skipped; an empty sequence ends at once.
  static RefPtr<Sequence> create(std::vector<RefPtr<Action>> actions);
  explicit Sequence(std::vector<RefPtr<Action>> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  float advance(float dt) override;
  bool isDone() const override { return done_; }
  float getDuration() const override { return duration_; }
  const std::vector<RefPtr<Action>>& getActions() const { return actions_; }

 private:
  std::vector<RefPtr<Action>> actions_;
  float duration_ = 0;
  std::size_t current_ = 0;
  bool currentStarted_ = false;
  bool done_ = false;
  unsigned runs_ = 0;  // counts starts, so a step that restarts the sequence is noticed
};

/// Runs actions side by side; it ends when the longest has ended and hands on the time the
/// longest left over.
class Spawn : public Action {
 public:
  static RefPtr<Spawn> create(std::vector<RefPtr<Action>> actions);
  explicit Spawn(std::vector<RefPtr<Action>> actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  float advance(float dt) override;
  bool isDone() const override { return done_; }
  float getDuration() const override { return duration_; }

 private:
  std::vector<RefPtr<Action>> actions_;
  float duration_ = 0;
  bool done_ = false;
  unsigned runs_ = 0;
};

/// Runs an action `times` times in a row (0 = not at all), carrying left-over time from one
/// pass into the next. An inner action that takes no time runs one pass per frame.
class Repeat : public Action {
 public:
  static RefPtr<Repeat> create(Action* inner, unsigned int times);
  Repeat(Action* inner, unsigned int times);
  void startWithTarget(Node* target) override;
  void stop() override;
  float advance(float dt) override;
  bool isDone() const override { return done_; }
  float getDuration() const override;
  Action* getInnerAction() const { return inner_.get(); }
  /// Passes completed so far.
  unsigned int getCompletedPasses() const { return passes_; }

 private:
  RefPtr<Action> inner_;
  unsigned int times_;
  unsigned int passes_ = 0;
  bool done_ = false;
  unsigned runs_ = 0;
};

/// Runs an action again and again, never ending on its own. Left-over time of a pass goes
/// into the next; an inner action that takes no time runs one pass per frame.
class RepeatForever : public Action {
 public:
  static RefPtr<RepeatForever> create(Action* inner);
  explicit RepeatForever(Action* inner) : inner_(inner) {}
  void startWithTarget(Node* target) override;
  void stop() override;
  float advance(float dt) override;
  bool isDone() const override { return false; }
  float getDuration() const override { return -1; }
  Action* getInnerAction() const { return inner_.get(); }

 private:
  RefPtr<Action> inner_;
  unsigned runs_ = 0;
};

}  // namespace engine
