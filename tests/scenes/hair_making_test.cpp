#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "scenes/styling/HairMaking.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr Vec2 kComb{410, 93};
constexpr Vec2 kCombHome{384, 95};
constexpr Vec2 kParked{999999, 999999};
// While the comb is held the probe is 80 left of the finger; strokes count while the probe
// is in x 240 to 540, y 350 to 850.
constexpr float kProbeDx = -80;
// The last stage of each style and the counted moves it takes.
const int kLast[4] = {0, 6, 8, 12};
const int kMovesNeeded[4] = {0, 500, 700, 1100};

std::string picture(int style, int stage) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "HairMaking%d%d.png", style, stage);
  return buf;
}

void expectAt(const Node* n, Vec2 p, const std::string& what, float tol = 0.01f) {
  EXPECT_NEAR(n->getPositionX(), p.x, tol) << what;
  EXPECT_NEAR(n->getPositionY(), p.y, tol) << what;
}

/// The nearest the node comes to `p` over the next `seconds`, frame by frame, and its
/// rotation there. Actions end exactly on their targets, so a path's points are met.
struct Approach {
  float distance = 1e9f;
  float rotation = 0;
};
Approach approach(Harness& h, const Node* n, Vec2 p, float seconds) {
  Approach best;
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
    h.stepFrames(1);
    float d = std::hypot(n->getPositionX() - p.x, n->getPositionY() - p.y);
    if (d < best.distance) best = {d, n->getRotation()};
  }
  return best;
}

struct CombFixture : GameFixture {
  HairMaking* m = nullptr;
  bool flip = false;
  float lastFingerX = 0;
  explicit CombFixture(int style, Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    selectedHair = style;
    m = open<HairMaking>();
  }
  void take(int finger = 0) { h.touchDown(m, kComb, finger); }
  /// One move with the probe at `probe` (the finger 80 to its right).
  void moveProbe(Vec2 probe, int finger = 0) {
    h.touchMove(m, {probe.x - kProbeDx, probe.y}, finger);
  }
  /// `n` moves inside the hair area, back and forth across its middle.
  void comb(int n, int finger = 0) {
    for (int i = 0; i < n; ++i) {
      flip = !flip;
      lastFingerX = (flip ? 380.0f : 400.0f) - kProbeDx;
      moveProbe({flip ? 380.0f : 400.0f, 600}, finger);
    }
  }
  void release(int finger = 0) { h.touchUp(m, {600, 500}, finger); }
  int shown() const {
    int n = 0;
    for (Sprite* p : m->pieces) n += p->getOpacity() == 255;
    return n;
  }
};

struct LayoutCase {
  int style;
  Vec2 base;
  float scale;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "style " << c.style; }
class HairMakingLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HairMakingLayout, BuildsOnlyTheChosenStyle) {
  const LayoutCase c = GetParam();
  CombFixture f(c.style, {540, 960});
  HairMaking* m = f.m;
  EXPECT_EQ(m->overlay->getLocalZOrder(), 1000);
  EXPECT_EQ(m->overlay->getTag(), 555);
  EXPECT_FLOAT_EQ(m->getScaleX(), iSx);
  EXPECT_FLOAT_EQ(m->getScaleY(), iSy);
  EXPECT_EQ(m->background->pictureName(), "HairMakingBG.jpg");
  expectAt(m->background, {384, 512}, "background");
  EXPECT_FLOAT_EQ(m->background->getScaleX(), 1);
  EXPECT_FLOAT_EQ(m->background->getScaleY(), bgS);
  EXPECT_EQ(m->body->pictureName(), "HairMakingBody.png");
  expectAt(m->body, {371, 429}, "body");
  EXPECT_EQ(m->baseHair->pictureName(), picture(c.style, 1));
  expectAt(m->baseHair, c.base, "base hair");
  EXPECT_FLOAT_EQ(m->baseHair->getScaleX(), c.scale);

