#pragma once
// One screen of level 12 running headless at a chosen surface, with the helpers its tests
// share: sounds counted, particles found by file and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/game_fixture.h"
#include "app/scene_helpers.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"

struct Level12Fixture : GameFixture {
  explicit Level12Fixture(engine::Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    isSplashScreen = false;
  }
  /// The particle effects of `file` in the running scene.
  std::vector<engine::ParticleSystem*> effects(const std::string& file) const {
    std::vector<engine::ParticleSystem*> out;
    for (auto* p : h.findAll<engine::ParticleSystem>())
      if (p->getFile() == file) out.push_back(p);
    return out;
  }
  int praise() {
    int n = 0;
    for (const char* line : kPraiseLines) n += played(line);
    return n;
  }
};

// Surfaces of three shapes: 3:4 (no extra height), 9:16 and 9:20 (extra height above and
// below, iDiffY 170.67 and 341.33).
inline const engine::Size kLevel12Surfaces[] = {{768, 1024}, {540, 960}, {1080, 2400}};
