// From window pixels to design units under the exact-fit policy, and the window size that
// the game sees before and after it sets its design size.
#include <gtest/gtest.h>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"

namespace engine {
namespace {

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.reset();
    random().seed(1);
  }
  void TearDown() override { loop.reset(); }
  GameLoop& loop = GameLoop::get();
};

struct Surface {
  const char* shape;
  float w, h;
};
const Surface kSurfaces[] = {
    {"3:4", 768, 1024}, {"9:16", 540, 960}, {"4:5", 720, 900}, {"3:4 doubled", 1536, 2048}};

TEST_F(ConversionTest, WindowSizeIsThePixelSizeUntilTheDesignSizeIsSet) {
  for (const auto& s : kSurfaces) {
    SCOPED_TRACE(s.shape);
    loop.reset();
    loop.setFrameSize(s.w, s.h);
    EXPECT_EQ(loop.getWinSize(), Size(s.w, s.h));
    EXPECT_FALSE(loop.hasDesignResolution());
    // A layer made now fills the surface; one made after the design size fills the design.
    auto early = Layer::create();
    EXPECT_EQ(early->getContentSize(), Size(s.w, s.h));
    loop.setDesignResolutionSize(768, 1024);
    EXPECT_EQ(loop.getWinSize(), Size(768, 1024));
    EXPECT_EQ(loop.getFrameSize(), Size(s.w, s.h));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(768, 1024));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(768, 1024));
  }
}

TEST_F(ConversionTest, PixelsMapOntoTheDesignAreaWithYUp) {
  for (const auto& s : kSurfaces) {
    SCOPED_TRACE(s.shape);
    loop.setFrameSize(s.w, s.h);
    loop.setDesignResolutionSize(768, 1024);
    struct Case {
      Vec2 pixel, design;
    } cases[] = {
        {{0, 0}, {0, 1024}},                    // top-left corner
        {{s.w, s.h}, {768, 0}},                 // bottom-right corner
        {{0, s.h}, {0, 0}},                     // bottom-left: the design origin
        {{s.w / 2, s.h / 2}, {384, 512}},       // centre
        {{s.w / 4, s.h * 3 / 4}, {192, 256}},   // each axis on its own
        {{-s.w / 8, s.h * 1.5f}, {-96, -512}},  // off the surface: no clamping
    };
    for (const auto& c : cases) {
      Vec2 d = loop.pixelsToDesign(c.pixel);
      EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.pixel.x << "," << c.pixel.y;
      EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.pixel.x << "," << c.pixel.y;
      Vec2 back = loop.designToPixels(c.design);
      EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
      EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
  }
}

TEST_F(ConversionTest, InjectedTouchesArriveInDesignUnitsAndConvertToALayer) {
  // The layer undoes the stretch like the game's layers do: scaled about its centre.
  struct Case {
    Surface surface;
    float sx, sy;
  } cases[] = {{kSurfaces[0], 1, 1}, {kSurfaces[1], 1, 0.75f}, {kSurfaces[2], 15.0f / 16, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surface.shape);
    loop.reset();
    loop.setFrameSize(c.surface.w, c.surface.h);
    loop.setDesignResolutionSize(768, 1024);
    auto scene = Scene::create();
    auto layer = Layer::create();
    layer->setScale(c.sx, c.sy);
    scene->addChild(layer);
    Vec2 world, local;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t) {
      world = t->getLocation();
      local = layer->convertToNodeSpace(world);
      return false;
    };
    loop.dispatcher().addListenerWithSceneGraphPriority(l, layer);
    loop.runWithScene(scene);
    loop.step();
    // A tap a quarter in from the left and at the bottom edge of the surface.
    loop.injectTouch(TouchPhase::Began, 1, {c.surface.w / 4, c.surface.h});
    loop.step();
    EXPECT_NEAR(world.x, 192, 1e-3);
    EXPECT_NEAR(world.y, 0, 1e-3);
    // In the layer: x about the centre shrinks by sx, and the bottom edge is -iDiffY.
    EXPECT_NEAR(local.x, 384 - 192 / c.sx, 1e-2);
    EXPECT_NEAR(local.y, 512 - 512 / c.sy, 1e-2);
  }
}

TEST_F(ConversionTest, ASurfaceWithoutAreaIsRefused) {
  loop.setFrameSize(540, 960);
  loop.setFrameSize(0, 960);
  loop.setFrameSize(540, -1);
  EXPECT_EQ(loop.getFrameSize(), Size(540, 960));
  loop.setDesignResolutionSize(0, 0);
  EXPECT_FALSE(loop.hasDesignResolution());
  Vec2 d = loop.pixelsToDesign({270, 480});
  EXPECT_NEAR(d.x, 270, 1e-3);
  EXPECT_NEAR(d.y, 480, 1e-3);
}

}  // namespace
}  // namespace engine
