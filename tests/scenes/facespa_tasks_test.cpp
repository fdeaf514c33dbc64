// The face spa's tasks: the masks and washes that erase a snapshot and count guide points,
// the towel passes, steam and spray, the eye pads, the tweezers, the eye cleaner, and the
// twelve steps played in order up to the level's end.
#include <cmath>

#include "facespa_fixture.h"

using namespace engine;
using namespace facespa;

namespace {

// The masking tools: where they stamp and where their probe counts, relative to the finger.
struct Masking {
  int tool;
  int stepsBefore;  // steps played first, so that the tool is the one to use
  Vec2 stamp, probe;
};
const Masking kMaskings[] = {
    {FaceSpa::kBrush1, 0, {-36, 90}, {-36, 90}},
    {FaceSpa::kShower, 1, {-60, 70}, {-30, 120}},
    {FaceSpa::kBrush2, 3, {-65, 22}, {-65, 23}},
    {FaceSpa::kShower, 4, {-60, 70}, {-30, 120}},
};

TEST(FaceSpaMasks, EachMaskAndWashEndsWithTwoGuidePointsLeftOnePointAMove) {
  for (const Masking& m : kMaskings) {
    SCOPED_TRACE("tool " + std::to_string(m.tool) + " after step " + std::to_string(m.stepsBefore));
    Fixture f;
    FaceSpa* s = f.s;
    f.playTo(m.stepsBefore);
    ASSERT_EQ(s->panelTools[m.tool]->getOpacity(), 255);
    f.pick(m.tool);
    ASSERT_EQ(s->selectedTool, m.tool);
    ASSERT_EQ(s->guidePoints, kGuides);
    // The stamps land at their own offset, the count goes by the probe's.
    Vec2 finger{400, 640};
    f.h.touchMove(s, finger);
    EXPECT_AT(s->probe->getPosition(), finger + m.probe);
    EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(finger.x + m.stamp.x),
                                       static_cast<int>(finger.y + m.stamp.y)),
              0);
    if (m.tool == FaceSpa::kShower) {  // 58 units apart: the probe's place stays covered
      EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(finger.x + m.probe.x),
                                         static_cast<int>(finger.y + m.probe.y)),
                255);
    }
    EXPECT_EQ(s->guidePoints.size(), 26u);
    // A fast swipe across the face erases all along but counts one point.
    f.h.touchMove(s, kGuides[2] - m.probe);
    EXPECT_EQ(s->guidePoints.size(), 25u);
    Vec2 half = (finger + kGuides[2] - m.probe) * 0.5f + m.stamp;
    EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(half.x), static_cast<int>(half.y)), 0);
    // Then point by point, as the probe reaches them.
    while (s->guidePoints.size() > 3) {
      std::size_t left = s->guidePoints.size();
      f.probeTo(s->guidePoints.back(), m.tool);
      ASSERT_EQ(s->guidePoints.size(), left - 1);
    }
    EXPECT_EQ(s->selectedTool, m.tool);
    int effects = f.praise();
    f.probeTo(s->guidePoints.front(), m.tool);
    EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
    EXPECT_TRUE(s->guidePoints.empty());
    EXPECT_EQ(f.praise(), effects + 1);
    auto fx = f.finishEffects();
    ASSERT_FALSE(fx.empty());
    EXPECT_EQ(fx.back()->getPosition(), kMaskAt);
    for (Vec2 p : kGuides)  // the whole new look shows at once
      EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(p.x), static_cast<int>(p.y)), 0);
    EXPECT_TRUE(s->snapshotFlag);
    EXPECT_FALSE(s->closedEyes->isVisible());
    EXPECT_EQ(s->panelTools[m.tool]->getOpacity(), 150);
    if (m.tool == FaceSpa::kBrush1) {
      EXPECT_EQ(s->panelTools[0]->getOpacity(), 150);
    }
    if (m.tool == FaceSpa::kBrush2) {
      EXPECT_EQ(s->panelTools[4]->getOpacity(), 150);
    }
    if (m.tool == FaceSpa::kShower) {
      EXPECT_EQ(s->panelTools[FaceSpa::kTowel]->getOpacity(), 255);
      EXPECT_FALSE(s->showerEffect->isVisible());
      EXPECT_EQ(s->progress, 21);
      EXPECT_EQ(f.dropsShown(), 21);
    } else {
      EXPECT_EQ(s->panelTools[FaceSpa::kShower]->getOpacity(), 255);
    }
    // The rest of the drag does nothing; the brush goes home and its panel tool returns.
    f.probeTo(kGuides[0], m.tool);
    f.h.advance(0.2f);
    EXPECT_FALSE(s->panelTools[m.tool]->isVisible());
    f.h.advance(0.12f);
    EXPECT_TRUE(s->panelTools[m.tool]->isVisible());
    EXPECT_EQ(s->inHandTools[m.tool]->getPosition(), kParked);
    f.h.touchUp(s, s->currentPoint);
  }
}

