// Removing nodes: from inside their own callbacks, with and without cleanup, and letting go
// of callbacks that own the last reference to other nodes. These run under AddressSanitizer:
// touching freed memory fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/action.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"
#include "probe_action.h"

namespace engine {
namespace {

// A node that says when it is freed and can run a hook from its per-frame update.
class Tracked : public Node {
 public:
  // The flag belongs to the test and is written by the destructor, so it must outlive the node.
  explicit Tracked(bool* freed) : freed_(freed) { setContentSize({100, 100}); }
  ~Tracked() override { *freed_ = true; }
  void update(float) override {
    // The hook is empty in most tests, and calling an empty std::function throws, hence the check.
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  bool* freed_;
};

// Runs a plain function as an instant action. The closure lives as long as the action does, so
// whatever it captures by value is released with the action.
class Do : public InstantAction {
 public:
  explicit Do(std::function<void()> fn) : fn_(std::move(fn)) {}
  void execute() override { fn_(); }

 private:
  std::function<void()> fn_;
};

class RemovalTest : public ::testing::Test {
 protected:
  // Every test starts from a reset loop and a fixed random seed. The step is needed because a
  // scene handed to runWithScene only starts with the next frame.
  void SetUp() override {
    loop.reset();
    random().seed(1);
    auto s = Scene::create();
    scene = s.get();
    loop.runWithScene(s);
    loop.step();
  }
  void TearDown() override { loop.reset(); }
  GameLoop& loop = GameLoop::get();
  // Borrowed: the loop holds the scene once SetUp returns. After loop.reset() this pointer must be
  // set again before use.
  Scene* scene = nullptr;
};

// The callback that does the removing. The numeric values appear in the trace message as
// "from/victim".
enum class From { TouchBegan, TouchEnded, Action, ScheduledCall, Update };
enum class Victim { Self, Parent };

// Runs all ten pairs of callback and victim. Each round builds scene, parent and node, fires one
// callback within a single step, and expects the removed nodes to be freed by the end of that
// step.
TEST_F(RemovalTest, ANodeMayRemoveItselfOrItsParentFromItsOwnCallback) {
  const From froms[] = {From::TouchBegan, From::TouchEnded, From::Action, From::ScheduledCall,
                        From::Update};
  for (From from : froms) {
    for (Victim victim : {Victim::Self, Victim::Parent}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(from)) + "/" +
                   std::to_string(static_cast<int>(victim)));
      bool parentFreed = false, nodeFreed = false;
      int after = 0;
      auto* parent = new Tracked(&parentFreed);
      scene->addChild(parent);
      auto* node = new Tracked(&nodeFreed);
      parent->addChild(node);
      // Removes, then keeps using itself: it must still be alive until the frame ends.
      auto removeAndCarryOn = [node, victim, &after] {
        if (victim == Victim::Self) {
          node->removeFromParent();
        } else {
          node->getParent()->removeFromParent();
        }
        // These calls reach into the node, its actions and its scheduled calls right after the
        // removal, so a node freed too early is caught here.
        node->setPosition(1, 2);
        node->stopAllActions();
        node->unscheduleAllCallbacks();
        // The node never gets a tag, so this adds 1 each time the closure runs. A final value of 1
        // shows that it ran once and got through to its last line.
        after += node->getTag() == kInvalidTag ? 1 : 0;
      };
      auto listener = TouchListener::create();
      listener->onTouchBegan = [&](Touch*) {
        if (from == From::TouchBegan) removeAndCarryOn();
        return true;
      };
      listener->onTouchEnded = [&](Touch*) {
        if (from == From::TouchEnded) removeAndCarryOn();
      };
      loop.dispatcher().addListenerWithSceneGraphPriority(listener, node);
      switch (from) {
        case From::TouchBegan:
        case From::TouchEnded:
          // Injected touches wait for the next step, so both phases are handled in one frame. In
          // the TouchBegan case the Ended event is still waiting when the node is removed.
          loop.injectTouch(TouchPhase::Began, 1, {50, 1024 - 50});
          loop.injectTouch(TouchPhase::Ended, 1, {50, 1024 - 50});
          break;
        case From::Action:
          node->runAction(new Do(removeAndCarryOn));
          break;
        case From::ScheduledCall:
          // The closure is copied into the call, but it still refers to `after` in this round, so
          // the call has to fire before the round ends.
          node->scheduleOnce([=](float) { removeAndCarryOn(); }, 0, "k");
          break;
        case From::Update:
          node->onUpdate = removeAndCarryOn;
          node->scheduleUpdate();
          break;
      }
      // Drops the test's own reference, so that nothing here keeps the listener alive when the
      // node goes.
      listener = nullptr;
      loop.step();
      EXPECT_EQ(after, 1);
      EXPECT_TRUE(nodeFreed);
      EXPECT_EQ(parentFreed, victim == Victim::Parent);
      EXPECT_EQ(loop.dispatcher().listenerCount(), 0u);
      // With Victim::Self the parent is still in the scene and has to go before the next round.
      // With Victim::Parent it is already freed, so the flag is checked before the pointer is
      // used.
      if (!parentFreed) parent->removeFromParent();
      loop.step();
      EXPECT_TRUE(parentFreed);
    }
  }
}

// Removal with cleanup discards the actions and calls for good, even if the subtree returns.
// Without cleanup they are only held, and go on when the subtree is added again.
TEST_F(RemovalTest, RemovingStopsTheSubtreesActionsAndCalls) {
  struct Case {
    bool cleanup;
    bool readd;
    bool runsAfter;
  } cases[] = {
      {true, false, false}, {true, true, false}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cleanup ? "cleanup" : "keep") + (c.readd ? ", added again" : ""));
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    float progress = 0;
    int calls = 0;
    child->runAction(new Probe(1, &progress));
    child->scheduleOnce([&](float) { ++calls; }, 0.5f, "k");
    // 15 frames are 0.25 s: the one-second action is a quarter done and the call at 0.5 s is still
    // to come.
    for (int i = 0; i < 15; ++i) loop.step();
    scene->removeChild(parent, c.cleanup);
    EXPECT_FALSE(child->isRunning());
    // A full second outside the scene, enough to finish both if they were still being advanced.
    for (int i = 0; i < 60; ++i) loop.step();
    EXPECT_NEAR(progress, 0.25f, 1e-4);
    EXPECT_EQ(calls, 0);
    if (c.readd) scene->addChild(parent);
    // In the last row 0.75 s of the action and 0.25 s of the call remain, so 60 frames complete
    // both. In the other rows progress stays at 0.25.
    for (int i = 0; i < 60; ++i) loop.step();
    EXPECT_EQ(calls, c.runsAfter ? 1 : 0);
    EXPECT_EQ(progress == 1, c.runsAfter);
    parent->removeFromParent();
  }
}

