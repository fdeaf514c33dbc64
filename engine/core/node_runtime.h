#pragma once
/// What a node asks of the loop that runs it: its actions, its timed calls, its listeners,
/// the window size and the frame clock. Core only declares it; the game loop, which sits
/// above actions and input, provides it, so core never includes the modules built on it.
#include <functional>

#include "engine/base/math.h"

namespace engine {

class Action;
class Listener;
class Node;
class Scheduler;

/// The running actions of nodes (the loop's action manager).
class NodeActions {
 public:
  /// Starts `action` on `target` (paused until the target runs, when `paused`).
  virtual void addAction(Action* action, Node* target, bool paused) = 0;
  virtual void removeAction(Action* action) = 0;
  virtual void removeAllActionsFromTarget(Node* target) = 0;
  virtual void removeActionByTag(int tag, Node* target) = 0;
  virtual Action* getActionByTag(int tag, const Node* target) const = 0;
  virtual int numberOfRunningActionsInTarget(const Node* target) const = 0;
  virtual void pauseTarget(Node* target) = 0;
  virtual void resumeTarget(Node* target) = 0;

 protected:
  ~NodeActions() = default;
};

/// The touch and key listeners bound to nodes (the loop's event dispatcher).
class NodeListeners {
 public:
  /// Registers a listener bound to a node (the node's drawing order sets its priority).
  virtual void addListenerWithSceneGraphPriority(Listener* listener, Node* node) = 0;
  /// Drops every listener bound to the node (called when a node is freed).
  virtual void removeListenersForNode(Node* node) = 0;

 protected:
  ~NodeListeners() = default;
};

/// The loop as nodes see it.
class NodeRuntime {
 public:
  virtual Scheduler& scheduler() = 0;
  virtual NodeActions& actions() = 0;
  virtual NodeListeners& listeners() = 0;
  /// The window size the game sees (the design size once one is set).
  virtual Size getWinSize() const = 0;
  /// Frames run since the loop was last reset.
  virtual unsigned long getFrameCount() const = 0;
  /// Seconds between frames.
  virtual double getAnimationInterval() const = 0;

  /// The runtime of this process: the provider's, else one with no loop behind it (its
  /// scheduled calls, actions and listeners never run; the first use logs one line).
  static NodeRuntime& get();
  /// Sets the function that yields the runtime (the game loop sets itself before main, so
  /// a node made before anything asked for the loop still finds it); returns the old one.
  using Provider = NodeRuntime& (*)();
  static Provider provide(Provider provider);

  /// Adds a step for the engine's own caches (pictures and what is worked out from them):
  /// the loop runs it at the end of every frame that replaced the running scene, once the old
  /// scene has been released, so that what only the old scene used can go. The steps belong
  /// to the engine and outlive the loop's reset(); they run in the order added.
  static void addSceneReleasedStep(std::function<void()> step);
  /// Runs those steps (the loop calls it).
  static void runSceneReleasedSteps();

 protected:
  ~NodeRuntime() = default;
};

}  // namespace engine
