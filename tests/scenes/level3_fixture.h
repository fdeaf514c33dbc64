#pragma once
// The back spa running headless, with a finger that plays it. Every point is worked out
// from the level's own numbers written here (panel and girl positions, the two screen
// offsets, where each tool's probe sits from the finger), never read back from the scene,
// so a wrong number in the scene shows up as a test that cannot play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/render/erase_stroke.h"
#include "scenes/home_spa/BackSpa.h"
#include "ui/CommonClass.h"

namespace level3 {

using engine::Vec2;

// Panel tools at rest, before the panel offset: the first group in the panel, the second
// and third groups 800 lower, off the screen.
inline const Vec2 kPanelHome[10] = {{},          {150, 50},   {384, 30},   {640, 20},
                                    {150, -750}, {384, -770}, {640, -780}, {165, -780},
                                    {400, -750}, {384, -770}};
// Where each tool is picked once its group has come up (the third towel pass at the towel's
// place in the first group).
inline const Vec2 kPanelInPlay[10] = {{},        {150, 50}, {384, 30}, {640, 20}, {150, 50},
                                      {384, 30}, {640, 20}, {165, 20}, {400, 50}, {384, 30}};

// On the girl, before the body offset.
inline const Vec2 kCheckPoints[40] = {
    {240, 445}, {340, 448}, {416, 484}, {592, 450}, {418, 511}, {622, 393}, {512, 390}, {406, 385},
    {272, 374}, {228, 321}, {238, 234}, {360, 295}, {486, 292}, {596, 301}, {589, 207}, {602, 120},
    {505, 198}, {509, 120}, {415, 118}, {421, 196}, {347, 195}, {324, 111}, {331, 163}, {414, 160},
    {505, 162}, {241, 111}, {232, 184}, {240, 261}, {234, 328}, {234, 402}, {314, 372}, {397, 370},
    {504, 363}, {353, 441}, {337, 489}, {526, 482}, {632, 386}, {582, 325}, {576, 270}, {576, 272}};
inline const Vec2 kDrops[15] = {{577, 451}, {508, 464}, {452, 518}, {380, 492}, {325, 436},
                                {224, 392}, {239, 278}, {353, 300}, {354, 404}, {464, 390},
                                {457, 284}, {606, 337}, {493, 166}, {427, 174}, {343, 141}};
// Soil layers 3 to 6, and the cream dabs over them.
inline const Vec2 kSpots[4] = {{341, 450}, {494, 379}, {352, 324}, {407, 162}};
inline const Vec2 kStoneSpots[4] = {{418, 490}, {431, 400}, {433, 300}, {430, 174}};
inline const Vec2 kFoam{400, 312};

// Where the working part of each tool is, from the finger, while it is dragged.
inline const Vec2 kEraserReach{-40, 100};
inline const Vec2 kShowerProbe{-80, 70};
inline const Vec2 kTowelProbe{0, 80};
inline const Vec2 kCreamProbe{-120, 0};
inline const Vec2 kDrierProbe{0, 120};
inline const Vec2 kStoneProbe{0, 50};

struct BackSpaFixture : GameFixture {
  BackSpa* s = nullptr;
  float jitter = 0.25f;

  explicit BackSpaFixture(engine::Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    engine::clearEraserFootprints();
    s = open<BackSpa>();
  }
  ~BackSpaFixture() { engine::clearEraserFootprints(); }

  // The two offsets of the layout: the girl 100 higher on screens with little extra
  // height, the panel with the bottom of tall screens.
  static float B() { return iDiffY < 100 ? 100.0f : 0.0f; }
  static float P() {
    return iDiffY > 100 ? static_cast<float>(static_cast<int>(100 - iDiffY)) : 100;
  }
  static Vec2 onGirl(Vec2 p) { return {p.x, p.y + B()}; }
  static Vec2 onPanel(Vec2 p) { return {p.x, p.y + P()}; }

  int plays(const std::string& file) { return played(file); }
  int availableTools() const {
    int n = 0;
    for (int i = 1; i <= BackSpa::kTools; ++i) n += s->panelTools[i]->getOpacity() == 255;
    return n;
  }
  int onlyAvailableTool() const {
    for (int i = 1; i <= BackSpa::kTools; ++i)
      if (s->panelTools[i]->getOpacity() == 255) return i;
    return 0;
  }