// The snapshot is taken at the first pick after the flag is set; a pick after a release
// carries on with the same cover and the points left.
TEST(FaceSpaMasks, OneSnapshotPerTaskAndARePickCarriesOn) {
  Fixture f;
  FaceSpa* s = f.s;
  f.pick(FaceSpa::kBrush1);
  EXPECT_FALSE(s->snapshotFlag);
  EXPECT_TRUE(s->faceMask->isVisible());
  EXPECT_EQ(s->faceMask->getFileName(), "SVmask1.png");
  EXPECT_EQ(s->coverTexture->alphaAt(390, 700), 255);  // the old look covers the mask
  for (int i = 0; i < 5; ++i) f.probeTo(kGuides[i], FaceSpa::kBrush1);
  EXPECT_EQ(s->guidePoints.size(), 22u);
  Vec2 hole = kGuides[2] + Vec2{0, 0};
  ASSERT_EQ(s->coverTexture->alphaAt(static_cast<int>(hole.x), static_cast<int>(hole.y)), 0);
  f.release();
  f.pick(FaceSpa::kBrush1);
  EXPECT_EQ(s->guidePoints.size(), 22u);
  EXPECT_EQ(s->coverTexture->alphaAt(static_cast<int>(hole.x), static_cast<int>(hole.y)), 0);
  f.release();
}

// What each snapshot prepares under the cover: the mask on, then off with a dirt layer.
TEST(FaceSpaMasks, EachSnapshotPreparesTheNewLook) {
  Fixture f;
  FaceSpa* s = f.s;
  f.playTo(1);
  f.pick(FaceSpa::kShower);
  EXPECT_FALSE(s->faceMask->isVisible());
  EXPECT_FALSE(s->dust1->isVisible());
  EXPECT_TRUE(s->dust->isVisible());
  EXPECT_EQ(s->washCounter, 1);
  f.release();
  f.pick(FaceSpa::kShower);  // the same wash again: no new snapshot
  EXPECT_EQ(s->washCounter, 1);
  f.erase(FaceSpa::kShower);
  f.release();
  f.playStep(3);
  f.pick(FaceSpa::kBrush2);
  EXPECT_TRUE(s->faceMask->isVisible());
  EXPECT_EQ(s->faceMask->getFileName(), "SVmask2.png");
  f.erase(FaceSpa::kBrush2);
  f.release();
  f.pick(FaceSpa::kShower);
  EXPECT_FALSE(s->faceMask->isVisible());
  EXPECT_FALSE(s->dust->isVisible());
  EXPECT_EQ(s->washCounter, 2);
  // The hairs, the smudges and the steamed layer stay for the later steps.
  for (Sprite* hair : s->hairs) EXPECT_TRUE(hair->isVisible());
  EXPECT_TRUE(s->eyeSmudges[0]->isVisible());
  EXPECT_TRUE(s->dust2->isVisible());
}

