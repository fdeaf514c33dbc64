#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Loading.h"
#include "app/app_delegate.h"
#include "app/scene_table.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game_fixture.h"

using engine::Label;
using engine::Node;
using engine::ParticleSystem;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

namespace {

TEST(StartUp, FitsEachSurfaceAndSetsTheDesignArea) {
  struct Case {
    Size px;
    float sx, sy, diffY, diffYBtn;
  };
  const Case cases[] = {{{768, 1024}, 1, 1, 0, 0},
                        {{500, 800}, 1, 5.0f / 6, 512.0f / 5, 512.0f / 5},
                        {{540, 960}, 1, 0.75f, 512.0f / 3, 512.0f / 3},
                        {{540, 1200}, 1, 0.6f, 1024.0f / 3, 260},
                        {{800, 1000}, 15.0f / 16, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px.width << "x" << c.px.height);
    GameFixture g(c.px);
    g.launch();
    EXPECT_NEAR(iSx, c.sx, 1e-5);
    EXPECT_NEAR(iSy, c.sy, 1e-5);
    EXPECT_NEAR(iDiffY, c.diffY, 1e-3);
    EXPECT_NEAR(iDiffYBtn, c.diffYBtn, 1e-3);
    EXPECT_EQ(engine::GameLoop::get().getWinSize(), Size(768, 1024));
    auto layer = g.h.scene()->getChildren().at(0);
    EXPECT_FLOAT_EQ(layer->getScaleX(), c.sx);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.sy);
  }
}

// The default look: item 1 of every make-up, dress-up and stage category, nothing else.
void expectDefaultLook() {
  for (int i = 0; i < 100; ++i) {
    bool set = (i >= 1 && i <= 17) || (i >= 21 && i <= 24);
    EXPECT_EQ(SetItem[i], set ? 1 : 0) << i;
  }
}

TEST(StartUp, StartValuesAndSearchFolders) {
  GameFixture g;  // a new run: every global at its start value, before start-up has run
  {
    SCOPED_TRACE("new run");
    expectDefaultLook();
  }
  struct IntStart {
    const char* name;
    int value, start;
  };
  const IntStart ints[] = {{"ViewNo", ViewNo, 1},
                           {"tempNext", tempNext, 100},
                           {"SelectedMehndi", SelectedMehndi, 10},
                           {"selectedHair", selectedHair, 3},
                           {"onSound", onSound, 0}};
  for (const auto& v : ints) EXPECT_EQ(v.value, v.start) << v.name;
  EXPECT_TRUE(isSound && isSplashScreen && isFirstLevel && isHandMehndi);
  EXPECT_FALSE(soundON || isFullAd || isStrip || isFullScreenAd || isRewardAd || isReward);
  // Scenes opened after start-up see the same look.
  SetItem[5] = 7;
  g.launch();
  {
    SCOPED_TRACE("after start-up");
    expectDefaultLook();
  }
  const auto& folders = engine::Files::get().getSearchPaths();
  ASSERT_EQ(folders.size(), 14u);
  EXPECT_EQ(folders.front(), "Resources");
  EXPECT_EQ(folders[4], "CleaningView");
  EXPECT_EQ(folders.back(), "WahingView");
  EXPECT_EQ(g.screen(), "Loading");
}

TEST(Splash, LastsTwoAndAHalfSecondsWithoutBannerCalls) {
  GameFixture g;
  g.launch();
  EXPECT_FALSE(isSplashScreen);
  tempNext = 55;  // the splash puts the title screen's code back itself
  g.h.stepFrames(148);
  EXPECT_EQ(tempNext, 55);
  EXPECT_TRUE(g.host->calls().empty());
  g.h.stepFrames(1);  // frame 150 since the splash began: 2.5 s
  EXPECT_EQ(tempNext, 100);
  // The only call is the title screen's own, made while it is built.
  EXPECT_EQ(g.hostMethods(), (std::vector<std::string>{"hideBanner"}));
  g.h.stepFrames(1);
  EXPECT_EQ(g.screen(), "MainScreen");
  // The next loading screen takes the normal path.
  g.host->clear();
  NextScene(0);
  g.h.stepFrames(1);
  EXPECT_EQ(g.hostMethods(), (std::vector<std::string>{"hideBanner", "showRectBanner"}));
}

struct LoadingCase {
  bool fullAd;
  int framesToScene;
  std::vector<std::string> calls;
};

