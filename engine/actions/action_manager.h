#pragma once
/// Runs the actions of all nodes, frame by frame.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/node_runtime.h"

namespace engine {

/// Owns running actions. An action is first advanced by the update after it was added.
/// Actions may add, stop and remove actions (their own included) and remove nodes while
/// they run: slots emptied during an update are compacted after it.
class ActionManager final : public NodeActions {
 public:
  ActionManager();
  ~ActionManager();
  /// Starts `action` on `target`. An action already running is taken off its old target
  /// first (it runs once, from its beginning).
  void addAction(Action* action, Node* target, bool paused) override;
  void removeAction(Action* action) override;
  void removeAllActionsFromTarget(Node* target) override;
  void removeActionByTag(int tag, Node* target) override;
  Action* getActionByTag(int tag, const Node* target) const override;
  int numberOfRunningActionsInTarget(const Node* target) const override;
  void pauseTarget(Node* target) override;
  void resumeTarget(Node* target) override;
  /// Advances every unpaused action by dt; finished ones are dropped in the same frame.
  void update(float dt, unsigned long frame);
  /// Drops everything (used when the loop is torn down).
  void clear();
  /// Targets that have at least one running action.
  std::size_t targetCount() const;

 private:
  struct Running {
    RefPtr<Action> action;  // null once removed during an update
    unsigned long addedFrame;
  };
  struct Entry {
    const Node* target;
    std::vector<Running> actions;
    int live = 0;  // actions not removed
    bool paused = false;
    bool dirty = false;  // has emptied slots or no actions: looked at by compact()
    bool dead = false;
  };
  Entry* find(const Node* target) const;
  /// Takes slot i out of e and returns its action (not yet stopped).
  RefPtr<Action> take(Entry* e, std::size_t i);
  void markDirty(Entry* e);
  void compact();

  std::unordered_map<const Node*, Entry*> index_;
  std::vector<std::unique_ptr<Entry>> order_;  // targets in the order they first got an action
  std::vector<Entry*> dirty_;
  std::vector<std::unique_ptr<Entry>> retired_;  // entries cleared during an update
  unsigned long frame_ = 0;
  bool updating_ = false;
  bool cleared_ = false;
};

}  // namespace engine
