// Contract tests of the timed actions: values over time, the running-action count, easing,
// composite timing with carried-over time, pausing, and actions that tear down their own
// node or sequence (run under AddressSanitizer).
#include "engine/actions/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"

namespace {

using namespace engine;

// Drives actions by stepping the global game loop and reads the results off the nodes they run on.
// The fixture resets the loop, starts a scene and hands out nodes owned by that scene. Tests then
// run actions and advance either by whole frames of 1/60 s or by an explicit step, where time left
// over by one action must reach the next. Parameterized tables cover values, curves and call
// counts, while single tests cover restarts, pausing and teardown. Node pointers are mostly raw,
// so a test that removes a node must not touch it afterwards.
constexpr float kFrame = 1.0f / 60.0f;

// The loop and the random generator are global, so each test starts from a reset loop and a fixed
// seed, and does not depend on which tests ran before it.
class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop& loop = GameLoop::get();
    loop.reset();
    engine::random().seed(1);
    scene_ = Scene::create();
    loop.runWithScene(scene_);
    // One step runs up front, so that a test body starts with its scene already set going and
    // counts its own frames from there.
    loop.step();
  }
  void TearDown() override {
    // The fixture's reference goes first, so it does not keep the scene alive across the reset.
    scene_ = nullptr;
    GameLoop::get().reset();
  }
  // The local reference ends on return, leaving the parent as owner. The raw pointer holds only
  // while the node stays in the tree or something else keeps a reference. Without a parent the
  // node goes straight under the scene.
  Node* addNode(Node* parent = nullptr) {
    RefPtr<Node> n = Node::create();
    (parent ? parent : scene_.get())->addChild(n);
    return n.get();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) GameLoop::get().step();
  }
  // Tests subtract two readings of this counter, so its absolute value does not matter.
  static unsigned long frameNo() { return GameLoop::get().getFrameCount(); }

  RefPtr<Scene> scene_;
};

// A node that reports its destruction, to see when a removed node is really freed.
class Probe : public Node {
 public:
  // The flag is written from the destructor, so it must outlive the node.
  explicit Probe(bool* freed) : freed_(freed) {}
  ~Probe() override { *freed_ = true; }

 private:
  bool* freed_;
};

// --- interval actions: values at start, quarter, half and end; count over the run -------

struct Values {
  // Readers of a single number put 0 in b, so one comparison serves positions, scales, angles and
  // opacities alike.
  float a, b;
};

struct IntervalCase {
  const char* name;
  // May be null when the default node is already the right start; the test checks before calling
  // it.
  std::function<void(Node*)> setup;
  // A factory rather than a finished action, so that the action is built inside the test, after
  // the fixture has reset the loop.
  std::function<RefPtr<Action>()> make;  // every case lasts 1 s = 60 frames
  std::function<Values(Node*)> read;
  Values start, quarter, half, end;
  // Applied to both values at the four sample points. Opacity cases allow 1, since halfway values
  // such as 127.5 may land on either neighbour.
  float tol;
};