  if (c.style == 1) {
    ASSERT_NE(m->styleOverlay, nullptr);
    EXPECT_EQ(m->styleOverlay->pictureName(), "HairMaking11.png");
    expectAt(m->styleOverlay, {375, 508}, "overlay");
    EXPECT_EQ(m->styleOverlay->getOpacity(), 0);
    EXPECT_TRUE(m->pieces.empty());
  } else {
    EXPECT_EQ(m->styleOverlay, nullptr);
    ASSERT_EQ(static_cast<int>(m->pieces.size()), kLast[c.style] - 1);
    for (int s = 2; s <= kLast[c.style]; ++s) {
      Sprite* p = m->pieces[s - 2];
      EXPECT_EQ(p->pictureName(), picture(c.style, s));
      Vec2 at = c.base;
      if (c.style == 2 && s == 6) at = {380, 525};
      if (c.style == 2 && s == 8) at = {384, 525};
      expectAt(p, at, "piece " + std::to_string(s));
      EXPECT_FLOAT_EQ(p->getScaleX(), c.scale);
      EXPECT_EQ(p->getOpacity(), 0);
    }
  }
  // No picture of the other styles.
  for (int other = 1; other <= 3; ++other) {
    if (other == c.style) continue;
    for (int s = 1; s <= 12; ++s) EXPECT_EQ(f.h.findByPicture(picture(other, s)), nullptr);
  }

  EXPECT_EQ(m->panel->pictureName(), "MVpanel1.png");
  expectAt(m->panel, {384, 140}, "panel");
  EXPECT_FLOAT_EQ(m->panel->getAnchorPoint().y, 1.0f);
  Texture* panel = m->panel->getTexture();
  ASSERT_NE(panel, nullptr);
  Rect r = m->panel->getTextureRect();
  EXPECT_FLOAT_EQ(r.size.width, panel->getWidth());
  EXPECT_FLOAT_EQ(r.size.height, panel->getHeight() + 2 * iDiffY);
  // It reaches the foot of the screen.
  EXPECT_LE(m->panel->getBoundingBox().minY(), -iDiffY);