// Each towel pass ends on the 19th of 21 drops wiped; a move that wipes nothing counts
// nothing, however many there are.
TEST(FaceSpaTowel, EachPassEndsOnThe19thDropWiped) {
  for (int pass : {1, 2, 3}) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    Fixture f;
    FaceSpa* s = f.s;
    f.playTo(pass == 1 ? 2 : pass == 2 ? 5 : 7);
    ASSERT_EQ(s->panelTools[FaceSpa::kTowel]->getOpacity(), 255);
    ASSERT_EQ(f.dropsShown(), 21);
    ASSERT_EQ(s->progress, 21);
    Vec2 at = kStart[FaceSpa::kTowel] - Vec2{pass == 3 ? 60.0f : 0.0f, 0};
    f.pickAt(at);
    ASSERT_EQ(s->selectedTool, FaceSpa::kTowel);
    for (int i = 0; i < 40; ++i) f.probeTo({650, 300}, FaceSpa::kTowel);  // off the face
    EXPECT_EQ(s->progress, 21);
    EXPECT_EQ(s->selectedTool, FaceSpa::kTowel);
    EXPECT_GE(f.plays("towel rub.mp3"), 1);
    for (int wiped = 1; wiped <= 18; ++wiped) {
      f.probeTo(Fixture::dropAim(kDrops[wiped - 1]), FaceSpa::kTowel);
      ASSERT_EQ(s->progress, 21 - wiped);
      ASSERT_EQ(f.dropsShown(), 21 - wiped);  // one drop a move
    }
    EXPECT_EQ(s->selectedTool, FaceSpa::kTowel);
    int effects = f.praise();
    f.probeTo(Fixture::dropAim(kDrops[18]), FaceSpa::kTowel);
    EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
    EXPECT_EQ(s->progress, 0);
    EXPECT_EQ(f.dropsShown(), 0);
    EXPECT_EQ(f.praise(), effects + 1);
    EXPECT_TRUE(s->snapshotFlag);
    EXPECT_EQ(s->panelTools[FaceSpa::kTowel]->getOpacity(), 150);
    const int stage = s->stage;
    f.h.advance(0.32f);
    EXPECT_TRUE(s->panelTools[FaceSpa::kTowel]->isVisible());
    EXPECT_EQ(s->inHandTools[FaceSpa::kTowel]->getPosition(), kParked);
    f.h.advance(1.0f);  // a second later the group slides out, and one more the next in
    EXPECT_EQ(s->stage, stage);
    f.h.advance(1.02f);
    EXPECT_EQ(s->stage, stage + 1);
    f.h.touchUp(s, s->currentPoint);
  }
}

// In the third pass the towel's panel tool stands 60 left of its start, but the towel in
// hand goes back to the start.
TEST(FaceSpaTowel, TheThirdTowelGoesBackToItsStart) {
  Fixture f;
  FaceSpa* s = f.s;
  f.playTo(7);
  f.pickAt(kStart[FaceSpa::kTowel] - Vec2{60, 0});
  f.probeTo(kOnFace, FaceSpa::kTowel);
  f.h.touchUp(s, s->currentPoint);
  f.h.advance(0.1f);
  Vec2 a = s->inHandTools[FaceSpa::kTowel]->getPosition();
  f.h.advance(0.1f);
  Vec2 b = s->inHandTools[FaceSpa::kTowel]->getPosition();
  // Heading for the start: the step between two samples points at it.
  Vec2 step = b - a, toStart = kStart[FaceSpa::kTowel] - b;
  EXPECT_NEAR(step.x * toStart.y - step.y * toStart.x, 0, 1);
  EXPECT_GT(step.x * toStart.x + step.y * toStart.y, 0);
}

// Steam and spray count the frames in which the probe lies in the face rectangle.
TEST(FaceSpaSteam, CountsOnlyFramesWithTheProbeOverTheFace) {
  struct Case {
    Vec2 probe;
    bool counts;
  };
  const Case cases[] = {{{255, 405}, true},  {{555, 720}, true},  {{254, 500}, false},
                        {{400, 721}, false}, {{556, 600}, false}, {{400, 404}, false}};
  for (Case c : cases) {
    SCOPED_TRACE(std::to_string(c.probe.x) + ", " + std::to_string(c.probe.y));
    Fixture f;
    f.only(FaceSpa::kSteamer);
    f.pick(FaceSpa::kSteamer);
    f.h.touchMove(f.s, c.probe - kProbe[FaceSpa::kSteamer]);
    f.h.stepFrames(10);
    EXPECT_EQ(f.s->steamCounter, c.counts ? 22 : 0);  // the move's frame and ten more
  }
}