Values pos(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
Values scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
Values rot(Node* n) { return {n->getRotation(), 0}; }
Values opacity(Node* n) { return {static_cast<float>(n->getOpacity()), 0}; }

void at10x20(Node* n) { n->setPosition(10, 20); }

// Samples follow from start + change * t. MoveTo goes from 10 to 110, so a quarter gives 10 + 100
// * 0.25 = 35. A rotation may pass through angles that differ by whole turns from the target:
// going from 0 to 270 it reads -45 at half time, yet it must end on 270 and not on -90.
std::vector<IntervalCase> intervalCases() {
  return {
      {"MoveTo",
       at10x20,
       [] {
         return MoveTo::create(1, {110, 220});
       },
       pos,
       {10, 20},
       {35, 70},
       {60, 120},
       {110, 220},
       0.02f},
      {"MoveBy",
       at10x20,
       [] {
         // The offset is relative to the start, so the end is (10 + 100, 20 - 20) = (110, 0).
         return MoveBy::create(1, {100, -20});
       },
       pos,
       {10, 20},
       {35, 15},
       {60, 10},
       {110, 0},
       0.02f},
      // Two hops of height 50: peaks at t = 1/4 and 3/4, on the line at t = 1/2.
      {"JumpBy",
       at10x20,
       [] {
         return JumpBy::create(1, {100, 0}, 50, 2);
       },
       pos,
       {10, 20},
       {35, 70},
       {60, 20},
       {110, 20},
       0.05f},
      {"JumpTo",
       at10x20,
       [] {
         // The hop is a parabola added to the straight line. At a quarter the line is at 20 + 40 *
         // 0.25 = 30 and the hop at 4 * 50 * 0.25 * 0.75 = 37.5, together 67.5. At half time it is
         // 40 + 50 = 90, above the end height of 60.
         return JumpTo::create(1, {110, 60}, 50, 1);
       },
       pos,
       {10, 20},
       {35, 67.5f},
       {60, 90},
       {110, 60},
       0.05f},
      {"ScaleToUniform",
       nullptr,
       [] { return ScaleTo::create(1, 3); },
       scale,
       {1, 1},
       {1.5f, 1.5f},
       {2, 2},
       {3, 3},
       1e-3f},
      {"ScaleToXY",
       nullptr,
       [] { return ScaleTo::create(1, 2, 0.5f); },
       scale,
       {1, 1},
       {1.25f, 0.875f},
       {1.5f, 0.75f},
       {2, 0.5f},
       1e-3f},
      {"ScaleByUniform",
       [](Node* n) { n->setScale(2); },
       [] { return ScaleBy::create(1, 3); },
       scale,
       {2, 2},
       {3, 3},
       {4, 4},
       {6, 6},
       1e-3f},
      {"ScaleByXY",
       [](Node* n) { n->setScale(2, 1); },
       [] { return ScaleBy::create(1, 2, 0); },
       scale,
       {2, 1},
       {2.5f, 0.75f},
       {3, 0.5f},
       {4, 0},
       1e-3f},
      {"RotateByMoreThanATurn",
       [](Node* n) { n->setRotation(10); },
       [] { return RotateBy::create(1, 400); },
       rot,
       {10, 0},
       {110, 0},
       {210, 0},
       {410, 0},
       0.05f},
      {"RotateByAnticlockwise",
       nullptr,
       [] { return RotateBy::create(1, -90); },
       rot,
       {0, 0},
       {-22.5f, 0},
       {-45, 0},
       {-90, 0},
       0.05f},
      // RotateTo takes the shorter way and ends exactly on the angle asked for.
      {"RotateToShortWayBack",
       nullptr,
       [] { return RotateTo::create(1, 270); },
       rot,
       {0, 0},
       {-22.5f, 0},
       {-45, 0},
       {270, 0},
       0.05f},
      {"RotateToAcrossZero",
       [](Node* n) { n->setRotation(350); },
       [] { return RotateTo::create(1, 10); },
       rot,
       {350, 0},
       {355, 0},
       {360, 0},
       {10, 0},
       0.05f},
      {"RotateToAcrossHalfTurn",
       [](Node* n) { n->setRotation(170); },
       [] { return RotateTo::create(1, -170); },
       rot,
       {170, 0},
       {175, 0},
       {180, 0},
       {-170, 0},
       0.05f},
      {"RotateToFromWoundUpStart",
       [](Node* n) { n->setRotation(720); },
       [] { return RotateTo::create(1, 30); },
       rot,
       {720, 0},
       {727.5f, 0},
       {735, 0},
       {30, 0},
       0.05f},
      {"RotateToExactHalfTurnGoesAnticlockwise",
       nullptr,
       [] { return RotateTo::create(1, 180); },
       rot,
       {0, 0},
       {-45, 0},
       {-90, 0},
       {180, 0},
       0.05f},
      {"FadeTo",
       nullptr,
       [] { return FadeTo::create(1, 55); },
       opacity,
       {255, 0},
       {205, 0},
       {155, 0},
       {55, 0},
       1.0f},
      {"FadeToMarkerValue",
       [](Node* n) { n->setOpacity(0); },
       [] { return FadeTo::create(1, 254); },
       opacity,
       {0, 0},
       {63.5f, 0},
       {127, 0},
       {254, 0},
       1.0f},
      {"FadeIn",
       [](Node* n) { n->setOpacity(0); },
       [] { return FadeIn::create(1); },
       opacity,
       {0, 0},
       {64, 0},
       {127.5f, 0},
       {255, 0},
       1.0f},
      {"FadeOut",
       nullptr,
       [] { return FadeOut::create(1); },
       opacity,
       {255, 0},
       {191, 0},
       {127.5f, 0},
       {0, 0},
       1.0f},
      {"DelayTimeChangesNothing",
       at10x20,
       [] { return DelayTime::create(1); },
       pos,
       {10, 20},
       {10, 20},
       {10, 20},
       {10, 20},
       0},
      {"ExponentialOutMove",
       nullptr,
       [] {
         // At a quarter the curve gives 1 - 2^-2.5, about 0.823, and at half time 1 - 2^-5 =
         // 0.96875, so most of the way is covered early.
         return EaseExponentialOut::create(MoveTo::create(1, {100, 0}));
       },
       pos,
       {0, 0},
       {100 * (1 - 0.1767767f), 0},
       {96.875f, 0},
       {100, 0},
       0.1f},
      // The elastic curve overshoots; the move follows it past the end and back.
      {"ElasticOutMovePeriod1",
       nullptr,
       [] {
         // With period 1 the sine is 0 at t = 0.25, which puts the move on 100 already. At t = 0.5
         // the sine is 1 and adds 2^-5, giving 103.125.
         return EaseElasticOut::create(MoveTo::create(1, {100, 0}), 1.0f);
       },
       pos,
       {0, 0},
       {100, 0},
       {103.125f, 0},
       {100, 0},
       0.1f},
  };
}

// GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure output; without it
// the case would be printed as raw bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is mixed in because ActionsTest already derives from testing::Test;
// TestWithParam would bring in a second copy of that base.
class IntervalActionTest : public ActionsTest,
                           public ::testing::WithParamInterface<IntervalCase> {};

// Samples one action at frames 0, 15, 30 and 60, with an extra look at frame 59 to pin the frame
// in which it leaves the running count.
TEST_P(IntervalActionTest, ValuesOverTimeAndRunningCount) {
  const IntervalCase& c = GetParam();
  Node* n = addNode();
  // Setup comes before runAction, so the action finds the start values in place whenever it reads
  // them.
  if (c.setup) c.setup(n);
  n->runAction(c.make());
  auto expectAt = [&](const Values& want, const char* when) {
    Values got = c.read(n);
    EXPECT_NEAR(got.a, want.a, c.tol) << when;
    EXPECT_NEAR(got.b, want.b, c.tol) << when;
  };
  // Nothing happens until the loop updates.
  expectAt(c.start, "before the first frame");
  // An action counts as running from the moment it is added, before it has had a frame.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  frames(15);
  expectAt(c.quarter, "after 1/4 s");
  frames(15);
  expectAt(c.half, "after 1/2 s");
  // 15 + 15 + 29 = 59 frames: the action must still be counted here and be gone one frame later.
  frames(29);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "one frame before the end";
  frames(1);
  expectAt(c.end, "after 1 s");
  EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "dropped in the frame that ends it";
  Values end = c.read(n);
  frames(10);
  Values later = c.read(n);
  // Compared exactly, without the tolerance, because even a tiny change would mean something still
  // writes to the node.
  EXPECT_EQ(later.a, end.a) << "a finished action changes nothing more";
  EXPECT_EQ(later.b, end.b);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, IntervalActionTest, ::testing::ValuesIn(intervalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Both actions are queued at once, but each takes its start value only when its own turn comes.
// The move ends at 50 + 100 = 150 and the scale at 3 * 2 = 6. Reading either start in runAction
// would give 100 and 2.
TEST_F(ActionsTest, StartValuesAreReadInTheFirstFrameTheActionRuns) {
  Node* n = addNode();
  n->runAction(MoveBy::create(0.5f, {100, 0}));
  n->runAction(Sequence::create({DelayTime::create(0.5f), ScaleBy::create(0.5f, 2)}));
  // Changed after runAction but before the first frame: the move starts from here.
  n->setPosition(50, 10);
  frames(15);
  n->setScale(3);  // the ScaleBy is reached only at 0.5 s
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 150, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 10, 1e-3);
  frames(30);
  EXPECT_NEAR(n->getScale(), 6, 1e-3);
}

// --- easing curves -------------------------------------------------------------------------

struct EaseCase {
  // The text "exp" selects the exponential curve; any other text selects the elastic one.
  const char* curve;
  // Used by the elastic curve only; the exponential cases pass 0.
  float period;
  float t;
  double want;  // worked out by hand from the closed forms
};

void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.curve << " p=" << c.period << " t=" << c.t;
}

class EaseCurveTest : public ::testing::TestWithParam<EaseCase> {};

// Compares the curve first with the tabulated value and then, between the ends, with the formula,
// so a slip in the table shows up as well as one in the curve.
TEST_P(EaseCurveTest, MatchesClosedForm) {
  const EaseCase& c = GetParam();
  float got =
      std::string(c.curve) == "exp" ? easeExponentialOut(c.t) : easeElasticOut(c.t, c.period);
  EXPECT_NEAR(got, c.want, 1e-5) << c.curve << " p=" << c.period << " t=" << c.t;
  // The closed forms themselves, 2^(-10t) sin((t - p/4) 2 pi / p) + 1 and 1 - 2^(-10t).
  if (c.t > 0 && c.t < 1) {
    double t = c.t, p = c.period;
    // Only the chosen branch is evaluated, so the period of 0 in the exponential cases is never
    // divided by.
    double form = std::string(c.curve) == "exp"
                      ? 1 - std::pow(2.0, -10 * t)
                      : std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * M_PI / p) + 1;
    EXPECT_NEAR(got, form, 1e-5);
  }
}

