// The wake-up scene of level 1. Every place, setting and moment below is the level's own
// number written here; taps are aimed at the clock's resting place and the size of its
// picture, never at the clock node, so a wrong number in the scene fails a test.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "layout_check.h"
#include "scenes/home_spa/SleepingView.h"
#include "ui/CommonClass.h"

using namespace engine;
using layout::Placed;

namespace {

// The clock comes in from the right and rests where the hint hand points.
constexpr Vec2 kClockStart{1120, 207};
constexpr Vec2 kClockRest{620, 207};
// The timeline: the clock waits 2 s, slides for 0.8 s, rings, and 2 s later she wakes.
constexpr float kArrive = 2.0f, kSlide = 0.8f, kRinging = kArrive + kSlide,
                kAwake = kRinging + 2.0f;
// The arm swings from (270, 500) to (216, 425), 0.33 s each way, three times.
constexpr Vec2 kArmUp{270, 500}, kArmDown{216, 425};
constexpr float kArmLeg = 0.33f;
// The hint blinks from the start: fade in 0.15 s, shown 0.7 s, gone 0.2 s.
constexpr float kHintFade = 0.15f, kHintShown = 0.7f, kHintGone = 0.2f;
// The room cleaning follows this long after the accepted tap.
constexpr float kToCleaning = 2.0f;

const Placed<SleepingView> kSprites[] = {
    {"bed", &SleepingView::bed, "SVbed.jpg", {384, 512}},
    {"pillow", &SleepingView::pillow, "SVPillow.png", {397, 738}},
    {"body", &SleepingView::body, "SVBody.png", {390, 495}},
    {"face overlay", &SleepingView::faceOverlay, "SVBodyEB.png", {365, 734}},
    {"arm", &SleepingView::arm, "SVBodyHand.png", {270, 501}},
    {"blanket", &SleepingView::blanket, "SVBlanket.png", {384, 341}, 0, {0.5f, 1.0f}},
    {"clock", &SleepingView::clock, "SVClock1.png", kClockStart},
    {"hint", &SleepingView::hint, "commonHint.png", kClockRest, 90, {0.25f, 1.0f}},
};

struct Piece {
  const char* picture;
  Vec2 at;  // in the clock
};
const Piece kClockPieces[3] = {
    {"SVClock2.png", {110, 139}}, {"SVClock3.png", {133, 192}}, {"SVClock4.png", {133, 161}}};

// The wake-up scene on a surface of the given size, with the fit factors start-up computes.
struct WakeUpFixture : GameFixture {
  SleepingView* view = nullptr;
  layout::SceneClock clock;
  explicit WakeUpFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    clock = {};
    view = open<SleepingView>();
  }
  void until(float t) { clock.until(h, t); }
  void tapClock(Vec2 from = {}) { h.tap(view, kClockRest + from); }
  // The start of the alarm, if it has started (a copy: later events move the list).
  std::optional<AudioEvent> alarm() {
    for (auto& e : h.audio().events())
      if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "AlarmClock.mp3") return e;
    return std::nullopt;
  }
  bool asleep() const {
    return view->faceOverlay->getOpacity() == 255 && view->clock->getOpacity() == 255 &&
           !view->hint->isVisible();
  }
  bool awake() const {
    return view->faceOverlay->getOpacity() == 0 && view->clock->getOpacity() == 254 &&
           view->hint->isVisible();
  }
};

// The blanket's scale is the value each screen expects.
class WakeUpLayout : public ::testing::TestWithParam<layout::Screen> {};

