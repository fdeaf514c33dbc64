#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../app/game_fixture.h"
#include "app/Loading.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "layout_check.h"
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

// --- the level map ------------------------------------------------------------------------
// The map's numbers are written here: where the content stands for each ViewNo, where each
// level button stands in the content, and the buttons' scale. Taps are aimed from them and
// from the pictures' sizes, never from the map's nodes.

// Content x for ViewNo 1 to 12 (index 0 unused); -7422 is the right end.
const float kMapOffsets[13] = {0,     0,     -803,  -1526, -2086, -2778, -3451,
                               -4140, -4863, -5490, -6242, -6847, -7422};
const Vec2 kLevelSpots[13] = {{},          {415, 180},  {1147, 285}, {1836, 182}, {2421, 196},
                              {3121, 287}, {3842, 222}, {4546, 259}, {5224, 330}, {5903, 177},
                              {6613, 301}, {7244, 301}, {7936, 287}};
constexpr float kLevelScale = 1.33f;
constexpr float kMapWidth = 8190, kPanelWidth = 2730;
// The first visit: the map jumps to its right end and, 0.31 s after opening, glides back
// to the left end in 3 s.
constexpr float kGlideStart = 0.01f + 0.3f, kGlide = 3.0f;
// A chosen level opens 1 s later, the title screen 0.4 s after the home button; the back
// key is heard from 2 s on.
constexpr float kToLevel = 1.0f, kToTitle = 0.4f, kKeysAfter = 2.0f;

struct MapFixture : MenuFixture {
  LevelScreen* map = nullptr;
  layout::SceneClock clock;
  explicit MapFixture(Size surface = {768, 1024}, bool firstVisit = false) : MenuFixture(surface) {
    isFirstLevel = firstVisit;
  }
  LevelScreen* openMap() {
    clock = {};
    map = open<LevelScreen>();
    return map;
  }
  void until(float t) { clock.until(h, t); }
  float contentX() const { return map->scrollView->getInnerContainerPosition().x; }
  // Where level `level` is seen in the map's layer with the content at `x`: the scroll view
  // stands at the bottom of the visible height.
  static Vec2 levelOnScreen(int level, float x) {
    return {kLevelSpots[level].x + x, kLevelSpots[level].y - iDiffY};
  }
  void tapLevel(int level, float x, Vec2 d = {}) { h.tap(map, levelOnScreen(level, x) + d); }
  // The home button stands where the overlay's level-map button does.
  static Vec2 homePlace() {
    Size s = layout::pictureSize("uiHome.png");
    return {0.52f * s.width, 1024 + iDiffYBtn - 130 - 0.55f * s.height};
  }
  bool stopped() {
    const auto& events = h.audio().events();
    return std::any_of(events.begin(), events.end(),
                       [](const AudioEvent& e) { return e.kind == AudioEvent::Kind::StopAll; });
  }
};

