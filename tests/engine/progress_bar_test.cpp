// Bar progress displays: the part of the picture drawn at a percentage, and the progress
// actions over time.
#include "engine/render/progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layer.h"
#include "engine/testing/harness.h"
#include "render_test_util.h"

using namespace engine;
using namespace rendertest;

namespace {

// 4 x 4, rows from the top: red | green over blue | white.
RefPtr<Texture> quadrants() {
  const Px R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
  // Listed row by row from the top, each colour filling a 2 x 2 block, so a wrong half or a
  // mirrored picture shows up as a wrong colour.
  return picture(4, 4, {R, R, G, G, R, R, G, G, B, B, W, W, B, B, W, W});
}

Px texel(const Texture& t, int x, int y) {
  // Four bytes a pixel, rows stored without gaps: in a picture 4 wide, x=3, y=1 starts at byte (4
  // + 3) * 4 = 28.
  const uint8_t* p = t.data() + (y * t.getWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(ProgressBar, DrawsTheMatchingPartOfThePicture) {
  GameLoop::get().reset();
  // Midpoints count y upwards while shown counts it from the top, so bottom up 50 expects rows 2
  // and 3. An axis with rate 0 is drawn at full length; with rate 1 on both, 50 percent leaves 2
  // of 4 pixels each way, columns and rows 1 and 2 around the centre.
  struct Case {
    const char* name;
    Vec2 midpoint, rate;
    float percent;
    bool flipX;
    bool (*shown)(int x, int y);  // frame pixel, y from the top
  } cases[] = {
      {"left 0", {0, 0.5f}, {1, 0}, 0, false, [](int, int) { return false; }},
      {"left 25", {0, 0.5f}, {1, 0}, 25, false, [](int x, int) { return x < 1; }},
      {"left 50", {0, 0.5f}, {1, 0}, 50, false, [](int x, int) { return x < 2; }},
      {"left 100", {0, 0.5f}, {1, 0}, 100, false, [](int, int) { return true; }},
      {"right 50", {1, 0.5f}, {1, 0}, 50, false, [](int x, int) { return x >= 2; }},
      {"bottom up 50", {0, 0}, {0, 1}, 50, false, [](int, int y) { return y >= 2; }},
      {"bottom up 100", {0, 0}, {0, 1}, 100, false, [](int, int) { return true; }},
      {"centre 50",
       {0.5f, 0.5f},
       {1, 1},
       50,
       false,
       [](int x, int y) { return x >= 1 && x < 3 && y >= 1 && y < 3; }},
      {"left 50 flipped", {0, 0.5f}, {1, 0}, 50, true, [](int x, int) { return x < 2; }},
  };
  auto tex = quadrants();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sprite = Sprite::createWithTexture(tex);
    sprite->setFlippedX(c.flipX);
    auto bar = ProgressBar::create(sprite.get());
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    // With the anchor in the corner, the 4 x 4 bar covers the 4 x 4 frame exactly and each frame
    // pixel matches one texel.
    bar->setAnchorPoint({0, 0});
    EXPECT_EQ(bar->getContentSize(), Size(4, 4));
    const Frame f = draw(bar, 4, 4, {0, 0, 0, 255});
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Flipping mirrors the picture but not the direction of filling: the left half is still
        // the part shown, yet pixel x=0 takes texel 3. Pixels outside the part keep the black the
        // frame was cleared to.
        const Px want = c.shown(x, y) ? texel(*tex, c.flipX ? 3 - x : x, y) : Px{0, 0, 0, 255};
        EXPECT_TRUE(near(pixel(f, x, y), want)) << "at " << x << "," << y;
      }
    }
  }
}

TEST(ProgressBar, PercentageIsClampedAndDescribed) {
  auto bar = ProgressBar::create(Sprite::createWithTexture(quadrants()).get());
  EXPECT_STREQ(bar->kind(), "ProgressBar");
  EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // NAN has to become 0, since a stored NAN would compare unequal to everything. Keep 12.5 last:
  // the describe check below relies on it.
  const std::pair<float, float> cases[] = {{50, 50}, {150, 100}, {-5, 0}, {NAN, 0}, {12.5f, 12.5f}};
  for (auto [in, want] : cases) {
    bar->setPercentage(in);
    EXPECT_EQ(bar->getPercentage(), want) << in;
  }
  EXPECT_EQ(bar->describe(), "percent=12.5");
  bar->setPercentage(100);
  EXPECT_EQ(bar->describe(), "percent=100");
}

TEST(ProgressBar, ProgressActionsFillOverTime) {
  Harness h;
  auto scene = Scene::create();
  auto bar = ProgressBar::create(Sprite::createWithTexture(quadrants()).get());
  scene->addChild(bar);
  h.run(scene);

  bar->setPercentage(20);
  bar->runAction(ProgressTo::create(1.0f, 80));
  h.advance(0.5f);
  // ProgressTo starts from the bar's current value: halfway from 20 to 80 is 50. The tolerance of
  // 1 covers progress in whole frames; the end value must be exact.
  EXPECT_NEAR(bar->getPercentage(), 50, 1);
  h.advance(0.5f);
  EXPECT_EQ(bar->getPercentage(), 80);
  EXPECT_EQ(bar->getNumberOfRunningActions(), 0);

  // From-to ignores where the bar stood.
  bar->runAction(ProgressFromTo::create(1.0f, 0, 100));
  // The bar stood at 80, yet a quarter of the way from 0 to 100 gives 25.
  h.advance(0.25f);
  EXPECT_NEAR(bar->getPercentage(), 25, 1);
  h.advance(0.75f);
  EXPECT_EQ(bar->getPercentage(), 100);
  EXPECT_EQ(bar->getNumberOfRunningActions(), 0);

  // On anything but a bar they do nothing and still end.
  auto plain = Node::create();
  // The node joins the running scene so that its action is stepped; 0.2 seconds is well past the
  // action's 0.1.
  scene->addChild(plain);
  plain->runAction(ProgressTo::create(0.1f, 50));
  h.advance(0.2f);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
}

}  // namespace