  void pick(int tool) { h.touchDown(s, onPanel(kPanelInPlay[tool])); }
  /// One move that puts the working part (at `reach` from the finger) on `p`. A tiny
  /// alternating shift keeps two moves onto one place two real moves.
  void workOn(Vec2 p, Vec2 reach) {
    jitter = -jitter;
    h.touchMove(s, p - reach + Vec2{jitter, 0});
  }
  void release() {
    h.touchUp(s, {700, 900});
    h.advance(0.55f);  // back on the panel, touches on again
  }
  /// Waits after step `step` until the next tool is unlocked and in its place: a tool is
  /// back in 0.5 s, a group change is over in 3.5 s, the cream's fade unlocks the drier
  /// after 4 s, the stones end the level after 1 s.
  void settleAfter(int step) {
    h.advance(step == 3 || step == 6 || step == 9 ? 3.6f
              : step == 7                         ? 4.1f
              : step == 10                        ? 1.1f
                                                  : 0.6f);
  }
  void settle() { h.advance(0.6f); }

  // --- the steps, each played to its end ----------------------------------------------

  Vec2 touchLast() const { return {s->touchX, s->touchY}; }
  /// Picks the tool and puts its working part on each place in turn, up to `passes` times
  /// over, until the tool is finished.
  void sweep(int tool, const Vec2* places, int count, Vec2 reach, int passes) {
    pick(tool);
    for (int pass = 0; s->inUse && pass < passes; ++pass)
      for (int i = 0; i < count && s->inUse; ++i) workOn(onGirl(places[i]), reach);
    ASSERT_EQ(s->inUse, 0) << "tool " << tool << " did not finish";
    h.touchUp(s, touchLast());
  }
  /// Picks the tool and holds its working part over the foam, one move per 0.1 s, until the
  /// tool is finished.
  void hold(int tool, Vec2 reach) {
    pick(tool);
    for (int guard = 0; s->inUse && guard < 80; ++guard) {
      workOn(onGirl(kFoam), reach);
      h.advance(0.1f);
    }
    ASSERT_EQ(s->inUse, 0) << "tool " << tool << " did not finish";
    h.touchUp(s, touchLast());
  }
  void stonesAll() {
    for (Vec2 spot : kStoneSpots) {
      pick(BackSpa::kStones);
      workOn(onGirl(spot), kStoneProbe);
      h.touchUp(s, touchLast());
      h.stepFrames(2);
    }
  }

  /// The tool of each step, in the fixed order.
  static constexpr int kStepTool[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 9};

  void playStep(int k) {
    const int tool = kStepTool[k];
    switch (tool) {
      case BackSpa::kBrush1:
      case BackSpa::kBrush2:
        sweep(tool, kCheckPoints, 40, kEraserReach, 3);
        break;
      case BackSpa::kShower1:
      case BackSpa::kShower2:
        hold(tool, kShowerProbe);
        break;
      case BackSpa::kTowel1:
      case BackSpa::kTowel2:
        sweep(tool, kDrops, 15, kTowelProbe, 3);
        break;
      case BackSpa::kCream:
        sweep(tool, kSpots, 4, kCreamProbe, 1);
        break;
      case BackSpa::kDrier:
        hold(tool, kDrierProbe);
        break;
      case BackSpa::kStones:
        stonesAll();
        break;
      default:
        break;
    }
  }
  /// Plays the first `steps` steps in their fixed order, each followed by its wait.
  void playSteps(int steps) {
    for (int k = 1; k <= steps; ++k) {
      playStep(k);
      settleAfter(k);
    }
  }
  /// Plays the steps before `step`, checks that its tool is the one unlocked, and picks it.
  void pickAtStep(int step) {
    playSteps(step - 1);
    ASSERT_EQ(availableTools(), 1);
    ASSERT_EQ(onlyAvailableTool(), kStepTool[step]);
    pick(kStepTool[step]);
    ASSERT_EQ(s->selectedTool, kStepTool[step]);
  }
};

}  // namespace level3
