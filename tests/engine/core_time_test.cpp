// Frame time: one-off calls by key, repeating calls, per-frame updates, pause and resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "probe_action.h"

namespace engine {
namespace {

// A node that counts its per-frame updates and the time they were given.
class Ticker : public Node {
 public:
  void update(float dt) override {
    ++updates;
    time += dt;
  }
  int updates = 0;
  // A double, so that adding up many float steps loses little to rounding.
  double time = 0;
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.reset();
    random().seed(1);
    scene = Scene::create();
    loop.runWithScene(scene);
    loop.step();  // the scene is running from here on; frame 1 is spent
  }
  void TearDown() override { loop.reset(); }
  // Steps until `done` or `limit` frames; returns the frames stepped (limit + 1 if never).
  template <class F>
  int framesUntil(F done, int limit = 1000) {
    // Steps before it asks, so a condition that already holds still takes one frame and gives 1.
    for (int i = 1; i <= limit; ++i) {
      loop.step();
      if (done()) return i;
    }
    return limit + 1;
  }
  GameLoop& loop = GameLoop::get();
  // The test's own reference, which keeps the scene alive even when a test resets the loop.
  RefPtr<Scene> scene;
};

TEST_F(TimeTest, OneOffCallFiresInTheFirstFrameThatReachesItsDelay) {
  struct Case {
    float delay;
    int frame;
  } cases[] = {{0, 1}, {0.01f, 1}, {1.0f / 60, 1}, {0.02f, 2}, {0.5f, 30}, {2, 120}, {2.5f, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    int calls = 0;
    float since = -1;
    // The callback receives the whole time since scheduling, not the overshoot: for a delay of
    // 0.02 s that is 2/60, about 0.033 s.
    scene->scheduleOnce(
        [&](float s) {
          ++calls;
          since = s;
        },
        c.delay, "once");
    EXPECT_TRUE(scene->isScheduled("once"));
    EXPECT_EQ(framesUntil([&] { return calls > 0; }), c.frame);
    EXPECT_NEAR(since, c.frame / 60.0f, 1e-4);
    // Two more frames show that the call does not repeat and that its key is free again.
    loop.step();
    loop.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scene->isScheduled("once"));
  }
}

TEST_F(TimeTest, SchedulingAKeyAgainReplacesIt) {
  std::vector<std::string> calls;
  scene->scheduleOnce([&](float) { calls.push_back("first"); }, 1, "k");
  scene->scheduleOnce([&](float) { calls.push_back("other key"); }, 1, "other");
  for (int i = 0; i < 30; ++i) loop.step();
  // Replaces "first" halfway through its wait and starts a new full second, so "second" is due in
  // frame 90. "other key" keeps its own due time, frame 60.
  scene->scheduleOnce([&](float) { calls.push_back("second"); }, 1, "k");
  for (int i = 0; i < 30; ++i) loop.step();
  EXPECT_EQ(calls, std::vector<std::string>{"other key"});
  // Brings the count to 89 frames, one short of the second call.
  for (int i = 0; i < 29; ++i) loop.step();
  EXPECT_EQ(calls.size(), 1u);
  loop.step();  // 60 frames after the second scheduling
  EXPECT_EQ(calls, (std::vector<std::string>{"other key", "second"}));
}

// The same key on two nodes names two separate calls, so cancelling one leaves the other. The
// delay is 6 frames, well inside the 10 stepped.
TEST_F(TimeTest, KeysBelongToTheirNode) {
  auto other = Node::create();
  scene->addChild(other);
  int mine = 0, theirs = 0;
  scene->scheduleOnce([&](float) { ++mine; }, 0.1f, "k");
  other->scheduleOnce([&](float) { ++theirs; }, 0.1f, "k");
  other->unschedule("k");
  for (int i = 0; i < 10; ++i) loop.step();
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(theirs, 0);
}

TEST_F(TimeTest, UnscheduledCallsNeverFire) {
  int calls = 0;
  scene->scheduleOnce([&](float) { ++calls; }, 0.5f, "a");
  scene->schedule([&](float) { ++calls; }, 0.5f, "b");
  for (int i = 0; i < 10; ++i) loop.step();
  scene->unschedule("a");
  scene->unschedule("b");
  EXPECT_FALSE(scene->isScheduled("a"));
  // Long enough for the one-off call to have fired once and the repeating one three times, at
  // frames 30, 60 and 90, had they not been cancelled.
  for (int i = 0; i < 100; ++i) loop.step();
  EXPECT_EQ(calls, 0);
}

TEST_F(TimeTest, ACallMayReplaceOrCancelItselfAndOthers) {
  std::vector<int> fired;
  scene->scheduleOnce(
      [&](float) {
        fired.push_back(1);
        // "victim" is due in this same frame but was scheduled later, so cancelling it must also
        // work while the due calls are being run.
        scene->unschedule("victim");
        // Reuses the key of the call that is running now. Finishing the running call must not take
        // the new entry away with it.
        scene->scheduleOnce([&](float) { fired.push_back(2); }, 0, "self");
      },
      0, "self");
  scene->scheduleOnce([&](float) { fired.push_back(99); }, 0, "victim");
  loop.step();
  EXPECT_EQ(fired, std::vector<int>{1});  // a call scheduled now waits for the next frame
  loop.step();
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

// Time past the due moment carries over to the next period. 0.125 s is 7.5 frames: carried over,
// that gives 16 calls in 120 frames, whereas restarting at each call would fire every 8 frames and
// give 15. For 0.7 s the calls come at frames 42 and 84, and the third would be at 126.
TEST_F(TimeTest, RepeatingCallsKeepTheirAveragePeriod) {
  struct Case {
    float interval;
    int callsPerTwoSeconds;
  } cases[] = {{0, 120}, {0.5f, 4}, {0.25f, 8}, {0.125f, 16}, {0.3f, 6}, {0.7f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, c.interval, "tick");
    for (int i = 0; i < 120; ++i) loop.step();
    // Ends this row's call before `calls`, which it refers to, goes out of scope.
    scene->unschedule("tick");
    EXPECT_EQ(calls, c.callsPerTwoSeconds);
  }
}

TEST_F(TimeTest, PerFrameUpdatesRunEveryFrameUntilStopped) {
  auto t = RefPtr<Ticker>(new Ticker());
  scene->addChild(t);
  t->scheduleUpdate();
  t->scheduleUpdate();  // once is enough
  for (int i = 0; i < 60; ++i) loop.step();
  // A second registration that counted would give 120.
  EXPECT_EQ(t->updates, 60);
  EXPECT_NEAR(t->time, 1.0, 1e-4);
  t->unscheduleUpdate();
  for (int i = 0; i < 10; ++i) loop.step();
  EXPECT_EQ(t->updates, 60);
}

TEST_F(TimeTest, NodesOutsideTheRunningSceneWaitUntilTheyEnter) {
  auto n = Node::create();
  float progress = -1;
  int calls = 0;
  n->runAction(new Probe(1, &progress));
  n->scheduleOnce([&](float) { ++calls; }, 0.5f, "later");
  // Longer than both the action and the delay. Progress still at -1 shows that the action has not
  // written even its first value.
  for (int i = 0; i < 60; ++i) loop.step();
  EXPECT_EQ(progress, -1);
  EXPECT_EQ(calls, 0);
  scene->addChild(n);
  // Time counts from entering the scene: 30 frames give half the action and just reach the 0.5 s
  // delay.
  for (int i = 0; i < 30; ++i) loop.step();
  EXPECT_NEAR(progress, 0.5f, 1e-4);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimeTest, PauseFreezesActionsAndCallsAndResumeContinuesThem) {
  float progress = 0;
  int calls = 0;
  auto t = RefPtr<Ticker>(new Ticker());
  scene->addChild(t);
  t->scheduleUpdate();
  t->runAction(new Probe(1, &progress));
  t->scheduleOnce([&](float) { ++calls; }, 1, "call");
  for (int i = 0; i < 30; ++i) loop.step();
  loop.pause();
  EXPECT_TRUE(loop.isPaused());
  // Five seconds of steps while paused, which must add nothing to the action, the call or the
  // updates.
  for (int i = 0; i < 300; ++i) loop.step();
  EXPECT_NEAR(progress, 0.5f, 1e-4);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t->updates, 30);
  // A paused action still counts as running, since it is held and not dropped.
  EXPECT_EQ(t->getNumberOfRunningActions(), 1);
  loop.resume();
  // 30 frames before the pause and 29 after make 59, one short of the full second. The next step
  // completes both the call and the action.
  for (int i = 0; i < 29; ++i) loop.step();
  EXPECT_EQ(calls, 0);
  EXPECT_LT(progress, 1);
  loop.step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0);
}

