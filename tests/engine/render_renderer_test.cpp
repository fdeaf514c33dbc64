// Pixel tests of the CPU renderer on tiny pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

using namespace engine;
using namespace rendertest;

namespace {

// Draws small scenes into small frames and compares the pixels with values worked out by hand, or
// with a second drawing that takes a simpler route. The early tests cover blending, tint,
// sampling, turning, clipping and draw order one at a time. The later ones cover shortcuts that
// must not show in the result: skipping hidden nodes, keeping samples between frames and drawing
// batches together. The game loop and the random generator are shared by the process, so the
// fixture resets the loop around each test and seeds the generator before it.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop::get().reset();
    engine::random().seed(1);
  }
  void TearDown() override { GameLoop::get().reset(); }
};

// A sprite of a picture with its bottom-left corner at (x, y) in its parent.
RefPtr<Sprite> placed(Texture* t, float x, float y) {
  auto s = Sprite::createWithTexture(t);
  // Without this the position would name the picture's middle, and a 1x1 picture at (0, 0) would
  // straddle four pixels.
  s->setAnchorPoint({0, 0});
  s->setPosition(x, y);
  return s;
}

// One source pixel drawn over a one-pixel frame filled with dst. The colours are premultiplied, so
// none exceeds its alpha.
struct BlendCase {
  const char* name;
  BlendFunc blend;
  Px src, dst, want;
};

