// The headless harness: its set-up and tear-down, input in any node's space through the real
// input path, frames, finders and recordings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/null_audio.h"
#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/platform/user_defaults.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// A node that shows a picture, as sprites and buttons will.
class Pictured : public Node {
 public:
  explicit Pictured(std::string file) : file_(std::move(file)) {}
  // The finders by picture are tested against this name.
  std::string pictureName() const override { return file_; }

 private:
  std::string file_;
};

// A type of its own, so that the lookup by type has exactly one match in the tree.
class Other : public Node {};

// Records what its listener hears, in the node's own coordinates.
struct Recorder {
  // The three lists run in parallel: index i in each describes the same event.
  std::vector<std::string> phases;
  std::vector<Vec2> points;
  std::vector<unsigned long> frames;

  // The callbacks keep the recorder's address and a bare node pointer, so both must stay in place
  // for as long as touches can arrive.
  void attach(Node* node) {
    auto l = TouchListener::create();
    auto note = [this, node](const char* phase, Touch* t) {
      phases.push_back(phase);
      // Converted when the event arrives, so the point reflects the node's transform at that
      // moment.
      points.push_back(node->convertToNodeSpace(t->getLocation()));
      frames.push_back(GameLoop::get().getFrameCount());
    };
    l->onTouchBegan = [note](Touch* t) {
      note("began", t);
      return true;
    };
    l->onTouchMoved = [note](Touch* t) { note("moved", t); };
    l->onTouchEnded = [note](Touch* t) { note("ended", t); };
    l->onTouchCancelled = [note](Touch* t) { note("cancelled", t); };
    GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(l, node);
  }
};

// Points pass through pixels and several float transforms on the way, so exact equality cannot be
// expected.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST(HarnessTest, SetsUpAFreshHeadlessGameAndPutsDefaultsBack) {
  const std::string writableBefore = Files::get().getWritablePathSetting();
  std::string tempFolder;
  {
    // The seed and the frame interval are deliberately set to other values first; otherwise the
    // checks below could pass without the harness resetting anything.
    random().seed(99);
    GameLoop::get().setAnimationInterval(1.0 / 30);
    Harness h({540, 960});
    GameLoop& loop = GameLoop::get();
    EXPECT_EQ(loop.getFrameSize(), Size(540, 960));
    // The design size stays 768 x 1024 although the surface is 540 x 960.
    EXPECT_EQ(loop.getWinSize(), Size(768, 1024));
    EXPECT_DOUBLE_EQ(loop.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(&AudioEngine::get(), &h.audio());
    EXPECT_EQ(&System::get(), &h.system());
    // Compares the first number drawn with that of a generator seeded with 1, so it also shows
    // that setting up the harness leaves no draws behind it.
    EXPECT_EQ(randomU32(), Random(1).next());

    tempFolder = h.writablePath();
    EXPECT_TRUE(fs::is_directory(tempFolder));
    EXPECT_EQ(fs::path(tempFolder).parent_path(), fs::temp_directory_path());
    EXPECT_EQ(Files::get().getWritablePath(), tempFolder);
    EXPECT_FALSE(UserDefaults::get().has("LevelClean1"));  // nothing saved in a fresh folder

    // Drops anything logged so far, so the comparison sees just the one line.
    h.clearLog();
    logLine("hello");
    EXPECT_EQ(h.logLines(), std::vector<std::string>{"hello"});
    h.system().openUrl("https://example.org");
    EXPECT_EQ(h.system().recorded(SystemCall::Kind::OpenUrl),
              std::vector<std::string>{"https://example.org"});
    AudioEngine::get().playEffect("a.mp3");
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"a.mp3"});
    // Leaves a scene running on purpose: the check after the block shows that tear-down ends it.
    h.run(Scene::create());
  }
  EXPECT_EQ(GameLoop::get().getRunningScene(), nullptr);
  // References taken inside the block belong to the harness and are gone by now, so the defaults
  // are recognised by type.
  EXPECT_NE(dynamic_cast<NullAudio*>(&AudioEngine::get()), nullptr);
  EXPECT_NE(dynamic_cast<HeadlessSystem*>(&System::get()), nullptr);
  EXPECT_FALSE(fs::exists(tempFolder));
  // Compares the raw setting rather than the resolved path, so a setting left at its default must
  // come back as it was.
  EXPECT_EQ(Files::get().getWritablePathSetting(), writableBefore);
}