TEST(Loading, OpensTheSceneAfterFiveSecondsOrFiveAndAHalf) {
  const LoadingCase cases[] = {
      {false, 300, {"hideBanner", "showRectBanner", "hideRectBanner", "showBanner"}},
      {true,
       330,
       {"hideBanner", "showRectBanner", "hideRectBanner", "showBanner", "showInterstitialAd"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullAd);
    GameFixture g;
    g.launch();
    isFullAd = c.fullAd;
    NextScene(0);
    g.h.stepFrames(1);  // the loading screen runs from this frame on
    ASSERT_EQ(g.screen(), "Loading");
    g.h.stepFrames(c.framesToScene - 2);
    EXPECT_EQ(g.screen(), "Loading");
    EXPECT_EQ(g.host->count("showBanner"), c.fullAd ? 1 : 0);
    g.h.stepFrames(1);  // the level map is asked for in this frame ...
    EXPECT_EQ(g.screen(), "Loading");
    g.h.stepFrames(1);  // ... which replaces the loading screen at the next frame
    EXPECT_EQ(g.screen(), "LevelScreen");
    EXPECT_EQ(g.hostMethods(), c.calls);
    EXPECT_FALSE(isFullAd);
  }
}

// Centre and z order of the one node showing `file`.
void expectPicture(GameFixture& g, const char* file, Vec2 pos, int z) {
  SCOPED_TRACE(file);
  Node* n = g.h.findByPicture(file);
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(n->getPosition().x, pos.x, 1e-3);
  EXPECT_NEAR(n->getPosition().y, pos.y, 1e-3);
  EXPECT_EQ(n->getLocalZOrder(), z);
}

TEST(Loading, SplashAndNormalScreensOnATallSurface) {
  GameFixture g({540, 1200});  // 9:20, where the background stretches
  g.launch();
  Node* bg = g.h.findByPicture("QuillfenLodingBG.jpg");
  ASSERT_NE(bg, nullptr);
  EXPECT_FLOAT_EQ(bg->getScaleX(), 1);
  EXPECT_FLOAT_EQ(bg->getScaleY(), bgS);
  expectPicture(g, "QuillfenLodingBG.jpg", {384, 512}, 0);
  expectPicture(g, "QuillfenIcon.png", {384, 592}, 0);
  expectPicture(g, "QuillfenName.png", {384, 162}, 0);
  EXPECT_EQ(g.h.findByPicture("Icon.png"), nullptr);
  EXPECT_EQ(g.h.find<Label>(), nullptr);
  ParticleSystem* stars = g.h.find<ParticleSystem>();
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->getPosition(), Vec2(384, 712));
  EXPECT_EQ(stars->getLocalZOrder(), 100);

  NextScene(0);
  g.h.stepFrames(1);
  EXPECT_EQ(g.h.findByPicture("QuillfenIcon.png"), nullptr);
  expectPicture(g, "QuillfenLodingBG.jpg", {384, 512}, 0);
  expectPicture(g, "Icon.png", {384, 212}, 0);
  ASSERT_NE(g.h.find<ParticleSystem>(), nullptr);
  EXPECT_EQ(g.h.find<ParticleSystem>()->getPosition(), Vec2(384, 712));
  Label* label = g.h.find<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getPosition(), Vec2(180, 512));
  EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0.5f));
  EXPECT_FLOAT_EQ(label->getScaleY(), 0.9f);
  EXPECT_EQ(label->getFontFile(), "DroidSans-Bold.ttf");
  EXPECT_FLOAT_EQ(label->getFontSize(), 100);
  EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
  EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::Top);
  EXPECT_FLOAT_EQ(label->getOutlineWidth(), 5);
  EXPECT_TRUE(label->isShadowed());
  // The dots cycle every 0.4 s; sampled in the middle of each step.
  for (const char* text : {"Loading.", "Loading..", "Loading...", "Loading.", "Loading.."}) {
    g.h.stepFrames(12);
    EXPECT_EQ(label->getString(), text);
    g.h.stepFrames(12);
  }
  // The icon breathes in a 2 s cycle: 0.95 at its middle, 1 at its end (121 frames so far).
  Node* icon = g.h.findByPicture("Icon.png");
  g.h.stepFrames(59);
  EXPECT_NEAR(icon->getScaleX(), 0.95f, 1e-3);
  g.h.stepFrames(60);
  EXPECT_NEAR(icon->getScaleX(), 1.0f, 1e-3);
}

