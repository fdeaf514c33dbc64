#pragma once
// The car repair scene running headless, with a finger that plays its steps at the places
// and with the timings the level is made of. Every point here is the level's own number,
// not read back from the scene.
#include <gtest/gtest.h>

#include <string>

#include "../app/game_fixture.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "scenes/home_spa/CarRepairing.h"
#include "scenes/home_spa/WirePopup.h"
#include "ui/CommonClass.h"

namespace level2 {

using engine::Vec2;

constexpr Vec2 kBay{320, 272};
constexpr Vec2 kHood{322, 422};
constexpr Vec2 kWires{327, 293};
constexpr Vec2 kBatteryHint{222, 303};
constexpr Vec2 kRadiator{238, 214};
constexpr Vec2 kDust{271, 402};
constexpr Vec2 kPanelTool{640, 540};  // duster and water can, once slid in
constexpr Vec2 kParked{999999, 999999};

// The screwdriver enters at (684, 764) for screw 1 and stops at screws 2 to 4.
constexpr Vec2 kStops[4] = {{684, 764}, {727, 664}, {403, 669}, {426, 763}};
constexpr Vec2 kScrews[4] = {{499, 589}, {545, 491}, {219, 496}, {242, 587}};

// Battery cables: where each rests once slid in, its terminal, and the probe's offset from
// the finger.
constexpr Vec2 kCableRest[2] = {{20, 565}, {100, 300}};
constexpr Vec2 kTerminals[2] = {{271, 691}, {508, 656}};
constexpr Vec2 kCableProbe{150, 22};
// The water can hangs from 50 left of and 100 above the finger; the duster's probe is 120
// above it.
constexpr Vec2 kCanOffset{-50, 100};
constexpr Vec2 kDusterProbe{0, 120};

// Wire ends' touch rectangles (x, y, w, h), by end number (index 0 unused).
constexpr float kRects[9][4] = {{},
                                {200, 575, 150, 60},
                                {200, 480, 150, 60},
                                {200, 365, 150, 60},
                                {200, 255, 150, 60},
                                {420, 600, 150, 60},
                                {420, 485, 150, 60},
                                {420, 375, 150, 60},
                                {420, 250, 150, 60}};
inline Vec2 endCentre(int e) {
  return {kRects[e][0] + kRects[e][2] / 2, kRects[e][1] + kRects[e][3] / 2};
}

struct CarFixture : GameFixture {
  CarRepairing* car = nullptr;

  explicit CarFixture(engine::Size surface = {768, 1024}) : GameFixture(surface) {
    engine::random().seed(7);
    prepareScreen();
    car = open<CarRepairing>();
  }

  WirePopup* puzzle() const { return h.find<WirePopup>(); }

  void tap(Vec2 p) { h.tap(car, p); }
  /// Puts a finger down on a tool, which it must pick.
  void pick(Vec2 at, int tool, int finger = 0) {
    h.touchDown(car, at, finger);
    ASSERT_EQ(car->selectedTool, tool);
  }

  int played(const std::string& file) { return GameFixture::played(file); }
  /// The id of the last start of `file`, 0 if it never started.
  unsigned lastId(const std::string& file) {
    unsigned id = 0;
    for (auto& e : h.audio().events())
      if (e.kind == engine::AudioEvent::Kind::EffectPlay && e.file == file) id = e.id;
    return id;
  }

  // --- the level's steps, each from the state the one before leaves ---------------------
  void openHood() {
    tap(kBay);
    h.advance(1.1f);
  }
  void openPlate() {
    tap(kWires);  // the bay under the hint
    h.advance(1.1f);
  }
  void unscrew(int screw) {
    tap(kStops[screw - 1]);
    h.advance(0.5f);
    tap(kStops[screw - 1]);
    h.advance(screw < 4 ? 1.1f : 1.6f);
  }
  void openPuzzle() {
    tap(kWires);
    h.advance(0.3f);
  }
  /// Drags a spark from end a to end b (their rectangles' centres) and lets go.
  void joinEnds(int a, int b, int steps = 5) { h.drag(car, endCentre(a), endCentre(b), steps); }
  void solvePuzzle() {
    joinEnds(1, 7);
    joinEnds(2, 5);
    joinEnds(3, 8);
    joinEnds(4, 6);
    h.advance(2.1f);
  }
  void openBattery() {
    tap(kBatteryHint);
    h.advance(1.1f);
  }
  Vec2 cableFinger(int k) const { return kTerminals[k] - kCableProbe; }
  void attachCable(int k) {
    h.touchDown(car, kCableRest[k]);
    h.touchMove(car, (kCableRest[k] + cableFinger(k)) * 0.5f);
    h.touchMove(car, cableFinger(k));
    h.touchUp(car, cableFinger(k));
  }
  /// The finger that hangs the can 20 above the radiator point, inside its box.
  Vec2 canFinger() const { return {kRadiator.x - kCanOffset.x, kRadiator.y + 20 - kCanOffset.y}; }
  void pour() {
    h.touchDown(car, kPanelTool);
    h.touchMove(car, canFinger());
    h.touchUp(car, canFinger());
    h.advance(4.5f);
  }
  void closeHood() {
    tap(kHood);
    h.advance(2.6f);
  }

  void toPlate() {
    h.advance(0.1f);
    openHood();
    openPlate();
  }
  void toWires() {
    toPlate();
    for (int s = 1; s <= 4; ++s) unscrew(s);
  }
  void toBattery() {
    toWires();
    openPuzzle();
    solvePuzzle();
    openBattery();
  }
  void toWaterCan() {
    toBattery();
    attachCable(0);
    h.advance(1.9f);
    attachCable(1);
    h.advance(7.9f);
  }
  void toDuster() {
    toWaterCan();
    pour();
    closeHood();
  }
};

}  // namespace level2
