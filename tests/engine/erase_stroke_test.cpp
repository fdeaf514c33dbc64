// Strokes of stamps into render textures: where the stamps go, how many, what the eraser
// leaves, and that kept footprints erase as the renderer does.
#include "engine/render/erase_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"

using namespace engine;

namespace {

// A soft round brush of `side` pixels: opaque centre, alpha falling off to the edge.
RefPtr<Texture> softBrush(int side) {
  std::vector<uint8_t> px(static_cast<std::size_t>(side) * side * 4, 255);
  float c = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      float a = d <= 0.5f ? 1.0f : std::max(0.0f, (1.0f - d) / 0.5f);
      px[(static_cast<std::size_t>(y) * side + x) * 4 + 3] =
          static_cast<uint8_t>(std::lround(a * 255));
    }
  return Texture::createFromStraightRGBA(side, side, px.data());
}

RefPtr<Texture> solid(int w, int h) {
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  return Texture::createFromStraightRGBA(w, h, px.data());
}

RefPtr<Sprite> eraserOf(Texture* t) {
  RefPtr<Sprite> s = Sprite::createWithTexture(t);
  s->setBlendFunc(BlendFunc::eraser());
  return s;
}

// An opaque grey picture.
RefPtr<RenderTexture> cover(int w, int h) {
  RefPtr<RenderTexture> rt = RenderTexture::create(w, h);
  rt->clear(0.5f, 0.5f, 0.5f, 1);
  return rt;
}

std::vector<uint8_t> pixels(RenderTexture& rt) {
  const uint8_t* p = rt.getTexture()->data();
  return {p, p + rt.getTexture()->byteSize()};
}

int clearPixels(RenderTexture& rt) {
  int n = 0;
  for (int y = 0; y < rt.getPixelHeight(); ++y)
    for (int x = 0; x < rt.getPixelWidth(); ++x) n += rt.alphaAt(x, y) == 0;
  return n;
}

class EraseStroke : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::random().seed(1);
    clearEraserFootprints();
  }
  void TearDown() override { clearEraserFootprints(); }
};

// One-pixel stamps show where each stamp lands: at t = 0, 1, 2, ... while t < length.
TEST_F(EraseStroke, OneStampPerUnitFromTheStartUpToButNotAtTheEnd) {
  struct Case {
    Vec2 from, to;
    int stamps;
  };
  const Case cases[] = {
      {{2.5f, 5.5f}, {12.5f, 5.5f}, 10},  // t = 0 .. 9, the end pixel is left for the next one
      {{2.5f, 5.5f}, {2.5f, 5.5f}, 0},    // no travel, no stamp
      {{2.5f, 5.5f}, {3.0f, 5.5f}, 1},    // a short move still stamps where it starts
      {{5.5f, 12.5f}, {5.5f, 2.5f}, 10},  // any direction
  };
  for (const Case& c : cases) {
    RefPtr<RenderTexture> rt = cover(16, 16);
    RefPtr<Texture> dot = solid(1, 1);
    RefPtr<Sprite> e = eraserOf(dot);
    StrokeStyle style;
    EXPECT_EQ(stampAlongPath(*rt, *e, c.from, c.to, style), c.stamps);
    EXPECT_EQ(clearPixels(*rt), c.stamps);
    if (c.stamps == 0) continue;
    EXPECT_EQ(rt->alphaAt(static_cast<int>(c.from.x), static_cast<int>(c.from.y)), 0);
    EXPECT_EQ(rt->alphaAt(static_cast<int>(c.to.x), static_cast<int>(c.to.y)), 255);
  }
}

