#include <gtest/gtest.h>

#include "app/Loading.h"
#include "app/app_delegate.h"
#include "app/scene_table.h"
#include "engine/core/game_loop.h"
#include "game_fixture.h"

using engine::Size;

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

TEST(StartUp, StartValuesAndSearchFolders) {
  GameFixture g;
  g.launch();
  for (int i = 0; i < 100; ++i) {
    bool set = (i >= 1 && i <= 17) || (i >= 21 && i <= 24);
    EXPECT_EQ(SetItem[i], set ? 1 : 0) << i;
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
