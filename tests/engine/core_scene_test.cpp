// Running and replacing scenes: the change waits for the next frame and tears the old down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"
#include "probe_action.h"

namespace engine {
namespace {

std::vector<std::string> journal;

// A layer that notes entering, leaving and being freed.
class Noted : public Layer {
 public:
  explicit Noted(std::string name) : name_(std::move(name)) {}
  ~Noted() override { journal.push_back(name_ + " freed"); }
  void onEnter() override {
    Layer::onEnter();
    journal.push_back(name_ + " enter");
  }
  void onExit() override {
    journal.push_back(name_ + " exit");
    Layer::onExit();
  }

 private:
  std::string name_;
};

// A scene holding one Noted layer that runs an action, a call, an update and a listener.
struct Busy {
  Scene* scene = nullptr;
  Noted* layer = nullptr;
  float progress = 0;
  int calls = 0, touches = 0, keys = 0;

  RefPtr<Scene> build(const std::string& name) {
    auto s = Scene::create();
    auto l = RefPtr<Noted>(new Noted(name));
    s->addChild(l);
    scene = s.get();
    layer = l.get();
    l->runAction(new Probe(10, &progress));
    l->scheduleOnce([this](float) { ++calls; }, 1, "later");
    auto touch = TouchListener::create();
    touch->onTouchBegan = [this](Touch*) {
      ++touches;
      return true;
    };
    GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(touch, l);
    auto key = KeyListener::create();
    key->onKeyReleased = [this](KeyCode) { ++keys; };
    GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(key, l);
    return s;
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.reset();
    random().seed(1);
    journal.clear();
  }
  void TearDown() override { loop.reset(); }
  GameLoop& loop = GameLoop::get();
};

TEST_F(SceneTest, TheFirstSceneStartsAtTheNextFrame) {
  Busy a;
  loop.runWithScene(a.build("a"));
  EXPECT_EQ(loop.getRunningScene(), nullptr);
  EXPECT_FALSE(a.layer->isRunning());
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), a.scene);
  EXPECT_TRUE(a.layer->isRunning());
  EXPECT_EQ(journal, std::vector<std::string>{"a enter"});
  EXPECT_NEAR(a.progress, 1 / 600.0f, 1e-5);  // its first frame already counts
}

TEST_F(SceneTest, ReplacementTakesEffectAtTheStartOfTheNextFrame) {
  Busy a, b;
  loop.runWithScene(a.build("a"));
  loop.step();
  std::vector<Scene*> started;
  loop.sceneStartedHooks.push_back([&](Scene* s) { started.push_back(s); });
  RefPtr<Scene> next = b.build("b");
  // Asked for from inside a frame, by a call of the old scene.
  a.layer->scheduleOnce([&](float) { loop.replaceScene(next); }, 0, "go");
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), a.scene);
  EXPECT_TRUE(a.layer->isRunning());
  journal.clear();

  // In the next frame the new scene gets the input and the old one is gone by its end.
  loop.injectTouch(TouchPhase::Began, 1, {10, 10});
  bool oldAliveWhileDrawing = false;
  loop.drawHook = [&] {
    oldAliveWhileDrawing = std::find(journal.begin(), journal.end(), "a freed") == journal.end();
  };
  next = nullptr;
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), b.scene);
  EXPECT_EQ(started, std::vector<Scene*>{b.scene});
  EXPECT_EQ(b.touches, 1);
  EXPECT_EQ(a.touches, 0);
  EXPECT_TRUE(oldAliveWhileDrawing);
  EXPECT_EQ(journal, (std::vector<std::string>{"a exit", "b enter", "a freed"}));
}

TEST_F(SceneTest, TheOldSceneStopsEverything) {
  Busy a, b;
  loop.runWithScene(a.build("a"));
  for (int i = 0; i < 30; ++i) loop.step();
  // Keep the old scene alive to look at it after the change.
  RefPtr<Scene> old(a.scene);
  RefPtr<Node> oldLayer(a.layer);
  loop.replaceScene(b.build("b"));
  loop.step();
  float frozen = a.progress;
  loop.injectTouch(TouchPhase::Began, 1, {10, 10});
  loop.injectKey(false, KeyCode::Back);
  for (int i = 0; i < 120; ++i) loop.step();
  EXPECT_FALSE(old->isRunning());
  EXPECT_FALSE(oldLayer->isRunning());
  EXPECT_EQ(a.progress, frozen);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(a.touches, 0);
  EXPECT_EQ(a.keys, 0);
  EXPECT_EQ(oldLayer->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(oldLayer->isScheduled("later"));
  // The new one runs.
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(b.touches, 1);
  EXPECT_EQ(b.keys, 1);
}

TEST_F(SceneTest, OnlyTheLastOfSeveralRequestsRuns) {
  Busy a, b, c;
  loop.runWithScene(a.build("a"));
  loop.step();
  loop.replaceScene(b.build("b"));
  loop.replaceScene(c.build("c"));
  journal.clear();
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), c.scene);
  EXPECT_EQ(journal, (std::vector<std::string>{"a exit", "c enter", "a freed"}));
  // The scene that never ran was let go when it was passed over.
  EXPECT_EQ(b.calls, 0);
}

TEST_F(SceneTest, ResetTearsEverythingDown) {
  Busy a, b;
  loop.runWithScene(a.build("a"));
  loop.step();
  loop.replaceScene(b.build("b"));
  loop.injectTouch(TouchPhase::Began, 1, {1, 1});
  loop.setFrameSize(540, 960);
  loop.setDesignResolutionSize(768, 1024);
  loop.pause();
  loop.reset();
  EXPECT_EQ(loop.getRunningScene(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"a enter", "a exit", "a freed", "b freed"}));
  EXPECT_EQ(loop.dispatcher().listenerCount(), 0u);
  EXPECT_FALSE(loop.isPaused());
  EXPECT_FALSE(loop.hasDesignResolution());
  EXPECT_EQ(loop.getFrameSize(), Size(768, 1024));
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), nullptr);
  EXPECT_EQ(a.touches + b.touches, 0);
}

TEST_F(SceneTest, EndIsAskedForOnce) {
  int ends = 0;
  loop.endHook = [&] { ++ends; };
  EXPECT_FALSE(loop.hasEnded());
  loop.end();
  loop.end();
  EXPECT_TRUE(loop.hasEnded());
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace engine
