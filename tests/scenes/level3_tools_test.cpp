// The back spa's tools one by one: what each does while dragged, when it is finished, and
// what a release, a tap on nothing or a second finger leaves alone.
#include <algorithm>
#include <cmath>

#include "app/scene_helpers.h"
#include "level3_fixture.h"

using namespace engine;
using namespace level3;

namespace {

int praise(BackSpaFixture& f) {
  int n = 0;
  for (const char* line : kPraiseLines) n += f.plays(line);
  return n;
}
int tagged(const BackSpa* s, int tag) {
  int n = 0;
  for (int i = 1; i <= BackSpa::kCheckPoints; ++i) n += s->checkPoints[i]->getTag() == tag;
  return n;
}
int erasedAt(const BackSpa* s, Vec2 p) {
  return s->coverTexture->alphaAt(static_cast<int>(std::lround(p.x)),
                                  static_cast<int>(std::lround(p.y))) == 0;
}

// --- the brush and its cover ------------------------------------------------------------

TEST(BackSpaBrush, APickTakesTheSnapshotOfHerBackOverTheFoam) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pick(BackSpa::kBrush1);
  ASSERT_EQ(s->selectedTool, 1);
  EXPECT_EQ(s->inUse, 1);
  EXPECT_EQ(f.plays("tap button.mp3"), 1);
  EXPECT_FALSE(s->panelTools[1]->isVisible());
  EXPECT_TRUE(s->handTools[1]->isVisible());
  EXPECT_EQ(s->snapshotTaken, 1);
  EXPECT_TRUE(s->foamMask->isVisible());
  EXPECT_EQ(s->foamMask->getOpacity(), 255);
  EXPECT_EQ(s->foamMask->getFileName(), "BS_mask1.png");
  // The cover holds her back: opaque over the foam, clear where she is not.
  Vec2 foam = BackSpaFixture::onGirl(kFoam);
  EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(foam.x), static_cast<int>(foam.y)), 255);
  EXPECT_EQ(s->coverTexture->alphaAt(30, 500), 0);
}

// A swipe of 200 units in one move stamps the whole way: no gaps along the path (drawn
// from the current point back to the previous one, one stamp per unit), nothing beyond
// its ends.
TEST(BackSpaBrush, AFastSwipeErasesAContinuousStroke) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pick(BackSpa::kBrush1);
  const Vec2 from = BackSpaFixture::onGirl({300, 260}), to = BackSpaFixture::onGirl({500, 260});
  f.h.touchMove(s, from);
  f.h.touchMove(s, to);
  for (float x = from.x; x <= to.x; x += 1)
    ASSERT_TRUE(erasedAt(s, Vec2{x, from.y} + kEraserReach)) << "a gap at x " << x;
  EXPECT_FALSE(erasedAt(s, from + kEraserReach + Vec2{-40, 0}));
  EXPECT_FALSE(erasedAt(s, to + kEraserReach + Vec2{40, 0}));
  EXPECT_FALSE(erasedAt(s, to + Vec2{0, 40}));  // the stroke is 100 above the finger
  EXPECT_FLOAT_EQ(s->eraser->getPositionX(), to.x - 40);
  EXPECT_FLOAT_EQ(s->eraser->getPositionY(), to.y + 100);
}

// The eraser and the check-points are both "BurnSprite.png", 48 x 48: a move counts every
// check-point not yet counted whose centre is within 48 of the eraser's on both axes.
constexpr float kBox = 48;
std::vector<int> uncountedUnder(const BackSpa* s, Vec2 eraserAt) {
  std::vector<int> out;
  for (int i = 1; i <= 40; ++i) {
    Vec2 cp = BackSpaFixture::onGirl(kCheckPoints[i - 1]);
    if (s->checkPoints[i]->getTag() != 10 && std::fabs(cp.x - eraserAt.x) <= kBox &&
        std::fabs(cp.y - eraserAt.y) <= kBox)
      out.push_back(i);
  }
  return out;
}

