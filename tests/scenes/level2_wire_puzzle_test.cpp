/*
 * Plays the wire puzzle with headless touches and reads the result from the popup's public fields,
 * sprite opacities and the audio event log. The parameterised cases run a fresh scene for each
 * joint in both directions and for each way a drag can fail, while the plain tests cover layout,
 * hint, a second finger and closing. Touches go to the car scene, not to the popup. An unjoined
 * end has opacity 255 and its wire 0; a joint swaps them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "level2_fixture.h"

using namespace engine;
using namespace level2;

namespace {

// The car scene with its wire puzzle open, as the player reaches it.
struct PuzzleFixture : CarFixture {
  // Set once when the puzzle opens and not updated afterwards, so a test that lets the popup close
  // must ask puzzle() again instead of using this pointer.
  WirePopup* p = nullptr;
  PuzzleFixture() {
    toWires();
    openPuzzle();
    p = puzzle();
  }
  // Looks at the latest start of the sound only; an earlier start that was still playing would go
  // unnoticed.
  bool electricityLive() { return h.audio().isEffectLive(lastId("electricity.mp3")); }
};

// Each end, its partner and the joined wire (0 to 3 for A to D), with the spark's colour.
struct Pair {
  int from, to, wire;
  Color4F color;
};
// Both directions of a joint share one wire index, so 1 to 7 and 7 to 1 must both reveal wire 0.
const Pair kPairs[] = {
    {1, 7, 0, {0.54f, 0.85f, 0.196f, 1.0f}}, {7, 1, 0, {0.54f, 0.85f, 0.196f, 1.0f}},
    {2, 5, 1, {1.0f, 0.38f, 0.211f, 1.0f}},  {5, 2, 1, {1.0f, 0.38f, 0.211f, 1.0f}},
    {3, 8, 2, {0.0f, 0.6f, 0.94f, 1.0f}},    {8, 3, 2, {0.0f, 0.6f, 0.94f, 1.0f}},
    {4, 6, 3, {1.0f, 0.22f, 0.29f, 1.0f}},   {6, 4, 3, {1.0f, 0.22f, 0.29f, 1.0f}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Pair's namespace for a
// failing case to print as "1 to 7".
void PrintTo(const Pair& pair, std::ostream* os) { *os << pair.from << " to " << pair.to; }

void expectColor(Color4F got, Color4F want) {
  EXPECT_FLOAT_EQ(got.r, want.r);
  EXPECT_FLOAT_EQ(got.g, want.g);
  EXPECT_FLOAT_EQ(got.b, want.b);
  EXPECT_FLOAT_EQ(got.a, want.a);
}

TEST(WirePuzzle, OpensOverTheCarWithTheHintShowingTheFirstDrag) {
  PuzzleFixture f;
  ASSERT_NE(f.p, nullptr);
  EXPECT_EQ(f.p->getParent(), f.car);
  EXPECT_EQ(f.p->getLocalZOrder(), 5);
  EXPECT_EQ(f.car->looseWires->getOpacity(), 254);
  EXPECT_EQ(f.played("PopupEntry.mp3"), 1);
  // Picture positions differ from the touch rectangles: end 1 is drawn at (180, 631), but its
  // rectangle is centred on (275, 605).
  const Vec2 ends[9] = {{},         {180, 631}, {181, 532}, {181, 417}, {181, 307},
                        {586, 662}, {587, 549}, {586, 435}, {588, 311}};
  for (int e = 1; e <= 8; ++e) {
    EXPECT_EQ(f.p->ends[e]->pictureName(), "CRWire" + std::to_string(e) + ".png");
    EXPECT_FLOAT_EQ(f.p->ends[e]->getPositionX(), ends[e].x) << e;
    EXPECT_FLOAT_EQ(f.p->ends[e]->getPositionY(), ends[e].y) << e;
    EXPECT_EQ(f.p->ends[e]->getOpacity(), 255) << e;
  }
  const Vec2 wires[4] = {{384, 567}, {383, 594}, {384, 384}, {384, 435}};
  for (int w = 0; w < 4; ++w) {
    // Wires are indexed from 0 but their pictures from 1, so wire 0 shows CRWire11.png.
    EXPECT_EQ(f.p->wires[w]->pictureName(), "CRWire1" + std::to_string(w + 1) + ".png");
    EXPECT_FLOAT_EQ(f.p->wires[w]->getPositionX(), wires[w].x) << w;
    EXPECT_FLOAT_EQ(f.p->wires[w]->getPositionY(), wires[w].y) << w;
    EXPECT_EQ(f.p->wires[w]->getOpacity(), 0) << w;
  }
  EXPECT_FALSE(f.p->spark->isActive());
  EXPECT_EQ(f.p->spark->getPositionType(), PositionType::Grouped);
  EXPECT_FLOAT_EQ(f.p->hint->getGlobalZOrder(), 100);

  // The hint slides from end 1's rectangle to end 7's over 0.8 s and back, again and again.
  Sprite* hint = f.p->hint;
  EXPECT_TRUE(hint->isVisible());
  bool atFrom = false, atTo = false;
  for (int frame = 0; frame < 110; ++frame) {
    f.h.stepFrames(1);
    const Vec2 at = hint->getPosition();
    // Rectangle centres worked out by hand: end 1 gives 200 + 75 and 575 + 30, end 7 gives 420 +
    // 75 and 375 + 30. The loop must outlast one 1.6 s round trip to be sure of meeting both.
    if (std::abs(at.x - 275) < 0.5f && std::abs(at.y - 605) < 0.5f) atFrom = true;
    if (std::abs(at.x - 495) < 0.5f && std::abs(at.y - 405) < 0.5f) atTo = true;
    EXPECT_GE(at.x, 275 - 0.5f);
    EXPECT_LE(at.x, 495 + 0.5f);
  }
  EXPECT_TRUE(atFrom);
  EXPECT_TRUE(atTo);
}

class WirePairs : public ::testing::TestWithParam<Pair> {};

TEST_P(WirePairs, DraggingTheSparkToThePartnerJoinsTheWire) {
  const Pair& pair = GetParam();
  PuzzleFixture f;
  WirePopup* p = f.p;
  f.h.touchDown(f.car, endCentre(pair.from));
  EXPECT_EQ(p->selectedEnd, pair.from);
  EXPECT_EQ(p->partnerEnd, pair.to);
  EXPECT_TRUE(f.electricityLive());
  EXPECT_TRUE(p->spark->isVisible());
  EXPECT_TRUE(p->spark->isActive());
  expectColor(p->spark->getStartColor(), pair.color);
  expectColor(p->spark->getEndColor(), pair.color);

  // For 1 to 7 this is (385, 505). Every pair's midpoint has x 385, in the gap between the columns
  // (350 to 420), so nothing may join yet.
  const Vec2 halfway = (endCentre(pair.from) + endCentre(pair.to)) * 0.5f;
  f.h.touchMove(f.car, halfway);
  EXPECT_FLOAT_EQ(p->spark->getPositionX(), halfway.x);
  EXPECT_FLOAT_EQ(p->spark->getPositionY(), halfway.y);
  EXPECT_EQ(p->wires[pair.wire]->getOpacity(), 0);

  // Anywhere in the partner's rectangle joins, not only its centre.
  const float* r = kRects[pair.to];
  // The joint is made by the move itself, so the checks below hold while the finger is still down.
  f.h.touchMove(f.car, {r[0] + 5, r[1] + 5});
  EXPECT_EQ(p->wires[pair.wire]->getOpacity(), 255);
  EXPECT_EQ(p->ends[pair.from]->getOpacity(), 0);
  EXPECT_EQ(p->ends[pair.to]->getOpacity(), 0);
  EXPECT_EQ(p->selectedEnd, 0);
  EXPECT_FALSE(f.electricityLive());
  EXPECT_FALSE(p->spark->isVisible());
  for (int e = 1; e <= 8; ++e) {
    if (e != pair.from && e != pair.to) {
      EXPECT_EQ(p->ends[e]->getOpacity(), 255) << e;
    }
  }
  f.h.touchUp(f.car, {r[0] + 5, r[1] + 5});

  // A joined end starts nothing.
  const int sparks = f.played("electricity.mp3");
  // The start count is compared because a sound that began and stopped at once would escape a
  // check for live sounds.
  f.h.touchDown(f.car, endCentre(pair.from));
  EXPECT_EQ(p->selectedEnd, 0);
  EXPECT_EQ(f.played("electricity.mp3"), sparks);
  f.h.touchUp(f.car, endCentre(pair.from));
}

INSTANTIATE_TEST_SUITE_P(BothWays, WirePairs, ::testing::ValuesIn(kPairs), [](const auto& info) {
  return "End" + std::to_string(info.param.from) + "ToEnd" + std::to_string(info.param.to);
});

// A drag that ends on a wrong end, in the gap between the ends, or is taken away by the
// system (the window minimised mid-drag) joins nothing and stops the spark and its sound.
enum class LetGo { WrongEnd, Nowhere, Cancelled };
// Indexed by the enum's value, so the order must match LetGo.
const char* const kLetGoNames[] = {"WrongEnd", "Nowhere", "Cancelled"};
void PrintTo(LetGo how, std::ostream* os) { *os << kLetGoNames[static_cast<int>(how)]; }

class WireLetGo : public ::testing::TestWithParam<LetGo> {};

TEST_P(WireLetGo, JoinsNothingAndSilencesTheSpark) {
  PuzzleFixture f;
  WirePopup* p = f.p;
  f.h.touchDown(f.car, endCentre(1));
  ASSERT_EQ(p->selectedEnd, 1);
  // End 5 belongs to end 2, so it is wrong for end 1. The other two cases stop at x 384, between
  // the columns.
  const Vec2 to = GetParam() == LetGo::WrongEnd ? endCentre(5) : Vec2{384, 470};
  f.h.touchMove(f.car, to);
  if (GetParam() == LetGo::Cancelled)
    f.h.touchCancel(f.car, to);
  else
    f.h.touchUp(f.car, to);
  EXPECT_FALSE(f.electricityLive());
  EXPECT_FALSE(p->spark->isVisible());
  EXPECT_EQ(p->selectedEnd, 0);
  EXPECT_EQ(p->partnerEnd, 0);
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(p->ends[e]->getOpacity(), 255) << e;
  for (Sprite* w : p->wires) EXPECT_EQ(w->getOpacity(), 0);

  // A move with nothing held does nothing; the same end can be picked again.
  f.h.touchMove(f.car, endCentre(7));
  EXPECT_EQ(p->wires[0]->getOpacity(), 0);
  f.h.drag(f.car, endCentre(1), endCentre(7), 4);
  EXPECT_EQ(p->wires[0]->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(WirePuzzle, WireLetGo,
                         ::testing::Values(LetGo::WrongEnd, LetGo::Nowhere, LetGo::Cancelled),
                         [](const auto& info) {
                           return std::string(kLetGoNames[static_cast<int>(info.param)]);
                         });

TEST(WirePuzzle, TheHintGoesAtTheFirstTouchOfAnEndAndStaysAway) {
  PuzzleFixture f;
  f.h.tap(f.car, {384, 470});  // between the ends
  EXPECT_TRUE(f.p->hint->isVisible());
  f.h.tap(f.car, endCentre(3));
  EXPECT_FALSE(f.p->hint->isVisible());
  // Longer than the hint's 1.6 s round trip, so a loop that showed it again would be caught.
  f.h.advance(2.0f);
  EXPECT_FALSE(f.p->hint->isVisible());
  f.joinEnds(3, 8);
  f.h.advance(2.0f);
  EXPECT_FALSE(f.p->hint->isVisible());
}

TEST(WirePuzzle, ASecondFingerStartsNoSecondSpark) {
  PuzzleFixture f;
  f.h.touchDown(f.car, endCentre(1), 0);
  // Keeping this id ties the later checks to the first finger's sound, whatever starts after it.
  const unsigned first = f.lastId("electricity.mp3");
  f.h.touchDown(f.car, endCentre(2), 1);
  EXPECT_EQ(f.p->selectedEnd, 1);
  EXPECT_EQ(f.played("electricity.mp3"), 1);
  // Lifting the second finger must not end the drag the first one still holds.
  f.h.touchUp(f.car, endCentre(2), 1);
  EXPECT_TRUE(f.h.audio().isEffectLive(first));
  f.h.touchMove(f.car, endCentre(7), 0);
  EXPECT_EQ(f.p->wires[0]->getOpacity(), 255);
  EXPECT_FALSE(f.h.audio().isEffectLive(first));
}

TEST(WirePuzzle, TheFourthJointTellsTheCarOnceASecondLaterAndCloses) {
  PuzzleFixture f;
  f.joinEnds(1, 7);
  f.joinEnds(2, 5);
  f.joinEnds(3, 8);
  // The four counts are summed so that the test asks for one sound per joint without fixing which
  // file plays.
  EXPECT_EQ(f.played("particleSound1.mp3") + f.played("particleSound2.mp3") +
                f.played("particleSound3.mp3") + f.played("particleSound4.mp3"),
            3);
  // Waits past the one-second closing delay to show that three joints do not start it.
  f.h.advance(1.5f);
  ASSERT_NE(f.puzzle(), nullptr);
  f.joinEnds(6, 4);
  // With the 0.15 s below, this brackets the delay: still open at 0.9 s, gone by 1.05 s.
  f.h.advance(0.9f);
  ASSERT_NE(f.puzzle(), nullptr);
  EXPECT_EQ(f.played("PopupExit.mp3"), 0);
  EXPECT_EQ(f.car->looseWires->getOpacity(), 254);
  f.h.advance(0.15f);
  EXPECT_EQ(f.puzzle(), nullptr);
  EXPECT_EQ(f.played("PopupExit.mp3"), 1);
  EXPECT_EQ(f.car->looseWires->getOpacity(), 0);
  f.h.advance(1.0f);
  EXPECT_EQ(f.car->engineBay->getOpacity(), 253);
  EXPECT_TRUE(f.car->hint->isVisible());
  EXPECT_FLOAT_EQ(f.car->hint->getPositionX(), kBatteryHint.x);
  EXPECT_FLOAT_EQ(f.car->hint->getPositionY(), kBatteryHint.y);
  f.h.advance(3.0f);
  EXPECT_EQ(f.played("PopupExit.mp3"), 1);
}

TEST(WirePuzzle, UnderAnythingButTheCarItStillClosesWhenDone) {
  CarFixture f;
  // The reference held here keeps the popup alive after its removal, so its parent can still be
  // read.
  RefPtr<WirePopup> orphan = WirePopup::create();
  ASSERT_NE(orphan, nullptr);
  f.h.scene()->addChild(orphan, 5);
  // Called directly, which skips the four joints and the second's wait.
  orphan->DoneEvent();
  f.h.stepFrames(1);
  EXPECT_EQ(orphan->getParent(), nullptr);
  EXPECT_EQ(f.played("PopupExit.mp3"), 1);
  // A puzzle finished under the car leads to 253 here; 1 shows that this car was not moved on.
  EXPECT_EQ(f.car->engineBay->getOpacity(), 1);
}

}  // namespace