TEST_F(RendererTest, BlendFunctionsOnPremultipliedPixels) {
  // Worked values: normal blue is 0 + 200 * (1 - 128/255) = 99.6, so 100. In the last row red is
  // 200 * 0.2 = 40, blue is 51 * 55/255 = 11, and alpha is 40 + 11 = 51.
  const BlendCase cases[] = {
      // out = S + D (1 - Sa)
      {"normal", BlendFunc::normal(), {100, 50, 0, 128}, {0, 0, 200, 255}, {100, 50, 100, 255}},
      // The picture is premultiplied already, so the source alpha is not applied twice.
      {"alpha", BlendFunc::alpha(), {100, 50, 0, 128}, {0, 0, 200, 255}, {100, 50, 100, 255}},
      {"normal onto clear",
       BlendFunc::normal(),
       {100, 50, 0, 128},
       {0, 0, 0, 0},
       {100, 50, 0, 128}},
      // out = S + D, saturating
      {"additive",
       BlendFunc::additive(),
       {100, 50, 80, 128},
       {200, 0, 200, 255},
       {255, 50, 255, 255}},
      // out = D (1 - Sa) on every channel
      {"eraser", BlendFunc::eraser(), {100, 50, 0, 128}, {0, 100, 200, 255}, {0, 50, 100, 127}},
      {"eraser opaque", BlendFunc::eraser(), {9, 9, 9, 255}, {0, 100, 200, 255}, {0, 0, 0, 0}},
      {"eraser transparent",
       BlendFunc::eraser(),
       {0, 0, 0, 0},
       {0, 100, 200, 255},
       {0, 100, 200, 255}},
      {"replace",
       {BlendFactor::One, BlendFactor::Zero},
       {10, 20, 30, 40},
       {0, 100, 200, 255},
       {10, 20, 30, 40}},
      {"keep",
       {BlendFactor::Zero, BlendFactor::One},
       {10, 20, 30, 40},
       {0, 100, 200, 255},
       {0, 100, 200, 255}},
      // S Da + D (1 - Sa) with Da = 51 (0.2)
      {"dst alpha",
       {BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
       {200, 100, 0, 200},
       {0, 0, 51, 51},
       {40, 20, 11, 51}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = picture(1, 1, {c.src});
    auto s = placed(tex, 0, 0);
    s->setBlendFunc(c.blend);
    Frame f = draw(s, 1, 1, c.dst);
    EXPECT_TRUE(near(pixel(f, 0, 0), c.want));
  }
}

TEST_F(RendererTest, RepeatedEraserStampsMultiplyAlpha) {
  // A brush of alpha 64 leaves 191/255 of the alpha each time.
  auto brush = picture(1, 1, {{0, 0, 0, 64}});
  auto s = placed(brush, 0, 0);
  s->setBlendFunc(BlendFunc::eraser());
  Frame f;
  f.resize(1, 1);
  f.clear(255, 255, 255, 255);
  Renderer r;
  // One begin spans the three stamps so that they build up on the same frame. The frame is read
  // before end, so a stamp has to be in the pixels as soon as renderSubtree returns.
  r.begin(&f, Renderer::exactFitView({1, 1}, 1, 1));
  int want = 255;
  for (int i = 0; i < 3; ++i) {
    r.renderSubtree(s, Affine::identity());
    // Adding 127 rounds the division to the nearest: 255 becomes 191, then 143, then 107.
    want = (want * 191 + 127) / 255;
    EXPECT_TRUE(near(pixel(f, 0, 0), {want, want, want, want})) << "stamp " << i;
  }
  r.end();
}

TEST_F(RendererTest, ColourAndOpacityModulate) {
  // Tint and opacity multiply as fractions of 255: green 100 under tint 128 gives 50, and opacity
  // 51, a fifth, turns 100 into 20 and 50 into 10. Over opaque black the alpha stays 255 whatever
  // the opacity.
  struct Case {
    Color3B color;
    uint8_t opacity;
    Px want;  // over opaque black
  } cases[] = {
      {{255, 255, 255}, 255, {200, 100, 50, 255}}, {{255, 128, 0}, 255, {200, 50, 0, 255}},
      {{255, 255, 255}, 128, {100, 50, 25, 255}},  {{0, 255, 255}, 51, {0, 20, 10, 255}},
      {{255, 255, 255}, 0, {0, 0, 0, 255}},
  };
  auto tex = picture(1, 1, {{200, 100, 50, 255}});
  for (const auto& c : cases) {
    auto s = placed(tex, 0, 0);
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    Frame f = draw(s, 1, 1);
    EXPECT_TRUE(near(pixel(f, 0, 0), c.want)) << int(c.opacity);
  }
  // Over transparent pixels the opacity scales every premultiplied channel.
  auto s = placed(tex, 0, 0);
  s->setOpacity(128);
  // A clear target is needed to see the alpha itself scaled: 255 at opacity 128 leaves 128, which
  // an opaque background would fill up to 255 again.
  Frame f = draw(s, 1, 1, {0, 0, 0, 0});
  EXPECT_TRUE(near(pixel(f, 0, 0), {100, 50, 25, 128}));
}

TEST_F(RendererTest, TextureRectanglesClampAtThePictureEdges) {
  const Px red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  auto tex = picture(2, 1, {red, blue});
  // A rectangle may start before the picture or run past it, and the columns outside repeat the
  // nearest edge. {-1, 0, 4, 1} covers columns -1 to 2, which read texels 0, 0, 1, 1: red, red,
  // blue, blue.
  struct Case {
    Rect rect;
    std::vector<Px> want;  // left to right, one row
  } cases[] = {
      {{0, 0, 2, 1}, {red, blue}},        {{-1, 0, 4, 1}, {red, red, blue, blue}},
      {{1, 0, 3, 1}, {blue, blue, blue}}, {{-2, 0, 2, 1}, {red, red}},
      {{0, -3, 2, 5}, {red, blue}},  // rows above and below repeat the only row
  };
  for (const auto& c : cases) {
    auto s = Sprite::createWithTexture(tex, c.rect);
    s->setAnchorPoint({0, 0});
    // The frame is as large as the rectangle, so one texel lands on one pixel without mixing and
    // the comparison can be exact.
    int w = static_cast<int>(c.rect.size.width), h = static_cast<int>(c.rect.size.height);
    EXPECT_EQ(s->getContentSize(), Size(c.rect.size.width, c.rect.size.height));
    Frame f = draw(s, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_TRUE(near(pixel(f, x, y), c.want[x], 0))
            << "rect x " << c.rect.minX() << " px " << x;
  }
}

TEST_F(RendererTest, BilinearSamplingWhenStretched) {
  // Two texels stretched over four pixels: sample points at -0.25, 0.25, 0.75, 1.25 texels.
  auto tex = picture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
  auto s = placed(tex, 0, 0);
  s->setScaleX(2);
  Frame f = draw(s, 4, 1);
  // At 0.25 texels a quarter of the white is mixed in, 63.75, and at 0.75 three quarters, 191.25.
  // The outer two samples fall beyond the texel centres and clamp to pure black and pure white.
  const int want[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_TRUE(near(pixel(f, x, 0), {want[x], want[x], want[x], 255}));
}

// Four distinct texels: top row a b, bottom row c d.
const Px A{255, 0, 0, 255}, B{0, 255, 0, 255}, C{0, 0, 255, 255}, D{255, 255, 255, 255};

struct QuadCase {
  const char* name;
  bool flipX, flipY;
  float rotation;
  Px want[4];  // top-left, top-right, bottom-left, bottom-right of the frame
};

TEST_F(RendererTest, FlipsAndQuarterTurnsMirrorThePictureInPlace) {
  // Positive rotation is clockwise: a quarter turn carries the bottom-left texel C to the top left
  // and A to the top right, giving C, A, D, B in reading order.
  const QuadCase cases[] = {
      {"plain", false, false, 0, {A, B, C, D}},
      {"flip x", true, false, 0, {B, A, D, C}},
      {"flip y", false, true, 0, {C, D, A, B}},
      {"flip both", true, true, 0, {D, C, B, A}},
      {"half turn", false, false, 180, {D, C, B, A}},
      {"quarter turn clockwise", false, false, 90, {C, A, D, B}},
      {"quarter turn back", false, false, -90, {B, D, A, C}},
  };
  auto tex = picture(2, 2, {A, B, C, D});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Sprite::createWithTexture(tex);
    // The sprite turns about its middle, so placing that at the centre of the 2x2 frame keeps the
    // turned picture exactly over the frame.
    s->setPosition(1, 1);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->setRotation(c.rotation);
    // Flips and these turns must leave the outline where it was. The small tolerance absorbs
    // rounding in the sine and cosine.
    Rect box = s->getBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.maxY(), 2, 1e-4);
    Frame f = draw(s, 2, 2);
    // Turned pictures sample their far edge texels 1/256 short of the edge.
    const int tol = c.rotation == 0 ? 0 : 2;
    EXPECT_TRUE(near(pixel(f, 0, 0), c.want[0], tol));
    EXPECT_TRUE(near(pixel(f, 1, 0), c.want[1], tol));
    EXPECT_TRUE(near(pixel(f, 0, 1), c.want[2], tol));
    EXPECT_TRUE(near(pixel(f, 1, 1), c.want[3], tol));
  }
}

TEST_F(RendererTest, RotatedSpriteCoversItsTurnedQuadOnly) {
  // A 4x4 opaque square turned by 45 degrees about the centre of an 8x8 frame covers a
  // diamond of area 16 reaching 2.83 pixels from the centre; the corners stay empty.
  auto tex = Texture::create(4, 4);
  // Sets colour and alpha bytes alike, which makes opaque white.
  std::fill(tex->pixels().begin(), tex->pixels().end(), 255);
  auto s = Sprite::createWithTexture(tex);
  s->setPosition(4, 4);
  s->setRotation(45);
  Frame f = draw(s, 8, 8);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      lit += pixel(f, x, y).r > 0;
      // For a square turned by 45 degrees, dx + dy is constant along its edges, at 2 * sqrt(2) =
      // 2.83. Below 2.3 a pixel must be full and above 3.3 empty; the band between is left to the
      // renderer's edge rule.
      float dx = std::abs(x + 0.5f - 4), dy = std::abs(y + 0.5f - 4);
      if (dx + dy < 2.3f) {
        EXPECT_EQ(pixel(f, x, y).r, 255) << x << "," << y;
      }
      if (dx + dy > 3.3f) {
        EXPECT_EQ(pixel(f, x, y).r, 0) << x << "," << y;
      }
    }
  // The count limits what that unjudged band may do: lit pixels must stay near the area of 4 * 4 =
  // 16.
  EXPECT_NEAR(lit, 16, 4);
  EXPECT_EQ(pixel(f, 0, 0).r, 0);
  EXPECT_EQ(pixel(f, 7, 7).r, 0);
  EXPECT_EQ(pixel(f, 4, 4).r, 255);
}

class ClipNode : public Node {
 public:
  // Asks the renderer to limit the children to this node's content box, so the tests below must
  // set a content size.
  bool clipsChildren() const override { return true; }
};

TEST_F(RendererTest, ClipsUnderAQuarterTurnedParent) {
  // A 6x2 clipping node turned by 90 degrees about its centre (5, 5) clips to a 2x6 box.
  auto clip = RefPtr<Node>(new ClipNode());
  clip->setContentSize({6, 2});
  clip->setAnchorPoint({0.5f, 0.5f});
  clip->setPosition(5, 5);
  clip->setRotation(90);
  auto fill = ColorLayer::create({255, 0, 0, 255}, 10, 10);
  fill->setPosition(-2, -4);  // far larger than the clip in every direction
  clip->addChild(fill);
  auto root = Node::create();
  root->addChild(clip);
  Frame f = draw(root, 10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Design box x in [4, 6], y in [2, 8]; frame rows count from the top.
      bool inside = x >= 4 && x < 6 && y >= 2 && y < 8;
      EXPECT_EQ(pixel(f, x, y).r, inside ? 255 : 0) << x << "," << y;
    }
}

TEST_F(RendererTest, ClipsNestAndStopAtTheClippingSubtree) {
  auto outer = RefPtr<Node>(new ClipNode());
  outer->setContentSize({6, 1});
  auto inner = RefPtr<Node>(new ClipNode());
  inner->setContentSize({10, 1});
  // Placed 3 to the right inside a box 6 wide, this clip spans 3 to 13, and its overlap with the
  // outer one leaves pixels 3, 4 and 5.
  inner->setPosition(3, 0);
  inner->addChild(ColorLayer::create({255, 0, 0, 255}, 10, 1));
  outer->addChild(inner);
  auto root = Node::create();
  root->addChild(outer);
  auto after = ColorLayer::create({0, 0, 255, 255}, 2, 1);
  // Lies beyond the outer clip's right edge at 6, so it would vanish if that clip stayed in force
  // after its subtree.
  after->setPosition(8, 0);
  root->addChild(after);  // outside every clip
  Frame f = draw(root, 10, 1);
  const int red[] = {0, 0, 0, 255, 255, 255, 0, 0, 0, 0};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(pixel(f, x, 0).r, red[x]) << x;
  EXPECT_EQ(pixel(f, 9, 0).b, 255);
}

TEST_F(RendererTest, DrawOrderFollowsZAndGlobalZ) {
  const Px red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  // The pictures share one pixel, so the frame shows whichever was drawn last.
  auto r = picture(1, 1, {red}), g = picture(1, 1, {green}), b = picture(1, 1, {blue});
  struct Case {
    const char* name;
    int childZ;
    float childGlobalZ;
    bool childVisible;
    Px want;
  } cases[] = {
      {"child above", 0, 0, true, green},
      {"child below", -1, 0, true, red},
      {"hidden child", 0, 0, false, red},
      // The later sibling (blue) covers the parent's subtree unless the child has a global z.
      {"child global z", -1, 1, true, green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Node::create();
    auto parent = placed(r, 0, 0);
    auto child = placed(g, 0, 0);
    child->setVisible(c.childVisible);
    child->setGlobalZOrder(c.childGlobalZ);
    // A negative z puts the child behind its own parent; in the last case the global z overrides
    // that.
    parent->addChild(child, c.childZ);
    root->addChild(parent);
    Frame f = draw(root, 1, 1);
    EXPECT_TRUE(near(pixel(f, 0, 0), c.want, 0));
    // Draws the same tree again with a later sibling added. The case with a global z skips this
    // step.
    if (c.childGlobalZ == 0) {
      root->addChild(placed(b, 0, 0));
      Frame f2 = draw(root, 1, 1);
      EXPECT_TRUE(near(pixel(f2, 0, 0), blue, 0));
    }
  }
}

TEST_F(RendererTest, OpacityAndColourDoNotPassToChildren) {
  auto white = picture(1, 1, {{255, 255, 255, 255}});
  auto parent = placed(white, 0, 0);
  // An opacity of 0 hides the parent's own picture but is no reason to skip its children, unlike
  // setVisible(false).
  parent->setOpacity(0);
  parent->setColor({255, 0, 0});
  auto child = placed(white, 1, 0);
  parent->addChild(child);
  Frame f = draw(parent, 3, 1);
  EXPECT_TRUE(near(pixel(f, 0, 0), {0, 0, 0, 255}, 0));
  // Pixel 1 would be black had the opacity been passed down, and without green and blue had the
  // colour been.
  EXPECT_TRUE(near(pixel(f, 1, 0), {255, 255, 255, 255}, 0));
}

TEST_F(RendererTest, SceneStretchesTheDesignAreaOverAnyFrame) {
  // The bottom-left quarter of the design area lands in the bottom-left quarter of each frame.
  GameLoop::get().setDesignResolutionSize(768, 1024);
  auto scene = Scene::create();
  scene->addChild(ColorLayer::create({255, 0, 0, 255}, 384, 512));
  // One renderer serves the three frame sizes, so state left from one size must not affect the
  // next.
  Renderer r;
  // Width and height stretch independently: in the 6x2 frame the layer covers half of each, x
  // below 3 and row 1. The lower half has the larger row numbers.
  for (auto [w, h] : {std::pair{4, 4}, std::pair{6, 2}, std::pair{2, 8}}) {
    Frame f;
    f.resize(w, h);
    r.renderScene(scene, f, {768, 1024});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(pixel(f, x, y).r, (x < w / 2 && y >= h / 2) ? 255 : 0) << w << "x" << h;
    EXPECT_EQ(pixel(f, w - 1, 0).a, 255);  // the frame starts opaque black
  }
}

TEST_F(RendererTest, ColorLayerDefaultsToTheWindow) {
  GameLoop::get().setDesignResolutionSize(768, 1024);
  // Created without a size, the layer takes the one set on the game loop, which therefore has to
  // be set first.
  auto layer = ColorLayer::create({10, 20, 30, 255});
  EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
  EXPECT_EQ(layer->getOpacity(), 255);
  Frame f;
  f.resize(3, 4);
  Renderer r;
  r.renderScene(layer, f, {768, 1024});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(near(pixel(f, x, y), {10, 20, 30, 255}, 0));
}

// --- occlusion ---------------------------------------------------------------------------------

// A node that counts its draws and, like nodes that cannot say what they cover, lets the
// renderer assume nothing of it.
class CountingNode : public Node {
 public:
  // Tells whether the renderer called draw or left the node out, which the pixels alone cannot
  // show once something covers it.
  int draws = 0;
  void draw(Renderer& r, const Affine& world) override {
    ++draws;
    r.fillQuad({4, 4}, world, {200, 10, 10, 255}, BlendFunc::normal());
  }
};

// Stores the bytes as given, so callers must pass premultiplied colours.
RefPtr<Texture> filled(int w, int h, Px p) {
  auto t = Texture::create(w, h);
  uint8_t* d = t->mutableData();
  for (int i = 0; i < w * h; ++i) {
    d[i * 4 + 0] = uint8_t(p.r);
    d[i * 4 + 1] = uint8_t(p.g);
    d[i * 4 + 2] = uint8_t(p.b);
    d[i * 4 + 3] = uint8_t(p.a);
  }
  return t;
}

// Pictures under a later one that replaces all they could draw are left out; the frame is
// the one drawing everything would give, and nothing that shows is left out.
TEST_F(RendererTest, CoveredDrawingIsLeftOutWithoutChangingTheFrame) {
  // Twice the 12x10 picture used for the covers, so a scale of exactly 2 fills the frame.
  const int W = 24, H = 20;
  struct Cover {
    const char* name;
    bool hides;  // the counting node under it is left out
    // Builds the node when its case runs, so each case gets a new one.
    std::function<RefPtr<Node>()> make;
  };
  auto sprite = [](Px p, float sx, float sy, std::function<void(Sprite*)> more = nullptr) {
    // Captures by value because the returned function runs later, when the arguments of this call
    // are gone.
    return [=]() -> RefPtr<Node> {
      auto s = Sprite::createWithTexture(filled(12, 10, p));
      s->setAnchorPoint({0, 0});
      s->setScale(sx, sy);
      // Runs last, so a case can override the anchor and scale set above.
      if (more) more(s.get());
      return s;
    };
  };
  // The picture scaled by 1.9 reaches 19 of 20 rows. That still covers the counting node's quad,
  // yet the node must be drawn: it does not say what it covers, so nothing short of a cover over
  // the whole frame may hide it.
  const Cover covers[] = {
      {"an opaque picture over the frame", true, sprite({10, 120, 30, 255}, 2, 2)},
      {"the same, flipped", true,
       sprite({10, 120, 30, 255}, 2, 2, [](Sprite* s) { s->setFlippedX(true); })},
      {"an opaque picture short of the frame", false, sprite({10, 120, 30, 255}, 2, 1.9f)},
      {"a see-through picture", false, sprite({10, 60, 15, 128}, 2, 2)},
      {"a tinted picture", false,
       sprite({10, 120, 30, 255}, 2, 2,
              [](Sprite* s) {
                s->setColor({255, 128, 255});
              })},
      {"a faded picture", false,
       sprite({10, 120, 30, 255}, 2, 2, [](Sprite* s) { s->setOpacity(254); })},
      {"an added picture", false,
       sprite({10, 120, 30, 255}, 2, 2, [](Sprite* s) { s->setBlendFunc(BlendFunc::additive()); })},
      {"a turned picture", false,
       sprite({10, 120, 30, 255}, 4, 4,
              [](Sprite* s) {
                // Turned by 10 degrees about the centre, this 48x40 picture still covers the 24x20
                // frame, but a turned cover is not expected to hide anything.
                s->setAnchorPoint({0.5f, 0.5f});
                s->setPosition(12, 10);
                s->setRotation(10);
              })},
      {"an opaque colour layer", true,
       [] {
         return RefPtr<Node>(ColorLayer::create({1, 2, 3, 255}, 24, 20));
       }},
      {"a see-through colour layer", false,
       [] {
         return RefPtr<Node>(ColorLayer::create({1, 2, 3, 254}, 24, 20));
       }},
      {"an opaque render texture", true,
       [] {
         auto rt = RenderTexture::create(24, 20);
         rt->clear(0.1f, 0.5f, 0.9f, 1);
         rt->setPosition(12, 10);
         return RefPtr<Node>(rt);
       }},
      {"a render texture with a hole", false,
       [] {
         auto rt = RenderTexture::create(24, 20);
         rt->clear(0.1f, 0.5f, 0.9f, 1);
         // Clears the alpha of the single texel in column 7 of row 5; one see-through texel is
         // enough to stop the picture from hiding what lies below.
         rt->getTexture()->pixelsToChange()[(5 * 24 + 7) * 4 + 3] = 0;
         // Reports the changed row, so that the picture is no longer taken for the opaque one that
         // clear left.
         rt->getTexture()->rowsChanged(5, 6);
         rt->setPosition(12, 10);
         return RefPtr<Node>(rt);
       }},
  };
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.name);
    auto root = Scene::create();
    root->setContentSize({float(W), float(H)});
    auto back = Sprite::createWithTexture(filled(6, 5, {50, 50, 200, 255}));
    back->setAnchorPoint({0, 0});
    back->setScale(4, 4);
    root->addChild(back);
    auto counting = RefPtr<CountingNode>(new CountingNode());
    counting->setPosition(3, 3);
    root->addChild(counting);
    auto under = Sprite::createWithTexture(filled(3, 3, {90, 0, 90, 200}));
    under->setPosition(8, 8);
    root->addChild(under);
    root->addChild(c.make());
    // Comes after the cover and must show in either case.
    auto over = Sprite::createWithTexture(filled(3, 3, {0, 90, 90, 200}));
    over->setPosition(15, 12);
    root->addChild(over);

    Frame got = draw(root, W, H);
    // Has to be checked here, because the drawing below calls the counting node again.
    EXPECT_EQ(counting->draws, c.hides ? 0 : 1);
    // The same nodes drawn one at a time, each with nothing after it to hide it.
    Frame want;
    want.resize(W, H);
    want.clear(0, 0, 0, 255);
    Renderer r;
    for (auto& kid : root->getChildren()) {
      r.begin(&want, Renderer::exactFitView({float(W), float(H)}, W, H));
      // A child's transform is relative to the root, so the root's own is passed in, as a draw of
      // the whole tree would do.
      r.renderSubtree(kid, root->getNodeToWorldTransform());
      r.end();
    }
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_TRUE(near(pixel(got, x, y), pixel(want, x, y), 0)) << x << "," << y;
  }
}