// Scrubs the check-points in order, each move checked against the count the 48 box
// predicts, until `stopAt` are counted; check-points in `avoid` are kept out of the box.
// Returns false if no move could add fewer than the remaining count.
bool scrubUntil(BackSpaFixture& f, int stopAt, std::vector<int> avoid = {}) {
  BackSpa* s = f.s;
  for (int i = 1; i <= 40 && s->progress < stopAt; ++i) {
    if (s->checkPoints[i]->getTag() == 10 ||
        std::find(avoid.begin(), avoid.end(), i) != avoid.end())
      continue;
    // From the check-point, nudged up or down if that keeps the avoided ones out.
    for (float dy : {0.0f, 20.0f, -20.0f}) {
      Vec2 at = BackSpaFixture::onGirl(kCheckPoints[i - 1]) + Vec2{0, dy};
      std::vector<int> hit = uncountedUnder(s, at);
      bool clean = std::none_of(hit.begin(), hit.end(), [&](int k) {
        return std::find(avoid.begin(), avoid.end(), k) != avoid.end();
      });
      if (!clean || s->progress + static_cast<int>(hit.size()) > stopAt) continue;
      const int before = s->progress;
      f.workOn(at, kEraserReach);
      if (s->inUse) {
        EXPECT_EQ(s->progress, before + static_cast<int>(hit.size())) << i;
      }
      break;
    }
  }
  return s->progress == stopAt || !s->inUse;
}

TEST(BackSpaBrush, FinishesAt36OfThe40CheckPointsAndClearsTheSnapshot) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pick(BackSpa::kBrush1);
  ASSERT_TRUE(scrubUntil(f, 35));
  ASSERT_EQ(s->progress, 35);
  ASSERT_EQ(tagged(s, 10), 35);
  ASSERT_EQ(s->inUse, 1);
  EXPECT_GE(f.plays("MaskSfx.mp3"), 1);
  // The 36th finishes: the rest of the snapshot goes, the counters are ready for the next
  // tool.
  scrubUntil(f, 36);
  ASSERT_EQ(s->inUse, 0);
  for (Vec2 p : {Vec2{300, 300}, Vec2{600, 450}, Vec2{250, 480}})
    EXPECT_TRUE(erasedAt(s, BackSpaFixture::onGirl(p))) << p.x << "," << p.y;
  EXPECT_EQ(s->progress, 0);
  EXPECT_EQ(s->snapshotTaken, 0);
  EXPECT_EQ(tagged(s, 9), 40);
  EXPECT_EQ(s->stepCount, 1);
  EXPECT_EQ(praise(f), 1);
  int sparkles = 0;
  for (ParticleSystem* e : f.h.findAll<ParticleSystem>())
    sparkles += e->getFile() == "ToolComplate.plist";
  EXPECT_EQ(sparkles, 1);
  EXPECT_EQ(s->panelTools[1]->getOpacity(), 150);
  EXPECT_EQ(s->companions[1]->getOpacity(), 150);
  EXPECT_FALSE(s->touchListener->isEnabled());
  f.h.advance(0.55f);
  EXPECT_TRUE(s->panelTools[1]->isVisible());
  EXPECT_FALSE(s->handTools[1]->isVisible());
  EXPECT_TRUE(s->touchListener->isEnabled());
  EXPECT_EQ(s->panelTools[2]->getOpacity(), 255);
}

// Check-points 39 and 40 lie under one eraser: when the first of them is the 36th, the
// other is not counted into the next task.
TEST(BackSpaBrush, StopsCountingOnceFinished) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pick(BackSpa::kBrush1);
  ASSERT_TRUE(scrubUntil(f, 35, {39, 40}));
  ASSERT_EQ(s->progress, 35);
  ASSERT_EQ(uncountedUnder(s, BackSpaFixture::onGirl({576, 271})), (std::vector<int>{39, 40}));
  f.workOn(BackSpaFixture::onGirl({576, 271}), kEraserReach);
  ASSERT_EQ(s->inUse, 0);
  EXPECT_EQ(s->progress, 0);
  EXPECT_EQ(tagged(s, 10), 0);
}

