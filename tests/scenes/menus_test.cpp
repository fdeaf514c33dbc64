#include <gtest/gtest.h>

#include <filesystem>

#include "../app/game_fixture.h"
#include "app/Loading.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "ui/AlertPopup.h"

using namespace engine;

namespace {

struct MenuFixture : GameFixture {
  MenuFixture() {
    prepareScreen();
    isSplashScreen = false;
  }
};

TEST(TitleScreen, ButtonsSlideInToTheirPlaces) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  const Vec2 rest[6] = {{384, 285}, {144, 118}, {264, 118}, {504, 118}, {624, 118}, {648, 970}};
  EXPECT_GT(m->buttons[0]->getPositionX(), 768);  // starts off screen
  f.h.advance(1.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(m->buttons[i]->getPositionX(), rest[i].x, 0.01f) << i;
    EXPECT_NEAR(m->buttons[i]->getPositionY(), rest[i].y, 0.01f) << i;
  }
  // The play button pulses once it has arrived.
  EXPECT_EQ(m->buttons[0]->getNumberOfRunningActions(), 1);
  f.h.advance(0.05f);  // 0.3 s after it arrived at 0.75 s
  EXPECT_NEAR(m->buttons[0]->getScaleX(), 0.9f, 0.03f);
  EXPECT_EQ(AudioEngine::get().isBackgroundMusicPlaying(), true);
}

TEST(TitleScreen, PlayLeavesAndOtherButtonsStayQuiet) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  f.h.advance(1.0f);
  f.h.tap(m, m->buttons[0]->getPosition());
  EXPECT_EQ(m->floor->getOpacity(), 254);
  f.h.tap(m, m->buttons[5]->getPosition());
  EXPECT_TRUE(f.h.system().recorded(SystemCall::Kind::OpenUrl).empty());
  f.h.advance(0.4f);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 0);
  f.h.advance(5.1f);
  EXPECT_EQ(f.screen(), "LevelScreen");
}

TEST(TitleScreen, LinksOpenTheirPages) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  f.h.advance(1.0f);
  for (int tag : {3, 4, 5}) {
    f.h.tap(m, m->buttons[tag]->getPosition());
    f.h.advance(0.5f);
  }
  auto urls = f.h.system().recorded(SystemCall::Kind::OpenUrl);
  ASSERT_EQ(urls.size(), 3u);
  for (auto& u : urls) EXPECT_EQ(u.rfind("https://", 0), 0u) << u;
}

TEST(TitleScreen, SoundSwitchSetsBothVolumesAndMusicPlaysOn) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  f.h.advance(1.0f);
  AudioEngine& a = AudioEngine::get();
  f.h.tap(m, m->buttons[1]->getPosition());
  EXPECT_FALSE(isSound);
  EXPECT_EQ(a.getEffectsVolume(), 0);
  EXPECT_EQ(a.getBackgroundMusicVolume(), 0);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  f.h.advance(0.5f);
  f.h.tap(m, m->buttons[1]->getPosition());
  EXPECT_TRUE(isSound);
  EXPECT_EQ(a.getEffectsVolume(), 1);
  EXPECT_EQ(a.getBackgroundMusicVolume(), 1);
}

TEST(TitleScreen, SoundOffIsKeptByTheNextVisit) {
  MenuFixture f;
  isSound = false;
  MainScreen* m = f.open<MainScreen>();
  EXPECT_EQ(m->buttons[1]->getNormalFile(), "uiSoundOff.png");
  EXPECT_EQ(AudioEngine::get().getBackgroundMusicVolume(), 0);
  EXPECT_TRUE(AudioEngine::get().isBackgroundMusicPlaying());
}

TEST(TitleScreen, ShareTwiceWithinASecondMakesOnePicture) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  f.h.advance(1.0f);
  f.h.tap(m, m->buttons[2]->getPosition());
  f.h.advance(0.5f);
  f.h.tap(m, m->buttons[2]->getPosition());
  f.h.advance(1.0f);
  EXPECT_EQ(f.host->count("ShareTo"), 1);
  ASSERT_EQ(f.host->calls().back().arg.value_or(""), "Superstar.png");
  EXPECT_TRUE(std::filesystem::exists(f.h.writablePath() + "/Superstar.png"));
  // The screen is put back as it was.
  EXPECT_FLOAT_EQ(m->getScaleY(), iSy);
  EXPECT_TRUE(m->buttons[0]->isVisible());
}