// --- samples kept between frames -----------------------------------------------------------

// A renderer that draws a scene frame after frame keeps the samples of its large upright
// pictures; whatever changes between frames, each frame is the one a fresh renderer draws.
TEST_F(RendererTest, KeptSamplesDrawWhatSamplingAfreshDraws) {
  const int W = 300, H = 420;  // large enough for pictures to keep their samples
  engine::random().seed(3);
  auto noise = [](int w, int h, bool opaque) {
    auto t = Texture::create(w, h);
    uint8_t* d = t->mutableData();
    for (int i = 0; i < w * h; ++i) {
      uint32_t r = engine::randomU32();
      // About a third of the pixels are clear and the rest have a random alpha; the colours below
      // stay within it.
      uint8_t a = opaque ? 255 : (r % 3 == 0 ? 0 : static_cast<uint8_t>(r >> 8));
      for (int c = 0; c < 3; ++c)
        d[i * 4 + c] = a ? static_cast<uint8_t>(engine::randomU32() % (a + 1)) : 0;
      d[i * 4 + 3] = a;
    }
    return t;
  };
  auto root = Scene::create();
  root->setContentSize({float(W), float(H)});
  auto back = Sprite::createWithTexture(noise(130, 170, true));
  back->setAnchorPoint({0, 0});
  back->setScale(W / 130.0f, H / 170.0f);
  root->addChild(back);
  // Scaled by 1.4 and 1.55 the cover spans 280 by 403 pixels of the 300 by 420 frame, so edits to
  // it show over a large area.
  auto cover = RenderTexture::create(200, 260);
  cover->beginWithClear(0.7f, 0.3f, 0.5f, 1);
  cover->end();
  cover->setPosition(150, 200);
  cover->setScale(1.4f, 1.55f);
  root->addChild(cover);
  auto glass = Sprite::createWithTexture(noise(90, 110, false));
  glass->setPosition(140, 230);
  glass->setScale(3.0f, 2.8f);
  root->addChild(glass);

  // Lives through the whole sequence and may carry samples from frame to frame; the renderer it is
  // compared with is created anew for each frame.
  Renderer kept;
  // Not part of the scene: it serves as an eraser drawn into the cover's picture between frames.
  auto stamp = Sprite::createWithTexture(noise(20, 20, false));
  stamp->setBlendFunc(BlendFunc::eraser());
  // Each change works on what the previous ones left, so the order matters. Unchanged frames give
  // kept samples a chance to be used, and the changes between them touch the pixels, the tint, the
  // blending or the position, so that stale samples would show.
  const struct {
    const char* name;
    std::function<void()> change;
  } frames[] = {
      {"first frame", [] {}},
      {"the same again", [] {}},
      {"and again", [] {}},
      {"the cover erased along a few rows",
       [&] {
         // The stamp is 20 high, so this changes the cover's picture between heights 120 and 140
         // and leaves the other rows alone.
         stamp->setPosition(60, 130);
         cover->renderNode(stamp);
       }},
      {"the cover erased at its top and bottom",
       [&] {
         stamp->setPosition(20, 250);
         cover->renderNode(stamp);
         // Centred at height 4, the stamp reaches from -6 to 14, so part of it falls off the
         // bottom of the picture.
         stamp->setPosition(180, 4);
         cover->renderNode(stamp);
       }},
      {"nothing changed", [] {}},
      {"the cover cleared", [&] { cover->clear(0.1f, 0.9f, 0.2f, 0.6f); }},
      {"the glass tinted and faded",
       [&] {
         glass->setColor({200, 120, 255});
         glass->setOpacity(170);
       }},
      {"the glass added", [&] { glass->setBlendFunc(BlendFunc::additive()); }},
      {"the glass replaces",
       [&] {
         glass->setBlendFunc({BlendFactor::One, BlendFactor::Zero});
       }},
      {"the glass moved", [&] { glass->setPosition(141.5f, 229); }},
      {"the backdrop's picture changed",
       [&] { back->getTexture()->mutableData()[(40 * 130 + 7) * 4] ^= 0x55; }},
      {"once more as it is", [] {}},
  };
  Frame got, want;
  got.resize(W, H);
  want.resize(W, H);
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    f.change();
    kept.renderScene(root, got, {float(W), float(H)});
    Renderer fresh;
    fresh.renderScene(root, want, {float(W), float(H)});
    // Compares whole frames exactly and stops at the first difference, since the later frames
    // build on this one.
    ASSERT_EQ(got.pixels, want.pixels);
  }
}

}  // namespace

