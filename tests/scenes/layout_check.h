#pragma once
// Checks against a layout written in the test: where a node must stand and how it is set,
// the box a picture covers when it is placed at a written point, and the effects a scene
// has started. Tests aim their touches at such boxes, never at the scene's own nodes, so a
// wrong number in a scene moves the item away from the finger and the test fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/node.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

namespace layout {

/// The size of a picture file in design units (the placeholder's when the file is missing).
inline engine::Size pictureSize(const std::string& file) {
  engine::Texture* t = engine::TextureCache::get().addImage(file);
  return {static_cast<float>(t->getWidth()), static_cast<float>(t->getHeight())};
}

/// The box of `file` standing unrotated at `at` with a scale and an anchor.
inline engine::Rect boxAt(const std::string& file, engine::Vec2 at, engine::Vec2 scale = {1, 1},
                          engine::Vec2 anchor = {0.5f, 0.5f}) {
  engine::Size s = pictureSize(file);
  const float w = s.width * scale.x, h = s.height * scale.y;
  return {at.x - anchor.x * w, at.y - anchor.y * h, w, h};
}

/// `r` grown by `d` on every side (shrunk for a negative `d`).
inline engine::Rect grown(const engine::Rect& r, float d) {
  return {r.minX() - d, r.minY() - d, r.size.width + 2 * d, r.size.height + 2 * d};
}

/// A box of `size` centred on `at`.
inline engine::Rect boxAround(engine::Vec2 at, engine::Size size) {
  return {at.x - size.width / 2, at.y - size.height / 2, size.width, size.height};
}

inline void expectAt(const engine::Node* n, engine::Vec2 want, const std::string& what) {
  EXPECT_FLOAT_EQ(n->getPositionX(), want.x) << what;
  EXPECT_FLOAT_EQ(n->getPositionY(), want.y) << what;
}

/// One sprite of a screen as the screen must build it.
template <class Screen>
struct Placed {
  const char* what;
  engine::Sprite* Screen::*sprite;
  const char* picture;
  engine::Vec2 at;
  int z = 0;
  engine::Vec2 anchor{0.5f, 0.5f};
  float scale = 1;
};

template <class Screen>
void expectPlaced(Screen* screen, const Placed<Screen>& p) {
  engine::Sprite* s = screen->*p.sprite;
  ASSERT_NE(s, nullptr) << p.what;
  EXPECT_EQ(s->getParent(), screen) << p.what;
  EXPECT_EQ(s->getFileName(), p.picture) << p.what;
  expectAt(s, p.at, p.what);
  EXPECT_EQ(s->getLocalZOrder(), p.z) << p.what;
  EXPECT_FLOAT_EQ(s->getAnchorPoint().x, p.anchor.x) << p.what;
  EXPECT_FLOAT_EQ(s->getAnchorPoint().y, p.anchor.y) << p.what;
  EXPECT_FLOAT_EQ(s->getScaleX(), p.scale) << p.what;
  EXPECT_FLOAT_EQ(s->getScaleY(), p.scale) << p.what;
}

/// The running scene's particle effects of one file, in tree order.
inline std::vector<engine::ParticleSystem*> effects(const engine::Harness& h,
                                                    const std::string& file) {
  std::vector<engine::ParticleSystem*> out;
  for (engine::ParticleSystem* p : h.findAll<engine::ParticleSystem>())
    if (p->getFile() == file) out.push_back(p);
  return out;
}

/// Whether an effect of `file` stands at `at` in `parent` at local z `z`.
inline bool effectAt(const engine::Harness& h, const std::string& file, const engine::Node* parent,
                     engine::Vec2 at, int z) {
  for (engine::ParticleSystem* p : effects(h, file))
    if (p->getParent() == parent && p->getPosition().distance(at) < 0.01f &&
        p->getLocalZOrder() == z)
      return true;
  return false;
}

/// A screen shape a layout test runs on, named by its size, with one value that the test
/// expects on it.
struct Screen {
  engine::Size surface;
  float expected = 0;
};
inline void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.surface.width << "x" << s.surface.height;
}

/// Time since a screen was built, counted in the loop's frames, so that a test can look at
/// a timeline at the moments it writes down. Make it just before the screen is created.
struct SceneClock {
  unsigned long start = engine::GameLoop::get().getFrameCount();
  float seconds() const {
    return static_cast<float>(engine::GameLoop::get().getFrameCount() - start) / 60.0f;
  }
  /// Steps frames until the nearest frame to `t` seconds after the start.
  void until(engine::Harness& h, float t) const {
    const unsigned long frame = start + static_cast<unsigned long>(t * 60.0f + 0.5f);
    while (engine::GameLoop::get().getFrameCount() < frame) h.stepFrames(1);
  }
};

}  // namespace layout