TEST(LevelMap, EverythingStandsWhereTheMapPutsIt) {
  bool strip = false;
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(std::to_string(int(c.surface.width)) + "x" +
                 std::to_string(int(c.surface.height)));
    MapFixture f(c.surface);
    strip = !strip;
    isStrip = strip;
    LevelScreen* map = f.openMap();
    layout::expectPlaced(
        map, {"strip", &LevelScreen::strip, "Strip.png", {384, 1024 + iDiffY}, 5000, {0.5f, 1.0f}});
    EXPECT_EQ(map->strip->getOpacity(), strip ? 255 : 0);
    layout::expectPlaced(
        map, {"home", &LevelScreen::homeButton, "uiHome.png", MapFixture::homePlace(), 100});

    ScrollView* view = map->scrollView;
    EXPECT_EQ(view->getParent(), map);
    EXPECT_EQ(view->getLocalZOrder(), 50);
    layout::expectAt(view, {0, -iDiffY}, "scroll view");
    EXPECT_FLOAT_EQ(view->getContentSize().width, 768);
    EXPECT_FLOAT_EQ(view->getContentSize().height, 1024 + 2 * iDiffY);
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().width, kMapWidth);
    // 1024 high; a container lower than its view is made as tall as the view.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 1024 + 2 * iDiffY);
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_FALSE(view->isScrollBarEnabled());
    EXPECT_FALSE(view->isBounceEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_FALSE(view->isSwallowTouches());
    Node* content = view->getInnerContainer();

    // Three landscape panels side by side: a sky stretched upwards, the ground hanging from
    // the top edge, and a sky sparkle that moves with the content.
    std::vector<ParticleSystem*> sparkles = layout::effects(f.h, "SkyParticle.plist");
    ASSERT_EQ(sparkles.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      const float x = kPanelWidth * (i - 1);
      auto* sky = dynamic_cast<Sprite*>(f.h.findByPicture("LevelBGSky" + n + ".png"));
      auto* ground = dynamic_cast<Sprite*>(f.h.findByPicture("LevelBG" + n + ".png"));
      ASSERT_NE(sky, nullptr) << n;
      ASSERT_NE(ground, nullptr) << n;
      for (Sprite* s : {sky, ground}) {
        EXPECT_EQ(s->getParent(), content) << s->getFileName();
        EXPECT_EQ(s->getLocalZOrder(), -3) << s->getFileName();
        EXPECT_FLOAT_EQ(s->getAnchorPoint().x, 0) << s->getFileName();
      }
      layout::expectAt(sky, {x, 446}, sky->getFileName());
      EXPECT_FLOAT_EQ(sky->getAnchorPoint().y, 0);
      EXPECT_FLOAT_EQ(sky->getScaleX(), 1);
      EXPECT_FLOAT_EQ(sky->getScaleY(), 2 * bgS);
      layout::expectAt(ground, {x, 1024}, ground->getFileName());
      EXPECT_FLOAT_EQ(ground->getAnchorPoint().y, 1);
      EXPECT_FLOAT_EQ(ground->getScaleY(), 1);
      EXPECT_TRUE(layout::effectAt(f.h, "SkyParticle.plist", content, {x, 446 + 512}, 100000)) << n;
    }
    for (ParticleSystem* p : sparkles) EXPECT_EQ(p->getPositionType(), PositionType::Grouped);

    for (int level = 1; level <= 12; ++level) {
      Button* b = map->levelButtons[level - 1];
      const std::string what = "level " + std::to_string(level);
      EXPECT_EQ(b->getParent(), content) << what;
      EXPECT_EQ(b->getNormalFile(), "Level" + std::to_string(level) + ".png") << what;
      layout::expectAt(b, kLevelSpots[level], what);
      EXPECT_FLOAT_EQ(b->getScaleX(), kLevelScale) << what;
      EXPECT_FLOAT_EQ(b->getScaleY(), kLevelScale) << what;
      EXPECT_EQ(b->getTag(), level) << what;
      EXPECT_EQ(b->getLocalZOrder(), 0) << what;
      EXPECT_FLOAT_EQ(b->getZoomScale(), 0) << what;
      EXPECT_TRUE(b->isTouchEnabled()) << what;
      // Seen from the layer, where the taps of the other tests aim.
      Vec2 seen = map->convertToNodeSpace(content->convertToWorldSpace(b->getPosition()));
      Vec2 want = MapFixture::levelOnScreen(level, f.contentX());
      EXPECT_NEAR(seen.x, want.x, 0.01f) << what;
      EXPECT_NEAR(seen.y, want.y, 0.01f) << what;
    }
    EXPECT_FLOAT_EQ(map->getScaleX(), iSx);
    EXPECT_FLOAT_EQ(map->getScaleY(), iSy);
    // The home button takes a tap where it stands.
    f.h.tap(map, MapFixture::homePlace());
    EXPECT_EQ(f.played("Other button.mp3"), 1);
    f.h.advance(kToTitle + 0.05f);
    EXPECT_EQ(f.screen(), "Loading");
    EXPECT_EQ(tempNext, 100);
  }
}

