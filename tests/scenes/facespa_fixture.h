#pragma once
// The face spa running headless, with the level's own numbers written out (tool starts,
// probe offsets, guide points, drops, hairs, spots) so that tests aim their touches from
// them rather than from the scene, and a finger that plays each step as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/scene_helpers.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/render/erase_stroke.h"
#include "scenes/home_spa/FaceSpa.h"
#include "ui/CommonClass.h"

namespace facespa {

constexpr float kW = 768, kH = 1024;
constexpr engine::Vec2 kParked{999999, 999999};

// Start positions of the thirteen panel tools.
const engine::Vec2 kStart[FaceSpa::kToolCount] = {
    {120, 110}, {175, 135}, {384, 110}, {650, 110}, {138, 100}, {193, 125}, {207, 145},
    {384, 100}, {338, 105}, {416, 105}, {178, 100}, {384, 150}, {557, 110}};
// Where the in-hand tool and the probe sit relative to the finger during a move.
const engine::Vec2 kHand[FaceSpa::kToolCount] = {
    {}, {-20, 40}, {-10, 50}, {0, 70},   {},       {-20, 0}, {0, 100},
    {}, {0, 100},  {0, 100},  {-25, 25}, {0, 100}, {0, 45}};
const engine::Vec2 kProbe[FaceSpa::kToolCount] = {
    {}, {-36, 90}, {-30, 120}, {0, 85},    {},       {-65, 23}, {0, 150},
    {}, {0, 100},  {0, 100},   {-70, 100}, {0, 150}, {-25, 120}};

const std::vector<engine::Vec2> kGuides = {
    {311, 838}, {377, 838}, {470, 841}, {386, 793}, {395, 741}, {481, 679}, {529, 730},
    {502, 666}, {385, 571}, {328, 610}, {272, 706}, {296, 655}, {337, 669}, {394, 648},
    {394, 724}, {390, 771}, {396, 580}, {464, 642}, {313, 692}, {438, 586}, {349, 831},
    {439, 831}, {394, 804}, {499, 686}, {469, 667}, {436, 687}, {462, 639}};
const std::vector<engine::Vec2> kDrops = {
    {331, 832}, {442, 832}, {392, 796}, {390, 837}, {397, 727}, {444, 681}, {502, 680},
    {434, 588}, {378, 574}, {336, 613}, {330, 672}, {293, 666}, {270, 705}, {394, 721},
    {331, 657}, {451, 658}, {334, 609}, {461, 614}, {481, 690}, {314, 690}, {307, 657}};
const std::vector<engine::Vec2> kHairs = {{360, 799}, {335, 818}, {310, 822}, {284, 813},
                                          {426, 798}, {448, 813}, {480, 820}, {512, 805}};
const engine::Vec2 kSpots[2] = {{312, 764}, {470, 758}};
const engine::Vec2 kSmudges[2] = {{314, 762}, {468, 760}};
const engine::Vec2 kMaskAt{397, 717};
// Inside the steam rectangle (origin (255, 405), size 300 x 315).
const engine::Vec2 kOnFace{400, 560};

/// Positions that went through the touch path or a run of moves match to a hundredth.
inline void expectNear(engine::Vec2 got, engine::Vec2 want, const char* what, const char* file,
                       int line) {
  if (std::fabs(got.x - want.x) <= 0.01f && std::fabs(got.y - want.y) <= 0.01f) return;
  ADD_FAILURE_AT(file, line) << what << " is at (" << got.x << ", " << got.y << "), not (" << want.x
                             << ", " << want.y << ")";
}
#define EXPECT_AT(got, ...) facespa::expectNear((got), (__VA_ARGS__), #got, __FILE__, __LINE__)

struct Fixture : GameFixture {
  FaceSpa* s = nullptr;
  float jitter = 0;

  explicit Fixture(engine::Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
    engine::clearEraserFootprints();
    s = open<FaceSpa>();
  }
  ~Fixture() { engine::clearEraserFootprints(); }

  /// Steps frames until `done` holds, at most `frames` of them; false if it never did.
  bool stepUntil(const std::function<bool()>& done, int frames = 600) {
    for (int k = 0; k < frames; ++k) {
      if (done()) return true;
      h.stepFrames(1);
    }
    return done();
  }
  int plays(const std::string& file) const {
    int n = 0;
    for (auto& e : const_cast<engine::Harness&>(h).audio().events())
      if (e.kind == engine::AudioEvent::Kind::EffectPlay && e.file == file) ++n;
    return n;
  }
  int praise() const {
    int n = 0;
    for (const char* line : kPraiseLines) n += plays(line);
    return n;
  }
  /// The finish effects now on the layer (z 100000).
  std::vector<engine::Node*> finishEffects() const {
    std::vector<engine::Node*> out;
    for (auto& c : s->getChildren())
      if (c->getLocalZOrder() == 100000) out.push_back(c.get());
    return out;
  }