  EXPECT_EQ(m->comb->pictureName(), "HairMakingComb.png");
  expectAt(m->comb, kComb, "comb");
  EXPECT_EQ(m->hintHand->pictureName(), "commonHint.png");
  EXPECT_EQ(m->hintHand->getLocalZOrder(), 90);
  EXPECT_FLOAT_EQ(m->hintHand->getAnchorPoint().x, 0.25f);
  EXPECT_FLOAT_EQ(m->hintHand->getAnchorPoint().y, 1.0f);
  expectAt(m->hintHand, kParked, "hint");
  EXPECT_EQ(m->probe->pictureName(), "BurnSprite.png");
  EXPECT_EQ(m->probe->getLocalZOrder(), -100);
  EXPECT_FLOAT_EQ(m->probe->getScaleX(), 1.5f);
  expectAt(m->probe, kParked, "probe");
  EXPECT_EQ(m->stage, 1);
  EXPECT_EQ(m->combMoves, 0);
  EXPECT_EQ(m->combHeld, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, HairMakingLayout,
                         ::testing::Values(LayoutCase{1, {373, 490}, 1.0f},
                                           LayoutCase{2, {384, 512}, 1.0f},
                                           LayoutCase{3, {370, 478}, 1.1f}));

TEST(HairMaking, AStyleOutsideOneToThreeIsStyleOne) {
  for (int bad : {0, 4, -2}) {
    CombFixture f(bad);
    EXPECT_EQ(f.m->baseHair->pictureName(), "HairMaking11.png") << bad;
    EXPECT_NE(f.m->styleOverlay, nullptr);
  }
}

TEST(HairMaking, OpeningHintShowsTheCombThenAStrokeDownTheHair) {
  CombFixture f(1);
  f.h.advance(0.95f);
  expectAt(f.m->hintHand, kParked, "still parked");
  f.h.advance(0.1f);  // 1.05 s
  expectAt(f.m->hintHand, {361, 99}, "on the comb");
  EXPECT_FLOAT_EQ(f.m->hintHand->getRotation(), 0);
  // Half a second there, then a jump of 0.8 s to the crown while it turns to 30 degrees.
  f.h.advance(0.4f);
  expectAt(f.m->hintHand, {361, 99}, "waits on the comb");
  Approach crown = approach(f.h, f.m->hintHand, {399, 804}, 1.0f);
  EXPECT_LT(crown.distance, 0.01f);
  EXPECT_NEAR(crown.rotation, 30, 0.01f);
  // A second down the hair and a second back up, then round again from the comb. The
  // frame that ends the way up already starts the next round, so the crown is seen from
  // one frame's travel away (486 units a second).
  EXPECT_LT(approach(f.h, f.m->hintHand, {390, 318}, 1.0f).distance, 0.01f);
  EXPECT_LT(approach(f.h, f.m->hintHand, {399, 804}, 1.0f).distance, 486.0f / 60 + 0.05f);
  Approach again = approach(f.h, f.m->hintHand, {361, 99}, 0.3f);
  EXPECT_LT(again.distance, 0.01f);
  EXPECT_FLOAT_EQ(again.rotation, 0);
}

TEST(HairMaking, TheCombIsTakenOnItsBoxAndHangsLeftOfTheFinger) {
  CombFixture f(1);
  f.h.touchDown(f.m, {410, 300});  // above the panel: not the comb
  f.moveProbe({400, 600});
  expectAt(f.m->comb, kComb, "not taken");
  EXPECT_EQ(f.m->combMoves, 0);
  f.h.touchUp(f.m, {480, 600});
  EXPECT_EQ(f.played("tap button.mp3"), 0);

  f.take();
  EXPECT_EQ(f.m->combHeld, 1);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  f.h.touchMove(f.m, {500, 600});
  expectAt(f.m->comb, {450, 600}, "comb");
  expectAt(f.m->probe, {420, 600}, "probe");
  EXPECT_EQ(f.m->combMoves, 1);
  EXPECT_EQ(f.played("comb.mp3"), 1);
}

struct EdgeCase {
  Vec2 finger;
  bool counts;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << "finger (" << c.finger.x << ", " << c.finger.y << ")";
}
class HairArea : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(HairArea, OnlyMovesWithTheProbeInTheAreaCountAndSound) {
  CombFixture f(3);
  f.take();
  f.h.touchMove(f.m, GetParam().finger);
  EXPECT_EQ(f.m->combMoves, GetParam().counts ? 1 : 0);
  EXPECT_EQ(f.played("comb.mp3"), GetParam().counts ? 1 : 0);
  EXPECT_FALSE(soundON && !GetParam().counts);
  // The comb follows the finger either way.
  expectAt(f.m->comb, {GetParam().finger.x - 50, GetParam().finger.y}, "comb");
}

// The probe is 80 left of the finger: a finger on the hair's left edge combs nothing, a
// finger right of the area's right edge still combs.
INSTANTIATE_TEST_SUITE_P(Edges, HairArea,
                         ::testing::Values(EdgeCase{{319, 600}, false}, EdgeCase{{321, 600}, true},
                                           EdgeCase{{300, 600}, false}, EdgeCase{{619, 600}, true},
                                           EdgeCase{{621, 600}, false}, EdgeCase{{400, 349}, false},
                                           EdgeCase{{400, 351}, true}, EdgeCase{{400, 849}, true},
                                           EdgeCase{{400, 851}, false},
                                           EdgeCase{{700, 950}, false}));

TEST(HairMaking, TheCombSoundsAtMostEveryThirdOfASecond) {
  CombFixture f(2);
  f.take();
  f.comb(1);
  EXPECT_EQ(f.played("comb.mp3"), 1);
  EXPECT_TRUE(soundON);
  f.comb(19);  // 0.33 s of moves
  EXPECT_EQ(f.played("comb.mp3"), 1);
  f.comb(3);  // past 0.35 s
  EXPECT_EQ(f.played("comb.mp3"), 2);
  f.comb(60);  // a second more: about three more
  EXPECT_GE(f.played("comb.mp3"), 4);
  EXPECT_LE(f.played("comb.mp3"), 5);
  // Its id is kept where stopSoundRepeat looks.
  for (auto& e : f.h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "comb.mp3") {
      EXPECT_FALSE(e.loop);
      EXPECT_FLOAT_EQ(e.pitch, 1);
      EXPECT_FLOAT_EQ(e.pan, 0);
      EXPECT_FLOAT_EQ(e.value, 1);
    }
}

TEST(HairMaking, LeavingRightAfterACombSoundLeavesLaterSoundsOn) {
  CombFixture f(1);
  f.take();
  f.comb(1);
  ASSERT_TRUE(soundON);
  f.h.run(HairMaking::createScene());  // the scene goes within 0.35 s
  f.h.advance(0.4f);
  EXPECT_FALSE(soundON);
}

TEST(HairMaking, HintHidesAtFiftyAndShowsTheNextPathAtAHundred) {
  CombFixture f(3);
  f.h.advance(1.1f);  // the opening hint runs
  f.take();
  f.comb(49);
  EXPECT_TRUE(f.m->hintHand->isVisible());
  EXPECT_GT(f.m->hintHand->getNumberOfRunningActions(), 0);
  f.comb(1);
  EXPECT_FALSE(f.m->hintHand->isVisible());
  EXPECT_EQ(f.m->hintHand->getNumberOfRunningActions(), 0);
  f.comb(49);
  EXPECT_FALSE(f.m->hintHand->isVisible());
  EXPECT_EQ(f.m->stage, 1);
  f.comb(1);
  EXPECT_EQ(f.m->stage, 2);
  EXPECT_TRUE(f.m->hintHand->isVisible());
  EXPECT_FLOAT_EQ(f.m->hintHand->getRotation(), 0);
  expectAt(f.m->hintHand, {279, 786}, "stage 2 path start", 4);
  f.comb(49);
  EXPECT_TRUE(f.m->hintHand->isVisible());
  f.comb(1);
  EXPECT_FALSE(f.m->hintHand->isVisible());
  EXPECT_EQ(f.m->stage, 2);
}

struct PathCase {
  int style, stage;
  std::vector<Vec2> points;  // the start, then where the hand goes each second
};
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << "style " << c.style << " stage " << c.stage;
}
class HintPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(HintPaths, EachStageStartsItsPathOrLeavesTheHandHidden) {
  const PathCase c = GetParam();
  CombFixture f(c.style);
  f.take();
  f.comb(100 * (c.stage - 1));
  ASSERT_EQ(f.m->stage, c.stage);
  if (c.points.empty()) {
    EXPECT_FALSE(f.m->hintHand->isVisible());
    EXPECT_EQ(f.m->hintHand->getNumberOfRunningActions(), 0);
    return;
  }
  EXPECT_TRUE(f.m->hintHand->isVisible());
  EXPECT_FLOAT_EQ(f.m->hintHand->getRotation(), 0);
  // One second a leg, round the points and back to the start, over and over.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 1; i <= c.points.size(); ++i) {
      Vec2 target = c.points[i % c.points.size()];
      EXPECT_LT(approach(f.h, f.m->hintHand, target, 1.0f).distance, 0.01f)
          << "round " << round << " point " << i % c.points.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintPaths,
    ::testing::Values(
        PathCase{1, 2, {{316, 834}, {482, 831}}}, PathCase{1, 3, {{310, 757}, {484, 756}}},
        PathCase{1, 4, {{330, 700}, {430, 700}}}, PathCase{1, 5, {{398, 692}, {390, 319}}},
        PathCase{1, 6, {}}, PathCase{2, 2, {}}, PathCase{2, 3, {{295, 766}, {388, 573}}},
        PathCase{2, 4, {{502, 764}, {410, 565}}}, PathCase{2, 5, {{511, 627}, {408, 544}}},
        PathCase{2, 6, {{282, 638}, {382, 564}}}, PathCase{2, 7, {}}, PathCase{2, 8, {}},
        PathCase{3, 2, {{279, 786}, {364, 720}}}, PathCase{3, 3, {{494, 723}, {404, 675}}},
        PathCase{3, 4, {{293, 733}, {368, 674}}}, PathCase{3, 5, {{472, 678}, {404, 629}}},
        PathCase{3, 6, {{306, 682}, {404, 629}, {381, 635}}},
        PathCase{3, 7, {{468, 645}, {406, 594}}}, PathCase{3, 8, {{318, 645}, {360, 607}}},
        PathCase{3, 9, {{439, 594}, {400, 557}}}, PathCase{3, 10, {{344, 591}, {381, 566}}},
        PathCase{3, 11, {{393, 716}, {393, 366}}}, PathCase{3, 12, {}}));