TEST(LevelMap, FirstVisitGlidesHomeSecondOpensAtViewNo) {
  MapFixture f({768, 1024}, true);
  f.openMap();
  EXPECT_FALSE(isFirstLevel);
  f.until(0.05f);
  EXPECT_NEAR(f.contentX(), kMapOffsets[12], 0.5f);
  f.until(kGlideStart - 0.05f);
  EXPECT_NEAR(f.contentX(), kMapOffsets[12], 0.5f);
  // Constant speed: equal travel in each second of the glide, and the middle half way. One
  // frame of it is 41 units.
  const float speed = -kMapOffsets[12] / kGlide;
  f.until(kGlideStart + 0.5f);
  const float a = f.contentX();
  f.until(kGlideStart + 1.5f);
  const float b = f.contentX();
  f.until(kGlideStart + 2.5f);
  const float c = f.contentX();
  EXPECT_NEAR(a, kMapOffsets[12] + speed * 0.5f, 42);
  EXPECT_NEAR(b - a, speed, 5);
  EXPECT_NEAR(c - b, speed, 5);
  f.until(kGlideStart + kGlide - 0.05f);
  EXPECT_NEAR(f.contentX(), -speed * 0.05f, 42);
  f.until(kGlideStart + kGlide + 0.05f);
  EXPECT_NEAR(f.contentX(), 0, 0.5f);

  // The next visit of the run opens at ViewNo's offset at once.
  ViewNo = 5;
  f.openMap();
  EXPECT_FLOAT_EQ(f.contentX(), kMapOffsets[5]);
  f.h.advance(0.5f);
  EXPECT_FLOAT_EQ(f.contentX(), kMapOffsets[5]);
}

// Each ViewNo opens the map at its offset at once, with its level in view, where a tap
// chooses it.
TEST(LevelMap, EachViewNoOpensAtItsOffsetWithItsLevelThere) {
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("ViewNo " + std::to_string(level));
    MapFixture f;
    ViewNo = level;
    f.openMap();
    EXPECT_FLOAT_EQ(f.contentX(), kMapOffsets[level]);
    const Vec2 seen = MapFixture::levelOnScreen(level, kMapOffsets[level]);
    EXPECT_GT(seen.x, 100);
    EXPECT_LT(seen.x, 668);
    if (level == 12) EXPECT_FLOAT_EQ(seen.x, 514);
    f.tapLevel(level, kMapOffsets[level]);
    EXPECT_FALSE(f.map->levelButtons[level - 1]->isTouchEnabled());
    f.h.advance(kToLevel + 0.05f);
    EXPECT_EQ(tempNext, level);
  }
}

// A level button takes taps on its picture at 1.33 times its size and nowhere else.
TEST(LevelMap, AButtonTakesTapsOnItsScaledPictureOnly) {
  const Size pic = layout::pictureSize("Level1.png");
  const float in = 0.64f, out = 0.69f;  // of the picture's size from the centre; 1.33 / 2 between
  const Vec2 kInside[] = {
      {in * pic.width, 0}, {-in * pic.width, 0}, {0, in * pic.height}, {0, -in * pic.height}};
  for (Vec2 d : kInside) {
    MapFixture f;
    f.openMap();
    f.tapLevel(1, 0, d);
    EXPECT_EQ(layout::effects(f.h, "ToolComplate.plist").size(), 1u) << d.x << "," << d.y;
  }
  MapFixture f;
  f.openMap();
  for (Vec2 d : {Vec2{out * pic.width, 0}, Vec2{-out * pic.width, 0}, Vec2{0, out * pic.height},
                 Vec2{0, -out * pic.height}})
    f.tapLevel(1, 0, d);
  EXPECT_TRUE(layout::effects(f.h, "ToolComplate.plist").empty());
  EXPECT_TRUE(f.map->scrollView->isTouchEnabled());
}

TEST(LevelMap, ChoosingALevelOpensItsCode) {
  MapFixture f;
  ViewNo = 7;
  f.openMap();
  // Level 3 is off screen at ViewNo 7: bring it into view by code, as a player would scroll.
  f.map->scrollView->setInnerContainerPosition({kMapOffsets[3], 0});
  f.h.stepFrames(1);
  f.tapLevel(3, kMapOffsets[3]);
  EXPECT_EQ(ViewNo, 3);
  const float chosen = f.clock.seconds();
  f.until(chosen + kToLevel - 0.05f);
  EXPECT_EQ(f.screen(), "LevelScreen");
  f.until(chosen + kToLevel + 0.05f);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 3);
}