  /// A finger down on the start position of panel tool `tool` (where it stands unless
  /// the group change moved it).
  void pick(int tool, int finger = 0) { h.touchDown(s, kStart[tool], finger); }
  void pickAt(engine::Vec2 p, int finger = 0) { h.touchDown(s, p, finger); }
  /// Moves the finger so that the probe of `tool` lands on `p`. A tiny alternating shift
  /// keeps two moves onto the same place two real moves.
  void probeTo(engine::Vec2 p, int tool, int finger = 0) {
    jitter = jitter > 0 ? -0.25f : 0.25f;
    h.touchMove(s, p - kProbe[tool] + engine::Vec2{jitter, 0}, finger);
  }
  void release(int finger = 0) {
    h.touchUp(s, s->currentPoint, finger);
    h.advance(0.3f);  // back on the panel, touches on again
  }

  /// Brings in the tool group that stage `stage` slides in (the one before stays), and waits
  /// until it stands.
  void groupIn(int stage) {
    s->stage = stage;
    s->toolsMoving1();
    h.advance(1.1f);
  }
  /// Unlocks one tool where it starts and puts every other tool out of reach, to try a
  /// tool on its own.
  void only(int tool) {
    for (int i = 0; i < FaceSpa::kToolCount; ++i) {
      s->panelTools[i]->stopAllActions();
      s->panelTools[i]->setPosition(i == tool ? kStart[i] : kParked);
    }
    s->panelTools[tool]->setOpacity(255);
  }

  int dropsShown() const {
    return static_cast<int>(
        std::count_if(s->waterDrops.begin(), s->waterDrops.end(),
                      [](engine::Sprite* d) { return d->getOpacity() == 255; }));
  }
  /// The point a drop's top edge is anchored at, half way through its drip (drops hang 17
  /// units below their point at full size and run down 15 units while they drip).
  static engine::Vec2 dropAim(engine::Vec2 p) { return {p.x, p.y + 17 - 7.5f}; }

  // --- the steps, played to their end ----------------------------------------------------

  /// Sweeps the probe over the guide points in order until the held masking tool is done.
  void erase(int tool) {
    for (int guard = 0; s->selectedTool == tool && guard < 60; ++guard)
      probeTo(kGuides[guard % kGuides.size()], tool);
    ASSERT_EQ(s->selectedTool, FaceSpa::kNoTool) << "tool " << tool << " never finished";
  }
  void towel() {
    for (int guard = 0; s->selectedTool == FaceSpa::kTowel && guard < 80; ++guard)
      probeTo(dropAim(kDrops[guard % kDrops.size()]), FaceSpa::kTowel);
    ASSERT_EQ(s->selectedTool, FaceSpa::kNoTool) << "the towel never finished";
  }
  void steam(int tool) {
    probeTo(kOnFace, tool);
    for (int guard = 0; s->selectedTool == tool && guard < 200; ++guard) h.stepFrames(1);
    ASSERT_EQ(s->selectedTool, FaceSpa::kNoTool) << "tool " << tool << " never finished";
  }
  /// Plays step `n` (1 to 12) of the level, picking its tool where it stands, and waits
  /// as long as a player would see it take to bring the next tool.
  void playStep(int n) {
    using F = FaceSpa;
    switch (n) {
      case 1:
      case 4:
        pick(n == 1 ? F::kBrush1 : F::kBrush2);
        erase(n == 1 ? F::kBrush1 : F::kBrush2);
        release();
        break;
      case 2:
      case 5:
        pick(F::kShower);
        erase(F::kShower);
        release();
        break;
      case 3:
      case 6:
      case 8:
        // After the second pass the towel stands 60 units left of its start.
        pickAt(kStart[F::kTowel] - engine::Vec2{n == 8 ? 60.0f : 0.0f, 0});
        towel();
        release();
        h.advance(3.4f);  // back, a second's wait, the groups change
        break;
      case 7:
      case 12:
        pick(n == 7 ? F::kSteamer : F::kSpray);
        steam(n == 7 ? F::kSteamer : F::kSpray);
        release();
        h.advance(0.3f);
        break;
      case 9:
        pick(F::kPad1);
        probeTo(kSpots[0], F::kPad1);
        release();
        pick(F::kPad2);
        probeTo(kSpots[1], F::kPad2);
        release();
        h.advance(4.6f);  // the pads fall away, the groups change
        break;
      case 10:
        pick(F::kTweezers);
        for (engine::Vec2 p : kHairs) probeTo(p, F::kTweezers);
        release();
        break;
      case 11:
        pick(F::kEyeCleaner);
        for (engine::Vec2 p : kSmudges)
          for (int i = 0; i < 46; ++i) probeTo(p, F::kEyeCleaner);
        release();
        h.advance(2.2f);
        break;
      default:
        break;
    }
  }
  void playTo(int last) {
    for (int n = 1; n <= last; ++n) playStep(n);
  }
};

}  // namespace facespa
