// The back spa played from start to end: the ten steps in their fixed order with one tool
// unlocked at a time, the panel's three group changes, and the level's end.
#include "level3_fixture.h"

using namespace engine;
using namespace level3;

namespace {

// The tool unlocked after each step, in order (0: none until the next step's own wait).
const int kNextTool[11] = {1, 2, 3, 4, 5, 6, 7, 8, 6, 9, 0};

TEST(BackSpaOrder, TenStepsOneToolAtATime) {
  BackSpaFixture f(Size{540, 960});
  BackSpa* s = f.s;
  ASSERT_EQ(f.availableTools(), 1);
  ASSERT_EQ(f.onlyAvailableTool(), kNextTool[0]);
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    f.playStep(step);
    EXPECT_EQ(s->stepCount, step);
    EXPECT_LE(f.availableTools(), 1);
    f.settleAfter(step);
    if (step < 10) {
      ASSERT_EQ(f.availableTools(), 1);
      ASSERT_EQ(f.onlyAvailableTool(), kNextTool[step]);
    }
  }
  EXPECT_EQ(f.availableTools(), 0);
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);
  EXPECT_FLOAT_EQ(s->overlay->levelButton->getScaleX(), 0);
  EXPECT_GT(s->overlay->nextButton->getNumberOfRunningActions(), 0);  // it pulses
  EXPECT_TRUE(s->touchListener->isEnabled());
}

// Where the panel tools and the two companions rest after each step, before the panel
// offset (y -800 is out of sight and takes no offset); x never changes. The groups change
// after the three towel passes and the stones, and only then.
constexpr float kOut = -800;
struct Rest {
  float tool[10];
  float companion[3];
};
const Rest kStart{{0, 50, 30, 20, -750, -770, -780, -780, -750, -770}, {0, 30, -770}};
const Rest kAfterFirstTowel{{0, kOut, kOut, kOut, 50, 30, 20, -780, -750, -770}, {0, -770, 30}};
const Rest kAfterSecondTowel{{0, kOut, kOut, kOut, kOut, kOut, 20, 20, 50, -770}, {0, -770, -770}};
const Rest kAfterThirdTowel{{0, kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut, 30},
                            {0, -770, -770}};
const Rest kAfterStones{{0, kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut}, {0, -770, -770}};
const Rest* const kRestAfter[11] = {&kStart,
                                    &kStart,
                                    &kStart,
                                    &kAfterFirstTowel,
                                    &kAfterFirstTowel,
                                    &kAfterFirstTowel,
                                    &kAfterSecondTowel,
                                    &kAfterSecondTowel,
                                    &kAfterSecondTowel,
                                    &kAfterThirdTowel,
                                    &kAfterStones};

void expectRest(BackSpaFixture& f, const Rest& r) {
  for (int i = 1; i <= 9; ++i) {
    float y = r.tool[i] == kOut ? kOut : r.tool[i] + BackSpaFixture::P();
    EXPECT_FLOAT_EQ(f.s->panelTools[i]->getPositionY(), y) << "tool " << i;
    EXPECT_FLOAT_EQ(f.s->panelTools[i]->getPositionX(), kPanelHome[i].x) << "tool " << i;
  }
  for (int k = 1; k <= 2; ++k)
    EXPECT_FLOAT_EQ(f.s->companions[k]->getPositionY(), r.companion[k] + BackSpaFixture::P())
        << "companion " << k;
}

TEST(BackSpaOrder, ThePanelChangesGroupsAfterTheTowelPassesAndTheStones) {
  BackSpaFixture f;
  expectRest(f, kStart);
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE("after step " + std::to_string(step));
    const bool change = step == 3 || step == 6 || step == 9 || step == 10;
    const int entries = f.plays("entry.mp3");
    f.playStep(step);
    f.h.advance(1.9f);  // nothing leaves for two seconds
    expectRest(f, *kRestAfter[step - 1]);
    if (step == 10) {
      EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);  // one second after the stones
      EXPECT_TRUE(f.s->touchListener->isEnabled());
    }
    f.h.advance(1.0f);
    EXPECT_EQ(f.plays("entry.mp3"), entries);  // the new group is greeted at 3 s
    f.h.advance(0.2f);
    EXPECT_EQ(f.plays("entry.mp3"), entries + (change && step != 10 ? 1 : 0));
    f.h.advance(step == 7 ? 1.0f : 0.5f);
    expectRest(f, *kRestAfter[step]);
    if (step == 9) {
      EXPECT_EQ(f.s->panelTools[9]->getOpacity(), 255);
    }
  }
}

// Each tool follows the finger at its own offsets: the picture in the hand, and the probe
// or effect that does the work.
struct Follow {
  int tool;
  Vec2 hand;
  Vec2 worker;  // the eraser, the shower's probe or the general probe
  Vec2 effect;  // the shower's or the drier's, when the tool has one
};
const Follow kFollow[] = {
    {BackSpa::kBrush1, {-20, 40}, {-40, 100}, {}},
    {BackSpa::kShower1, {-15, 70}, {-80, 70}, {-45, 145}},
    {BackSpa::kTowel1, {0, 80}, {0, 80}, {}},
    {BackSpa::kBrush2, {-20, 40}, {-40, 100}, {}},
    {BackSpa::kShower2, {-15, 70}, {-80, 70}, {-45, 145}},
    {BackSpa::kTowel2, {0, 80}, {0, 80}, {}},
    {BackSpa::kCream, {-40, 0}, {-120, 0}, {}},
    {BackSpa::kDrier, {0, 70}, {0, 120}, {0, 100}},
    {BackSpa::kTowel2, {0, 80}, {0, 80}, {}},
    {BackSpa::kStones, {0, 50}, {0, 50}, {}},
};

TEST(BackSpaOrder, EachToolFollowsTheFingerAtItsOwnOffsets) {
  BackSpaFixture f;
  BackSpa* s = f.s;
  for (int step = 1; step <= 10; ++step) {
    const Follow& w = kFollow[step - 1];
    SCOPED_TRACE("step " + std::to_string(step));
    f.pick(w.tool);
    ASSERT_EQ(s->selectedTool, w.tool);
    const Vec2 finger{700, 950};  // off her back: nothing is done there
    f.h.touchMove(s, finger);
    Node* hand = s->handTools[w.tool];
    EXPECT_FLOAT_EQ(hand->getPositionX(), finger.x + w.hand.x);
    EXPECT_FLOAT_EQ(hand->getPositionY(), finger.y + w.hand.y);
    Node* worker = w.tool == BackSpa::kBrush1 || w.tool == BackSpa::kBrush2 ? s->eraser
                   : w.tool == BackSpa::kShower1 || w.tool == BackSpa::kShower2
                       ? static_cast<Node*>(s->showerProbe)
                       : s->probe;
    EXPECT_FLOAT_EQ(worker->getPositionX(), finger.x + w.worker.x);
    EXPECT_FLOAT_EQ(worker->getPositionY(), finger.y + w.worker.y);
    if (w.tool == BackSpa::kShower1 || w.tool == BackSpa::kShower2 || w.tool == BackSpa::kDrier) {
      Node* effect =
          w.tool == BackSpa::kDrier ? static_cast<Node*>(s->drierEffect) : s->showerEffect;
      EXPECT_FLOAT_EQ(effect->getPositionX(), finger.x + w.effect.x);
      EXPECT_FLOAT_EQ(effect->getPositionY(), finger.y + w.effect.y);
    }
    f.release();
    f.playStep(step);
    f.settleAfter(step);
  }
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);
}

}  // namespace