TEST_F(TimeTest, ACallOrActionAddedByAnActionWaitsForTheNextFrame) {
  class Starter : public InstantAction {
   public:
    Starter(Node* n, int* calls, float* progress) : n_(n), calls_(calls), progress_(progress) {}
    void execute() override {
      // Copies the pointer out of the action instead of capturing `this`, because the call fires a
      // frame later, when the finished action may be gone.
      n_->scheduleOnce([c = calls_](float) { ++*c; }, 0, "from action");
      n_->runAction(new Probe(1, progress_));
    }

   private:
    Node* n_;
    int* calls_;
    float* progress_;
  };
  int calls = 0;
  float progress = -1;
  scene->runAction(new Starter(scene, &calls, &progress));
  // Runs only the Starter. What it added is first advanced by the second step, which gives
  // progress 1/60.
  loop.step();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(progress, -1);
  loop.step();
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(progress, 1 / 60.0f, 1e-4);
}

TEST_F(TimeTest, AResetLoopRunsNewWorkAtOnce) {
  // Run long enough that a frame counter restarting at 0 would lag behind stale stamps.
  for (int i = 0; i < 200; ++i) loop.step();
  loop.reset();
  EXPECT_EQ(loop.getFrameCount(), 0u);
  auto fresh = Scene::create();
  loop.runWithScene(fresh);
  int calls = 0;
  float progress = -1;
  fresh->scheduleOnce([&](float) { ++calls; }, 0, "k");
  fresh->runAction(new Probe(1, &progress));
  // This one step starts the scene and also runs the call and the first frame of the action,
  // although both were added before the scene was running.
  loop.step();
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(progress, 1 / 60.0f, 1e-4);
}

TEST_F(TimeTest, StepsUseTheFrameInterval) {
  auto t = RefPtr<Ticker>(new Ticker());
  scene->addChild(t);
  t->scheduleUpdate();
  EXPECT_DOUBLE_EQ(loop.getAnimationInterval(), 1.0 / 60);
  loop.setAnimationInterval(1.0 / 30);
  for (int i = 0; i < 30; ++i) loop.step();
  EXPECT_NEAR(t->time, 1.0, 1e-4);
  // A time passed to step() replaces the interval for that step, so the total goes from 1 s to
  // 1.25 s.
  loop.step(0.25f);
  EXPECT_NEAR(t->time, 1.25, 1e-4);
}

}  // namespace
}  // namespace engine