TEST(HarnessTest, EachHarnessStartsWithItsOwnRecordings) {
  std::string firstFolder;
  {
    Harness h;
    // The same key is logged again under the second harness, where it would be swallowed if the
    // record of seen keys outlived the first.
    logOnce("missing:x.png", "missing x.png");
    h.audio().playEffect("x.mp3");
    firstFolder = h.writablePath();
  }
  Harness h;
  logOnce("missing:x.png", "missing x.png");  // seen again: each harness forgets
  EXPECT_EQ(h.logLines(), std::vector<std::string>{"missing x.png"});
  EXPECT_TRUE(h.audio().events().empty());
  // The first folder has already been released, yet its name must not be used again.
  EXPECT_NE(h.writablePath(), firstFolder);
}

TEST(HarnessTest, TheDesignAreaCanBeLeftToTheGame) {
  // With false as the second argument no design resolution is set, and the window size is simply
  // that of the surface.
  Harness h({720, 900}, false);
  EXPECT_FALSE(GameLoop::get().hasDesignResolution());
  EXPECT_EQ(GameLoop::get().getWinSize(), Size(720, 900));
}

TEST(HarnessTest, TouchesInANodesSpaceArriveThereOnEveryScreenShape) {
  struct Case {
    const char* shape;
    Size surface;
    // The scale evens out the stretch of a 768 x 1024 design. On 540 x 960 a unit is 540/768 =
    // 0.703 pixels wide and 960/1024 = 0.9375 high; 0.9375 x 0.75 = 0.703 makes them equal. On 720
    // x 900 the width is the larger, hence 15/16 across.
    float sx, sy;  // the layer's fit, as the game's layers do it
  } cases[] = {{"3:4", {768, 1024}, 1, 1},
               {"9:16", {540, 960}, 1, 0.75f},
               {"4:5", {720, 900}, 15.0f / 16, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    Harness h(c.surface);
    auto scene = Scene::create();
    auto layer = Layer::create();
    layer->setScale(c.sx, c.sy);
    scene->addChild(layer);
    auto target = Node::create();
    target->setContentSize({200, 100});
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition(300, -50);  // below the design area: only tall screens show it
    // Rotation and scale together mean the tap lands correctly only if the whole transform chain
    // is applied; a plain offset would miss.
    target->setRotation(30);
    target->setScale(1.5f);
    layer->addChild(target);
    Recorder rec;
    rec.attach(target);
    h.run(scene);

    // Read after run, so any frames spent starting the scene are not counted.
    unsigned long start = GameLoop::get().getFrameCount();
    h.tap(target, {20, 80});
    EXPECT_EQ(rec.phases, (std::vector<std::string>{"began", "ended"}));
    ASSERT_EQ(rec.points.size(), 2u);
    expectNear(rec.points[0], {20, 80});
    expectNear(rec.points[1], {20, 80});
    // A tap takes two frames, press then release, and the listener already sees the new frame's
    // number when it is called.
    EXPECT_EQ(rec.frames, (std::vector<unsigned long>{start + 1, start + 2}));
    EXPECT_EQ(GameLoop::get().getFrameCount(), start + 2);

    // The same point given in the layer's or the design's units lands on the same pixel.
    Vec2 inLayer = target->convertToWorldSpace({20, 80});
    inLayer = layer->convertToNodeSpace(inLayer);
    expectNear(h.toPixels(layer, inLayer), h.toPixels(target, {20, 80}));
    // A null node means the point is given in world units.
    expectNear(h.toPixels(nullptr, target->convertToWorldSpace({20, 80})),
               h.toPixels(target, {20, 80}));
  }
}

TEST(HarnessTest, DragsMoveEvenlyAndEndWhereTheyWereAimed) {
  Harness h;
  auto scene = Scene::create();
  auto layer = Layer::create();
  scene->addChild(layer);
  Recorder rec;
  rec.attach(layer);
  h.run(scene);
  // Four steps cover (200, 400), so each move adds (50, 100). The release repeats the last point
  // instead of adding another step, which is why (300, 500) is expected twice.
  h.drag(layer, {100, 100}, {300, 500}, 4);
  EXPECT_EQ(rec.phases,
            (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
  const Vec2 expected[] = {{100, 100}, {150, 200}, {200, 300}, {250, 400}, {300, 500}, {300, 500}};
  ASSERT_EQ(rec.points.size(), 6u);
  for (int i = 0; i < 6; ++i) expectNear(rec.points[i], expected[i]);
  // Separate calls build the same gesture, one frame each; a cancel ends it too.
  GameLoop::get().dispatcher().removeListenersForNode(layer);
  // Emptied in place, because callbacks hold this object's address. The old listener is removed
  // first; left attached, it would record every event a second time.
  rec = {};
  rec.attach(layer);
  h.touchDown(nullptr, {10, 10}, 3);
  h.touchMove(nullptr, {20, 10}, 3);
  h.touchCancel(nullptr, {20, 10}, 3);
  EXPECT_EQ(rec.phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST(HarnessTest, KeysGoThroughTheLoop) {
  Harness h;
  auto scene = Scene::create();
  std::vector<std::string> keys;
  auto l = KeyListener::create();
  l->onKeyPressed = [&](KeyCode k) { keys.push_back(k == KeyCode::Back ? "back down" : "down"); };
  l->onKeyReleased = [&](KeyCode k) { keys.push_back(k == KeyCode::Back ? "back up" : "up"); };
  GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(l, scene);
  h.run(scene);
  unsigned long start = GameLoop::get().getFrameCount();
  // Press and release take a frame each, so this call accounts for two of the four frames counted
  // below.
  h.backKey();
  h.keyPress(KeyCode::Enter);
  h.keyRelease(KeyCode::Enter);
  EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "down", "up"}));
  EXPECT_EQ(GameLoop::get().getFrameCount(), start + 4);
}

TEST(HarnessTest, AdvanceStepsWholeFrames) {
  Harness h;
  struct Case {
    float seconds;
    unsigned long frames;
  } cases[] = {{1, 60}, {2.5f, 150}, {0.01f, 1}, {0.005f, 0}, {0.26f, 16}};
  // The expected counts are seconds x 60 rounded to the nearest whole frame: 0.01 s is 0.6 and
  // gives 1, 0.005 s is 0.3 and gives 0, 0.26 s is 15.6 and gives 16.
  for (const auto& c : cases) {
    unsigned long before = GameLoop::get().getFrameCount();
    h.advance(c.seconds);
    EXPECT_EQ(GameLoop::get().getFrameCount() - before, c.frames) << c.seconds;
  }
  h.stepFrames(7);
  // Holds only if a new harness starts the frame counter at 0.
  EXPECT_EQ(GameLoop::get().getFrameCount(), 60u + 150 + 1 + 16 + 7);
}

TEST(HarnessTest, FindersLookThroughTheRunningSceneOnly) {
  Harness h;
  auto scene = Scene::create();
  auto layer = Layer::create();
  scene->addChild(layer);
  auto soap = RefPtr<Pictured>(new Pictured("MCsoap.png"));
  auto towel = RefPtr<Pictured>(new Pictured("MCtowel.png"));
  auto soap2 = RefPtr<Pictured>(new Pictured("MCsoap.png"));
  auto other = RefPtr<Other>(new Other());
  // The second argument is the z order and the third the tag. Soap is added first but has the
  // highest z, so tree order and insertion order differ.
  layer->addChild(soap, 2, 10);
  layer->addChild(towel, 1, 11);
  // Shares its tag and picture with the first soap but sits one level deeper, which gives the
  // finders a duplicate to put in order.
  towel->addChild(soap2, 0, 10);
  layer->addChild(other, 0, 555);
  // This scene is never run, so its tag 77 and its picture must not be found.
  auto elsewhere = Scene::create();
  elsewhere->addChild(RefPtr<Pictured>(new Pictured("MCcomb.png")), 0, 77);

  EXPECT_EQ(h.findByTag(10), nullptr);  // nothing runs yet
  h.run(scene);
  // Tree order: a node before its children, children in z order.
  EXPECT_EQ(h.allNodes(), (std::vector<Node*>{scene, layer, other, towel, soap2, soap}));
  // With duplicates, the first in tree order wins: towel has z 1 and soap z 2, so towel's child
  // comes before soap.
  EXPECT_EQ(h.findByTag(10), soap2.get());
  EXPECT_EQ(h.findAllByTag(10), (std::vector<Node*>{soap2, soap}));
  EXPECT_EQ(h.findByTag(555), other.get());
  EXPECT_EQ(h.findByTag(77), nullptr);
  EXPECT_EQ(h.findByPicture("MCtowel.png"), towel.get());
  EXPECT_EQ(h.findAllByPicture("MCsoap.png"), (std::vector<Node*>{soap2, soap}));
  EXPECT_EQ(h.findByPicture("MCcomb.png"), nullptr);
  // An empty name matches nothing; it is not a way to find nodes without a picture.
  EXPECT_EQ(h.findByPicture(""), nullptr);
  EXPECT_TRUE(h.findAllByPicture("").empty());
  EXPECT_EQ(h.find<Other>(), other.get());
  EXPECT_EQ(h.find<Layer>(), layer.get());
  EXPECT_EQ(h.findAll<Pictured>(), (std::vector<Pictured*>{towel, soap2, soap}));
  EXPECT_EQ(h.scene(), scene.get());
}

}  // namespace
}  // namespace engine