// Elastic example for period 0.3 at t = 0.15: (0.15 - 0.075) * 2 pi / 0.3 is pi / 2, the sine is
// 1, and the result is 1 + 2^-1.5, about 1.354. For period 1 at t = 0.1 the angle is -0.3 pi and
// the decay 2^-1, hence 1 - 0.5 * sin(0.3 pi).
INSTANTIATE_TEST_SUITE_P(
    Samples, EaseCurveTest,
    ::testing::Values(EaseCase{"exp", 0, 0, 0}, EaseCase{"exp", 0, 0.1f, 0.5},
                      EaseCase{"exp", 0, 0.2f, 0.75}, EaseCase{"exp", 0, 0.5f, 0.96875},
                      EaseCase{"exp", 0, 1, 1},
                      // period 0.3: a quarter period in, the wave starts on 1
                      EaseCase{"elastic", 0.3f, 0, 0}, EaseCase{"elastic", 0.3f, 0.075f, 1},
                      EaseCase{"elastic", 0.3f, 0.15f, 1 + std::pow(2.0, -1.5)},
                      EaseCase{"elastic", 0.3f, 0.5f, 1.015625}, EaseCase{"elastic", 0.3f, 1, 1},
                      // period 1 (the title buttons)
                      EaseCase{"elastic", 1, 0.1f, 1 - 0.5 * std::sin(0.3 * M_PI)},
                      EaseCase{"elastic", 1, 0.25f, 1}, EaseCase{"elastic", 1, 0.5f, 1.03125},
                      EaseCase{"elastic", 1, 0.75f, 1}, EaseCase{"elastic", 1, 1, 1}));

