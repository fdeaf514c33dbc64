#pragma once
/// Actions that do their work at once and take no time: calls, placing, showing, removing.
#include <functional>

#include "engine/actions/action.h"
#include "engine/base/math.h"

namespace engine {

/// Calls a function once. The function may stop the action that runs it, or remove the
/// node, or both.
class CallFunc : public InstantAction {
 public:
  static RefPtr<CallFunc> create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  void execute() override;

 private:
  std::function<void()> fn_;
};

/// Puts the target at a position.
class Place : public InstantAction {
 public:
  static RefPtr<Place> create(Vec2 position);
  explicit Place(Vec2 position) : position_(position) {}
  void execute() override;

 private:
  Vec2 position_;
};

/// Makes the target visible.
class Show : public InstantAction {
 public:
  static RefPtr<Show> create();
  void execute() override;
};

/// Hides the target.
class Hide : public InstantAction {
 public:
  static RefPtr<Hide> create();
  void execute() override;
};

/// Removes the target from its parent (by default with cleanup, which stops its actions,
/// this one included). The node itself is released at the end of the frame.
class RemoveSelf : public InstantAction {
 public:
  static RefPtr<RemoveSelf> create(bool cleanup = true);
  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
  void execute() override;

 private:
  bool cleanup_;
};

}  // namespace engine