TEST(BackSpaBrush, AnEarlyReleaseKeepsTheCountAndTheSnapshot) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pick(BackSpa::kBrush1);
  for (int i = 0; i < 10; ++i) f.workOn(BackSpaFixture::onGirl(kCheckPoints[i]), kEraserReach);
  const int counted = s->progress;
  ASSERT_GT(counted, 0);
  const Vec2 wiped = BackSpaFixture::onGirl(kCheckPoints[0]);
  ASSERT_TRUE(erasedAt(s, wiped));
  f.h.touchUp(s, {700, 900});
  EXPECT_EQ(s->inUse, 0);
  EXPECT_FALSE(s->touchListener->isEnabled());
  EXPECT_FLOAT_EQ(s->eraser->getPositionX(), 999999);
  f.h.advance(0.55f);
  EXPECT_TRUE(s->panelTools[1]->isVisible());
  EXPECT_EQ(s->panelTools[1]->getOpacity(), 255);
  EXPECT_FLOAT_EQ(s->handTools[1]->getPositionX(), BackSpaFixture::onPanel(kPanelHome[1]).x);
  EXPECT_FLOAT_EQ(s->handTools[1]->getPositionY(), BackSpaFixture::onPanel(kPanelHome[1]).y);

  f.pick(BackSpa::kBrush1);
  ASSERT_EQ(s->inUse, 1);
  EXPECT_EQ(s->progress, counted);
  EXPECT_EQ(tagged(s, 10), counted);
  EXPECT_TRUE(erasedAt(s, wiped)) << "the snapshot was taken again";
}

// A tap that picks nothing runs none of a tool's start: no shower loop after a shower was
// put back, no new snapshot over a back the brush has cleaned.
TEST(BackSpaPicking, ATapOnNothingStartsNoToolEffects) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.playSteps(1);
  ASSERT_EQ(s->panelTools[2]->getOpacity(), 255);
  const Vec2 onHerBack = BackSpaFixture::onGirl({420, 300});
  f.h.tap(s, onHerBack);
  EXPECT_EQ(s->inUse, 0);
  EXPECT_EQ(s->snapshotTaken, 0);
  EXPECT_TRUE(erasedAt(s, onHerBack));

  f.pick(BackSpa::kShower1);
  ASSERT_EQ(f.plays("Shower.mp3"), 1);
  f.release();
  f.h.tap(s, onHerBack);
  f.h.stepFrames(2);
  EXPECT_EQ(f.plays("Shower.mp3"), 1);
  EXPECT_FALSE(s->showerEffect->isActive());
  EXPECT_EQ(s->inUse, 0);
}

TEST(BackSpaPicking, ADimmedToolIsNotPickedAndASecondFingerIsIgnored) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.h.touchDown(s, BackSpaFixture::onPanel(kPanelHome[2]));
  EXPECT_EQ(s->inUse, 0);
  f.h.touchUp(s, BackSpaFixture::onPanel(kPanelHome[2]));
  EXPECT_EQ(f.plays("tap button.mp3"), 0);

  f.pick(BackSpa::kBrush1);
  ASSERT_EQ(s->inUse, 1);
  const Vec2 held = BackSpaFixture::onGirl({400, 300});
  f.h.touchMove(s, held);
  // A second finger lands, moves and lifts: the brush stays with the first.
  f.h.touchDown(s, BackSpaFixture::onPanel(kPanelHome[1]), 1);
  f.h.touchMove(s, {100, 900}, 1);
  f.h.touchUp(s, {100, 900}, 1);
  EXPECT_EQ(s->inUse, 1);
  EXPECT_EQ(f.plays("tap button.mp3"), 1);
  EXPECT_FLOAT_EQ(s->handTools[1]->getPositionX(), held.x - 20);
  EXPECT_FLOAT_EQ(s->handTools[1]->getPositionY(), held.y + 40);
  f.h.touchMove(s, held + Vec2{30, 0});
  EXPECT_FLOAT_EQ(s->handTools[1]->getPositionX(), held.x + 10);
}