// The two nodes share one curve: a position may follow it past the target, while an opacity has to
// stop at its limit and still settle on 250.
TEST_F(ActionsTest, ElasticOutDefaultPeriodAndEasedFadeStaysInRange) {
  Node* n = addNode();
  n->runAction(EaseElasticOut::create(MoveTo::create(1, {100, 0})));
  Node* f = addNode();
  f->setOpacity(0);
  f->runAction(EaseElasticOut::create(FadeTo::create(1, 250)));
  frames(9);  // t = 0.15, the first crest of the default period 0.3
  EXPECT_NEAR(n->getPositionX(), 100 * (1 + std::pow(2.0, -1.5)), 0.05);
  EXPECT_EQ(f->getOpacity(), 255);  // 338 on the curve, held at 255
  frames(51);
  // After 9 + 51 = 60 frames the values are compared exactly: the end must be the target itself,
  // not the last point of a decaying wave.
  EXPECT_EQ(n->getPositionX(), 100);
  EXPECT_EQ(f->getOpacity(), 250);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// --- instant actions -------------------------------------------------------------------------

struct InstantCase {
  const char* name;
  // Gets the node and the call counter, though only the CallFunc case makes use of the counter.
  std::function<RefPtr<Action>(Node*, int*)> make;
  std::function<void(Node*)> setup;
  // Must be false after setup and before the first frame, or the test could not tell that the
  // action did anything. That is why the Show case hides its node first.
  std::function<bool(Node*, int)> done;  // the effect happened
};

void PrintTo(const InstantCase& c, std::ostream* os) { *os << c.name; }

class InstantActionTest : public ActionsTest, public ::testing::WithParamInterface<InstantCase> {};

// An instant action still waits for the loop: it is counted after runAction, takes effect in the
// next frame and leaves the count in that same frame.
TEST_P(InstantActionTest, RunsInTheFirstFrameAndIsDroppedThere) {
  const InstantCase& c = GetParam();
  Node* n = addNode();
  if (c.setup) c.setup(n);
  int calls = 0;
  n->runAction(c.make(n, &calls));
  EXPECT_FALSE(c.done(n, calls)) << "not before the loop updates";
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  frames(1);
  EXPECT_TRUE(c.done(n, calls));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  // For CallFunc, done asks for exactly one call, so a repeat in these frames would turn it false.
  frames(3);
  EXPECT_TRUE(c.done(n, calls)) << "and only once";
}

INSTANTIATE_TEST_SUITE_P(
    All, InstantActionTest,
    ::testing::Values(
        InstantCase{"CallFunc",
                    [](Node*, int* calls) { return CallFunc::create([calls] { ++*calls; }); },
                    nullptr, [](Node*, int calls) { return calls == 1; }},
        InstantCase{"Place",
                    [](Node*, int*) {
                      return Place::create({300, 400});
                    },
                    nullptr, [](Node* n, int) { return n->getPosition() == Vec2(300, 400); }},
        InstantCase{"Show", [](Node*, int*) { return Show::create(); },
                    [](Node* n) { n->setVisible(false); },
                    [](Node* n, int) { return n->isVisible(); }},
        InstantCase{"Hide", [](Node*, int*) { return Hide::create(); }, nullptr,
                    [](Node* n, int) { return !n->isVisible(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Once p is cleared the test holds no reference, so the flag shows when the loop lets the node go.
// n must not be used after the sixth frame.
TEST_F(ActionsTest, RemoveSelfDetachesTheNodeAndFreesItAtTheEndOfTheFrame) {
  bool freed = false;
  RefPtr<Probe> p(new Probe(&freed));
  scene_->addChild(p);
  Node* n = p.get();
  p = nullptr;  // the scene owns it now
  bool ranAfter = false;
  n->runAction(Sequence::create(
      {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ranAfter = true; })}));
  // Five frames are about 0.083 s, still inside the delay of 0.1 s, so the node must be alive and
  // attached.
  frames(5);
  EXPECT_FALSE(freed);
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  frames(1);  // 6 frames = 0.1 s
  EXPECT_TRUE(freed);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  EXPECT_FALSE(ranAfter) << "removal with cleanup stops the rest of the sequence";
}

// --- blink -----------------------------------------------------------------------------------

struct BlinkCase {
  bool startVisible;
  int times;
  // Frames must be in rising order, since the test runs only the difference to the previous one.
  // The last must be frame 60, when the blink is over, because the test then expects no running
  // action.
  std::vector<std::pair<int, bool>> seen;  // (frame after start, visible)
};

void PrintTo(const BlinkCase& c, std::ostream* os) {
  *os << (c.startVisible ? "visible" : "hidden") << ", " << c.times << " times";
}

class BlinkTest : public ActionsTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, HiddenThenShownEachBlinkAndRestoredAfter) {
  const BlinkCase& c = GetParam();
  Node* n = addNode();
  n->setVisible(c.startVisible);
  n->runAction(Blink::create(1, c.times));
  int at = 0;
  for (auto [frame, visible] : c.seen) {
    // Moves on from the last sample: after frame 14, an entry for 16 runs two more frames.
    frames(frame - at);
    at = frame;
    EXPECT_EQ(n->isVisible(), visible) << "frame " << frame;
  }
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// Samples avoid frames 15, 30 and 45, where the state switches and rounding could decide the
// result. Frame 60 shows the restored state, which for the hidden node differs from frame 59.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlinkTest,
    ::testing::Values(
        // two blinks over 1 s: hidden 0-0.25, shown 0.25-0.5, hidden 0.5-0.75, shown 0.75-1
        BlinkCase{true,
                  2,
                  {{1, false},
                   {14, false},
                   {16, true},
                   {29, true},
                   {31, false},
                   {46, true},
                   {59, true},
                   {60, true}}},
        // a hidden picture (closed eyes) shows in the second half of its blink, then hides
        BlinkCase{false, 1, {{1, false}, {29, false}, {31, true}, {59, true}, {60, false}}}));

// With one blink per second the hidden half lasts 30 frames, so at frame 10 the node is hidden,
// and only the stop itself can bring it back.
TEST_F(ActionsTest, BlinkStoppedHalfWayRestoresVisibility) {
  Node* n = addNode();
  Action* b = n->runAction(Blink::create(1, 1));
  frames(10);
  EXPECT_FALSE(n->isVisible());
  n->stopAction(b);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// --- composite timing --------------------------------------------------------------------------

struct DelayCallCase {
  float delay;
  // The delay times 60, but at least 1, since even a delay of 0 waits for the loop's next frame.
  unsigned long frame;  // frame after adding in which the call runs
};

void PrintTo(const DelayCallCase& c, std::ostream* os) { *os << c.delay << " s"; }

class DelayCallTest : public ActionsTest, public ::testing::WithParamInterface<DelayCallCase> {};

// Steps one frame at a time and checks after each, so a call that comes a frame early is caught as
// well as one that comes late.
TEST_P(DelayCallTest, CallRunsInTheFirstFrameThatReachesTheDelay) {
  const DelayCallCase& c = GetParam();
  Node* n = addNode();
  const unsigned long added = frameNo();
  // Zero stands for not called yet; the callback overwrites it with the frame number.
  unsigned long ranAt = 0;
  n->runAction(
      Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] { ranAt = frameNo(); })}));
  // Runs c.frame - 1 frames; when the call is due in frame 1 the loop body is skipped.
  for (unsigned long i = 1; i < c.frame; ++i) {
    frames(1);
    // ASSERT leaves the test at the first early call instead of reporting the same fault for each
    // remaining frame.
    ASSERT_EQ(ranAt, 0u) << "too early, frame " << i;
    ASSERT_EQ(n->getNumberOfRunningActions(), 1);
  }
  frames(1);
  EXPECT_EQ(ranAt - added, c.frame);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The longest case adds up 330 float steps of 1/60 s to reach 5.5 s, so accumulated rounding must
// not shift the call by a frame.
INSTANTIATE_TEST_SUITE_P(Delays, DelayCallTest,
                         ::testing::Values(DelayCallCase{2.0f, 120}, DelayCallCase{0.5f, 30},
                                           DelayCallCase{1.0f / 60, 1}, DelayCallCase{0, 1},
                                           DelayCallCase{5.5f, 330}));

// Uses steps of 0.2 s against moves of 0.25 s, so that one step straddles a boundary and the split
// of its time becomes visible.
TEST_F(ActionsTest, SequenceHandsLeftOverTimeToTheNextStep) {
  Node* n = addNode();
  std::vector<float> callsAtX;
  n->runAction(Sequence::create({MoveBy::create(0.25f, {100, 0}),
                                 CallFunc::create([&] { callsAtX.push_back(n->getPositionX()); }),
                                 CallFunc::create([&] { callsAtX.push_back(n->getPositionX()); }),
                                 MoveBy::create(0.25f, {0, 100})}));
  GameLoop::get().step(0.2f);
  // 0.2 of 0.25 s is 80 percent of the way: 100 * 0.8 = 80.
  EXPECT_NEAR(n->getPositionX(), 80, 1e-3);
  GameLoop::get().step(0.2f);  // 0.05 s ends the first move, 0.15 s goes to the second
  ASSERT_EQ(callsAtX.size(), 2u) << "instant steps take no time";
  // The call sees the finished position, not 80 and nothing beyond 100: the first move is
  // completed before the next step starts.
  EXPECT_NEAR(callsAtX[0], 100, 1e-3);
  // 0.15 of 0.25 s gives 60. If the left-over time were dropped, y would still be 0 here.
  EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  GameLoop::get().step(0.2f);
  EXPECT_NEAR(n->getPositionY(), 100, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// The time passed on is measured from the longest member. The rotation ends at 0.25 s, but the
// next move may start only at 0.3 s, when the other member is done.
TEST_F(ActionsTest, SpawnRunsSideBySideAndEndsWithTheLongest) {
  Node* n = addNode();
  n->runAction(
      Sequence::create({Spawn::create({MoveBy::create(0.3f, {90, 0}), RotateBy::create(0.25f, 50)}),
                        MoveBy::create(0.25f, {0, 100})}));
  GameLoop::get().step(0.2f);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_NEAR(n->getRotation(), 40, 1e-3);
  GameLoop::get().step(0.2f);  // spawn ends at 0.3 s: 0.1 s left for the next step
  EXPECT_NEAR(n->getPositionX(), 90, 1e-3);
  EXPECT_NEAR(n->getRotation(), 50, 1e-3);
  // 0.1 of 0.25 s gives 40. Counting from the end of the shorter rotation would give 60.
  EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "a spawn inside a sequence counts once";
}

// The same action object is run three times, so each pass must read its start anew. The scale goes
// 1, 2, 4, 8; reusing the first start would leave it at 2.
TEST_F(ActionsTest, RepeatCarriesTimeAndRelativeStepsStartFromTheLastPass) {
  Node* n = addNode();
  n->runAction(Repeat::create(MoveBy::create(0.25f, {100, 0}), 3));
  Node* s = addNode();
  s->runAction(Repeat::create(ScaleBy::create(0.25f, 2), 3));
  // Position after this step: 100 from the full pass plus 100 * 0.15 / 0.25 = 60, so 160.
  GameLoop::get().step(0.4f);  // pass 1 ends at 0.25; pass 2 gets 0.15
  EXPECT_NEAR(n->getPositionX(), 160, 1e-3);
  // The total is 0.8 s, while three passes need only 0.75 s; the last 0.05 s must not start a
  // fourth.
  GameLoop::get().step(0.4f);  // pass 2 ends at 0.5, pass 3 ends at 0.75
  EXPECT_NEAR(n->getPositionX(), 300, 1e-3);
  EXPECT_NEAR(s->getScale(), 8, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

// Looks for drift: if each pass lost even one frame at its end, the later calls would slip further
// and further.
TEST_F(ActionsTest, RepeatedCallsKeepTheirBeat) {
  Node* n = addNode();
  std::vector<unsigned long> at;
  const unsigned long added = frameNo();
  n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                                  at.push_back(frameNo() - added);
                                                })}),
                              3));
  Node* m = addNode();
  std::vector<unsigned long> foreverAt;
  m->runAction(RepeatForever::create(Sequence::create(
      {CallFunc::create([&] { foreverAt.push_back(frameNo() - added); }), DelayTime::create(1)})));
  frames(200);
  EXPECT_EQ(at, (std::vector<unsigned long>{30, 60, 90}));
  // The first call comes in frame 1, since nothing precedes it, but the delay counts from time 0
  // and ends in frame 60. The next call falls in that same frame, so the gap is 59 frames once and
  // 60 from then on.
  EXPECT_EQ(foreverAt, (std::vector<unsigned long>{1, 60, 120, 180}));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  EXPECT_EQ(m->getNumberOfRunningActions(), 1);
}

