// How nodes reach the loop that runs them: core's runtime, which the game loop provides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/core/node_runtime.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"

namespace engine {
namespace {

TEST(NodeRuntimeTest, TheGameLoopIsTheRuntimeOfEveryNode) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  // The cast turns the loop's address into that of its NodeRuntime base, so both sides point to
  // the same type.
  EXPECT_EQ(&NodeRuntime::get(), static_cast<NodeRuntime*>(&loop));
  loop.setDesignResolutionSize(640, 480);
  // The layer is given no size, so it must have asked the runtime for the design size set just
  // above.
  EXPECT_EQ(Layer::create()->getContentSize(), (Size{640, 480}));
  auto node = Node::create();
  node->runAction(MoveBy::create(1, {10, 0}));
  // Asks the loop's own action manager, which shows that runAction went through the runtime to
  // this loop.
  EXPECT_EQ(loop.actions().numberOfRunningActionsInTarget(node.get()), 1);
  loop.reset();
}

TEST(NodeRuntimeTest, WithoutALoopNodesStillLiveAndDieAndNothingRuns) {
  GameLoop::get().reset();
  resetLogOnce();
  std::vector<std::string> lines;
  int sink = addLogSink([&](const std::string& l) { lines.push_back(l); });
  // Takes the loop away and keeps what provided it, so that it can be put back below. Until then
  // the nodes of the whole program are without a loop, so nothing in between may leave the test
  // early.
  NodeRuntime::Provider loop = NodeRuntime::provide(nullptr);
  {
    // The block makes the nodes, the action and the listener die while there is still no loop, so
    // their destruction is tested too.
    auto scene = Scene::create();
    // With no loop to ask, the scene gets this fixed size.
    EXPECT_EQ(scene->getContentSize(), (Size{768, 1024}));
    auto node = Node::create();
    scene->addChild(node);
    auto move = MoveBy::create(1, {10, 0});  // held here: nothing else keeps it
    EXPECT_EQ(node->runAction(move), move.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    auto listener = TouchListener::create();
    NodeRuntime::get().listeners().addListenerWithSceneGraphPriority(listener, node);
    bool called = false;
    // A delay of 0 makes it due at the first chance. Entering, leaving and cleaning up are called
    // by hand below, and none of them may run it.
    node->scheduleOnce([&](float) { called = true; }, 0, "k");
    scene->onEnter();
    scene->onExit();
    scene->cleanup();
    EXPECT_FALSE(called);
  }
  NodeRuntime::provide(loop);
  removeLogSink(sink);
  // The action, the listener and the scheduled call all go unserved, but the log must hold exactly
  // one line for them together.
  EXPECT_EQ(lines, std::vector<std::string>{"node runtime: no game loop in this program; ignored"});
  EXPECT_EQ(&NodeRuntime::get(), static_cast<NodeRuntime*>(&GameLoop::get()));
}

}  // namespace
}  // namespace engine