TEST_F(EraseStroke, OffsetSpacingScaleAndRotationRuleApplyToEveryStamp) {
  RefPtr<RenderTexture> rt = cover(64, 64);
  RefPtr<Texture> bar = solid(4, 1);
  RefPtr<Sprite> e = eraserOf(bar);
  e->setPosition({-100, -100});
  int turns = 0;
  StrokeStyle style;
  style.spacing = 10;
  style.offset = {0, 20};
  style.scale = 2;
  style.rotation = [&turns] {
    ++turns;
    return 90.0f;
  };
  EXPECT_EQ(stampAlongPath(*rt, *e, {10.5f, 10.5f}, {40.5f, 10.5f}, style), 3);
  EXPECT_EQ(turns, 3);
  // Stamps at x 10, 20, 30, raised by 20; each an upright bar of 8 x 2.
  for (int x : {10, 20, 30}) {
    EXPECT_EQ(rt->alphaAt(x, 30 + 3), 0) << x;
    EXPECT_EQ(rt->alphaAt(x, 30 - 3), 0) << x;
    EXPECT_EQ(rt->alphaAt(x + 3, 30), 255) << x;  // turned: not wide
  }
  EXPECT_EQ(rt->alphaAt(40, 30), 255);
  EXPECT_EQ(rt->alphaAt(15, 30), 255);
  // The sprite is left as it was.
  EXPECT_EQ(e->getPosition(), Vec2(-100, -100));
  EXPECT_FLOAT_EQ(e->getScaleX(), 1);
  EXPECT_FLOAT_EQ(e->getRotation(), 0);
}

TEST_F(EraseStroke, StampsThatCannotReachThePictureAreSkipped) {
  RefPtr<RenderTexture> rt = cover(32, 32);
  RefPtr<Texture> brush = softBrush(8);
  RefPtr<Sprite> e = eraserOf(brush);
  int turns = 0;
  StrokeStyle style;
  style.rotation = [&turns] {
    ++turns;
    return 0.0f;
  };
  // From far off the picture, through it, far off again: only the stamps near it are made.
  int n = stampAlongPath(*rt, *e, {-1e7f, 16}, {1e7f, 16}, style);
  EXPECT_GT(n, 32);
  EXPECT_LT(n, 60);
  EXPECT_EQ(turns, n);
  EXPECT_EQ(rt->alphaAt(0, 16), 0);
  EXPECT_EQ(rt->alphaAt(31, 16), 0);
  EXPECT_EQ(rt->alphaAt(16, 0), 255);
  // Nothing at all for a path that never comes near, nor for broken input.
  auto before = pixels(*rt);
  EXPECT_EQ(stampAlongPath(*rt, *e, {-500, -500}, {-500, 500}, style), 0);
  EXPECT_EQ(stampAlongPath(*rt, *e, {NAN, 3}, {4, 4}, style), 0);
  style.spacing = 0;
  EXPECT_EQ(stampAlongPath(*rt, *e, {1, 1}, {20, 20}, style), 0);
  EXPECT_EQ(pixels(*rt), before);
}

// The kept footprint and the renderer's own eraser leave the same picture, within rounding,
// when the stamps sit on pixel centres.
TEST_F(EraseStroke, FootprintsEraseAsTheRendererDoes) {
  RefPtr<Texture> brush = softBrush(20);
  for (float turn : {0.0f, 37.0f, 90.0f, 211.0f}) {
    RefPtr<RenderTexture> viaStroke = cover(80, 60);
    RefPtr<RenderTexture> viaRenderer = cover(80, 60);
    RefPtr<Sprite> e = eraserOf(brush);
    StrokeStyle style;
    style.spacing = 7;
    style.scale = 1.6f;
    style.rotation = [turn] { return turn; };
    Vec2 from{12.5f, 20.5f}, to{68.5f, 20.5f};
    int n = stampAlongPath(*viaStroke, *e, from, to, style);
    ASSERT_EQ(n, 8);
    RefPtr<Sprite> r = eraserOf(brush);
    r->setScale(1.6f);
    r->setRotation(turn);
    viaRenderer->begin();
    for (int k = 0; k < n; ++k) {
      r->setPosition({from.x + 7 * k, from.y});
      viaRenderer->visit(r);
    }
    viaRenderer->end();
    int worst = 0, two = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const int d = std::abs(viaStroke->alphaAt(x, y) - viaRenderer->alphaAt(x, y));
        worst = std::max(worst, d);
        two += d > 1;
      }
    // A footprint holds what a stamp takes away in 8 bits; the renderer's upright eraser
    // takes away its exact sample, rounding once, so where several unturned stamps overlap
    // the two may part by 2 on a few pixels (each within 1 of the exact erasure a stamp).
    EXPECT_LE(worst, turn == 0 ? 2 : 1) << "turn " << turn;
    EXPECT_LE(two, 10) << "turn " << turn;
    EXPECT_EQ(viaStroke->alphaAt(40, 20), 0);
    EXPECT_EQ(viaStroke->alphaAt(40, 50), 255);
  }
}

