#include "engine/core/node_runtime.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/scheduler.h"

namespace engine {
namespace {
// Constant-initialised, so it is already null when the loop's own start-up code sets it.
NodeRuntime::Provider provider = nullptr;

// Only a program that links the engine without its game loop gets here: nothing it asks
// of the loop can run, so the calls go nowhere rather than to freed or missing objects.
class NoLoop final : public NodeRuntime, NodeActions, NodeListeners {
 public:
  Scheduler& scheduler() override { return scheduler_; }  // never updated
  NodeActions& actions() override { return *this; }
  NodeListeners& listeners() override { return *this; }
  Size getWinSize() const override { return {768, 1024}; }
  unsigned long getFrameCount() const override { return 0; }
  double getAnimationInterval() const override { return 1.0 / 60.0; }

  void addAction(Action*, Node*, bool) override { missing(); }
  void removeAction(Action*) override {}
  void removeAllActionsFromTarget(Node*) override {}
  void removeActionByTag(int, Node*) override {}
  Action* getActionByTag(int, const Node*) const override { return nullptr; }
  int numberOfRunningActionsInTarget(const Node*) const override { return 0; }
  void pauseTarget(Node*) override {}
  void resumeTarget(Node*) override {}
  void addListenerWithSceneGraphPriority(Listener*, Node*) override { missing(); }
  void removeListenersForNode(Node*) override {}

 private:
  static void missing() {
    logOnce("node runtime: no loop", "node runtime: no game loop in this program; ignored");
  }
  Scheduler scheduler_;
};

std::vector<std::function<void()>>& sceneReleasedSteps() {
  static auto* steps = new std::vector<std::function<void()>>();  // kept to the very end
  return *steps;
}
}  // namespace

NodeRuntime& NodeRuntime::get() {
  if (provider) return provider();
  // Never destroyed: nodes freed during static destruction still reach it.
  static NoLoop* none = new NoLoop();
  return *none;
}

NodeRuntime::Provider NodeRuntime::provide(Provider p) {
  Provider old = provider;
  provider = p;
  return old;
}

void NodeRuntime::addSceneReleasedStep(std::function<void()> step) {
  sceneReleasedSteps().push_back(std::move(step));
}

void NodeRuntime::runSceneReleasedSteps() {
  for (auto& s : sceneReleasedSteps()) s();
}

}  // namespace engine
