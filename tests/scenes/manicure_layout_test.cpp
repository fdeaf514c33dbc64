// The manicure as it opens: where everything stands, in which order it is drawn and what is
// hidden or parked, on screens with and without extra height; that the items lie on the
// hand's picture; and how the bubbles and drops pulse and trickle.
#include "app/scene_table.h"
#include "layout_check.h"
#include "manicure_fixture.h"

using namespace engine;
using namespace manicure;

namespace {

constexpr Vec2 kParked{999999, 999999};
using layout::expectAt;

class ManicureLayoutOn : public ::testing::TestWithParam<layout::Screen> {};

TEST_P(ManicureLayoutOn, EverythingStandsWhereTheLevelPutsIt) {
  Fixture f(GetParam().surface);
  Manicure* m = f.m;
  ASSERT_NEAR(iDiffY, GetParam().expected, 0.01f);
  ASSERT_TRUE(sceneForCode(4));
  EXPECT_EQ(sceneForCode(4)()->getChildren().at(0)->className(), "Manicure");

  const layout::Placed<Manicure> sprites[] = {
      {"bowl rim", &Manicure::bowlRim, "MCBowlUp.png", {383, 549}},
      {"hand", &Manicure::hand, "MChand.png", {349, 194}, 0, {0.5f, 0}},
      {"cloth", &Manicure::cloth, "cloth.png", {424, 1200}, 2},
      {"nail overlay", &Manicure::nailOverlay, "HMNail2.png", {346, 337}},
      {"nail colour", &Manicure::nailColor, "MCNailColor1.png", {347, 339}},
      {"hand dirt", &Manicure::handDirt, "MChandDirt.png", {346, 590}},
      {"bowl water", &Manicure::bowlWater, "MCBowlWater.png", {397, 532}},
      {"hand mask", &Manicure::handMask, "MChandMask.png", {348, 546}},
      {"probe", &Manicure::probe, "BurnSprite.png", kParked, -100, {0.5f, 0.5f}, kProbeScale},
      {"nail brush", &Manicure::nailBrush, "MCColorBrush1.png", {130, 12500}, 50},
      {"hint hand", &Manicure::hintHand, "commonHint.png", kParked, 100, {0.24f, 0.96f}},
  };
  for (const auto& p : sprites) layout::expectPlaced(m, p);
  EXPECT_EQ(m->background->getFileName(), "MCbg.jpg");
  expectAt(m->background, {384, 512}, "background");
  EXPECT_FLOAT_EQ(m->background->getScaleX(), 1);
  EXPECT_FLOAT_EQ(m->background->getScaleY(), bgS);
  for (Sprite* hidden : {m->bowlRim, m->nailColor, m->bowlWater, m->handMask})
    EXPECT_FALSE(hidden->isVisible()) << hidden->getFileName();
  for (Sprite* shown : {m->background, m->hand, m->cloth, m->nailOverlay, m->handDirt})
    EXPECT_TRUE(shown->isVisible()) << shown->getFileName();
  EXPECT_TRUE(m->nailOverlay->isFlippedY());
  EXPECT_FALSE(m->nailOverlay->isFlippedX());
  EXPECT_FLOAT_EQ(m->nailBrush->getRotation(), 130);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(m->progress, 0);
  EXPECT_TRUE(m->snapshotFlag);
  EXPECT_EQ(m->overlay->getLocalZOrder(), 1100);
  expectAt(m->coverTexture, {384, 512}, "cover");
  EXPECT_EQ(m->coverTexture->getPixelWidth(), 768);
  EXPECT_EQ(m->coverTexture->getPixelHeight(), 1024);
  EXPECT_EQ(m->coverTexture->alphaAt(384, 512), 0);

  // The items on the hand, in the order the tasks scan them.
  ASSERT_EQ(m->cutNails.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    Sprite* piece = m->cutNails[i];
    EXPECT_EQ(piece->getFileName(), "MCcutNail" + std::to_string(i + 1) + ".png");
    expectAt(piece, kCutNails[i], "cut nail " + std::to_string(i + 1));
    EXPECT_EQ(piece->isFlippedY(), i < 5);
  }
  ASSERT_EQ(m->hairs.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m->hairs[i]->getFileName(), i == 0 ? "PChairDirt1.png" : "PChairDirt3.png");
    expectAt(m->hairs[i], kHairs[i], "hair " + std::to_string(i + 1));
  }
  ASSERT_EQ(m->wounds.size(), 4u);
  ASSERT_EQ(m->creamBlobs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m->wounds[i]->getFileName(), "MCinjury.png");
    expectAt(m->wounds[i], kWounds[i], "wound");
    EXPECT_EQ(m->creamBlobs[i]->getFileName(), "BS_tube_mask.png");
    expectAt(m->creamBlobs[i], kWounds[i], "cream blob");
    EXPECT_EQ(m->creamBlobs[i]->getOpacity(), 0);
  }
  for (int i = 0; i < 4; ++i) {
    expectAt(m->fish[i], kFish[i], "fish " + std::to_string(i + 1));
    EXPECT_FALSE(m->fish[i]->isVisible());
    EXPECT_EQ(m->fish[i]->isFlippedX(), i >= 2);
  }
  ASSERT_EQ(m->waterDrops.size(), 22u);
  for (int i = 0; i < 22; ++i) {
    Sprite* d = m->waterDrops[i];
    expectAt(d, f.dropTop(i), "drop " + std::to_string(i));
    EXPECT_EQ(d->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(d->getOpacity(), 0);
  }
  ASSERT_EQ(m->bubbles.size(), 66u);
  for (int i = 0; i < 6; ++i) {
    expectAt(m->bubbles[i], kFirstBubbles[i], "bubble " + std::to_string(i));
    expectAt(m->bubbles[60 + i], kLastBubbles[i], "bubble " + std::to_string(60 + i));
  }
  for (Vec2 twice : kTwiceBubbles) {
    EXPECT_EQ(f.count(m->bubbles, [&](Sprite* b) { return b->getPosition() == twice; }), 2)
        << twice.x << "," << twice.y;
  }
  for (Sprite* b : m->bubbles) {
    Vec2 at = b->getPosition();
    EXPECT_TRUE(at.x >= kLather.x0 && at.x <= kLather.x1 && at.y >= kLather.y0 &&
                at.y <= kLather.y1)
        << "bubble at " << at.x << "," << at.y;
    EXPECT_EQ(b->getOpacity(), 0);
    EXPECT_TRUE(b->getTag() != 10 && b->getTag() != 20) << "a cell starts counted";
  }

  // The tools: on the panel's right outside the screen until their phase, the first three
  // already slid in, only the soap lit.
  const Fixture::ToolLook tools[10] = {
      {"MCsoap.png", "MCsoapUse.png", 0},       {"SVtool2.png", "SVuseTool2.png", 0},
      {"SVtool3.png", "SVuseTool3.png", 0},     {"BS_tubetoool.png", "BS_tubeUsetool.png", 90},
      {"PCuseTool5.png", "PCuseTool5.png", 20}, {"SVtool2.png", "SVuseTool2.png", 0},
      {"SVtool3.png", "SVuseTool3.png", 0},     {"MCtool2.png", "MCuseTool2.png", 90},
      {"MCtool1.png", "MCuseTool1.png", 0},     {"MCtool3.png", "MCtool3.png", 0}};
  f.expectToolPanel(161, tools);
  for (int i = 0; i < 10; ++i) {
    expectAt(m->panelTools[i], f.home(i) + Vec2{i < 3 ? 0.0f : 768.0f, 0},
             "panel tool " + std::to_string(i));
    EXPECT_EQ(m->panelTools[i]->getOpacity(), i == 0 ? 255 : 150) << "tool " << i;
  }
  // The soap plate and the cup of the mask brush sit beneath their panel tools.
  for (auto [owner, child, picture, at] :
       {std::tuple{0, m->soapPlate, "MCsoapPlate.png", Vec2{70, 35}},
        std::tuple{4, m->tool4Cup, "MCtool5.png", Vec2{10, 60}}}) {
    EXPECT_EQ(child->getParent(), m->panelTools[owner]);
    EXPECT_EQ(child->getFileName(), picture);
    expectAt(child, at, picture);
    EXPECT_EQ(child->getLocalZOrder(), -1);
  }
  // The soap's foam and the showers' water come out of the tools held in the hand.
  auto effectOf = [](Sprite* held) {
    for (auto& c : held->getChildren())
      if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) return p;
    return static_cast<ParticleSystem*>(nullptr);
  };
  ParticleSystem* foam = effectOf(m->inHandTools[0]);
  ASSERT_NE(foam, nullptr);
  EXPECT_EQ(foam->getFile(), "soapBubbles.plist");
  Size soap = m->inHandTools[0]->getContentSize();
  expectAt(foam, {soap.width / 2, soap.height / 2}, "foam");
  EXPECT_EQ(foam->getLocalZOrder(), -1);
  for (int i : {1, 5}) {
    ParticleSystem* water = effectOf(m->inHandTools[i]);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getFile(), "showerParticle.plist");
    Size s = m->inHandTools[i]->getContentSize();
    expectAt(water, {0.43f * s.width, 0.84f * s.height}, "shower water");
    EXPECT_FLOAT_EQ(water->getRotation(), -10);
    EXPECT_EQ(water->getLocalZOrder(), -1);
    EXPECT_EQ(water->getPositionType(), PositionType::Grouped);
  }
  EXPECT_EQ(m->secondShowerEffect, effectOf(m->inHandTools[5]));

  for (int k = 1; k <= 4; ++k) {
    Sprite* b = m->colorBottles[k - 1];
    EXPECT_EQ(b->getFileName(), "MCColor" + std::to_string(k) + ".png");
    expectAt(b, Fixture::bottle(k) + Vec2{768, 0}, "bottle " + std::to_string(k));
    Sprite* cap = m->colorCaps[k - 1];
    EXPECT_EQ(cap->getParent(), b);
    EXPECT_EQ(cap->getFileName(), "MCColorCap.png");
    expectAt(cap, {45, 150}, "cap");
    EXPECT_TRUE(cap->isVisible());
  }
}

