// Frame animations: which picture shows in which frame, restoring the first picture, and
// targets that go away mid-animation.
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/actions/composite_actions.h"
#include "engine/core/layer.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Pictures of different sizes, so a sprite's size shows which one it has.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "/animation_pictures";
    std::filesystem::create_directories(dir_);
    const std::pair<const char*, int> pics[] = {
        {"a.png", 2}, {"b.png", 3}, {"c.png", 4}, {"orig.png", 5}};
    for (auto [name, side] : pics) {
      std::vector<uint8_t> px(static_cast<std::size_t>(side) * side * 4, 255);
      ASSERT_TRUE(savePng(dir_ + "/" + name, side, side, px.data()));
    }
    oldRoot_ = Files::get().getAssetRoot();
    Files::get().setAssetRoot(dir_);
    TextureCache::get().removeAllTextures();
  }
  void TearDown() override {
    TextureCache::get().removeAllTextures();
    Files::get().setAssetRoot(oldRoot_);
  }
  // A running scene holding one sprite of "orig.png".
  Sprite* start(Harness& h) {
    auto scene = Scene::create();
    auto s = Sprite::create("orig.png");
    scene->addChild(s);
    h.run(scene);
    return s.get();
  }
  std::string dir_, oldRoot_;
};

TEST_F(AnimationTest, PicturesSwitchAtTheirFramesForEveryLoop) {
  Harness h;
  Sprite* s = start(h);
  auto anim = Animation::createWithPictures({"a.png", "b.png", "c.png"}, 0.1f, 2);
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
  s->runAction(Animate::create(anim));
  EXPECT_EQ(s->getFileName(), "orig.png");
  const char* names[] = {"a.png", "b.png", "c.png"};
  // At 60 frames a second a picture lasts 6 frames; the action first runs in the next frame.
  for (int frame = 1; frame <= 40; ++frame) {
    h.stepFrames(1);
    const int step = frame < 36 ? frame / 6 : 5;
    EXPECT_EQ(s->getFileName(), names[step % 3]) << "frame " << frame;
    EXPECT_EQ(s->getNumberOfRunningActions(), frame < 36 ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(s->getContentSize(), Size(4, 4));  // the size follows the picture
}

TEST_F(AnimationTest, RestoresTheFirstPictureWhenAskedAtTheEndOrWhenStopped) {
  struct Case {
    const char* name;
    bool restore;
    int stopAtFrame;  // 0 = let it run out
    const char* want;
  } cases[] = {
      {"keeps the last picture", false, 0, "b.png"},
      {"restores at the end", true, 0, "orig.png"},
      {"restores when stopped", true, 5, "orig.png"},
      {"stopped without restore", false, 5, "a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Sprite* s = start(h);
    auto anim = Animation::createWithPictures({"a.png", "b.png"}, 0.15f, 1);
    anim->setRestoreOriginalFrame(c.restore);
    s->runAction(Animate::create(anim));
    for (int frame = 1; frame <= 30; ++frame) {
      if (frame == c.stopAtFrame) s->stopAllActions();
      h.stepFrames(1);
    }
    EXPECT_EQ(s->getFileName(), c.want);
    EXPECT_EQ(s->getContentSize().width, c.want[0] == 'o' ? 5 : c.want[0] == 'a' ? 2 : 3);
  }
}

TEST_F(AnimationTest, RepeatsForeverAndSurvivesItsTargetGoingAway) {
  Harness h;
  Sprite* s = start(h);
  auto anim = Animation::createWithPictures({"a.png", "b.png"}, 0.2f, 1);
  s->runAction(RepeatForever::create(Animate::create(anim)));
  const std::pair<int, const char*> checks[] = {
      {1, "a.png"}, {12, "b.png"}, {24, "a.png"}, {36, "b.png"}, {120, "a.png"}};
  int at = 0;
  for (auto [frame, want] : checks) {
    h.stepFrames(frame - at);
    at = frame;
    EXPECT_EQ(s->getFileName(), want) << "frame " << frame;
  }

  // A restoring animation on a sprite that is removed, and on one that is destroyed,
  // while it plays.
  auto restoring = Animation::createWithPictures({"a.png", "b.png"}, 0.2f, 3);
  restoring->setRestoreOriginalFrame(true);
  s->runAction(Animate::create(restoring));
  h.stepFrames(3);
  s->removeFromParent();
  h.stepFrames(2);
  {
    auto lone = Sprite::create("orig.png");
    lone->runAction(Animate::create(restoring));
    h.stepFrames(2);
  }
  h.stepFrames(2);

  // A target that is not a sprite is left alone, and the action still ends on time.
  auto plain = Node::create();
  h.scene()->addChild(plain);
  plain->runAction(Animate::create(anim));
  h.advance(0.5f);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
}

}  // namespace
