#include <gtest/gtest.h>

#include <optional>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/core/game_loop.h"
#include "scenes/home_spa/SleepingView.h"

using namespace engine;

namespace {

// The wake-up scene on a surface of the given size, with the fit factors start-up computes.
struct WakeUpFixture : GameFixture {
  SleepingView* view = nullptr;
  explicit WakeUpFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    view = open<SleepingView>();
  }
  Vec2 clockCentre() const {
    Rect box = view->clock->getBoundingBox();
    return {box.midX(), box.midY()};
  }
  // The start of the alarm, if it has started (a copy: later events move the list).
  std::optional<AudioEvent> alarm() {
    for (auto& e : h.audio().events())
      if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "AlarmClock.mp3") return e;
    return std::nullopt;
  }
};

TEST(WakeUp, ClockArrivesRingsAndWaitsForTheTap) {
  WakeUpFixture f;
  EXPECT_FALSE(f.view->hint->isVisible());
  EXPECT_FALSE(f.alarm().has_value());
  f.h.advance(2.9f);
  EXPECT_FLOAT_EQ(f.view->clock->getPositionX(), 620);
  EXPECT_FLOAT_EQ(f.view->clock->getPositionY(), 207);

  // The alarm loops straight on the audio engine, its id kept for stopSoundRepeat.
  std::optional<AudioEvent> alarm = f.alarm();
  ASSERT_TRUE(alarm.has_value());
  EXPECT_TRUE(alarm->loop);
  EXPECT_FLOAT_EQ(alarm->pitch, 1);
  EXPECT_FLOAT_EQ(alarm->pan, 0);
  EXPECT_FLOAT_EQ(alarm->value, 1);
  const unsigned id = alarm->id;
  EXPECT_EQ(onSound, static_cast<int>(id));
  EXPECT_FALSE(soundON);

  // The clock swings one degree either side of upright while it rings.
  float lo = 0, hi = 0;
  for (int i = 0; i < 48; ++i) {
    f.h.stepFrames(1);
    lo = std::min(lo, f.view->clock->getRotation());
    hi = std::max(hi, f.view->clock->getRotation());
  }
  EXPECT_NEAR(lo, -1, 0.05f);
  EXPECT_NEAR(hi, 1, 0.05f);

  f.h.advance(1.2f);  // 4.9 s: she is awake
  EXPECT_EQ(f.view->faceOverlay->getOpacity(), 0);
  EXPECT_EQ(f.view->clock->getOpacity(), 254);
  EXPECT_TRUE(f.view->hint->isVisible());
  EXPECT_TRUE(f.h.audio().isEffectPlaying(id));

  f.h.tap(f.view, f.clockCentre());
  EXPECT_FALSE(f.view->hint->isVisible());
  EXPECT_EQ(f.view->clock->getOpacity(), 255);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_FALSE(f.h.audio().isEffectLive(id));
  EXPECT_EQ(f.view->clock->getNumberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(f.view->clock->getRotation(), 0);

  // Every later tap is ignored.
  f.h.tap(f.view, f.clockCentre());
  f.h.advance(0.5f);
  f.h.tap(f.view, f.clockCentre());
  EXPECT_EQ(f.played("tap button.mp3"), 1);
}

class WakeUpEarlyTap : public ::testing::TestWithParam<float> {};

TEST_P(WakeUpEarlyTap, IsIgnoredAndTheLaterTapStillCounts) {
  WakeUpFixture f;
  f.h.advance(GetParam());
  f.h.tap(f.view, f.clockCentre());
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.view->clock->getOpacity(), 255);
  EXPECT_GT(f.view->clock->getNumberOfRunningActions(), 0);

  f.h.advance(4.9f - GetParam());
  ASSERT_TRUE(f.alarm().has_value());
  const unsigned alarm = f.alarm()->id;
  EXPECT_TRUE(f.h.audio().isEffectPlaying(alarm));
  f.h.tap(f.view, f.clockCentre());
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_FALSE(f.h.audio().isEffectLive(alarm));
}