// Every touch end logs its point in layer units; a drag the system takes away ends like a
// release.
TEST(BackSpaPicking, TouchEndsAreLoggedAndACancelIsARelease) {
  BackSpaFixture f(Size{540, 960});
  BackSpa* s = f.s;
  f.h.clearLog();
  f.h.tap(s, {123.4f, 456.6f});
  ASSERT_FALSE(f.h.logLines().empty());
  EXPECT_EQ(f.h.logLines().back(), "Vec2(123,457)");

  f.pick(BackSpa::kBrush1);
  f.h.touchMove(s, {400, 300});
  f.h.touchCancel(s, {400, 300});
  EXPECT_EQ(f.h.logLines().back(), "Vec2(400,300)");
  EXPECT_EQ(s->inUse, 0);
  f.h.advance(0.55f);
  EXPECT_TRUE(s->panelTools[1]->isVisible());
}

// --- the showers ------------------------------------------------------------------------

TEST(BackSpaShower, FadesOnlyOverTheFoamAndAtMostOneStepPerTenthOfASecond) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(2);
  const Vec2 at = BackSpaFixture::onPanel(kPanelInPlay[2]);
  EXPECT_FLOAT_EQ(s->showerEffect->getPositionX(), at.x - 10);
  EXPECT_FLOAT_EQ(s->showerEffect->getPositionY(), at.y + 50);
  EXPECT_TRUE(s->showerEffect->isActive());
  EXPECT_FLOAT_EQ(s->showerProbe->getPositionX(), at.x - 220);
  EXPECT_FLOAT_EQ(s->showerProbe->getPositionY(), at.y - 150);

  // Off her back, nothing fades however long.
  for (int i = 0; i < 5; ++i) {
    f.workOn({700, 950}, kShowerProbe);
    f.h.advance(0.1f);
  }
  EXPECT_EQ(s->foamMask->getOpacity(), 255);
  // Moves in six frames in a row (one tenth of a second) make one step; the seventh makes
  // the next.
  for (int i = 0; i < 6; ++i) f.workOn(BackSpaFixture::onGirl(kFoam), kShowerProbe);
  EXPECT_EQ(s->foamMask->getOpacity(), 250);
  f.workOn(BackSpaFixture::onGirl(kFoam), kShowerProbe);
  EXPECT_EQ(s->foamMask->getOpacity(), 245);
  EXPECT_EQ(s->soil[1]->getOpacity(), 245);
  EXPECT_EQ(s->soil[2]->getOpacity(), 255);
  const Vec2 finger{s->touchX, s->touchY};
  EXPECT_FLOAT_EQ(s->handTools[2]->getPositionX(), finger.x - 15);
  EXPECT_FLOAT_EQ(s->handTools[2]->getPositionY(), finger.y + 70);
  EXPECT_FLOAT_EQ(s->showerEffect->getPositionX(), finger.x - 45);
  EXPECT_FLOAT_EQ(s->showerEffect->getPositionY(), finger.y + 145);

  int steps = 2;
  while (s->inUse && steps < 80) {
    f.h.advance(0.1f);
    f.workOn(BackSpaFixture::onGirl(kFoam), kShowerProbe);
    ++steps;
  }
  EXPECT_EQ(steps, 51);
  EXPECT_EQ(s->foamMask->getOpacity(), 0);
  EXPECT_EQ(s->soil[1]->getOpacity(), 0);
  for (int i = 1; i <= 15; ++i) EXPECT_TRUE(s->drops[i]->isVisible()) << "drop " << i;
  EXPECT_FALSE(s->showerEffect->isActive());
  EXPECT_FLOAT_EQ(s->showerProbe->getPositionX(), 3830);
  EXPECT_EQ(s->stepCount, 2);
  f.settle();
  EXPECT_EQ(f.onlyAvailableTool(), 3);
}

TEST(BackSpaShower, ShowsTheDropsItPassesAndAReleaseStopsTheWater) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(2);
  f.workOn(BackSpaFixture::onGirl(kDrops[5]), kShowerProbe);
  EXPECT_TRUE(s->drops[6]->isVisible());
  EXPECT_FALSE(s->drops[1]->isVisible());
  f.h.touchUp(s, {700, 900});
  EXPECT_FALSE(s->showerEffect->isActive());
  EXPECT_FLOAT_EQ(s->showerProbe->getPositionX(), 3830);
  bool stopped = false;
  for (auto& e : f.h.audio().events()) stopped |= e.kind == AudioEvent::Kind::StopAll;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(s->foamMask->getOpacity(), 250);
}