TEST(TitleScreen, BackKeyAsksToExitAndClosesTheQuestion) {
  MenuFixture f;
  MainScreen* m = f.open<MainScreen>();
  f.h.advance(0.5f);
  f.h.backKey();
  f.h.stepFrames(1);
  auto* popup = dynamic_cast<AlertPopup*>(m->getChildByTag(1010));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->exitFlag);
  EXPECT_EQ(popup->getGlobalZOrder(), 100);
  // Buttons do nothing while it is open.
  f.h.advance(1.0f);
  f.h.tap(m, m->buttons[4]->getPosition());
  EXPECT_TRUE(f.h.system().recorded(SystemCall::Kind::OpenUrl).empty());
  f.h.backKey();
  f.h.stepFrames(1);
  EXPECT_EQ(m->getChildByTag(1010), nullptr);
  f.h.backKey();
  f.h.stepFrames(1);
  popup = dynamic_cast<AlertPopup*>(m->getChildByTag(1010));
  ASSERT_NE(popup, nullptr);
  f.h.tap(popup, popup->yesButton->getPosition());
  EXPECT_TRUE(GameLoop::get().hasEnded());
}

TEST(LevelMap, FirstVisitGlidesHomeSecondOpensAtViewNo) {
  MenuFixture f;
  LevelScreen* map = f.open<LevelScreen>();
  EXPECT_FALSE(isFirstLevel);
  f.h.advance(0.05f);
  EXPECT_NEAR(map->scrollView->getInnerContainerPosition().x, -7422, 0.5f);
  // Constant speed: equal travel in each second of the glide.
  f.h.advance(0.8f);
  float a = map->scrollView->getInnerContainerPosition().x;
  f.h.advance(1.0f);
  float b = map->scrollView->getInnerContainerPosition().x;
  f.h.advance(1.0f);
  float c = map->scrollView->getInnerContainerPosition().x;
  EXPECT_NEAR(b - a, 7422 / 3.0f, 5);
  EXPECT_NEAR(c - b, 7422 / 3.0f, 5);
  f.h.advance(0.6f);
  EXPECT_NEAR(map->scrollView->getInnerContainerPosition().x, 0, 0.5f);

  ViewNo = 5;
  map = f.open<LevelScreen>();
  EXPECT_NEAR(map->scrollView->getInnerContainerPosition().x, -2778, 0.5f);
}

TEST(LevelMap, LevelTwelveSitsAt514OnScreen) {
  MenuFixture f;
  isFirstLevel = false;
  ViewNo = 12;
  LevelScreen* map = f.open<LevelScreen>();
  Button* b = map->levelButtons[11];
  Vec2 onScreen = map->convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
  EXPECT_NEAR(onScreen.x, 514, 0.5f);
}

TEST(LevelMap, ChoosingALevelOpensItsCode) {
  MenuFixture f;
  isFirstLevel = false;
  ViewNo = 7;
  LevelScreen* map = f.open<LevelScreen>();
  // Level 3 is off screen at ViewNo 7: bring it into view by code, as a player would scroll.
  map->scrollView->setInnerContainerPosition({-1526, 0});
  f.h.stepFrames(1);
  Button* b = map->levelButtons[2];
  f.h.tap(b->getParent(), b->getPosition());
  EXPECT_EQ(ViewNo, 3);
  f.h.advance(1.0f);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 3);
}

TEST(LevelMap, DragScrollsWithoutChoosing) {
  MenuFixture f;
  isFirstLevel = false;
  ViewNo = 2;
  LevelScreen* map = f.open<LevelScreen>();
  Button* b = map->levelButtons[1];
  Vec2 start = map->convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
  float before = map->scrollView->getInnerContainerPosition().x;
  f.h.drag(map, start, start + Vec2{-300, 0}, 10);
  f.h.advance(1.5f);
  EXPECT_LT(map->scrollView->getInnerContainerPosition().x, before - 200);
  EXPECT_EQ(ViewNo, 2);
  EXPECT_NE(f.screen(), "Loading");
}

TEST(LevelMap, HomeAlwaysAsksForAnAdTheBackKeyNever) {
  {
    MenuFixture f;
    isFirstLevel = false;
    LevelScreen* map = f.open<LevelScreen>();
    f.h.tap(map, map->homeButton->getPosition());
    EXPECT_TRUE(isFullAd);
    f.h.advance(0.4f);
    EXPECT_EQ(tempNext, 100);
  }
  {
    MenuFixture f;
    isFirstLevel = false;
    f.open<LevelScreen>();
    f.h.advance(2.0f);
    f.h.backKey();
    f.h.stepFrames(1);
    EXPECT_FALSE(isFullAd);
    EXPECT_EQ(tempNext, 100);
    EXPECT_EQ(f.screen(), "Loading");
  }
}

TEST(LevelMap, AboutOneChoiceInFourAsksForAnAd) {
  MenuFixture f;
  isFirstLevel = false;
  int asked = 0;
  const int runs = 200;
  for (int i = 0; i < runs; ++i) {
    ViewNo = 1;
    isFullAd = false;
    LevelScreen* map = f.open<LevelScreen>();
    Button* b = map->levelButtons[0];
    f.h.tap(b->getParent(), b->getPosition());
    if (isFullAd) ++asked;
  }
  EXPECT_GT(asked, runs / 4 - 20);
  EXPECT_LT(asked, runs / 4 + 20);
}

}  // namespace