// While the clock arrives, when it starts ringing, and just before she wakes at 4.8 s.
INSTANTIATE_TEST_SUITE_P(Times, WakeUpEarlyTap, ::testing::Values(2.7f, 2.9f, 3.8f, 4.7f));

TEST(WakeUp, TapsAwayFromTheClockDoNothing) {
  WakeUpFixture f;
  f.h.advance(4.9f);
  Rect clock = f.view->clock->getBoundingBox();
  Rect hint = f.view->hint->getBoundingBox();
  // A point on the hint hand that the clock's box does not cover, if there is one.
  for (float y = hint.minY() + 2; y < hint.maxY(); y += 4) {
    for (float x = hint.minX() + 2; x < hint.maxX(); x += 4) {
      if (clock.containsPoint({x, y})) continue;
      f.h.tap(f.view, {x, y});
      y = hint.maxY();
      break;
    }
  }
  f.h.tap(f.view, {100, 900});
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.view->clock->getOpacity(), 254);
  EXPECT_TRUE(f.view->hint->isVisible());
}

TEST(WakeUp, ArmSwingsThreeTimesWhileTheAlarmGoesOn) {
  WakeUpFixture f;
  f.h.advance(2.7f);
  EXPECT_FLOAT_EQ(f.view->arm->getPositionY(), 501);
  int swings = 0;
  bool up = true;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    f.h.stepFrames(1);
    float y = f.view->arm->getPositionY();
    if (y > 490) up = true;
    if (up && y < 435) {
      ++swings;
      up = false;
    }
  }
  EXPECT_EQ(swings, 3);
  EXPECT_FLOAT_EQ(f.view->arm->getPositionX(), 216);
  EXPECT_FLOAT_EQ(f.view->arm->getPositionY(), 425);
  EXPECT_EQ(f.view->arm->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(f.h.audio().isEffectPlaying(f.alarm()->id));
  EXPECT_GT(f.view->clock->getNumberOfRunningActions(), 0);
}

TEST(WakeUp, RoomCleaningFollowsTwoSecondsAfterTheTap) {
  WakeUpFixture f;
  f.h.advance(5.0f);
  f.h.tap(f.view, f.clockCentre());
  f.h.advance(1.0f);
  // Whatever the player does meanwhile.
  f.h.tap(f.view, f.clockCentre());
  f.h.drag(f.view, {300, 300}, {600, 700});
  f.h.advance(0.6f);  // 1.83 s after the tap
  EXPECT_EQ(f.screen(), "SleepingView");
  f.h.advance(0.25f);
  EXPECT_EQ(f.screen(), "CleaningView");
}

struct ScreenCase {
  Size surface;
  float blanketScale;
};

class WakeUpScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WakeUpScreens, BedCoversTheHeightAndTheBlanketGrowsOnVeryTallOnes) {
  WakeUpFixture f(GetParam().surface);
  EXPECT_FLOAT_EQ(f.view->blanket->getScaleX(), GetParam().blanketScale);
  EXPECT_FLOAT_EQ(f.view->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(f.view->getScaleY(), iSy);
  Texture* bed = f.view->bed->getTexture();
  ASSERT_NE(bed, nullptr);
  Rect r = f.view->bed->getTextureRect();
  EXPECT_FLOAT_EQ(r.origin.y, -iDiffY);
  EXPECT_FLOAT_EQ(r.size.width, bed->getWidth());
  EXPECT_FLOAT_EQ(r.size.height, bed->getHeight() + 2 * iDiffY);
  EXPECT_FLOAT_EQ(f.view->bed->getPositionX(), 384);
  EXPECT_FLOAT_EQ(f.view->bed->getPositionY(), 512);
}

// 3:4, 9:16 (iDiffY 170.7) and 9:20 (iDiffY 341.3, above 260).
INSTANTIATE_TEST_SUITE_P(Shapes, WakeUpScreens,
                         ::testing::Values(ScreenCase{{768, 1024}, 1.0f},
                                           ScreenCase{{540, 960}, 1.0f},
                                           ScreenCase{{540, 1200}, 1.3f}));

}  // namespace