TEST_F(RemovalTest, RemovedNodesStayAliveToTheEndOfTheFrame) {
  bool freed = false;
  auto* n = new Tracked(&freed);
  scene->addChild(n);
  // Removal detaches the node at once but puts off freeing it, which is why `n` can still be read
  // below until the step.
  scene->removeChild(n);
  EXPECT_FALSE(freed);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  loop.step();
  EXPECT_TRUE(freed);
}

TEST_F(RemovalTest, RemovingAllChildrenFromInsideAChildsCall) {
  bool freed[3] = {};
  for (bool& f : freed) scene->addChild(new Tracked(&f));
  Node* first = scene->getChildren()[0];
  // The call belongs to one of the nodes it removes. It captures the fixture and not the node.
  first->scheduleOnce([this](float) { scene->removeAllChildren(); }, 0, "clear");
  loop.step();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  for (bool f : freed) EXPECT_TRUE(f);
}

// A callback that owns the last reference to a node that has its own calls, listeners and
// actions: letting go of the callback frees that node, whose destructor reaches back into
// the same scheduler, dispatcher or action manager.
TEST_F(RemovalTest, LettingGoOfACallbackThatOwnsANodeIsSafe) {
  // Names who holds the last reference. The two Reset values build the same holders as
  // ScheduledCall and Listener, but let go through loop.reset() instead of a single removal.
  enum class Holder { ScheduledCall, Listener, Action, ResetCall, ResetListener };
  for (Holder h : {Holder::ScheduledCall, Holder::Listener, Holder::Action, Holder::ResetCall,
                   Holder::ResetListener}) {
    SCOPED_TRACE(static_cast<int>(h));
    bool freed = false;
    float progress = 0;
    RefPtr<Node> owned(new Tracked(&freed));
    // Several calls of its own, so that the node's destructor has more than one entry to take out
    // while the outer removal is under way.
    for (int i = 0; i < 3; ++i) owned->scheduleOnce([](float) {}, 10, "own" + std::to_string(i));
    loop.dispatcher().addListenerWithSceneGraphPriority(TouchListener::create(), owned);
    owned->runAction(new Probe(10, &progress));
    // Company in the same lists, so that removal has something to move around.
    scene->scheduleOnce([](float) {}, 10, "other");
    loop.dispatcher().addListenerWithSceneGraphPriority(TouchListener::create(), scene);

    // The one holder of `owned`.
    Listener* listener = nullptr;
    switch (h) {
      case Holder::ScheduledCall:
      case Holder::ResetCall:
        scene->scheduleOnce([keep = owned](float) {}, 10, "holder");
        break;
      case Holder::Listener:
      case Holder::ResetListener: {
        auto l = TouchListener::create();
        l->onTouchBegan = [keep = owned](Touch*) { return false; };
        loop.dispatcher().addListenerWithSceneGraphPriority(l, scene);
        // Borrowed: after this block the dispatcher's registration keeps the listener alive until
        // it is removed below.
        listener = l.get();
        break;
      }
      case Holder::Action:
        scene->runAction(new Do([keep = owned] {}));
        break;
    }
    // From here the closure holds the last reference, and the check that follows proves that it
    // does.
    owned = nullptr;
    EXPECT_FALSE(freed);
    switch (h) {
      case Holder::ScheduledCall:
        // No step follows, so the node must be freed as soon as the call is let go, not at the end
        // of a frame.
        scene->unschedule("holder");
        break;
      case Holder::Listener:
        loop.dispatcher().removeListener(listener);
        break;
      case Holder::Action:
        // The instant action runs and finishes in this step, and its closure is released with it.
        loop.step();
        break;
      case Holder::ResetCall:
      case Holder::ResetListener:
        loop.reset();
        break;
    }
    EXPECT_TRUE(freed);
    // Clears the company entries too. The old scene is gone afterwards, so `scene` is pointed at a
    // new, running one for the next round.
    loop.reset();
    auto s = Scene::create();
    scene = s.get();
    loop.runWithScene(s);
    loop.step();
  }
}

}  // namespace
}  // namespace engine
