/*
 * Plays the car repair scene the way a player would, sending taps and drags, stepping time and
 * then comparing positions, opacities, hint and sounds with the level's numbers. Each test builds
 * its own CarFixture, so nothing carries over between tests, and the fixture's helpers bring the
 * fresh scene to the stage under test. The stages run in a fixed order: hood, plate and screws,
 * wire puzzle, battery cables, water can, closing the hood, and the duster that completes the
 * level. Opacity serves as more than looks here: values such as 254, 253 and 150 show which stage
 * a node has reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "level2_fixture.h"

using namespace engine;
using namespace level2;

namespace {

// Uses EXPECT, not ASSERT, so a wrong coordinate is reported under its label and the rest of the
// test still runs. The float comparison allows only rounding error, so a node still moving fails
// it.
void expectAt(const Node* n, Vec2 p, const char* what) {
  EXPECT_FLOAT_EQ(n->getPositionX(), p.x) << what;
  EXPECT_FLOAT_EQ(n->getPositionY(), p.y) << what;
}

// Pins the state before any touch, which the later tests build on: parts that appear later already
// exist, but are transparent, scaled to zero or placed out of view.
TEST(CarRepair, BuildsTheCarWithTheHoodClosedAndTheToolsOffScreen) {
  CarFixture f;
  CarRepairing* c = f.car;
  struct Row {
    const char* what;
    Node* node;
    const char* picture;
    Vec2 pos;
    int z;
    uint8_t opacity;
  };
  // Opacity 0 marks parts revealed later. The engine bay starts at 1 instead, and later tests read
  // 254 and then 253 from the same field as the level moves on.
  const Row rows[] = {
      {"car", c->car, "CRcar.png", {339, 240}, 0, 255},
      {"dust", c->dust, "CRdust.png", {271, 402}, 0, 255},
      {"engine bay", c->engineBay, "CRopen2.png", {320, 272}, 0, 1},
      {"raised hood", c->raisedHood, "CRopen.png", {322, 422}, 0, 0},
      {"stay", c->hoodStays[0], "CRstand.png", {439, 325}, 0, 0},
      {"stay 2", c->hoodStays[1], "CRstand2.png", {331, 242}, 0, 0},
      {"loose wires", c->looseWires, "CRopenWires.png", {327, 293}, 0, 0},
      {"probe", c->probe, "BurnSprite.png", kParked, -100, 255},
      {"duster", c->panelTools[1], "SVtool3.png", {1140, 540}, 0, 255},
      {"water can", c->panelTools[2], "CRwaterCan.png", {1140, 540}, 0, 255},
      {"cable 1", c->panelTools[3], "CRbettryWire2.png", {-480, 565}, 10, 255},
      {"cable 2", c->panelTools[4], "CRbettryWire1.png", {-400, 300}, 10, 255},
      {"duster in hand", c->handDuster, "SVuseTool3.png", kParked, 10, 255},
      {"can in hand", c->handCan, "CRwaterCanUse.png", kParked, 10, 255},
      {"attached cable 1", c->attachedCables[0], "CRbettryWire12.png", {115, 658}, 10, 0},
      {"attached cable 2", c->attachedCables[1], "CRbettryWire11.png", {352, 621}, 10, 0},
      {"screwdriver", c->screwdriver, "CRscrewdriverUse1.png", {1684, 764}, 10, 255},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.node->pictureName(), r.picture) << r.what;
    expectAt(r.node, r.pos, r.what);
    EXPECT_EQ(r.node->getLocalZOrder(), r.z) << r.what;
    EXPECT_EQ(r.node->getOpacity(), r.opacity) << r.what;
  }
  // The dragged cables and their attached pictures share one anchor, so a position names the same
  // relative point of the picture in all four.
  for (Node* cable :
       {c->panelTools[3], c->panelTools[4], c->attachedCables[0], c->attachedCables[1]}) {
    EXPECT_FLOAT_EQ(cable->getAnchorPoint().x, 0.86f);
    EXPECT_FLOAT_EQ(cable->getAnchorPoint().y, 0.2f);
  }
  EXPECT_FLOAT_EQ(c->screwdriver->getAnchorPoint().x, 0.8f);
  EXPECT_FLOAT_EQ(c->screwdriver->getAnchorPoint().y, 0.8f);
  EXPECT_FLOAT_EQ(c->handCan->getRotation(), -180);
  EXPECT_FLOAT_EQ(c->probe->getScaleX(), 2.2f);
  EXPECT_EQ(c->waterEffect->getPositionType(), PositionType::Grouped);
  // The water effect is built and placed up front but must stay inactive until the can reaches the
  // radiator.
  EXPECT_FALSE(c->waterEffect->isActive());
  expectAt(c->waterEffect, {220, 248}, "water effect");
  EXPECT_FLOAT_EQ(c->waterEffect->getScaleX(), -0.5f);
  EXPECT_FLOAT_EQ(c->waterEffect->getScaleY(), 0.25f);
  EXPECT_FLOAT_EQ(c->waterEffect->getRotation(), 20);
  EXPECT_EQ(c->batteryPopup->getLocalZOrder(), 5);
  EXPECT_EQ(c->platePopup->getLocalZOrder(), 0);
  // A popup is closed when its scale is 0 and open when it is 1; the other tests read the scale in
  // the same way.
  EXPECT_FLOAT_EQ(c->batteryPopup->getScaleX(), 0);
  EXPECT_FLOAT_EQ(c->platePopup->getScaleX(), 0);
  // The screws array is used from index 1 and kScrews from 0, so screw 1 is matched with
  // kScrews[0] and screw 4 with kScrews[3].
  for (int s = 1; s <= 4; ++s) expectAt(c->screws[s], kScrews[s - 1], "screw");
  expectAt(c->batteryGlow, {383, 537}, "glow");
  EXPECT_EQ(c->batteryGlow->getOpacity(), 0);
  EXPECT_FLOAT_EQ(c->hint->getGlobalZOrder(), 100);
  EXPECT_TRUE(c->hint->isVisible());
  expectAt(c->hint, kBay, "hint");
  EXPECT_EQ(c->overlay->getLocalZOrder(), 1000);
}

// The blinking hint hides by opacity only: it stays visible through the whole blink, so the
// taps that wait for it keep working, and it comes back after each hide.
TEST(CarRepair, TheBlinkingHintFadesOutWithoutEverTurningInvisible) {
  CarFixture f;
  bool faded = false, backAfterFade = false;
  for (int frame = 0; frame < 120; ++frame) {
    f.h.stepFrames(1);
    ASSERT_TRUE(f.car->hint->isVisible()) << "frame " << frame;
    if (f.car->hint->getOpacity() == 0) faded = true;
    // Full opacity counts only after a fully faded frame has been seen, so the opacity the hint
    // had before its first fade cannot satisfy the check.
    if (faded && f.car->hint->getOpacity() == 255) backAfterFade = true;
  }
  EXPECT_TRUE(faded);
  EXPECT_TRUE(backAfterFade);
}

// The five steps opened by a tap where the hint points, each tried first with the hint
// hidden (nothing happens) and then shown (the step starts).
struct HintedStep {
  // Becomes the suffix of the test's name through the generator at the end of the suite, so it
  // must be unique and hold only letters, digits or underscores.
  const char* name;
  // Takes a fresh scene to the point where the hint is showing and the step is ready for its tap.
  std::function<void(CarFixture&)> reach;
  Vec2 at;
  // Tells whether the step has begun. It must be false before the tap, or the half of the test
  // with the hint hidden fails.
  std::function<bool(CarFixture&)> started;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HintedStep. Without it, a parameter would be printed as raw bytes.
void PrintTo(const HintedStep& step, std::ostream* os) { *os << step.name; }

class HintedTaps : public ::testing::TestWithParam<HintedStep> {};

// Both halves run on the same scene, so this also shows that a tap refused while the hint is
// hidden leaves the step ready for the next one.
TEST_P(HintedTaps, NeedTheHintShowing) {
  const HintedStep& step = GetParam();
  CarFixture f;
  step.reach(f);
  ASSERT_TRUE(f.car->hint->isVisible());
  f.car->hint->setVisible(false);
  f.tap(step.at);
  // The wait must outlast the delay between tap and effect, which is 0.2 s for the plate; a
  // shorter one would let the hidden half pass without proving anything.
  f.h.advance(0.3f);
  EXPECT_FALSE(step.started(f)) << "with the hint hidden";
  f.car->hint->setVisible(true);
  f.tap(step.at);
  f.h.advance(0.3f);
  EXPECT_TRUE(step.started(f)) << "with the hint shown";
}

// The rows follow the order of play. Each reach function stops just before its own tap, so the
// battery row, for example, has to open and solve the puzzle first.
INSTANTIATE_TEST_SUITE_P(
    CarRepair, HintedTaps,
    ::testing::Values(
        HintedStep{"OpenHood", [](CarFixture&) {}, kBay,
                   [](CarFixture& f) { return f.car->raisedHood->getOpacity() == 255; }},
        HintedStep{"Plate", [](CarFixture& f) { f.openHood(); }, kWires,
                   [](CarFixture& f) { return f.car->platePopup->getScaleX() == 1; }},
        HintedStep{"WirePuzzle", [](CarFixture& f) { f.toWires(); }, kWires,
                   [](CarFixture& f) { return f.puzzle() != nullptr; }},
        HintedStep{"Battery",
                   [](CarFixture& f) {
                     f.toWires();
                     f.openPuzzle();
                     f.solvePuzzle();
                   },
                   kBatteryHint,
                   [](CarFixture& f) { return f.car->batteryPopup->getScaleX() == 1; }},
        HintedStep{"CloseHood",
                   [](CarFixture& f) {
                     f.toWaterCan();
                     f.pour();
                   },
                   kHood, [](CarFixture& f) { return f.car->raisedHood->getOpacity() == 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers two kinds of unwanted tap: one that comes before the next step is ready, and a second one
// while an accepted tap is still taking effect.
TEST(CarRepair, TapsInThePausesAfterATapDoNothing) {
  CarFixture f;
  f.tap(kBay);  // opens the hood; the bay waits a second before taking the plate tap
  EXPECT_FALSE(f.car->hint->isVisible());
  f.h.advance(0.5f);
  f.tap(kWires);
  f.h.advance(0.6f);
  // 1.1 s after the hood tap the bay has reached 254 and is ready, yet the plate is still closed,
  // so the tap at 0.5 s was dropped and not saved for later.
  EXPECT_EQ(f.car->engineBay->getOpacity(), 254);
  EXPECT_FLOAT_EQ(f.car->platePopup->getScaleX(), 0);
  expectAt(f.car->hint, kWires, "hint on the bay");

  f.tap(kWires);  // the plate opens 0.2 s later
  f.tap(kWires);
  f.h.advance(0.25f);
  EXPECT_FLOAT_EQ(f.car->platePopup->getScaleX(), 1);
  // A single action shows that the repeated tap did not send the screwdriver in a second time.
  EXPECT_EQ(f.car->screwdriver->getNumberOfRunningActions(), 1);
  // One sound for the hood and one for the plate; the early tap and the repeated tap add none.
  EXPECT_EQ(f.played("tap button.mp3"), 2);
}

// The first accepted tap on a screw raises tapCount to 1; the second sets it back to 0 and moves
// screwNo on, so screwNo runs from 1 to 5 over the four screws.
TEST(CarRepair, EachScrewTakesTwoTurnsWhileTheScrewdriverMovesFromScrewToScrew) {
  CarFixture f;
  f.toPlate();
  CarRepairing* c = f.car;
  expectAt(c->screwdriver, kStops[0], "screwdriver in");
  // The screwdriver was built at 255, so 254 shows that it has arrived and can be used, a
  // difference the eye cannot see.
  EXPECT_EQ(c->screwdriver->getOpacity(), 254);
  expectAt(c->hint, kStops[0], "hint on the screwdriver");

  for (int s = 1; s <= 4; ++s) {
    SCOPED_TRACE("screw " + std::to_string(s));
    const Vec2 stop = kStops[s - 1];
    // Counted afresh for each screw, because the turns of earlier screws are already in the total.
    const int turns = f.played("screwdriverSfx.mp3");
    f.tap(stop);
    EXPECT_EQ(c->tapCount, 1);
    EXPECT_EQ(f.played("screwdriverSfx.mp3"), turns + 1);
    EXPECT_FALSE(c->hint->isVisible());
    f.tap(stop);  // during the turn: ignored
    EXPECT_EQ(c->tapCount, 1);
    EXPECT_EQ(f.played("screwdriverSfx.mp3"), turns + 1);
    f.h.advance(0.5f);
    EXPECT_TRUE(c->hint->isVisible());
    expectAt(c->hint, stop, "hint after the first turn");

    f.tap(stop);
    EXPECT_EQ(c->tapCount, 0);
    EXPECT_EQ(c->screwNo, s + 1);
    f.tap(stop);  // the screwdriver is busy until it reaches the next screw
    EXPECT_EQ(c->screwNo, s + 1);
    Sprite* screw = c->screws[s];
    f.h.advance(0.5f);
    EXPECT_EQ(screw->pictureName(), "CRscew3.png");
    // Out by 50, then falling 1000.
    float top = screw->getPositionY();
    // The peak falls somewhere inside these 30 frames, so the highest position is kept instead of
    // trusting one exact moment.
    for (int frame = 0; frame < 30; ++frame) {
      f.h.stepFrames(1);
      top = std::max(top, screw->getPositionY());
    }
    EXPECT_NEAR(top, kScrews[s - 1].y + 50, 0.5f);
    f.h.advance(0.3f);
    // The fall is measured from the peak: the screw ends 950 below its hole, 50 up and then 1000
    // down.
    EXPECT_NEAR(screw->getPositionY(), kScrews[s - 1].y + 50 - 1000, 0.5f);
    // Only the first three screws have a next stop; after the fourth the screwdriver leaves, which
    // is checked below the loop.
    if (s < 4) {
      expectAt(c->screwdriver, kStops[s], "next stop");
      EXPECT_TRUE(c->hint->isVisible());
      expectAt(c->hint, kStops[s], "hint at the next stop");
    }
  }
  expectAt(c->screwdriver, kStops[3] - Vec2{1000, 0}, "screwdriver out");
  EXPECT_FLOAT_EQ(c->platePopup->getScaleX(), 0);
  EXPECT_EQ(c->looseWires->getOpacity(), 255);
  f.h.advance(0.4f);
  EXPECT_TRUE(c->hint->isVisible());
  expectAt(c->hint, kWires, "hint on the wires");

  // The screwdriver keeps its mark once the screws are out: a tap that reaches it turns
  // nothing.
  c->screwdriver->setPosition(kStops[0]);
  const int turns = f.played("screwdriverSfx.mp3");
  f.tap(kStops[0]);
  EXPECT_EQ(f.played("screwdriverSfx.mp3"), turns);
  // One past the last screw, so no screw is left to turn.
  EXPECT_EQ(c->screwNo, 5);
  EXPECT_EQ(c->tapCount, 0);
}

TEST(CarRepair, WireDoneHidesTheWiresAndPointsAtTheBatteryASecondLater) {
  CarFixture f;
  f.toWires();
  f.openPuzzle();
  f.car->wireDone();
  EXPECT_EQ(f.car->looseWires->getOpacity(), 0);
  f.h.advance(0.9f);
  EXPECT_NE(f.car->engineBay->getOpacity(), 253);
  f.h.advance(0.15f);
  EXPECT_EQ(f.car->engineBay->getOpacity(), 253);
  EXPECT_TRUE(f.car->hint->isVisible());
  expectAt(f.car->hint, kBatteryHint, "hint on the battery");
}

// Cable k is tool 3 + k in panelTools, while its rest place, terminal and attached picture use k
// itself. The second cable comes in only after the first is clipped on.
TEST(CarRepair, CablesClipOnAsTheirProbeReachesTheTerminalAndStayWhenReleased) {
  CarFixture f;
  f.toBattery();
  CarRepairing* c = f.car;
  EXPECT_FLOAT_EQ(c->batteryPopup->getScaleX(), 1);
  expectAt(c->panelTools[3], kCableRest[0], "cable 1 in");

  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("cable " + std::to_string(k + 1));
    Sprite* cable = c->panelTools[3 + k];
    f.pick(kCableRest[k], 3 + k);
    expectAt(c->hint, kTerminals[k], "hint on the terminal");
    // 120 short of the terminal the probe is not on it yet.
    const Vec2 shortOf = f.cableFinger(k) - Vec2{120, 0};
    f.h.touchMove(c, shortOf);
    expectAt(cable, shortOf, "dragged cable");
    expectAt(c->probe, shortOf + kCableProbe, "probe");
    EXPECT_EQ(c->attachedCables[k]->getOpacity(), 0);
    // Done for the second cable only. It must be picked again afterwards, since the release has
    // emptied the hand.
    if (k == 1) {
      // Let go before the terminal: the cable goes back to where it rests.
      f.h.touchUp(c, shortOf);
      f.h.advance(0.35f);
      expectAt(cable, kCableRest[k], "cable back");
      f.pick(kCableRest[k], 3 + k);
    }
    const int puts = f.played("put sound.mp3");
    f.h.touchMove(c, f.cableFinger(k));
    EXPECT_EQ(c->attachedCables[k]->getOpacity(), 255);
    EXPECT_EQ(f.played("put sound.mp3"), puts + 1);
    // Zero means no tool is held. The cable leaves the hand while the finger is still down, so the
    // moves and the release that follow must not disturb it.
    EXPECT_EQ(c->selectedTool, 0);
    expectAt(cable, kParked, "dragged cable parked");
    f.h.touchMove(c, shortOf);
    f.h.touchUp(c, shortOf);
    f.h.advance(0.5f);
    EXPECT_EQ(c->attachedCables[k]->getOpacity(), 255);
    expectAt(cable, kParked, "still parked");
    if (k == 0) {
      f.h.advance(1.35f);
      expectAt(c->panelTools[4], kCableRest[1], "cable 2 in");
    }
  }
  // The battery charges: 1 s, a 3 s glow, 2 s; then the popup closes.
  f.h.advance(3.55f);
  // The loop already spent 0.5 s after the second clip, so this is 4.05 s in, just past the 1 s
  // wait and 3 s glow. Two more seconds make 6.05 s, just past the closing at 6 s.
  EXPECT_EQ(c->batteryGlow->getOpacity(), 255);
  EXPECT_FLOAT_EQ(c->batteryPopup->getScaleX(), 1);
  f.h.advance(2.0f);
  EXPECT_FLOAT_EQ(c->batteryPopup->getScaleX(), 0);
  EXPECT_EQ(c->attachedCables[0]->getOpacity(), 0);
  EXPECT_EQ(c->attachedCables[1]->getOpacity(), 0);
  f.h.advance(1.85f);
  expectAt(c->panelTools[2], kPanelTool, "water can in");
}

TEST(CarRepair, TheCanPoursOnceOverTheRadiatorAndLeaves) {
  CarFixture f;
  f.toWaterCan();
  CarRepairing* c = f.car;
  f.pick(kPanelTool, 2);
  // Picking swaps two sprites: the one on the panel hides and the one in the hand follows the
  // finger, drawn 50 above it.
  EXPECT_FALSE(c->panelTools[2]->isVisible());
  expectAt(c->handCan, kPanelTool + Vec2{0, 50}, "can under the finger");
  expectAt(c->hint, {236, 222}, "hint on the radiator");
  f.h.touchMove(c, f.canFinger());
  EXPECT_EQ(c->selectedTool, 0);
  expectAt(c->handCan, {180, 234}, "pouring can");
  EXPECT_FLOAT_EQ(c->handCan->getRotation(), 0);
  EXPECT_EQ(c->handCan->getOpacity(), 254);
  EXPECT_TRUE(c->waterEffect->isActive());
  // Kept so the same playing sound can be checked again after the pour; an id of 0 would mean that
  // it never started.
  const unsigned pour = f.lastId("pour.mp3");
  ASSERT_NE(pour, 0u);
  EXPECT_TRUE(f.h.audio().isEffectLive(pour));
  f.h.touchMove(c, f.canFinger() + Vec2{10, 0});  // the can no longer follows
  expectAt(c->handCan, {180, 234}, "pouring can");
  f.h.touchUp(c, f.canFinger());

  f.h.advance(3.05f);
  EXPECT_FALSE(f.h.audio().isEffectLive(pour));
  EXPECT_FALSE(c->waterEffect->isVisible());
  EXPECT_FLOAT_EQ(c->handCan->getRotation(), -110);
  f.h.advance(0.3f);
  EXPECT_TRUE(c->panelTools[2]->isVisible());
  // A used tool comes back dimmed to 150, whereas the duster let go unfinished can be picked
  // again.
  EXPECT_EQ(c->panelTools[2]->getOpacity(), 150);
  expectAt(c->handCan, kParked, "can parked");

  // Used: it cannot be picked for a second pour.
  f.h.touchDown(c, kPanelTool);
  f.h.touchMove(c, f.canFinger());
  f.h.touchUp(c, f.canFinger());
  EXPECT_EQ(f.played("pour.mp3"), 1);
  f.h.advance(1.0f);
  expectAt(c->panelTools[2], kPanelTool + Vec2{500, 0}, "can gone");
  // The raised hood stood at 255 when it opened; at 254 it is waiting for the tap that closes it.
  EXPECT_EQ(c->raisedHood->getOpacity(), 254);
  expectAt(c->hint, kHood, "hint on the hood");
}

// A tool let go, or taken away by the system (the window minimised mid-drag), goes back to
// the panel and can be picked again; what it did stays done.
class DusterLetGo : public ::testing::TestWithParam<bool> {};

// Release and cancel must end alike: the hand is empty, the duster is back on the panel and the
// wiped dust stays wiped.
TEST_P(DusterLetGo, ReturnsToThePanelAndKeepsTheDustItWiped) {
  const bool cancelled = GetParam();
  CarFixture f;
  f.toDuster();
  CarRepairing* c = f.car;
  expectAt(c->panelTools[1], kPanelTool, "duster in");
  f.pick(kPanelTool, 1);
  // The probe sits at an offset from the finger, so subtracting it puts the probe, not the finger,
  // on the dust.
  const Vec2 finger = kDust - kDusterProbe;
  // Alternating 8 units to either side makes each call a real movement. Each one takes 3 off the
  // dust, so five leave 240.
  for (int i = 0; i < 5; ++i) f.h.touchMove(c, finger + Vec2{i % 2 ? 8.0f : -8.0f, 0});
  EXPECT_EQ(c->dust->getOpacity(), 255 - 5 * 3);
  if (cancelled)
    f.h.touchCancel(c, finger);
  else
    f.h.touchUp(c, finger);
  EXPECT_EQ(c->selectedTool, 0);
  EXPECT_FALSE(c->hint->isVisible());
  f.h.advance(0.35f);
  expectAt(c->handDuster, kParked, "duster parked");
  EXPECT_TRUE(c->panelTools[1]->isVisible());
  EXPECT_EQ(c->dust->getOpacity(), 255 - 5 * 3);

  // Picked again while flying home: it stays in the hand and the panel stays empty.
  f.h.touchDown(c, kPanelTool);
  f.h.touchUp(c, kPanelTool);
  // The flight home takes 0.3 s, so after 0.1 s the duster is still on its way when it is picked
  // again.
  f.h.advance(0.1f);
  f.pick(kPanelTool, 1);
  // Waits past the moment the interrupted flight would have ended; if it were still running, it
  // would park the duster and show the panel one.
  f.h.advance(0.4f);
  f.h.touchMove(c, finger);
  expectAt(c->handDuster, finger, "duster in the hand");
  EXPECT_FALSE(c->panelTools[1]->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrCancel, DusterLetGo, ::testing::Values(false, true));

TEST(CarRepair, The83rdRubbingMoveFinishesTheDustAndTheLevelCompletes) {
  CarFixture f;
  f.toDuster();
  CarRepairing* c = f.car;
  f.pick(kPanelTool, 1);
  const Vec2 finger = kDust - kDusterProbe;
  for (int i = 1; i <= 82; ++i) f.h.touchMove(c, finger + Vec2{i % 2 ? 8.0f : -8.0f, 0});
  // 82 moves take off 246 of 255 and leave 9. The next move does not stop at 6 but clears the dust
  // completely and empties the hand.
  EXPECT_EQ(c->dust->getOpacity(), 9);
  EXPECT_EQ(c->selectedTool, 1);
  const int effects = f.played("Level_Complete_Done.mp3");
  f.h.touchMove(c, finger);
  EXPECT_EQ(c->dust->getOpacity(), 0);
  EXPECT_EQ(c->selectedTool, 0);
  // Through the move home (0.3 s), a pause (0.3 s) and 2 s more.
  f.h.advance(2.5f);
  // The three waits add up to 2.6 s, so nothing has happened at 2.5 s, and the sound and button
  // are due by 2.7 s.
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), effects);
  EXPECT_FLOAT_EQ(c->overlay->nextButton->getScaleX(), 0);
  f.h.advance(0.2f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), effects + 1);
  EXPECT_GT(c->overlay->nextButton->getScaleX(), 0);
  EXPECT_EQ(c->panelTools[1]->getOpacity(), 150);
  expectAt(c->panelTools[1], kPanelTool + Vec2{500, 0}, "duster gone");
}

// The last argument of the touch calls is the finger: 0 holds the cable and 1 interferes. Finger
// 1's moves and release must change nothing, and finger 0 can still finish the job.
TEST(CarRepair, ASecondFingerNeitherTakesNorDropsTheHeldCable) {
  CarFixture f;
  f.toBattery();
  CarRepairing* c = f.car;
  f.pick(kCableRest[0], 3);
  const Vec2 held{60, 600};
  f.h.touchMove(c, held, 0);
  f.h.touchDown(c, held, 1);  // on the held cable itself
  f.h.touchMove(c, held + Vec2{10, 10}, 1);
  expectAt(c->panelTools[3], held, "held cable");
  f.h.touchUp(c, held + Vec2{10, 10}, 1);
  EXPECT_EQ(c->selectedTool, 3);
  f.h.touchMove(c, f.cableFinger(0), 0);
  EXPECT_EQ(c->attachedCables[0]->getOpacity(), 255);
}

}  // namespace