// ScaleTo aims at absolute values, so errors must not build up over the passes; the same tolerance
// holds in the fifth as in the first.
TEST_F(ActionsTest, PulseRepeatsForever) {
  Node* n = addNode();
  n->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f)})));
  for (int pass = 0; pass < 5; ++pass) {
    frames(30);
    EXPECT_NEAR(n->getScale(), 0.9f, 1e-4) << pass;
    frames(30);
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-4) << pass;
  }
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

// Covers repeats whose pass uses up no time, and empty sequences. wantCalls and wantRunning are
// read after framesRun frames.
struct ZeroTimeCase {
  const char* name;
  std::function<RefPtr<Action>(int*)> make;
  int framesRun;
  int wantCalls;
  int wantRunning;
};

void PrintTo(const ZeroTimeCase& c, std::ostream* os) { *os << c.name; }

class ZeroTimeRepeatTest : public ActionsTest,
                           public ::testing::WithParamInterface<ZeroTimeCase> {};

// A pass of zero length leaves the frame's time unspent, so an endless repeat that went on while
// time remained would never return. One pass per frame bounds the work: ten frames make ten calls.
TEST_P(ZeroTimeRepeatTest, OnePassPerFrame) {
  const ZeroTimeCase& c = GetParam();
  Node* n = addNode();
  int calls = 0;
  n->runAction(c.make(&calls));
  frames(c.framesRun);
  EXPECT_EQ(calls, c.wantCalls);
  EXPECT_EQ(n->getNumberOfRunningActions(), c.wantRunning);
}

