#pragma once
// The manicure scene running headless, with a finger that plays it: each task is done by
// moving the probe onto the items the task wants, one move per frame, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/app_delegate.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/render/erase_stroke.h"
#include "scenes/nails/Manicure.h"
#include "ui/CommonClass.h"

struct ManicureFixture : GameFixture {
  Manicure* m = nullptr;
  float jitter = 0;

  ManicureFixture() {
    prepareScreen();
    isSplashScreen = false;
    engine::clearEraserFootprints();
    m = open<Manicure>();
    h.advance(0.6f);  // the first tools have slid in
  }
  ~ManicureFixture() { engine::clearEraserFootprints(); }

  /// Where the probe sits relative to the finger while a tool is held.
  static engine::Vec2 probeOffset(int tool) {
    static const engine::Vec2 kProbe[10] = {{0, 60},  {0, 120}, {0, 60},   {-90, 50},   {0, 127},
                                            {0, 120}, {0, 100}, {65, 170}, {-20, -145}, {0, 80}};
    return tool == Manicure::kNailBrush ? engine::Vec2{0, 135} : kProbe[tool];
  }

  /// Runs the phases after the first up to `phase` one after another, as play does, so
  /// that the tools of earlier phases have left the panel (a tool left at its home would
  /// lie under the next ones and take their touches).
  void toPhase(int phase) {
    for (int p = 1; p <= phase; ++p) {
      m->NextTool(p);
      h.advance(0.6f);
    }
  }

  int plays(const std::string& file) const {
    int n = 0;
    for (auto& e : const_cast<engine::Harness&>(h).audio().events())
      if (e.kind == engine::AudioEvent::Kind::EffectPlay && e.file == file) ++n;
    return n;
  }

  void pick(int tool) { h.touchDown(m, m->panelTools[tool]->getPosition()); }
  void pickColor(int k, int finger = 0) {
    h.touchDown(m, m->colorBottles[k - 1]->getPosition(), finger);
  }
  /// Moves the finger so that the probe of the held tool is centred on `p`. A tiny
  /// alternating shift keeps two moves onto the same place two real moves.
  void probeTo(engine::Vec2 p, int tool) {
    jitter = jitter > 0 ? -0.25f : 0.25f;
    h.touchMove(m, p - probeOffset(tool) + engine::Vec2{jitter, 0});
  }
  void probeTo(engine::Vec2 p) { probeTo(p, m->toolIndex); }
  void release() {
    h.touchUp(m, m->touchLocation);
    h.advance(0.4f);  // back on the panel, touches on again
  }

  static engine::Vec2 centre(engine::Node* n) {
    engine::Rect b = n->getBoundingBox();
    return {b.midX(), b.midY()};
  }
  int countOpacity(const std::vector<engine::Sprite*>& v, int opacity) const {
    return static_cast<int>(std::count_if(
        v.begin(), v.end(), [&](engine::Sprite* s) { return s->getOpacity() == opacity; }));
  }
  int countTag(const std::vector<engine::Sprite*>& v, int tag) const {
    return static_cast<int>(
        std::count_if(v.begin(), v.end(), [&](engine::Sprite* s) { return s->getTag() == tag; }));
  }
  engine::Sprite* firstWith(const std::vector<engine::Sprite*>& v,
                            const std::function<bool(engine::Sprite*)>& want) const {
    for (engine::Sprite* s : v)
      if (want(s)) return s;
    return nullptr;
  }

  // --- the tasks, played to their end (each leaves the next tool ready) ------------------

  /// Lathers, rinses or covers one item per move until the tool is put back.
  void rub(int tool, const std::vector<engine::Sprite*>& items,
           const std::function<bool(engine::Sprite*)>& pending) {
    for (int guard = 0; m->toolIndex == tool && guard < 400; ++guard) {
      engine::Sprite* s = firstWith(items, pending);
      ASSERT_NE(s, nullptr) << "tool " << tool << " ran out of items";
      probeTo(s->getPosition());
    }
    ASSERT_EQ(m->toolIndex, Manicure::kNoTool);
  }
  /// Towels drops while they trickle (a drop at scale 0 has no box to meet).
  void wipeDrops(int tool) {
    for (int guard = 0; m->toolIndex == tool && guard < 3000; ++guard) {
      engine::Sprite* d = firstWith(m->waterDrops, [](engine::Sprite* s) {
        return s->getOpacity() == 255 && s->getScaleX() > 0.05f;
      });
      if (d)
        probeTo(centre(d));
      else
        h.stepFrames(1);
    }
    ASSERT_EQ(m->toolIndex, Manicure::kNoTool);
  }
  void soap() {
    pick(0);
    rub(0, m->bubbles, [](engine::Sprite* b) { return b->getOpacity() == 0; });
    release();
  }
  void shower() {
    pick(1);
    rub(1, m->bubbles, [](engine::Sprite* b) { return b->getOpacity() == 255; });
    release();
  }
  void towel() {
    pick(2);
    wipeDrops(2);
    release();
    h.advance(0.6f);  // the cream tube and the plucker slide in
  }
  void cream() {
    pick(3);
    for (engine::Sprite* w : m->wounds) probeTo(w->getPosition());
    h.touchUp(m, m->touchLocation);
    h.advance(1.0f);  // the wounds go and the plucker is enabled
  }
  void pluck() {
    pick(7);
    for (engine::Sprite* hair : m->hairs) probeTo(hair->getPosition());
    h.touchUp(m, m->touchLocation);
    h.advance(1.9f);  // back, a second's wait, the mask tools slide in
  }
  void mask() {
    pick(4);
    rub(4, m->bubbles, [](engine::Sprite* b) { return b->getTag() != 10; });
    release();
  }
  void rinse() {
    pick(5);
    rub(5, m->bubbles, [](engine::Sprite* b) { return b->getTag() != 20; });
    release();
  }
  void dry() {
    pick(6);
    rub(6, m->waterDrops, [](engine::Sprite* d) { return d->getOpacity() == 255; });
    h.touchUp(m, m->touchLocation);
    h.advance(1.9f);  // back, a second's wait, the clipper and the tub slide in
  }
  void clip() {
    pick(8);
    for (int i = 0; i < 5; ++i) probeTo(m->cutNails[i]->getPosition());
    h.touchUp(m, m->touchLocation);
    h.advance(1.0f);
  }
  void soak() {
    pick(9);
    h.touchMove(m, {400, 500});
    h.touchUp(m, m->touchLocation);
    h.advance(5.6f);  // the fish soak, then the colour bottles slide in
  }
  /// Plays every task before the colours.
  void playToColours() {
    soap();
    shower();
    towel();
    cream();
    pluck();
    mask();
    rinse();
    dry();
    clip();
    soak();
  }
  /// Paints the remaining spots with the held nail brush.
  void paintAll() {
    for (int guard = 0; !m->paintSpots.empty() && guard < 40; ++guard)
      probeTo(m->paintSpots.front(), Manicure::kNailBrush);
  }
};