// The screen's extra height below and above the design area: none, a phone's, a tall phone's.
INSTANTIATE_TEST_SUITE_P(Screens, ManicureLayoutOn,
                         ::testing::Values(layout::Screen{{768, 1024}, 0},
                                           layout::Screen{{540, 960}, 170.67f},
                                           layout::Screen{{1080, 2400}, 341.33f}));

// The layer draws its children by z and, at equal z, in the order they were built: the hand
// and its marks beneath the cover texture, the lather, drops, panel and tools above it.
TEST(ManicureLayout, DrawnInTheOrderTheLevelBuildsIt) {
  Fixture f;
  Manicure* m = f.m;
  std::vector<Node*> order = {m->probe, m->background,  m->bowlRim,
                              m->hand,  m->nailOverlay, m->nailColor};
  order.insert(order.end(), m->cutNails.begin(), m->cutNails.end());
  order.insert(order.end(), m->hairs.begin(), m->hairs.end());
  order.push_back(m->handDirt);
  order.insert(order.end(), m->wounds.begin(), m->wounds.end());
  order.insert(order.end(), m->creamBlobs.begin(), m->creamBlobs.end());
  order.insert(order.end(), m->fish.begin(), m->fish.end());
  order.insert(order.end(), {m->bowlWater, m->handMask, m->coverTexture});
  order.insert(order.end(), m->bubbles.begin(), m->bubbles.end());
  order.insert(order.end(), m->waterDrops.begin(), m->waterDrops.end());
  order.push_back(f.h.findByPicture("MVpanel1.png"));
  order.insert(order.end(), m->panelTools.begin(), m->panelTools.end());
  order.insert(order.end(), m->colorBottles.begin(), m->colorBottles.end());
  order.push_back(m->cloth);
  order.insert(order.end(), m->inHandTools.begin(), m->inHandTools.end());
  order.insert(order.end(), {m->nailBrush, m->hintHand, m->overlay});
  auto& kids = m->getChildren();
  auto index = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(index(order[i - 1]), index(order[i])) << "child " << i << " of the drawing order";
}

