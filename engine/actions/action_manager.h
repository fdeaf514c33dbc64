#pragma once
/// Runs the actions of all nodes, frame by frame.
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

/// Owns running actions. An action is first advanced by the update after it was added.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  int numberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  /// Advances every unpaused action by dt; finished ones are dropped in the same frame.
  void update(float dt, unsigned long frame);
  /// Drops everything (used when the loop is torn down).
  void clear();
  std::size_t targetCount() const { return entries_.size(); }

 private:
  struct Running {
    RefPtr<Action> action;
    unsigned long addedFrame;
  };
  struct Entry {
    std::vector<Running> actions;
    bool paused = false;
  };
  Entry* find(const Node* target) const;
  std::unordered_map<const Node*, Entry> entries_;
  std::vector<const Node*> order_;  // targets in the order they first got an action
  unsigned long frame_ = 0;
  bool updating_ = false;
};

}  // namespace engine