TEST_P(WakeUpLayout, EverythingStandsWhereTheLevelPutsIt) {
  WakeUpFixture f(GetParam().surface);
  SleepingView* v = f.view;
  for (const auto& p : kSprites) {
    Placed<SleepingView> want = p;
    if (p.sprite == &SleepingView::blanket) want.scale = GetParam().expected;
    layout::expectPlaced(v, want);
  }
  // Drawn in the order they are listed: later ones over earlier ones of the same z.
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_LT((v->*kSprites[i - 1].sprite)->getOrderOfArrival(),
              (v->*kSprites[i].sprite)->getOrderOfArrival())
        << kSprites[i].what;
  for (int i = 0; i < 3; ++i) {
    Sprite* piece = v->clockPieces[i];
    EXPECT_EQ(piece->getParent(), v->clock) << i;
    EXPECT_EQ(piece->getFileName(), kClockPieces[i].picture);
    layout::expectAt(piece, kClockPieces[i].at, kClockPieces[i].picture);
  }
  EXPECT_FALSE(v->hint->isVisible());
  EXPECT_EQ(v->overlay->getParent(), v);
  EXPECT_EQ(v->overlay->getLocalZOrder(), 1000);
  // The bed covers the extra height of tall screens through its widened picture.
  Texture* bed = v->bed->getTexture();
  ASSERT_NE(bed, nullptr);
  Rect r = v->bed->getTextureRect();
  EXPECT_FLOAT_EQ(r.origin.x, 0);
  EXPECT_FLOAT_EQ(r.origin.y, -iDiffY);
  EXPECT_FLOAT_EQ(r.size.width, bed->getWidth());
  EXPECT_FLOAT_EQ(r.size.height, bed->getHeight() + 2 * iDiffY);
  EXPECT_FLOAT_EQ(v->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(v->getScaleY(), iSy);
}

// 3:4, 9:16 (iDiffY 170.7), either side of the blanket's 260 (256 and 263.1) and 9:20
// (341.3).
INSTANTIATE_TEST_SUITE_P(Shapes, WakeUpLayout,
                         ::testing::Values(layout::Screen{{768, 1024}, 1.0f},
                                           layout::Screen{{540, 960}, 1.0f},
                                           layout::Screen{{540, 1080}, 1.0f},
                                           layout::Screen{{540, 1090}, 1.3f},
                                           layout::Screen{{540, 1200}, 1.3f}));

TEST(WakeUp, ClockArrivesRingsAndWaitsForTheTapOnItsTimeline) {
  WakeUpFixture f;
  struct Moment {
    float t;
    float clockX;
    bool ringing, awake;
  };
  const float speed = (kClockStart.x - kClockRest.x) / kSlide;
  const Moment kMoments[] = {
      {kArrive - 0.05f, kClockStart.x, false, false},
      {kArrive + kSlide / 2, kClockStart.x - speed * kSlide / 2, false, false},
      {kRinging - 0.05f, kClockRest.x + speed * 0.05f, false, false},
      {kRinging + 0.05f, kClockRest.x, true, false},
      {kAwake - 0.05f, kClockRest.x, true, false},
      {kAwake + 0.05f, kClockRest.x, true, true},
  };
  for (const Moment& m : kMoments) {
    f.until(m.t);
    SCOPED_TRACE("at " + std::to_string(m.t) + " s");
    // One frame of the slide is 10.4 units.
    EXPECT_NEAR(f.view->clock->getPositionX(), m.clockX, 11);
    EXPECT_FLOAT_EQ(f.view->clock->getPositionY(), kClockRest.y);
    EXPECT_EQ(f.alarm().has_value(), m.ringing);
    EXPECT_TRUE(m.awake ? f.awake() : f.asleep());
  }
  EXPECT_FLOAT_EQ(f.view->clock->getPositionX(), kClockRest.x);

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
  EXPECT_TRUE(f.h.audio().isEffectPlaying(id));

  f.tapClock();
  EXPECT_FALSE(f.view->hint->isVisible());
  EXPECT_EQ(f.view->clock->getOpacity(), 255);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_FALSE(f.h.audio().isEffectLive(id));
  EXPECT_EQ(f.view->clock->getNumberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(f.view->clock->getRotation(), 0);

  // Every later tap is ignored.
  f.tapClock();
  f.h.advance(0.5f);
  f.tapClock();
  EXPECT_EQ(f.played("tap button.mp3"), 1);
}

// The clock swings one degree either side of upright, 0.1 s per quarter: +1, 0, -1, 0, +1...
TEST(WakeUp, ClockShakesOneDegreeEachWayWhileItRings) {
  WakeUpFixture f;
  const float kQuarter = 0.1f;
  for (int k = 1; k <= 8; ++k) {
    f.until(kRinging + kQuarter * k);
    const float want = k % 2 == 0 ? 0.0f : (k % 4 == 1 ? 1.0f : -1.0f);
    EXPECT_NEAR(f.view->clock->getRotation(), want, 0.2f) << "quarter " << k;
  }
}

// The hint's blink runs from the start, unseen until she wakes, and goes on after. (The
// first fade starts from the picture's full opacity, so it is not looked at.)
TEST(WakeUp, HintBlinksOnItsOwnRhythm) {
  WakeUpFixture f;
  const float cycle = kHintFade + kHintShown + kHintGone;
  struct Phase {
    float at;     // into a cycle
    float alpha;  // opacity there
  };
  const Phase kPhases[] = {{kHintFade / 2, 127.5f},
                           {kHintFade + kHintShown / 2, 255},
                           {kHintFade + kHintShown + kHintGone / 2, 0}};
  for (int c = 0; c < 6; ++c) {
    for (const Phase& p : kPhases) {
      if (c == 0 && p.at < kHintFade) continue;
      const float t = c * cycle + p.at;
      f.until(t);
      EXPECT_NEAR(f.view->hint->getOpacity(), p.alpha, 20) << "at " << t << " s";
      EXPECT_EQ(f.view->hint->isVisible(), t > kAwake) << "at " << t << " s";
    }
  }
}

TEST(WakeUp, ArmSwingsThreeTimesWhileTheAlarmGoesOn) {
  WakeUpFixture f;
  f.until(kRinging - 0.05f);
  layout::expectAt(f.view->arm, {270, 501}, "arm before the alarm");
  // Each leg ends at its point; the arm moves 3.8 units a frame.
  for (int leg = 1; leg <= 6; ++leg) {
    f.until(kRinging + kArmLeg * leg);
    const Vec2 want = leg % 2 ? kArmUp : kArmDown;
    EXPECT_LT(f.view->arm->getPosition().distance(want), 4.5f) << "leg " << leg;
  }
  f.until(kRinging + kArmLeg * 6 + 0.05f);
  layout::expectAt(f.view->arm, kArmDown, "arm after three swings");
  EXPECT_EQ(f.view->arm->getNumberOfRunningActions(), 0);
  f.h.advance(2.0f);
  layout::expectAt(f.view->arm, kArmDown, "arm, later");
  EXPECT_TRUE(f.h.audio().isEffectPlaying(f.alarm()->id));
  EXPECT_GT(f.view->clock->getNumberOfRunningActions(), 0);
}

class WakeUpEarlyTap : public ::testing::TestWithParam<float> {};

TEST_P(WakeUpEarlyTap, IsIgnoredAndTheLaterTapStillCounts) {
  WakeUpFixture f;
  f.until(GetParam());
  f.tapClock();
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.view->clock->getOpacity(), 255);
  EXPECT_GT(f.view->clock->getNumberOfRunningActions(), 0);

  f.until(kAwake + 0.1f);
  ASSERT_TRUE(f.alarm().has_value());
  const unsigned alarm = f.alarm()->id;
  EXPECT_TRUE(f.h.audio().isEffectPlaying(alarm));
  f.tapClock();
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_FALSE(f.h.audio().isEffectLive(alarm));
}

// While the clock arrives, when it starts ringing, and just before she wakes at 4.8 s.
INSTANTIATE_TEST_SUITE_P(Times, WakeUpEarlyTap,
                         ::testing::Values(2.7f, kRinging + 0.1f, 3.8f, kAwake - 0.1f));

// The clock takes a tap anywhere in its picture's box at its resting place (the box grows
// by 2.2 units at most while it shakes) and nowhere else.
TEST(WakeUp, TheClockTakesTapsInsideItsBoxOnly) {
  const Size clock = layout::pictureSize("SVClock1.png");
  const float hw = clock.width / 2, hh = clock.height / 2;
  const Vec2 kInside[] = {{hw - 5, 0}, {-hw + 5, 0}, {0, hh - 5}, {0, -hh + 5}};
  for (Vec2 d : kInside) {
    WakeUpFixture f;
    f.until(kAwake + 0.1f);
    f.tapClock(d);
    EXPECT_EQ(f.played("tap button.mp3"), 1) << d.x << "," << d.y;
    EXPECT_FALSE(f.view->hint->isVisible());
  }
  WakeUpFixture f;
  f.until(kAwake + 0.1f);
  for (Vec2 d : {Vec2{hw + 8, 0}, Vec2{-hw - 8, 0}, Vec2{0, hh + 8}, Vec2{0, -hh - 8}})
    f.tapClock(d);
  // A point of the hint hand (it hangs from the clock's centre) below the clock.
  Rect hint = layout::boxAt("commonHint.png", kClockRest, {1, 1}, {0.25f, 1.0f});
  Vec2 onHint{hint.midX(), hint.minY() + 3};
  ASSERT_FALSE(layout::grown(layout::boxAround(kClockRest, clock), 3).containsPoint(onHint));
  f.h.tap(f.view, onHint);
  f.h.tap(f.view, {100, 900});
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_TRUE(f.awake());
}

TEST(WakeUp, RoomCleaningFollowsTwoSecondsAfterTheTap) {
  WakeUpFixture f;
  f.until(kAwake + 0.2f);
  f.tapClock();
  const float tapped = f.clock.seconds();
  f.h.advance(1.0f);
  // Whatever the player does meanwhile.
  f.tapClock();
  f.h.drag(f.view, {300, 300}, {600, 700});
  f.until(tapped + kToCleaning - 0.05f);
  EXPECT_EQ(f.screen(), "SleepingView");
  f.until(tapped + kToCleaning + 0.05f);
  EXPECT_EQ(f.screen(), "CleaningView");
}

}  // namespace