// --- the towel --------------------------------------------------------------------------

// Drops 5 and 9 lie close enough for one towel ("BurnSprite.png", 48 x 48) to meet both
// (drops are 18 x 25.5): aimed a little apart, each is dried alone.
Vec2 aside(int drop) { return drop == 5 ? Vec2{-10, 10} : drop == 9 ? Vec2{10, -10} : Vec2{}; }

TEST(BackSpaTowel, DriesFifteenDropsWithOneRubSoundPerInterval) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(3);
  ASSERT_EQ(s->selectedTool, 3);
  for (int i = 0; i < 14; ++i) {
    f.workOn(BackSpaFixture::onGirl(kDrops[i]) + aside(i + 1), kTowelProbe);
    ASSERT_EQ(s->progress, i + 1);
    EXPECT_FALSE(s->drops[i + 1]->isVisible());
    EXPECT_EQ(s->drops[i + 1]->getTag(), 10);
    // A rub sound at most every 0.78 s: none more at 0.7 s, the second at 0.82 s.
    EXPECT_EQ(f.plays("towel rub.mp3"), i < 13 ? 1 : 2) << "drop " << i + 1;
    if (i == 11) f.h.advance(0.5f);
    if (i == 12) f.h.advance(0.1f);
  }
  f.workOn(BackSpaFixture::onGirl(kDrops[0]), kTowelProbe);  // a dried drop counts once
  EXPECT_EQ(s->progress, 14);
  f.workOn(BackSpaFixture::onGirl(kDrops[14]), kTowelProbe);
  EXPECT_EQ(s->inUse, 0);
  EXPECT_EQ(s->panelTools[3]->getOpacity(), 150);
  EXPECT_EQ(s->panelTools[6]->getOpacity(), 150);
  f.settle();
  EXPECT_EQ(f.onlyAvailableTool(), 4);  // the second brush, not the cream
}

// Drops 5 and 9 lie under one towel: when 5 is the 15th, 9 is not counted into the next
// task.
TEST(BackSpaTowel, StopsCountingOnceFinished) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(3);
  for (int i = 0; i < 15; ++i)
    if (i != 4) f.workOn(BackSpaFixture::onGirl(kDrops[i]) + aside(i + 1), kTowelProbe);
  ASSERT_EQ(s->progress, 14);
  f.workOn(BackSpaFixture::onGirl({339.5f, 420}), kTowelProbe);
  ASSERT_EQ(s->inUse, 0);
  EXPECT_EQ(s->progress, 0);
  EXPECT_EQ(s->drops[9]->getTag(), 9);
}

// --- the cream and the drier ------------------------------------------------------------

TEST(BackSpaCream, FourDabsThenTheSoreSpotsFadeAndUnlockTheDrier) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(7);
  for (int k = 0; k < 4; ++k) {
    f.workOn(BackSpaFixture::onGirl(kSpots[k]), kCreamProbe);
    EXPECT_TRUE(s->creamDabs[k + 1]->isVisible()) << "dab " << k + 1;
    if (k == 0) {
      f.workOn(BackSpaFixture::onGirl(kSpots[0]), kCreamProbe);  // the same spot twice
      EXPECT_EQ(f.plays("cream.mp3"), 1);
    }
  }
  EXPECT_EQ(f.plays("cream.mp3"), 4);
  EXPECT_EQ(s->inUse, 0);
  const int praiseAtDone = praise(f);
  f.h.advance(0.6f);
  EXPECT_EQ(f.availableTools(), 0);  // the cream unlocks nothing itself
  f.h.advance(0.5f);
  EXPECT_LT(s->soil[3]->getOpacity(), 255);
  f.h.advance(2.1f);  // faded; a second more before the drier
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s->creamDabs[k]->getOpacity(), 0);
  for (int k = 3; k <= 6; ++k) EXPECT_EQ(s->soil[k]->getOpacity(), 0);
  EXPECT_EQ(f.availableTools(), 0);
  f.h.advance(1.0f);
  EXPECT_EQ(f.onlyAvailableTool(), 8);
  EXPECT_EQ(praise(f), praiseAtDone + 1);
}