TEST(HairMaking, StyleOneChangesItsOnePictureWithEachStage) {
  CombFixture f(1);
  f.take();
  for (int s = 2; s <= 6; ++s) {
    f.comb(99);
    EXPECT_EQ(f.m->stage, s - 1);
    f.comb(1);
    EXPECT_EQ(f.m->stage, s);
    EXPECT_EQ(f.m->styleOverlay->pictureName(), picture(1, s));
    EXPECT_EQ(f.m->styleOverlay->getOpacity(), 255);
    expectAt(f.m->styleOverlay, {375, 508}, "overlay");
  }
}

class PiecesPileUp : public ::testing::TestWithParam<int> {};

TEST_P(PiecesPileUp, EachStageShowsItsPieceAndKeepsTheEarlierOnes) {
  const int style = GetParam();
  CombFixture f(style);
  f.take();
  for (int s = 2; s <= kLast[style]; ++s) {
    f.comb(100);
    EXPECT_EQ(f.m->stage, s);
    EXPECT_EQ(f.shown(), s - 1);
    for (int p = 2; p <= kLast[style]; ++p)
      EXPECT_EQ(f.m->pieces[p - 2]->getOpacity(), p <= s ? 255 : 0) << "stage " << s;
  }
  EXPECT_EQ(f.shown(), kLast[style] - 1);
}

