#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../app/game_fixture.h"
#include "app/Loading.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "ui/AlertPopup.h"

using namespace engine;

namespace {

struct MenuFixture : GameFixture {
  explicit MenuFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
  }
};

// Surfaces of three shapes and the places they give: the button row and the top edge move
// up on tall screens, the button row by at most 260.
struct SurfaceCase {
  Size surface;
  float diffY, diffYBtn, bgStretch;
};
const SurfaceCase kSurfaces[] = {
    {{768, 1024}, 0, 0, 1},
    {{540, 960}, 170.667f, 170.667f, 1.05026f},
    {{1080, 2400}, 341.333f, 260, 1.31282f},
    {{1024, 768}, 0, 0, 1},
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
  EXPECT_FALSE(m->buttons[0]->isTouchEnabled());
  ParticleSystem* burst = nullptr;
  for (auto& c : m->getChildren())
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
      if (p->getFile() == "toolCompletemakeup.plist") burst = p;
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->getLocalZOrder(), 100000);
  EXPECT_EQ(burst->getPosition(), m->buttons[0]->getPosition());
  // Sound, share, rate, more and privacy all keep still while the screen is leaving.
  int clicks = f.played("Other button.mp3");
  for (int tag = 1; tag < 6; ++tag) f.h.tap(m, m->buttons[tag]->getPosition());
  EXPECT_EQ(f.played("Other button.mp3"), clicks);
  EXPECT_TRUE(isSound);
  EXPECT_EQ(m->buttons[1]->getNormalFile(), "uiSoundOn.png");
  EXPECT_TRUE(f.h.system().recorded(SystemCall::Kind::OpenUrl).empty());
  f.h.advance(0.4f);
  EXPECT_EQ(f.host->count("ShareTo"), 0);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 0);
  f.h.advance(5.1f);
  EXPECT_EQ(f.screen(), "LevelScreen");
}

TEST(TitleScreen, EachCharacterBlinksOnceAfterItsOwnWait) {
  MenuFixture f;
  f.open<MainScreen>();
  struct Eye {
    const char* picture;
    float wait;
    float firstSeen = -1, lastSeen = -1;
  };
  Eye eyes[] = {{"CDcharEB1.png", 2.3f}, {"CDcharEB2.png", 2.6f}, {"CDcharEB3.png", 3.0f}};
  for (auto& e : eyes) {
    Node* n = f.h.findByPicture(e.picture);
    ASSERT_NE(n, nullptr) << e.picture;
    EXPECT_FALSE(n->isVisible()) << e.picture;
  }
  // Four seconds hold every first blink and none of the second ones (the earliest is due
  // at 2.3 + 0.25 + 2.3 s).
  for (int frame = 1; frame <= 240; ++frame) {
    f.h.stepFrames(1);
    float t = frame / 60.0f;
    for (auto& e : eyes) {
      if (!f.h.findByPicture(e.picture)->isVisible()) continue;
      if (e.firstSeen < 0) e.firstSeen = t;
      e.lastSeen = t;
    }
  }
  for (auto& e : eyes) {
    EXPECT_GE(e.firstSeen, e.wait) << e.picture;
    EXPECT_LE(e.lastSeen, e.wait + 0.25f + 0.02f) << e.picture;
    EXPECT_FALSE(f.h.findByPicture(e.picture)->isVisible()) << e.picture;
  }
}

TEST(TitleScreen, TallAndWideScreensPlaceTheTopButtonAndStretchTheStage) {
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(std::to_string(int(c.surface.width)) + "x" +
                 std::to_string(int(c.surface.height)));
    MenuFixture f(c.surface);
    ASSERT_NEAR(iDiffY, c.diffY, 0.01f);
    MainScreen* m = f.open<MainScreen>();
    f.h.advance(1.0f);
    EXPECT_NEAR(m->buttons[5]->getPositionY(), 970 + c.diffYBtn, 0.01f);
    EXPECT_NEAR(m->buttons[0]->getPositionY(), 285, 0.01f);
    EXPECT_NEAR(m->floor->getScaleY(), c.bgStretch, 1e-4f);
    // The backdrop grows a tenth more once the screen is noticeably taller than 3:4.
    EXPECT_NEAR(m->backdrop->getScaleY(), c.diffY > 100 ? c.bgStretch * 1.1f : 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->getScaleX(), iSx);
    EXPECT_FLOAT_EQ(m->getScaleY(), iSy);
    // The privacy button is on screen there: a tap reaches it.
    f.h.tap(m, m->buttons[5]->getPosition());
    EXPECT_EQ(f.h.system().recorded(SystemCall::Kind::OpenUrl).size(), 1u);
  }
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
  EXPECT_EQ(popup->getLocalZOrder(), 50000);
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