// The callback keeps the raw pointer, so the counter must outlive the last frame in which the
// action can run.
RefPtr<Action> counter(int* calls) {
  return CallFunc::create([calls] { ++*calls; });
}

// RepeatFiveCalls runs eight frames to show that it stops at five calls. An empty sequence ends in
// its first frame, while an endless repeat of one stays counted without doing anything. 4294967295
// is the largest 32-bit unsigned value, where adding one wraps to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroTimeRepeatTest,
    ::testing::Values(
        ZeroTimeCase{"ForeverCall", [](int* c) { return RepeatForever::create(counter(c)); }, 10,
                     10, 1},
        ZeroTimeCase{"ForeverInstantSequence",
                     [](int* c) {
                       return RepeatForever::create(Sequence::create({counter(c), Show::create()}));
                     },
                     7, 7, 1},
        ZeroTimeCase{
            "ForeverZeroDelay",
            [](int* c) {
              return RepeatForever::create(Sequence::create({DelayTime::create(0), counter(c)}));
            },
            5, 5, 1},
        ZeroTimeCase{"RepeatFiveCalls", [](int* c) { return Repeat::create(counter(c), 5); }, 8, 5,
                     0},
        ZeroTimeCase{"RepeatMaxCount",
                     [](int* c) { return Repeat::create(counter(c), 4294967295u); }, 20, 20, 1},
        ZeroTimeCase{"RepeatZeroTimes", [](int* c) { return Repeat::create(counter(c), 0); }, 1, 0,
                     0},
        ZeroTimeCase{"EmptySequence", [](int*) { return Sequence::create({}); }, 1, 0, 0},
        ZeroTimeCase{"ForeverEmptySequence",
                     [](int*) { return RepeatForever::create(Sequence::create({})); }, 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the zero-time case in the table, passes here take time: 300 frames are 5 s, and 5 / 0.5 =
// 10 calls.
TEST_F(ActionsTest, RepeatWithTheLargestCountRunsLikeForever) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(
      Repeat::create(Sequence::create({DelayTime::create(0.5f), counter(&calls)}), 4294967295u));
  frames(300);
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

// --- the running-action count, tags, restarts ----------------------------------------------------

TEST_F(ActionsTest, TopLevelActionsCountOnceAndLeaveInTheirLastFrame) {
  Node* n = addNode();
  // Two steps of 0.5 s, but one entry in the count until the whole second is over.
  n->runAction(Sequence::create({MoveBy::create(0.5f, {1, 0}), MoveBy::create(0.5f, {1, 0})}));
  n->runAction(DelayTime::create(0.25f))->setTag(7);
  n->runAction(Spawn::create({FadeOut::create(0.1f), RotateBy::create(0.1f, 5)}));
  EXPECT_EQ(n->getNumberOfRunningActions(), 3);
  ASSERT_NE(n->getActionByTag(7), nullptr);
  // Six frames are 0.1 s, which ends the spawn; its two members leave together as a single entry.
  frames(6);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2);
  // Frame 15 is 0.25 s, the end of the tagged delay, so its tag must no longer be found.
  frames(9);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  // Added and stopped with no frame in between, so stopping must also work on an action that has
  // not started.
  n->runAction(DelayTime::create(1))->setTag(8);
  n->stopActionByTag(8);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  frames(45);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  // The manager must drop its entry for a node when the last action goes, or nodes without actions
  // would pile up in it.
  EXPECT_EQ(GameLoop::get().actions().targetCount(), 0u);
}

// Restarting gives up the unfinished half of the first run. The node is at 30 when the move starts
// again, so it reaches 60 halfway and 90 at the end; two moves side by side would go further.
TEST_F(ActionsTest, RunningAnActionAgainRestartsItInsteadOfDoublingIt) {
  Node* n = addNode();
  // The test keeps its own reference, because the same action object is handed to runAction twice.
  RefPtr<Action> move = MoveBy::create(1, {60, 0});
  n->runAction(move);
  frames(30);
  n->runAction(move);  // from the start again, from where the node is
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  frames(30);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  frames(30);
  EXPECT_NEAR(n->getPositionX(), 90, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// Covers both kinds of target: n is being updated when the action is added, while other has no
// actions at all at that point. Neither new move may get a share of the current frame.
TEST_F(ActionsTest, ActionAddedDuringAnUpdateWaitsForTheNextOne) {
  Node* n = addNode();
  Node* other = addNode();
  n->runAction(CallFunc::create([&] {
    // Lasts a single frame, so the move would be complete at once if it ran in the frame that
    // added it.
    n->runAction(MoveBy::create(kFrame, {10, 0}));
    other->runAction(MoveBy::create(kFrame, {10, 0}));
  }));
  frames(1);
  EXPECT_EQ(n->getPositionX(), 0);
  EXPECT_EQ(other->getPositionX(), 0);
  // The finished callback has left the count and the new move has joined it.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
  EXPECT_NEAR(other->getPositionX(), 10, 1e-4);
}

// --- pausing -------------------------------------------------------------------------------------

TEST_F(ActionsTest, LoopPauseFreezesActionsAndScheduledCallsAndResumeContinues) {
  GameLoop& loop = GameLoop::get();
  Node* n = addNode();
  n->runAction(MoveBy::create(1, {60, 0}));
  int fired = 0;
  // Due after 30 running frames, so it shows whether scheduled calls stop and go on in step with
  // the actions.
  n->scheduleOnce([&](float) { ++fired; }, 0.5f, "half");
  frames(15);
  loop.pause();
  // These steps stand for more than 1.6 s, enough to finish both the move and the scheduled call
  // if the pause let any time through.
  frames(100);
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  loop.resume();
  // 15 frames before the pause plus 14 after make 29, one short of the scheduled call.
  frames(14);
  EXPECT_EQ(fired, 0);
  frames(1);
  EXPECT_EQ(fired, 1);
  frames(30);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, ActionsOfNodesOutsideTheRunningSceneWaitUntilTheyEnter) {
  // Held by the test's own reference, since no parent owns it at first and it is later taken out
  // of the scene again.
  RefPtr<Node> loose = Node::create();
  Node* child = addNode(loose);  // in a tree, but not in the running scene
  loose->runAction(MoveBy::create(0.5f, {30, 0}));
  child->runAction(FadeOut::create(0.5f));
  // Twice the length of the actions, so they would be over by now if they ran outside the scene.
  frames(60);
  EXPECT_EQ(loose->getPositionX(), 0);
  EXPECT_EQ(child->getOpacity(), 255);
  EXPECT_EQ(loose->getNumberOfRunningActions(), 1);
  // Attaching the parent must also wake the child's action, and time spent waiting must not count:
  // 15 frames later the move is at half, not at its end.
  scene_->addChild(loose);
  frames(15);
  EXPECT_NEAR(loose->getPositionX(), 15, 1e-3);
  // Taken out without cleanup: paused where it is; put back: goes on.
  loose->removeFromParentAndCleanup(false);
  frames(30);
  EXPECT_NEAR(loose->getPositionX(), 15, 1e-3);
  scene_->addChild(loose);
  // 15 + 15 frames inside the scene make up the 0.5 s, so both the move and the child's fade are
  // complete.
  frames(15);
  EXPECT_NEAR(loose->getPositionX(), 30, 1e-3);
  EXPECT_EQ(child->getOpacity(), 0);
}

// The action is added before runWithScene and without the fixture's warm-up step, so the first
// frame after the reset is also the action's first.
TEST_F(ActionsTest, ActionsAddedBeforeTheFirstFrameAfterAResetRun) {
  frames(500);  // a loop that has run for a while ...
  GameLoop& loop = GameLoop::get();
  loop.reset();  // ... is reset, as between tests
  scene_ = Scene::create();
  Node* n = addNode();
  // Lasts exactly the two frames that are run, so losing the first one would leave the node at 5.
  n->runAction(MoveBy::create(kFrame * 2, {10, 0}));
  loop.runWithScene(scene_);
  frames(2);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
}

// --- actions that tear down what runs them
// ---------------------------------------------------------

TEST_F(ActionsTest, CallFuncRemovingItsOwnNodeEndsTheSequenceSafely) {
  // Set by the destructor, so it shows that removal inside the callback really freed the node by
  // the end of the step.
  bool freed = false;
  RefPtr<Probe> p(new Probe(&freed));
  Node* parent = addNode();
  parent->addChild(p);
  Node* n = p.get();
  p = nullptr;
  bool after = false;
  // The callback captures the raw pointer on purpose: a counted one would keep the node alive for
  // as long as its own action existed.
  n->runAction(
      Sequence::create({CallFunc::create([n] { n->removeFromParent(); }),
                        CallFunc::create([&] { after = true; }), MoveBy::create(1, {5, 5})}));
  // A second action on the same node, so the removal must end this one too and not just the
  // sequence that caused it.
  n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  frames(1);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(after);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  // More frames after the node is gone, so that anything still pointing at it would be used and
  // noticed.
  frames(3);
}

// The callback removes neither its own node nor its parent but the one above, so the stop has to
// reach down through the whole tree. The three pointers must not be used after the first frame.
TEST_F(ActionsTest, CallFuncRemovingItsGrandparentStopsTheWholeSubtree) {
  Node* top = addNode();
  Node* mid = addNode(top);
  Node* leaf = addNode(mid);
  int leafCalls = 0, midCalls = 0;
  leaf->runAction(Sequence::create({CallFunc::create([top] { top->removeFromParent(); }),
                                    CallFunc::create([&] { ++leafCalls; })}));
  // Added later than the leaf's: reached after the removal in the same frame.
  mid->runAction(RepeatForever::create(CallFunc::create([&] { ++midCalls; })));
  frames(2);
  EXPECT_EQ(leafCalls, 0);
  EXPECT_EQ(midCalls, 0);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// The three ways to stop share one body. Each case gets a new node, so a failure in one leaves
// nothing running on the next one's node.
TEST_F(ActionsTest, CallFuncStoppingItsOwnSequence) {
  struct StopCase {
    const char* name;
    std::function<void(Node*, Action*)> stop;
  };
  const StopCase cases[] = {
      {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
      {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
      {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(3); }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    int after = 0;
    // Captured by reference, because the action's address is known only after runAction; the
    // callback first reads it in the sixth frame, when the delay ends.
    Action* top = nullptr;
    {
      // Nested: the call sits in a spawn in a sequence in a repeat; the top-level action
      // stops. The manager holds the only reference, so stopping frees it after its step.
      auto call = CallFunc::create([&] { c.stop(n, top); });
      // The call is listed before the move in the spawn, so stopping must also keep the move from
      // starting in that frame. Hence x is expected to stay exactly 0.
      auto forever = RepeatForever::create(Sequence::create(
          {DelayTime::create(0.1f), Spawn::create({call, MoveBy::create(1, {1, 0})}),
           CallFunc::create([&] { ++after; })}));
      forever->setTag(3);
      top = n->runAction(forever);
    }
    // The delay ends in frame 6, which leaves four frames in which a sequence that was not stopped
    // would show.
    frames(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_EQ(n->getPositionX(), 0);
  }
}

TEST_F(ActionsTest, CallFuncRestartingItsOwnSequence) {
  Node* n = addNode();
  int calls = 0;
  // Declared before it is built because the callback refers to it. It is captured by reference, so
  // the sequence does not own itself.
  RefPtr<Sequence> seq;
  seq = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                            // The first two calls restart the sequence from inside its own step.
                            // The run in progress must be abandoned there, or it would go on to
                            // its move; the third call lets it pass.
                            if (++calls < 3) n->runAction(seq);
                          }),
                          MoveBy::create(0.1f, {10, 0})});
  n->runAction(seq);
  // Three delays and one move take about 24 frames, so 60 leave room to see that nothing runs
  // again.
  frames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-3) << "only the last run reached its move";
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  seq = nullptr;
}

// The nodes get their actions in the order before, killer, after, and take their turns in that
// order within a frame. Removal thus hits one node that has had its turn and one that has not.
TEST_F(ActionsTest, CallFuncRemovingOtherNodesBeforeAndAfterTheirTurn) {
  Node* before = addNode();
  Node* killer = addNode();
  Node* after = addNode();
  int beforeRuns = 0, afterRuns = 0;
  before->runAction(RepeatForever::create(CallFunc::create([&] { ++beforeRuns; })));
  // Two frames long, so the removal falls in the second frame, after the other two have each run
  // once.
  killer->runAction(Sequence::create({DelayTime::create(2 * kFrame), CallFunc::create([&] {
                                        before->removeFromParent();
                                        after->removeFromParent();
                                        // It removes itself as well, last, while its own callback
                                        // is still running.
                                        killer->removeFromParent();
                                      })}));
  after->runAction(RepeatForever::create(CallFunc::create([&] { ++afterRuns; })));
  frames(5);
  // Frames 1 and 2; in the second frame its turn came before the removal.
  EXPECT_EQ(beforeRuns, 2);
  EXPECT_EQ(afterRuns, 1) << "removed before its turn in the second frame";
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  EXPECT_EQ(GameLoop::get().actions().targetCount(), 0u);
}

// Here the nodes go by losing their last reference, not by removal from a parent, so no detaching
// step warns the update that is under way.
TEST_F(ActionsTest, NodeFreedByAnotherNodesActionMidFrame) {
  // Nodes that live only through these pointers; an action on another node drops them, one
  // listed before it and one after.
  RefPtr<Node> early = Node::create();
  // The node is in no scene, so this action waits and does not advance; what matters is that the
  // node is listed among the targets.
  early->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
  Node* k = addNode();
  RefPtr<Node> late = Node::create();
  late->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
  k->runAction(CallFunc::create([&] {
    early = nullptr;
    late = nullptr;
  }));
  // Follows the callback on the same node and shows that the update carries on after the others
  // are freed: 60 per second for three frames gives 3.
  k->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
  frames(3);
  EXPECT_EQ(early.get(), nullptr);
  EXPECT_EQ(late.get(), nullptr);
  EXPECT_EQ(k->getNumberOfRunningActions(), 1);
  EXPECT_NEAR(k->getPositionX(), 3, 1e-3);
  // Only k is left, so the entries of both freed nodes must be gone from the manager.
  EXPECT_EQ(GameLoop::get().actions().targetCount(), 1u);
}

}  // namespace
