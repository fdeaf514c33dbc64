#pragma once
// The manicure's mask phase with the brush in hand and the finger on the hand: where the
// benchmarks of level 4's painting start. Stops the program when the scene does not get there.
#include <cstdio>
#include <cstdlib>

#include "app/globals.h"
#include "engine/core/game_loop.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/render/erase_stroke.h"
#include "scenes/nails/Manicure.h"

/// Strokes go back and forth across the back of the hand at this height; the stamps land
/// 127 units above.
constexpr float kBrushStrokeY = 520;

/// Builds the scene (kept in `scene`), brings the brush in and picks it; `t` is left as the
/// finger, on the hand at the start of a stroke of `length` units. With `cold`, the eraser
/// footprints the scene worked out while the brush slid in are forgotten before the pick.
inline Manicure* manicureWithBrushInHand(engine::RefPtr<engine::Scene>& scene, engine::Touch& t,
                                         int length, bool cold) {
  using namespace engine;
  GameLoop& loop = GameLoop::get();
  loop.reset();
  engine::random().seed(1);
  resetGlobals();
  loop.setDesignResolutionSize(768, 1024);
  scene = Manicure::createScene();
  loop.runWithScene(scene);
  loop.step();
  auto* m = static_cast<Manicure*>(scene->getChildren().at(0).get());

  // The mask phase, reached through the cream phase as in play (the soap left at its home
  // would lie under the brush and take the pick): the brush slides in as the lead tool (the
  // scene works the eraser's footprints out meanwhile), then it is picked.
  m->NextTool(1);
  for (int f = 0; f < 40; ++f) loop.step();
  clearEraserFootprints();
  m->NextTool(2);
  for (int f = 0; f < 60; ++f) loop.step();
  if (m->panelTools[4]->getOpacity() != 255) {
    std::fprintf(stderr, "manicure: the brush did not come in\n");
    std::exit(1);
  }
  if (cold) clearEraserFootprints();
  t.location = m->convertToWorldSpace(m->panelTools[4]->getPosition());
  m->onTouchBegan(&t);
  if (m->toolIndex != 4) {
    std::fprintf(stderr, "manicure: the pick did not take the brush\n");
    std::exit(1);
  }
  // The finger is on the hand: a touch there picks nothing and keeps the brush in hand.
  t.location = m->convertToWorldSpace({384 - length / 2.0f, kBrushStrokeY});
  m->onTouchBegan(&t);
  return m;
}
