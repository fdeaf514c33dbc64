// Drawing at the extremes of the surfaces the game accepts (16 to 8192 pixels a side): the
// exact fit then squeezes one axis by up to 512 times, so a small turned sprite or particle
// walks its picture hundreds of texels per pixel. Nothing may overflow (the sanitizers
// watch) and the picture must still land where it belongs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

using namespace engine;

namespace {

RefPtr<Texture> checker(int side) {
  RefPtr<Texture> t = Texture::create(side, side);
  uint8_t* d = t->mutableData();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = d + (static_cast<std::size_t>(y) * side + x) * 4;
      bool on = ((x / 4) + (y / 4)) % 2 == 0;
      p[0] = on ? 255 : 40;
      p[1] = 90;
      p[2] = on ? 40 : 255;
      p[3] = 255;
    }
  return t;
}

// A screen's layer scaled as the exact fit scales it, holding turned sprites of many scales
// and a running particle emitter.
RefPtr<Node> squeezedLayer(float sx, float sy, Texture* tex) {
  RefPtr<Node> layer = Node::create();
  layer->setContentSize({768, 1024});
  layer->setAnchorPoint({0.5f, 0.5f});
  layer->setPosition({384, 512});
  layer->setScale(sx, sy);
  const float scales[] = {1e-4f, 0.003f, 0.05f, 0.4f, 1, 7, 60};
  const float turns[] = {0, 17, 45, 90, 133, 271};
  int i = 0;
  for (float s : scales)
    for (float r : turns) {
      RefPtr<Sprite> sp = Sprite::createWithTexture(tex);
      sp->setPosition({60.0f + (i % 12) * 60, 80.0f + (i / 12) * 220});
      sp->setScale(s, s * 0.7f);
      sp->setRotation(r);
      sp->setColor({255, 200, 180});
      sp->setOpacity(200);
      layer->addChild(sp);
      ++i;
    }
  ParticleDefinition def;
  def.maxParticles = 200;
  def.emissionRate = 400;
  def.startSize = 6;
  def.startSizeVariance = 5;
  def.endSize = 0.01f;
  def.startSpin = 0;
  def.startSpinVariance = 360;
  def.endSpinVariance = 720;
  def.speed = 300;
  def.angleVariance = 180;
  RefPtr<ParticleSystem> ps = ParticleSystem::createWithDefinition(def);
  ps->setPosition({384, 512});
  layer->addChild(ps);
  return layer;
}

struct Surface {
  int w, h;
};

TEST(RenderExtremes, SqueezedSurfacesDrawTurnedSpritesAndParticlesIntoTheScreenAndAPicture) {
  GameLoop::get().reset();
  engine::random().seed(7);
  RefPtr<Texture> tex = checker(64);
  const Surface surfaces[] = {{16, 16}, {8192, 16}, {16, 8192}, {8192, 24}};
  for (const Surface& s : surfaces) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    // The share picture is drawn from the layer under the screen's own squeeze.
    RefPtr<Node> layer = squeezedLayer(s.w / 768.0f, s.h / 1024.0f, tex.get());
    // Let the emitter fill up with particles of every size and spin.
    for (int f = 0; f < 30; ++f) layer->getChildren().back()->update(1.0f / 60);

    // Into the share picture: a render texture of the design size.
    RefPtr<RenderTexture> rt = RenderTexture::create(768, 1024);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visit(layer.get());
    rt->end();
    // The largest sprites cover the whole picture, whatever the squeeze.
    EXPECT_GT(rt->alphaAt(384, 512), 150);

    // Onto the screen itself, where the exact fit squeezes.
    layer->setScale(1);
    Frame f;
    f.resize(s.w, s.h);
    f.clear(0, 0, 0, 255);
    Renderer r;
    r.begin(&f, Renderer::exactFitView({768, 1024}, s.w, s.h));
    r.renderSubtree(layer.get(), Affine::identity());
    r.end();
    EXPECT_GT(rendertest::pixel(f, s.w / 2, s.h / 2).r, 0);
  }
}

// A sprite thinner than a thousandth of a pixel, turned, steps thousands of texels from one
// pixel to the next; where such a sliver covers a pixel centre the walk along the span must
// still stay in range. Many sub-pixel placements make sure some of them do.
TEST(RenderExtremes, SliversThatStepThousandsOfTexelsPerPixel) {
  RefPtr<Texture> tex = checker(64);
  int drawn = 0;
  for (float turn : {12.0f, 30.0f, 60.0f, 100.0f}) {
    for (int i = 0; i < 400; ++i) {
      RefPtr<Sprite> sp = Sprite::createWithTexture(tex.get());
      sp->setPosition({20 + (i % 20) * 0.05f, 20 + (i / 20) * 0.05f});
      sp->setScale(0.5f, 0.00003f);
      sp->setRotation(turn);
      engine::Frame f = rendertest::draw(sp.get(), 40, 40, {0, 0, 0, 0});
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) drawn += rendertest::pixel(f, x, y).a > 0;
    }
  }
  EXPECT_GT(drawn, 0);  // some slivers did cover a pixel centre
}

}  // namespace