TEST(FaceSpaSteam, TheSteamerFadesTheBlackheadsBringsTheDropsBackAndEndsAt111Frames) {
  Fixture f;
  FaceSpa* s = f.s;
  f.only(FaceSpa::kSteamer);
  // The probe stays where the last move left it: over the face, it counts from the pick.
  f.pick(FaceSpa::kBrush1);
  f.release();
  f.only(FaceSpa::kBrush1);
  f.pick(FaceSpa::kBrush1);
  f.probeTo(kOnFace, FaceSpa::kBrush1);
  f.release();
  f.only(FaceSpa::kSteamer);
  f.pick(FaceSpa::kSteamer);
  f.h.stepFrames(1);
  EXPECT_EQ(s->steamCounter, 4);  // the frame of the pick and the next
  EXPECT_EQ(s->dust2->getOpacity(), 251);
  f.h.touchUp(s, s->currentPoint);
  f.h.stepFrames(30);
  EXPECT_EQ(s->steamCounter, 4);  // lifting the finger stops it; the count stays
  f.h.advance(0.3f);
  f.pick(FaceSpa::kSteamer);
  f.probeTo(kOnFace, FaceSpa::kSteamer);
  auto shownAt = [&](std::initializer_list<int> idx) {
    for (int i = 0; i < 21; ++i) {
      bool want = std::find(idx.begin(), idx.end(), i) != idx.end();
      if ((s->waterDrops[i]->getOpacity() == 255) != want) return false;
    }
    return true;
  };
  ASSERT_TRUE(f.stepUntil([&] { return s->steamCounter >= 78; }));
  EXPECT_EQ(f.dropsShown(), 0);
  f.h.stepFrames(1);
  EXPECT_EQ(s->steamCounter, 80);
  EXPECT_TRUE(shownAt({0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  ASSERT_TRUE(f.stepUntil([&] { return s->steamCounter >= 140; }));
  EXPECT_EQ(f.dropsShown(), 21);
  EXPECT_EQ(s->dust2->getOpacity(), 255 - 140);
  ASSERT_TRUE(f.stepUntil([&] { return s->steamCounter >= 220; }));
  EXPECT_EQ(s->selectedTool, FaceSpa::kSteamer);  // 110 counting frames
  int effects = f.praise();
  f.h.stepFrames(1);  // the 111th
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_EQ(s->steamCounter, 0);
  EXPECT_EQ(s->dust2->getOpacity(), 0);
  EXPECT_FALSE(s->isScheduled("steaming"));
  EXPECT_EQ(s->panelTools[FaceSpa::kSteamer]->getOpacity(), 150);
  EXPECT_FALSE(s->touchListener->isEnabled());
  EXPECT_EQ(f.praise(), effects + 1);
  f.h.advance(0.32f);
  EXPECT_TRUE(s->panelTools[FaceSpa::kSteamer]->isVisible());
  EXPECT_TRUE(s->touchListener->isEnabled());
  EXPECT_EQ(s->panelTools[FaceSpa::kTowel]->getOpacity(), 255);
  EXPECT_EQ(s->progress, 21);
}

// Either pad on either eye; a pad over an eye that has one already is not put there, and
// one let go anywhere else goes back to the panel.
TEST(FaceSpaEyePads, PadsGoOnEitherEyeOnlyOnceEach) {
  Fixture f;
  FaceSpa* s = f.s;
  f.groupIn(3);
  f.pick(FaceSpa::kPad2);
  f.probeTo({400, 500}, FaceSpa::kPad2);
  f.h.touchUp(s, s->currentPoint);
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  f.h.advance(0.2f);
  EXPECT_FALSE(s->panelTools[FaceSpa::kPad2]->isVisible());
  f.h.advance(0.07f);
  EXPECT_TRUE(s->panelTools[FaceSpa::kPad2]->isVisible());

  f.pick(FaceSpa::kPad2);  // the second pad onto the first eye
  f.probeTo(kSpots[0] + Vec2{30, -30}, FaceSpa::kPad2);
  EXPECT_TRUE(s->padSpots[0]->isVisible());
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_EQ(s->inHandTools[FaceSpa::kPad2]->getPosition(), kParked);
  EXPECT_EQ(f.plays("put sound.mp3"), 1);
  EXPECT_TRUE(s->closedEyes->isVisible());
  f.release();
  EXPECT_FALSE(s->panelTools[FaceSpa::kPad2]->isVisible());  // for good

  f.pick(FaceSpa::kPad1);
  f.probeTo(kSpots[0], FaceSpa::kPad1);  // taken already
  EXPECT_EQ(s->selectedTool, FaceSpa::kPad1);
  EXPECT_EQ(f.plays("put sound.mp3"), 1);
  int effects = f.praise();
  f.probeTo(kSpots[1], FaceSpa::kPad1);
  EXPECT_TRUE(s->padSpots[1]->isVisible());
  EXPECT_EQ(f.plays("put sound.mp3"), 2);
  f.release();
  // Both on: two seconds later they fall away, and half a second after that the eyes open
  // and the next group comes.
  f.h.advance(1.6f);  // 1.9 s since the second pad
  EXPECT_EQ(s->padSpots[0]->getPosition(), kSpots[0]);
  f.h.advance(0.4f);
  EXPECT_LT(s->padSpots[0]->getPositionY(), kSpots[0].y - 100);
  EXPECT_TRUE(s->closedEyes->isVisible());
  EXPECT_EQ(f.praise(), effects);
  f.h.advance(0.25f);  // 2.55 s
  EXPECT_FALSE(s->closedEyes->isVisible());
  EXPECT_EQ(f.praise(), effects + 1);
  f.h.advance(0.5f);
  EXPECT_AT(s->padSpots[1]->getPosition(), kSpots[1] - Vec2{0, kH});
  EXPECT_EQ(s->stage, 4);
  f.h.advance(1.5f);
  EXPECT_EQ(s->stage, 5);
  EXPECT_EQ(s->panelTools[FaceSpa::kTweezers]->getOpacity(), 255);
}

// Eight hairs, one a move; plucks while the pinch still runs count without a pinch or a
// sound of their own.
TEST(FaceSpaTweezers, EightHairsThenTheEyeCleaner) {
  Fixture f;
  FaceSpa* s = f.s;
  f.only(FaceSpa::kTweezers);
  f.pick(FaceSpa::kTweezers);
  Sprite* held = s->inHandTools[FaceSpa::kTweezers];
  f.probeTo(kHairs[0], FaceSpa::kTweezers);
  EXPECT_EQ(s->progress, 1);
  EXPECT_EQ(held->getFileName(), "SVuseTool91.png");
  EXPECT_EQ(f.plays("pluckerPick.mp3"), 1);
  EXPECT_EQ(s->hairs[0]->getOpacity(), 150);
  f.probeTo(kHairs[1], FaceSpa::kTweezers);  // during the pinch
  EXPECT_EQ(s->progress, 2);
  EXPECT_EQ(f.plays("pluckerPick.mp3"), 1);
  f.h.advance(0.16f);
  EXPECT_EQ(held->getFileName(), "SVuseTool9.png");
  f.h.advance(0.16f);
  f.probeTo(kHairs[2], FaceSpa::kTweezers);  // the pinch is over: a new one
  EXPECT_EQ(f.plays("pluckerPick.mp3"), 2);
  f.h.advance(1.0f);
  EXPECT_AT(s->hairs[0]->getPosition(), kHairs[0] - Vec2{0, kH});
  for (int i = 3; i < 7; ++i) f.probeTo(kHairs[i], FaceSpa::kTweezers);
  EXPECT_EQ(s->selectedTool, FaceSpa::kTweezers);
  int effects = f.praise();
  f.probeTo(kHairs[7], FaceSpa::kTweezers);
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_EQ(s->progress, 0);
  EXPECT_EQ(f.praise(), effects + 1);
  EXPECT_FALSE(s->touchListener->isEnabled());
  EXPECT_EQ(s->panelTools[FaceSpa::kTweezers]->getOpacity(), 150);
  EXPECT_EQ(s->panelTools[FaceSpa::kEyeCleaner]->getOpacity(), 150);
  f.h.advance(0.27f);
  EXPECT_TRUE(s->panelTools[FaceSpa::kTweezers]->isVisible());
  EXPECT_EQ(held->getPosition(), kParked);
  EXPECT_EQ(s->panelTools[FaceSpa::kEyeCleaner]->getOpacity(), 255);
  EXPECT_TRUE(s->hintHand->isVisible());
}

// Each smudge fades by 5 a move, 45 moves from 255 to 30, and the next move clears it with a
// finish effect of its own; both cleared end the step.
TEST(FaceSpaEyeCleaner, BothSmudgesFadeIn45MovesThenClear) {
  Fixture f;
  FaceSpa* s = f.s;
  f.only(FaceSpa::kEyeCleaner);
  f.pick(FaceSpa::kEyeCleaner);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("smudge " + std::to_string(k + 1));
    Sprite* smudge = s->eyeSmudges[k];
    for (int i = 1; i <= 45; ++i) {
      f.probeTo(kSmudges[k], FaceSpa::kEyeCleaner);
      ASSERT_EQ(smudge->getOpacity(), 255 - 5 * i);
    }
    EXPECT_EQ(smudge->getOpacity(), 30);
    auto before = f.finishEffects().size();
    f.probeTo(kSmudges[k], FaceSpa::kEyeCleaner);
    EXPECT_EQ(smudge->getOpacity(), 0);
    auto fx = f.finishEffects();
    ASSERT_EQ(fx.size(), before + 1);
    EXPECT_EQ(fx.back()->getPosition(), kSmudges[k]);
    f.probeTo(kSmudges[k], FaceSpa::kEyeCleaner);  // a cleared smudge takes no more
    EXPECT_EQ(smudge->getOpacity(), 0);
  }
  EXPECT_GE(f.plays("MaskSfx.mp3"), 1);
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_FALSE(s->touchListener->isEnabled());
  EXPECT_EQ(s->panelTools[FaceSpa::kEyeCleaner]->getOpacity(), 150);
  s->stage = 5;
  f.h.advance(0.27f);
  EXPECT_TRUE(s->panelTools[FaceSpa::kEyeCleaner]->isVisible());
  f.h.advance(1.0f);
  EXPECT_EQ(s->stage, 6);  // the spray comes
}

// The twelve steps in order: at each one only its own tools can be picked (the eye pads'
// panel pictures stay hidden once a pad is on), and the spray ends the level.
TEST(FaceSpaLevel, TheTwelveStepsInOrderThenTheLevelIsDone) {
  // The tools at 255 while each step waits to be played.
  const std::vector<int> open[12] = {{1}, {2}, {3},    {5},  {2},  {3},
                                     {6}, {3}, {8, 9}, {10}, {12}, {11}};
  Fixture g;
  for (int step = 1; step <= 12; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::vector<int> lit;
    for (int i = 1; i < FaceSpa::kToolCount; ++i)
      if (g.s->panelTools[i]->getOpacity() == 255 && g.s->panelTools[i]->isVisible())
        lit.push_back(i);
    EXPECT_EQ(lit, open[step - 1]);
    EXPECT_EQ(g.plays("Level_Complete_Done.mp3"), 0);
    g.playStep(step);
  }
  EXPECT_EQ(g.s->selectedTool, FaceSpa::kNoTool);
  EXPECT_EQ(g.plays("Level_Complete_Done.mp3"), 1);
  EXPECT_GT(g.s->overlay->nextButton->getScaleX(), 0.85f);  // shown, pulsing
  g.h.advance(1.0f);                                        // the last tools leave
  EXPECT_AT(g.s->panelTools[FaceSpa::kSpray]->getPosition(), kStart[FaceSpa::kSpray] - Vec2{kW, 0});
  EXPECT_AT(g.s->panelTools[FaceSpa::kTweezers]->getPosition(),
            kStart[FaceSpa::kTweezers] - Vec2{2 * kW, 0});
}

}  // namespace