TEST_F(EraseStroke, ALookIsWorkedOutOnceAndCanBePreparedAhead) {
  RefPtr<RenderTexture> rt = cover(64, 64);
  RefPtr<Texture> brush = softBrush(10);
  RefPtr<Sprite> e = eraserOf(brush);
  StrokeStyle style;
  style.scale = 1.5f;
  style.rotation = randomWholeDegrees(4, 10);  // 10, 11, 12 or 13
  stampAlongPath(*rt, *e, {5, 5}, {60, 60}, style);
  EXPECT_EQ(eraserFootprintCount(), 4u);
  EXPECT_GT(eraserFootprintBytes(), 0u);
  stampAlongPath(*rt, *e, {60, 5}, {5, 60}, style);
  EXPECT_EQ(eraserFootprintCount(), 4u);

  clearEraserFootprints();
  EXPECT_EQ(eraserFootprintCount(), 0u);
  EXPECT_EQ(prepareEraserFootprints(*e, 1.5f, 4, 10, 3), 1);
  EXPECT_EQ(eraserFootprintCount(), 3u);
  EXPECT_EQ(prepareEraserFootprints(*e, 1.5f, 4, 10, 3), 0);
  EXPECT_EQ(eraserFootprintCount(), 4u);
  auto before = pixels(*rt);
  stampAlongPath(*rt, *e, {5, 30}, {60, 30}, style);
  EXPECT_EQ(eraserFootprintCount(), 4u);  // nothing new to work out
  EXPECT_NE(pixels(*rt), before);
  EXPECT_FLOAT_EQ(e->getScaleX(), 1);

  // A stamp that does not erase is not prepared.
  RefPtr<Sprite> paint = Sprite::createWithTexture(brush);
  EXPECT_EQ(prepareEraserFootprints(*paint, 1.5f, 4, 10, 0), 0);
}

TEST_F(EraseStroke, RotationRuleCoversItsRangeInWholeDegrees) {
  auto rule = randomWholeDegrees(201, 50);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    float v = rule();
    EXPECT_EQ(v, std::floor(v));
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 50);
  EXPECT_EQ(hi, 250);
  EXPECT_EQ(randomWholeDegrees(0, 7)(), 7);
}

// Other stamps go through the renderer: a plain stamp paints its trail.
TEST_F(EraseStroke, PlainStampsPaintThroughTheRenderer) {
  RefPtr<RenderTexture> rt = RenderTexture::create(32, 32);
  RefPtr<Texture> dot = solid(2, 2);
  RefPtr<Sprite> paint = Sprite::createWithTexture(dot);
  paint->setColor({255, 0, 0});
  StrokeStyle style;
  EXPECT_EQ(stampAlongPath(*rt, *paint, {4, 16}, {28, 16}, style), 24);
  EXPECT_EQ(eraserFootprintCount(), 0u);
  Color4B p = rt->pixelAt(16, 16);
  EXPECT_EQ(p.a, 255);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(rt->alphaAt(16, 25), 0);
  EXPECT_FALSE(rt->isDrawing());
}

}  // namespace