INSTANTIATE_TEST_SUITE_P(Styles, PiecesPileUp, ::testing::Values(2, 3));

class Completion : public ::testing::TestWithParam<int> {};

TEST_P(Completion, AtTheStatedCountTheCombLeavesAndTheLevelEnds) {
  const int style = GetParam();
  CombFixture f(style);
  f.take();
  f.comb(kMovesNeeded[style] - 1);
  EXPECT_EQ(f.m->stage, kLast[style] - 1);
  EXPECT_EQ(f.m->combHeld, 1);
  f.comb(1);
  EXPECT_EQ(f.m->stage, kLast[style]);
  EXPECT_EQ(f.m->combHeld, 0);
  const float left = f.lastFingerX - 50;  // where the last move put it

  // Further moves of the same finger neither move the comb nor count.
  f.comb(150);
  EXPECT_EQ(f.m->combMoves, kMovesNeeded[style]);
  EXPECT_EQ(f.m->stage, kLast[style]);
  f.release();
  EXPECT_FLOAT_EQ(f.m->comb->getPositionX(), left - 1000);
  EXPECT_FLOAT_EQ(f.m->comb->getPositionY(), 600);
  EXPECT_FALSE(f.m->comb->isVisible());
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);  // 2.5 s of moves have passed
}

INSTANTIATE_TEST_SUITE_P(Styles, Completion, ::testing::Values(1, 2, 3));

TEST(HairMaking, ViewCompleteComesOnePointThreeSecondsAfterTheLastStage) {
  CombFixture f(1);
  f.take();
  f.comb(500);  // the frame of this last move is the first of the timings below
  const float x = f.lastFingerX - 50;
  f.h.advance(0.22f);  // 0.24 s
  EXPECT_TRUE(f.m->comb->isVisible());
  EXPECT_LT(f.m->comb->getPositionX(), x);
  f.h.advance(0.1f);  // 0.34 s
  EXPECT_FLOAT_EQ(f.m->comb->getPositionX(), x - 1000);
  EXPECT_FALSE(f.m->comb->isVisible());
  f.h.advance(0.9f);  // 1.24 s
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 0);
  EXPECT_FLOAT_EQ(f.m->overlay->nextButton->getScaleX(), 0);
  f.h.advance(0.1f);  // 1.34 s
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
  EXPECT_GT(f.m->overlay->nextButton->getScaleX(), 0.85f);
}