// Batches are drawn later, several together and shared out by rows: the frame is still the
// one drawing each quad on its own, in order, gives, with other drawing, clips and a look at
// the frame in between.
TEST_F(RendererTest, BatchesDrawnTogetherDrawWhatEachQuadDrawsAlone) {
  const int W = 640, H = 700;  // large enough for the batches to be shared out
  auto noise = [](int w, int h) {
    auto t = Texture::create(w, h);
    uint8_t* d = t->mutableData();
    for (int i = 0; i < w * h; ++i) {
      const uint32_t v = engine::randomU32();
      const uint8_t a = uint8_t(v >> 24);
      // The low three bytes of v are plain colours and are scaled by alpha to premultiply them:
      // 200 at alpha 128 becomes 100.
      for (int c = 0; c < 3; ++c) d[i * 4 + c] = uint8_t(((v >> (8 * c)) & 0xFF) * a / 255);
      d[i * 4 + 3] = a;
    }
    return t;
  };
  RefPtr<Texture> pics[2] = {noise(24, 18), noise(9, 13)};
  auto quads = [&](int count) {
    std::vector<Renderer::BatchItem> items;
    for (int i = 0; i < count; ++i) {
      // Sizes run from 4 to 93.9, mixing quads of a few pixels with ones that span many rows.
      const float k = 4 + (engine::randomU32() % 900) / 10.0f;
      // Every third quad is upright, so a batch mixes turned and unturned ones.
      const float turn = i % 3 == 0 ? 0 : float(engine::randomU32() % 360);
      // Positions run from -20 to 20 past the frame, less one, so some quads are cut by its edges.
      const float x = float(engine::randomU32() % (W + 40)) - 20;
      const float y = float(engine::randomU32() % (H + 40)) - 20;
      const Color4B tint{uint8_t(engine::randomU32()), uint8_t(engine::randomU32()),
                         uint8_t(engine::randomU32()), uint8_t(engine::randomU32())};
      const float c = std::cos(turn * 0.0174533f), sn = std::sin(turn * 0.0174533f);
      // The quad's local origin lands at (x, y), and the turn is about that point rather than the
      // quad's middle.
      items.push_back({{k, k * 0.8f}, Affine{c, -sn, sn, c, x, y}, tint});
    }
    return items;
  };
  struct Step {
    int pic;  // -1: a filled quad
    BlendFunc blend;
    int count;  // 0: one drawTexture
    int clip;   // 0: none, 1: pushed before, -1: popped before
    bool look;  // the frame is read after the step
  };
  // Neighbouring steps differ in picture, blend or clip, or repeat the same ones, and a filled
  // quad and a single texture come between batches. The clip is pushed before the fifth step and
  // popped before the seventh, so it holds for two steps.
  const Step steps[] = {
      {0, BlendFunc::normal(), 300, 0, false},   {1, BlendFunc::additive(), 200, 0, false},
      {0, BlendFunc::normal(), 150, 0, false},   {0, BlendFunc::normal(), 150, 0, true},
      {1, BlendFunc::alpha(), 100, 1, false},    {1, BlendFunc::alpha(), 100, 0, false},
      {0, BlendFunc::eraser(), 80, -1, false},   {-1, BlendFunc::normal(), 0, 0, false},
      {1, BlendFunc::additive(), 400, 0, false}, {0, BlendFunc::normal(), 0, 0, false},
      {0, BlendFunc::normal(), 250, 0, false},
  };
  Frame batched, alone;
  batched.resize(W, H);
  alone.resize(W, H);
  Renderer rb, ra;
  // Turns y over: height 0 maps to row 700 and height 700 to row 0.
  const Affine view{1, 0, 0, -1, 0, float(H)};
  rb.begin(&batched, view);
  ra.begin(&alone, view);
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    for (Renderer* r : {&rb, &ra}) {
      if (s.clip > 0) r->pushClip({300, 260}, Affine{1, 0, 0, 1, 170, 210});
      if (s.clip < 0) r->popClip();
    }
    // Made once per step and given to both renderers, since a second call would draw other random
    // numbers. A count of 0 still needs one item for the filled quad or the single texture.
    const std::vector<Renderer::BatchItem> items = quads(std::max(1, s.count));
    // A filled quad has no picture; the index is raised to 0 only to stay inside the array, and
    // the texture goes unused.
    const Texture& tex = *pics[std::max(0, s.pic)];
    const Rect rect(0, 0, float(tex.getWidth()), float(tex.getHeight()));
    if (s.pic < 0) {
      for (Renderer* r : {&rb, &ra})
        r->fillQuad(items[0].size, items[0].world, items[0].tint, s.blend);
    } else if (s.count == 0) {
      for (Renderer* r : {&rb, &ra})
        r->drawTexture(tex, rect, items[0].size, items[0].world, items[0].tint, s.blend, false,
                       false);
    } else {
      rb.drawTextureBatch(tex, rect, items, s.blend);
      // Keeps the order of the batch, because overlapping quads blend differently in another
      // order.
      for (const auto& it : items)
        ra.drawTexture(tex, rect, it.size, it.world, it.tint, s.blend, false, false);
    }
    // Reads the batched frame through target() rather than directly, because batches may still be
    // waiting to be drawn.
    if (s.look) ASSERT_EQ(rb.target()->pixels, alone.pixels);
  }
  // Both passes must end before the last comparison, or batches still waiting would be absent from
  // the frame.
  rb.end();
  ra.end();
  EXPECT_EQ(batched.pixels, alone.pixels);
}