// While it shows, the loading screen reads the pictures of the screen it leads to (from the
// list the asset build recorded), and that screen is built from them.
TEST(Loading, ReadsTheNextScreensPicturesAhead) {
  GameFixture g;
  g.launch();
  engine::TextureCache& cache = engine::TextureCache::get();
  cache.forgetScreens();
  ASSERT_FALSE(cache.screenPictures("scene 4").empty()) << "no recorded list in the asset tree";
  NextScene(4);
  g.h.stepFrames(1);
  // Waited for, not timed: a bound far beyond any real decode keeps a fault from hanging.
  for (int i = 0; i < 30000 && cache.preparing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(cache.preparing());
  const std::size_t ready = cache.preparedCount();
  EXPECT_GT(ready, 10u);
  g.h.advance(5);
  ASSERT_EQ(g.screen(), "Manicure");
  EXPECT_LT(cache.preparedCount(), ready) << "the manicure took its pictures from those read";
  EXPECT_TRUE(cache.contains("MCbg.jpg"));
  // What it loaded is on its list for the next visit.
  const auto list = cache.screenPictures("scene 4");
  EXPECT_NE(std::find(list.begin(), list.end(), "MChand.png"), list.end());
}

// The loading screen's own pictures are kept from one loading screen to the next, through
// the screen between them, instead of being read again each time.
TEST(Loading, KeepsItsOwnPicturesForTheNextLoadingScreen) {
  GameFixture g;
  g.launch();
  auto backdrop = [&] {
    auto* s = dynamic_cast<engine::Sprite*>(g.h.findByPicture("QuillfenLodingBG.jpg"));
    return s && s->getTexture() ? s->getTexture()->id() : 0;
  };
  NextScene(0);
  g.h.stepFrames(1);
  const uint64_t first = backdrop();
  ASSERT_NE(first, 0u);
  g.h.advance(6);
  ASSERT_EQ(g.screen(), "LevelScreen");
  NextScene(100);
  g.h.stepFrames(1);
  ASSERT_EQ(g.screen(), "Loading");
  EXPECT_EQ(backdrop(), first);
}

TEST(Routing, UnknownCodesLeaveTheLoadingScreenWhereItIs) {
  for (int code : {-1, 13, 99, 101}) {
    GameFixture g;
    g.launch();
    NextScene(code);
    g.h.advance(8);
    EXPECT_EQ(g.screen(), "Loading") << code;
    EXPECT_EQ(tempNext, code);
  }
}

TEST(Routing, EachCodeBuildsItsScreenAtTheNextFrame) {
  const std::pair<int, const char*> cases[] = {
      {0, "LevelScreen"}, {1, "SleepingView"}, {4, "Manicure"}, {100, "MainScreen"}};
  for (auto [code, screen] : cases) {
    SCOPED_TRACE(code);
    GameFixture g;
    g.launch();
    tempNext = code;
    NextScene1();
    EXPECT_EQ(g.screen(), "Loading");
    g.h.stepFrames(1);
    EXPECT_EQ(g.screen(), screen);
  }
}

TEST(Routing, HennaCodesChooseHandsOrFeetBeforeBuilding) {
  GameFixture g;
  g.launch();
  tempNext = 8;
  NextScene1();
  EXPECT_FALSE(isHandMehndi);
  tempNext = 7;
  NextScene1();
  EXPECT_TRUE(isHandMehndi);
}

TEST(Background, PausesActionsAndSoundAndResumesThem) {
  GameFixture g;
  g.launch();
  g.app.applicationDidEnterBackground();
  EXPECT_TRUE(engine::GameLoop::get().isPaused());
  g.h.advance(10);
  EXPECT_EQ(tempNext, 100);
  EXPECT_EQ(g.screen(), "Loading");  // the splash waits, frozen
  g.app.applicationWillEnterForeground();
  g.h.advance(2.6f);
  EXPECT_EQ(tempNext, 100);
  using K = engine::AudioEvent::Kind;
  std::vector<K> kinds;
  for (auto& e : g.h.audio().events()) kinds.push_back(e.kind);
  kinds.resize(std::min<std::size_t>(kinds.size(), 4));  // the title screen's music follows
  EXPECT_EQ(kinds, (std::vector<K>{K::MusicPause, K::PauseAll, K::MusicResume, K::ResumeAll}));
}

}  // namespace