TEST(LevelMap, AChosenLevelLocksTheMapUntilItOpens) {
  MapFixture f;
  ViewNo = 1;
  LevelScreen* map = f.openMap();
  Button* b = map->levelButtons[0];
  f.tapLevel(1, 0);
  EXPECT_EQ(ViewNo, 1);
  // The sparkle bursts from the middle of the button's picture.
  const Size pic = layout::pictureSize("Level1.png");
  EXPECT_TRUE(
      layout::effectAt(f.h, "ToolComplate.plist", b, {pic.width / 2, pic.height / 2}, 100000));
  EXPECT_FALSE(b->isTouchEnabled());
  EXPECT_FALSE(map->scrollView->isTouchEnabled());
  // Neither the home button nor a drag does anything before the level opens.
  int clicks = f.played("Other button.mp3");
  f.h.tap(map, MapFixture::homePlace());
  EXPECT_EQ(f.played("Other button.mp3"), clicks);
  float x = f.contentX();
  f.h.drag(map, {600, 600}, {100, 600}, 10);
  EXPECT_EQ(f.contentX(), x);
  f.h.advance(kToLevel);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(tempNext, 1);
}

TEST(LevelMap, CleanLevelsOneToTenShowTheirDonePicture) {
  MapFixture f;
  ViewNo = 3;
  {
    std::ofstream out(f.h.writablePath() + "/UserDefault.txt");
    out << "LevelClean3=true\nLevelClean5=false\nLevelClean10=1\nLevelClean11=true\n"
           "LevelClean12=true\n";
  }
  LevelScreen* map = f.openMap();
  for (int level = 1; level <= 12; ++level) {
    bool done = level == 3 || level == 10;
    EXPECT_EQ(map->levelButtons[level - 1]->getNormalFile(),
              (done ? "Level_" : "Level") + std::to_string(level) + ".png")
        << level;
  }
  // The pressed look is the done picture too.
  Button* b = map->levelButtons[2];
  const Vec2 at = MapFixture::levelOnScreen(3, kMapOffsets[3]);
  f.h.touchDown(map, at);
  EXPECT_EQ(b->describe(), "pic=\"Level_3.png\"");
  f.h.touchCancel(map, at);
}

TEST(LevelMap, DragScrollsWithoutChoosing) {
  MapFixture f;
  ViewNo = 2;
  f.openMap();
  const Vec2 start = MapFixture::levelOnScreen(2, kMapOffsets[2]);
  f.h.drag(f.map, start, start + Vec2{-300, 0}, 10);
  f.h.advance(1.5f);
  EXPECT_LT(f.contentX(), kMapOffsets[2] - 200);
  EXPECT_EQ(ViewNo, 2);
  EXPECT_NE(f.screen(), "Loading");
}

TEST(LevelMap, HomeAlwaysAsksForAnAdTheBackKeyNever) {
  {
    // On a map scrolled away from its left end.
    MapFixture f;
    ViewNo = 5;
    f.openMap();
    f.h.tap(f.map, MapFixture::homePlace());
    const float tapped = f.clock.seconds();
    EXPECT_TRUE(isFullAd);
    EXPECT_EQ(f.played("Other button.mp3"), 1);
    f.until(tapped + kToTitle - 0.05f);
    EXPECT_EQ(f.screen(), "LevelScreen");
    EXPECT_FALSE(f.stopped());
    f.until(tapped + kToTitle + 0.05f);
    EXPECT_EQ(f.screen(), "Loading");
    EXPECT_EQ(tempNext, 100);
    // The effects still sounding are cut before the title screen opens.
    EXPECT_TRUE(f.stopped());
  }
  {
    MapFixture f;
    f.openMap();
    // The back key is not heard in the map's first 2 s.
    f.until(kKeysAfter - 0.1f);
    f.h.backKey();
    f.h.stepFrames(1);
    EXPECT_EQ(f.screen(), "LevelScreen");
    f.until(kKeysAfter + 0.05f);
    f.h.backKey();
    f.h.stepFrames(1);
    EXPECT_FALSE(isFullAd);
    EXPECT_EQ(tempNext, 100);
    EXPECT_EQ(f.screen(), "Loading");
  }
}

TEST(LevelMap, AboutOneChoiceInFourAsksForAnAd) {
  MapFixture f;
  int asked = 0;
  const int runs = 200;
  for (int i = 0; i < runs; ++i) {
    ViewNo = 1;
    isFullAd = false;
    f.openMap();
    f.tapLevel(1, 0);
    if (isFullAd) ++asked;
  }
  EXPECT_GT(asked, runs / 4 - 20);
  EXPECT_LT(asked, runs / 4 + 20);
}

}  // namespace