TEST(LevelMap, AChosenLevelLocksTheMapUntilItOpens) {
  MenuFixture f;
  isFirstLevel = false;
  ViewNo = 1;
  LevelScreen* map = f.open<LevelScreen>();
  Button* b = map->levelButtons[0];
  f.h.tap(b->getParent(), b->getPosition());
  EXPECT_EQ(ViewNo, 1);
  ParticleSystem* burst = nullptr;
  for (auto& c : b->getChildren())
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) burst = p;
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->getFile(), "ToolComplate.plist");
  EXPECT_EQ(burst->getLocalZOrder(), 100000);
  Size size = b->getContentSize();
  EXPECT_EQ(burst->getPosition(), Vec2(size.width / 2, size.height / 2));
  EXPECT_FALSE(b->isTouchEnabled());
  EXPECT_FALSE(map->scrollView->isTouchEnabled());
  // Neither the home button nor a drag does anything before the level opens.
  int clicks = f.played("Other button.mp3");
  f.h.tap(map, map->homeButton->getPosition());
  EXPECT_EQ(f.played("Other button.mp3"), clicks);
  float x = map->scrollView->getInnerContainerPosition().x;
  f.h.drag(map, {600, 600}, {100, 600}, 10);
  EXPECT_EQ(map->scrollView->getInnerContainerPosition().x, x);
  f.h.advance(1.0f);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 1);
}

TEST(LevelMap, CleanLevelsOneToTenShowTheirDonePicture) {
  MenuFixture f;
  isFirstLevel = false;
  ViewNo = 3;
  {
    std::ofstream out(f.h.writablePath() + "/UserDefault.txt");
    out << "LevelClean3=true\nLevelClean5=false\nLevelClean10=1\nLevelClean11=true\n"
           "LevelClean12=true\n";
  }
  LevelScreen* map = f.open<LevelScreen>();
  for (int level = 1; level <= 12; ++level) {
    bool done = level == 3 || level == 10;
    EXPECT_EQ(map->levelButtons[level - 1]->getNormalFile(),
              (done ? "Level_" : "Level") + std::to_string(level) + ".png")
        << level;
  }
  // The pressed look is the done picture too.
  Button* b = map->levelButtons[2];
  f.h.touchDown(b->getParent(), b->getPosition());
  EXPECT_EQ(b->describe(), "pic=\"Level_3.png\"");
  f.h.touchCancel(b->getParent(), b->getPosition());
}

TEST(LevelMap, TallScreensKeepTheStripHomeButtonAndMapOnTheirEdges) {
  bool strip = false;
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(std::to_string(int(c.surface.width)) + "x" +
                 std::to_string(int(c.surface.height)));
    MenuFixture f(c.surface);
    isFirstLevel = false;
    strip = !strip;
    isStrip = strip;
    LevelScreen* map = f.open<LevelScreen>();
    EXPECT_NEAR(map->strip->getPositionY(), 1024 + c.diffY, 0.01f);
    EXPECT_EQ(map->strip->getOpacity(), strip ? 255 : 0);
    Size hs = map->homeButton->getContentSize();
    EXPECT_NEAR(map->homeButton->getPositionX(), 0.52f * hs.width, 0.01f);
    EXPECT_NEAR(map->homeButton->getPositionY() + 0.55f * hs.height, 1024 + c.diffYBtn - 130,
                0.01f);
    EXPECT_NEAR(map->scrollView->getPositionY(), -c.diffY, 0.01f);
    EXPECT_NEAR(map->scrollView->getContentSize().height, 1024 + 2 * c.diffY, 0.01f);
    // Level 1 keeps its height above the bottom edge of the screen.
    Button* b = map->levelButtons[0];
    Vec2 onScreen = map->convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
    EXPECT_NEAR(onScreen.y, 180 - c.diffY, 0.5f);
    f.h.tap(map, map->homeButton->getPosition());
    f.h.advance(0.4f);
    EXPECT_EQ(tempNext, 100);
  }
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
    EXPECT_EQ(f.played("Other button.mp3"), 1);
    f.h.advance(0.4f);
    EXPECT_EQ(tempNext, 100);
    // The effects still sounding are cut before the title screen opens.
    const auto& events = f.h.audio().events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const AudioEvent& e) {
      return e.kind == AudioEvent::Kind::StopAll;
    }));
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
