/*
 * Checks that a scene given to the game loop is the running one after a step.
 */
#include <gtest/gtest.h>

#include "engine/core/game_loop.h"
#include "engine/core/layer.h"

TEST(Smoke, LoopRunsAScene) {
  auto& loop = engine::GameLoop::get();
  loop.reset();
  auto scene = engine::Scene::create();
  loop.runWithScene(scene);
  loop.step();
  EXPECT_EQ(loop.getRunningScene(), scene.get());
  loop.reset();
}