TEST(BackSpaDrier, TwentyFiveTicksBringHalfTheDropsBackAndFiftyFinish) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(8);
  const Vec2 at = BackSpaFixture::onPanel(kPanelInPlay[8]);
  EXPECT_FLOAT_EQ(s->drierEffect->getPositionX(), at.x);
  EXPECT_FLOAT_EQ(s->drierEffect->getPositionY(), at.y);
  EXPECT_TRUE(s->drierEffect->isActive());
  EXPECT_EQ(f.plays("drierRub.mp3"), 1);
  for (int tick = 1; tick <= 50; ++tick) {
    f.workOn(BackSpaFixture::onGirl(kFoam), kDrierProbe);
    f.workOn(BackSpaFixture::onGirl(kFoam), kDrierProbe);  // a second move in the same tick
    if (tick < 50) {
      ASSERT_EQ(s->progress, tick);
    }
    if (tick == 1) {
      const Vec2 finger{s->touchX, s->touchY};
      EXPECT_FLOAT_EQ(s->handTools[8]->getPositionY(), finger.y + 70);
      EXPECT_FLOAT_EQ(s->drierEffect->getPositionY(), finger.y + 100);
    }
    int shown = 0;
    for (int i = 1; i <= 15; ++i) shown += s->drops[i]->isVisible();
    if (tick < 25) {
      ASSERT_EQ(shown, 0) << "tick " << tick;
    }
    if (tick >= 25 && tick < 50) {
      ASSERT_EQ(shown, 7) << "tick " << tick;
      for (int i = 2; i <= 14; i += 2) EXPECT_TRUE(s->drops[i]->isVisible());
    }
    f.h.advance(0.1f);
  }
  EXPECT_EQ(s->inUse, 0);
  for (int i = 1; i <= 15; ++i) EXPECT_TRUE(s->drops[i]->isVisible());
  EXPECT_FALSE(s->drierEffect->isActive());
  f.settle();
  EXPECT_EQ(f.onlyAvailableTool(), 6);  // the towel again
}

// --- the stones -------------------------------------------------------------------------

TEST(BackSpaStones, AStoneGoesOnlyOnThePreviewedSpot) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  f.pickAtStep(10);
  EXPECT_TRUE(s->panelTools[9]->isVisible());  // the bowl stays on the panel
  EXPECT_EQ(s->stoneSpots[1]->getOpacity(), 50);
  EXPECT_EQ(s->stoneSpots[2]->getOpacity(), 0);
  // Spot 2 is not the previewed one: the stone is not laid there.
  f.workOn(BackSpaFixture::onGirl(kStoneSpots[1]), kStoneProbe);
  EXPECT_NE(s->stoneSpots[2]->getTag(), 10);
  EXPECT_EQ(s->inUse, 1);
  f.release();
  EXPECT_EQ(s->stoneSpots[1]->getOpacity(), 0);  // the preview is gone

  f.pick(BackSpa::kStones);
  f.workOn(BackSpaFixture::onGirl(kStoneSpots[0]), kStoneProbe);
  EXPECT_EQ(s->stoneSpots[1]->getTag(), 10);
  EXPECT_EQ(s->stoneSpots[1]->getOpacity(), 255);
  EXPECT_EQ(f.plays("put sound.mp3"), 1);
  EXPECT_EQ(s->inUse, 0);
  EXPECT_FALSE(s->handTools[9]->isVisible());
  EXPECT_EQ(s->handTools[9]->getFileName(), "BS_stone2.png");
  f.h.advance(0.3f);
  EXPECT_NEAR(std::fmod(s->stoneSpots[1]->getRotation(), 360.0f), 0, 0.01f);
  // The rest of that drag does nothing.
  f.workOn(BackSpaFixture::onGirl(kStoneSpots[1]), kStoneProbe);
  EXPECT_NE(s->stoneSpots[2]->getTag(), 10);
  f.h.touchUp(s, {700, 900});
  EXPECT_EQ(s->stoneSpots[2]->getOpacity(), 0);
}

}  // namespace