TEST(HairMaking, AfterCompletionTheCombCannotBeTakenAgain) {
  // A wide window shows far past the design area's sides: the comb 1000 to the left is
  // still on it, but it can no longer be taken, and nothing counts any more.
  CombFixture f(2, {2048, 768});
  f.take();
  f.comb(700);
  f.release();
  f.h.advance(2.0f);
  const int taps = f.played("tap button.mp3");
  const Vec2 at = f.m->comb->getPosition();
  f.h.touchDown(f.m, at);
  f.comb(120);
  f.release();
  f.h.touchDown(f.m, kComb);
  f.comb(120);
  f.release();
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  EXPECT_EQ(f.m->combMoves, 700);
  EXPECT_EQ(f.m->stage, 8);
  EXPECT_EQ(f.m->combHeld, 0);
  expectAt(f.m->comb, at, "comb stays put");
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
}

TEST(HairMaking, PutDownTheCombGoesHomeAndCannotBeTakenOnTheWay) {
  CombFixture f(3);
  f.take();
  f.comb(130);
  f.release();
  EXPECT_EQ(f.m->combHeld, 0);
  EXPECT_EQ(f.m->combMoves, 130);
  EXPECT_EQ(f.m->stage, 2);
  const int taps = f.played("tap button.mp3");
  // On its way back, a touch where it is does not take it.
  f.h.advance(0.1f);
  f.h.touchDown(f.m, f.m->comb->getPosition());
  EXPECT_EQ(f.m->combHeld, 0);
  f.comb(5);
  EXPECT_EQ(f.m->combMoves, 130);
  f.release();
  f.h.advance(0.25f);
  expectAt(f.m->comb, kCombHome, "home");
  EXPECT_EQ(f.played("tap button.mp3"), taps);
  // At home it is taken again, and counting goes on from where it was.
  f.h.touchDown(f.m, kCombHome);
  EXPECT_EQ(f.m->combHeld, 1);
  EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
  f.comb(70);
  EXPECT_EQ(f.m->stage, 3);
}

TEST(HairMaking, ALostTouchPutsTheCombDownLikeARelease) {
  CombFixture f(1);
  f.take();
  f.comb(10);
  f.h.touchCancel(f.m, {500, 600});
  EXPECT_EQ(f.m->combHeld, 0);
  f.h.advance(0.35f);
  expectAt(f.m->comb, kCombHome, "home");
}

TEST(HairMaking, APopupStopsTakingAndCombing) {
  CombFixture f(1);
  RefPtr<Node> popup = Node::create();
  f.m->addChild(popup, 2000, 1010);
  f.take();
  EXPECT_EQ(f.m->combHeld, 0);
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  f.m->removeChild(popup);
  f.take();
  f.comb(5);
  f.m->addChild(popup, 2000, 1010);
  const Vec2 at = f.m->comb->getPosition();
  f.comb(20);
  EXPECT_EQ(f.m->combMoves, 5);
  expectAt(f.m->comb, at, "held still");
}

TEST(HairMaking, ASecondFingerNeitherTakesNorMovesTheComb) {
  CombFixture f(1);
  f.take(0);
  f.comb(3, 0);
  const Vec2 at = f.m->comb->getPosition();
  f.h.touchDown(f.m, at, 1);
  f.comb(10, 1);
  f.h.touchUp(f.m, {600, 500}, 1);
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  EXPECT_EQ(f.m->combMoves, 3);
  EXPECT_EQ(f.m->combHeld, 1);
  expectAt(f.m->comb, at, "still in the first finger");
  f.comb(2, 0);
  EXPECT_EQ(f.m->combMoves, 5);
}

}  // namespace