// Everything the tools work on lies on the hand's picture, and every bubble can be reached
// by each lathering and washing tool with the finger on the screen.
TEST(ManicureLayout, ItemsLieOnTheHandAndWithinReach) {
  for (Size surface : {Size{768, 1024}, Size{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(surface.height));
    Fixture f(surface);
    Manicure* m = f.m;
    Texture* hand = m->hand->getTexture();
    ASSERT_FALSE(hand->isPlaceholder());
    auto onHand = [&](Vec2 q) { return nail_salon::onPicture(hand, {349, 194}, q); };
    std::vector<Vec2> items(std::begin(kWounds), std::end(kWounds));
    items.insert(items.end(), std::begin(kHairs), std::end(kHairs));
    items.insert(items.end(), std::begin(kCutNails), std::begin(kCutNails) + 5);
    items.insert(items.end(), std::begin(kDrops), std::end(kDrops));
    items.insert(items.end(), std::begin(kPaintSpots), std::end(kPaintSpots));
    for (Sprite* b : m->bubbles) items.push_back(b->getPosition());
    for (Vec2 q : items) EXPECT_TRUE(onHand(q)) << q.x << "," << q.y;
    for (int tool : {0, 1, 4, 5})
      for (Sprite* b : m->bubbles)
        EXPECT_TRUE(nail_salon::withinReach(b->getPosition(), kProbe[tool]))
            << "tool " << tool << " cannot reach " << b->getPositionX() << "," << b->getPositionY();
  }
}

// Bubbles pulse to 1.15 and 1.3 over 0.7 to 1.2 s each; drops wait 1.5 to 3.5 s, grow to 0.7
// to 1 over 0.3 s and run 15 down over 1 to 2 s, again and again, hanging from where they
// were drawn.
TEST(ManicureLayout, BubblesPulseAndDropsTrickle) {
  Fixture f({768, 1024}, false);
  Manicure* m = f.m;
  const int n = 22;
  std::vector<int> firstGrowth(n, -1), fullAt(n, -1), fallStart(n, -1), fallEnd(n, -1);
  std::vector<float> size(n, 0), lowest(n, 1e9f);
  std::vector<int> bubbleAt115(66, -1);
  std::string fishPicture = m->fish[0]->getFileName();
  std::vector<int> fishChanges;
  for (int frame = 1; frame <= 60 * 6; ++frame) {
    f.h.stepFrames(1);
    if (m->fish[0]->getFileName() != fishPicture) {
      fishPicture = m->fish[0]->getFileName();
      fishChanges.push_back(frame);
    }
    for (int i = 0; i < n; ++i) {
      Sprite* d = m->waterDrops[i];
      float s = d->getScaleX(), y = d->getPositionY();
      if (firstGrowth[i] < 0 && s > 0) firstGrowth[i] = frame;
      if (fallStart[i] < 0 && s > size[i]) size[i] = s, fullAt[i] = frame;
      if (fallStart[i] < 0 && y < f.dropTop(i).y - 1e-3f) fallStart[i] = frame;
      lowest[i] = std::min(lowest[i], y);
      if (fallEnd[i] < 0 && fallStart[i] > 0 && s == 0) fallEnd[i] = frame;
    }
    for (int i = 0; i < 66; ++i)
      if (bubbleAt115[i] < 0 && m->bubbles[i]->getScaleX() >= 1.15f - 1e-4f) bubbleAt115[i] = frame;
  }
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE("drop " + std::to_string(i));
    ASSERT_GT(firstGrowth[i], 0);
    EXPECT_GE(firstGrowth[i], nail_salon::framesOf(1.5f));
    EXPECT_LE(firstGrowth[i], nail_salon::framesOf(3.5f) + 1);
    EXPECT_NEAR(fullAt[i] - firstGrowth[i], nail_salon::framesOf(0.3f), 1);
    EXPECT_GE(size[i], 0.7f - 1e-4f);
    EXPECT_LE(size[i], 1.0f + 1e-4f);
    if (fallEnd[i] > 0) {
      EXPECT_GE(fallEnd[i] - fullAt[i], nail_salon::framesOf(1.0f));
      EXPECT_LE(fallEnd[i] - fullAt[i], nail_salon::framesOf(2.0f) + 1);
      EXPECT_NEAR(lowest[i], f.dropTop(i).y - 15, 0.3f);
    }
  }
  for (int i = 0; i < 66; ++i) {
    EXPECT_GE(bubbleAt115[i], nail_salon::framesOf(0.7f)) << "bubble " << i;
    EXPECT_LE(bubbleAt115[i], nail_salon::framesOf(1.2f)) << "bubble " << i;
  }
  // The fish's own picture and its second one, 0.2 s each: PCfish1, PCfish2, PCfish1 again
  // and again, so the second one shows for 0.2 s and the first for 0.4 s between.
  ASSERT_GE(fishChanges.size(), 4u);
  for (std::size_t i = 1; i < fishChanges.size(); ++i)
    EXPECT_EQ(fishChanges[i] - fishChanges[i - 1], nail_salon::framesOf(i % 2 ? 0.2f : 0.4f))
        << "fish picture change " << i;
  auto [high, lowAfterHigh] = f.pulse(m->bubbles[0], 6, 1.29f);
  EXPECT_NEAR(high, 1.3f, 0.005f);
  EXPECT_NEAR(lowAfterHigh, 1.15f, 0.005f);
}

}  // namespace
