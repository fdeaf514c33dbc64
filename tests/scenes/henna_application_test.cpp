// The henna application on the hands and on the feet: what it builds, the cover picture it
// takes, the cone along the guide points, the drier and the lemon over the work zones, the
// shower's cross-fade, the tools' ways home and the hand-over to the jewellery.
#include "henna_fixture.h"
#include "scenes/styling/Ornament.h"

using namespace engine;
using namespace henna;

namespace {

struct ApplyFixture : HennaFixture {
  MehndiView* v = nullptr;
  explicit ApplyFixture(bool hands, Size surface = {768, 1024}, int design = 3)
      : HennaFixture(hands, surface, design) {
    v = open<MehndiView>();
  }
  int alphaAt(Vec2 p) const {
    return v->coverTexture->alphaAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

TEST(HennaApplication, BuildsTheLimbTheCoverAndThePanelInOrder) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ApplyFixture f(hands, {540, 960}, 6);
    const float dy = iDiffY;
    std::vector<Placed> want;
    if (hands)
      want = {{"HMBG.jpg", {384, 512}, {0.5f, 0.5f}},
              {"HMShadow.png", {319, 421}, {0.5f, 0.5f}},
              {"HMHand.png", {324, 417}, {0.5f, 0.5f}},
              {"HMGmehndi6.png", {325, 416}, {0.5f, 0.5f}},
              {"HMRmehndi6.png", {325, 416}, {0.5f, 0.5f}},
              {"", {384, 512}, {0.5f, 0.5f}},  // the cover
              {"MChandCloth.png", {404, 57}, {0.5f, 1}},
              {"HMPenal.png", {384, 106 - dy}, {0.5f, 0.5f}}};
    else
      want = {{"LMBG.jpg", {384, 512}, {0.5f, 0.5f}},
              {"LMLeg.png", {368, 255}, {0.5f, 0}},
              {"LMmehndi6.png", {368, 638}, {0.5f, 0.5f}},
              {"LMRmehndi6.png", {368, 638}, {0.5f, 0.5f}},
              {"LMLegNail.png", {370, 317}, {0.5f, 0.5f}},
              {"", {384, 512}, {0.5f, 0.5f}},
              {"LMcloth.png", {367, 936}, {0.5f, 0}},
              {"HMPenal.png", {384, 106 - dy}, {0.5f, 0.5f}}};
    for (int k = 1; k <= 4; ++k)
      want.push_back({"", {kIcons[k - 1].x, kIcons[k - 1].y - dy}, {0.5f, 0.5f}});
    std::vector<Node*> drawn = expectLayout(f.v, want);
    ASSERT_GT(drawn.size(), 5u);
    EXPECT_EQ(drawn[5], f.v->coverTexture);
    EXPECT_EQ(f.v->coverTexture->getPixelWidth(), 768);
    EXPECT_EQ(f.v->coverTexture->getPixelHeight(), 1024);
    // The hand's nails lie above the cover; the feet's are under it, in the list above.
    if (hands) {
      EXPECT_EQ(f.v->nails->getFileName(), "HMNail.png");
      EXPECT_EQ(f.v->nails->getPosition(), Vec2(320, 670));
      EXPECT_EQ(f.v->nails->getLocalZOrder(), 2);
    }
    EXPECT_EQ(f.v->paste->getOpacity(), 255);
    EXPECT_EQ(f.v->nails->getOpacity(), 255);
    EXPECT_EQ(f.v->finalDesign->getOpacity(), 0);
    EXPECT_EQ(f.v->probe->getFileName(), "BurnSprite.png");
    EXPECT_EQ(f.v->probe->getLocalZOrder(), -100);
    EXPECT_EQ(f.v->probe->getScaleX(), 2);
    EXPECT_EQ(f.v->probe->getPosition(), kParked);
    for (int k = 1; k <= 4; ++k) {
      Sprite* icon = f.v->icons[k - 1];
      EXPECT_EQ(icon->getFileName(), "HMPanelTool" + std::to_string(k) + ".png");
      EXPECT_EQ(icon->getOpacity(), k == 1 ? 255 : 150) << k;
      Sprite* tool = f.v->inHandTools[k - 1];
      EXPECT_EQ(tool->getFileName(), "HMTool" + std::to_string(k) + ".png");
      EXPECT_EQ(tool->getLocalZOrder(), 5);
      EXPECT_EQ(tool->getPosition(), kParked);
      EXPECT_EQ(tool->isFlippedY(), k == 1);
    }
    Size shower = f.v->inHandTools[3]->getContentSize();
    EXPECT_EQ(f.v->showerSpray->getParent(), f.v->inHandTools[3]);
    EXPECT_EQ(f.v->showerSpray->getPosition(), Vec2(0.43f * shower.width, 0.84f * shower.height));
    EXPECT_EQ(f.v->showerSpray->getRotation(), -10);
    EXPECT_EQ(f.v->showerSpray->getLocalZOrder(), -1);
    EXPECT_EQ(f.v->showerSpray->getPositionType(), PositionType::Grouped);
    EXPECT_EQ(f.v->drierBlow->getParent(), f.v->inHandTools[1]);
    EXPECT_EQ(f.v->drierBlow->getPosition(), Vec2(230, 190));
    EXPECT_EQ(f.v->drierBlow->getRotation(), 90);
    EXPECT_EQ(f.v->drierBlow->getScaleX(), 0.7f);
    EXPECT_EQ(f.v->guidePoints, guide(hands));
    EXPECT_EQ(f.v->overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(f.v->overlay->getTag(), 555);
    EXPECT_EQ(f.v->getScaleY(), iSy);
  }
}

TEST(HennaApplication, TheCoverShowsTheLimbWithTheDesignFaint) {
  // The cover is the limb drawn at the layer's own scale, with the paste at 40; the hand's
  // nails are left out of it (they lie above it), the feet's are in it.
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ApplyFixture f(hands, {540, 960}, 4);
    RefPtr<RenderTexture> want = RenderTexture::create(768, 1024);
    std::vector<RefPtr<Sprite>> parts;
    auto part = [&](const char* pic, Vec2 at, Vec2 anchor, uint8_t opacity) {
      RefPtr<Sprite> s = Sprite::create(pic);
      s->setPosition(at);
      s->setAnchorPoint(anchor);
      s->setOpacity(opacity);
      parts.push_back(s);
      return s.get();
    };
    if (hands) {
      part("HMBG.jpg", {384, 512}, {0.5f, 0.5f}, 255)->setScale(1, bgS);
      part("HMShadow.png", {319, 421}, {0.5f, 0.5f}, 255);
      part("HMHand.png", {324, 417}, {0.5f, 0.5f}, 255);
      part("HMGmehndi4.png", kHandDesignAt, {0.5f, 0.5f}, 40);
    } else {
      Sprite* bg = part("LMBG.jpg", {384, 512}, {0.5f, 0.5f}, 255);
      Size s = bg->getContentSize();
      bg->setTextureRect({0, -iDiffY, s.width, s.height + 2 * iDiffY});
      part("LMLeg.png", {368, 255}, {0.5f, 0}, 255);
      part("LMmehndi4.png", kFootDesignAt, {0.5f, 0.5f}, 40);
      part("LMLegNail.png", {370, 317}, {0.5f, 0.5f}, 255);
    }
    want->begin();
    for (auto& p : parts) want->visit(p.get());
    want->end();
    int differ = 0;
    for (int y = 0; y < 1024; y += 3)
      for (int x = 0; x < 768; x += 3)
        if (want->pixelAt(x, y) != f.v->coverTexture->pixelAt(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
  }
}

TEST(HennaApplication, OnlyTheActiveIconCanBeTaken) {
  ApplyFixture f(true);
  f.take(f.v, 2);
  EXPECT_EQ(f.v->toolInHand, 0);
  f.h.touchUp(f.v, f.iconAt(2));
  f.take(f.v, 1);
  EXPECT_EQ(f.v->toolInHand, 1);
  EXPECT_FALSE(f.v->icons[0]->isVisible());
  EXPECT_EQ(f.played("tap button.mp3"), 1);
  // A second finger neither takes another tool nor moves or drops the cone.
  f.h.touchDown(f.v, f.iconAt(1), 1);
  f.h.touchMove(f.v, {600, 900}, 1);
  f.h.touchUp(f.v, {600, 900}, 1);
  EXPECT_EQ(f.v->toolInHand, 1);
  EXPECT_EQ(f.v->inHandTools[0]->getPosition(), kParked);
}

TEST(HennaApplication, TheConeIsDoneWithSixPointsLeftOnePointAMove) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ApplyFixture f(hands);
    const std::vector<Vec2>& g = guide(hands);
    const std::size_t toDraw = g.size() - 6;  // hands 41 of 47, feet 74 of 80
    f.take(f.v, 1);
    for (std::size_t i = 0; i + 1 < toDraw; ++i) {
      f.probeTo(f.v, 1, g[i]);
      ASSERT_EQ(f.v->guidePoints.size(), g.size() - i - 1) << i;
      // The in-hand cone follows the finger at its offset.
      EXPECT_EQ(f.v->inHandTools[0]->getPosition(), f.v->touchLocation + kInHand[0]);
    }
    EXPECT_EQ(f.v->toolInHand, 1);
    // The paste sound plays at most once a second: at the first move and every 60 frames.
    EXPECT_EQ(f.played("Mask Spread.mp3"), static_cast<int>((toDraw - 2) / 60 + 1));
    f.probeTo(f.v, 1, g[toDraw - 1]);
    EXPECT_EQ(f.v->toolInHand, 0);
    EXPECT_TRUE(f.v->guidePoints.empty());
    EXPECT_EQ(f.v->icons[0]->getOpacity(), 254);
    // The cover is gone: what the cone did not reach shows too.
    for (Vec2 p : g) EXPECT_EQ(f.alphaAt(p), 0) << p.x << "," << p.y;
    EXPECT_EQ(HennaFixture::sparkles(f.v), stepSparkles(hands));
    EXPECT_FALSE(f.v->touchListener->isEnabled());
  }
}

TEST(HennaApplication, TheConeStampsEveryUnitAndTheProbeRidesTheLastStamp) {
  ApplyFixture f(true);
  f.take(f.v, 1);
  Vec2 from{300, 300};
  f.h.touchMove(f.v, from);  // from the icon to here: one long stroke
  Vec2 to = from + Vec2{10.5f, 0};
  int before = f.alphaAt(to + kProbe[0] + Vec2{60, 0});
  f.h.touchMove(f.v, to);
  // Stamps at 0, 1, ... 10 units along the move; the probe stays on the tenth.
  EXPECT_NEAR(f.v->probe->getPositionX(), from.x + 10 + kProbe[0].x, 1e-3);
  EXPECT_NEAR(f.v->probe->getPositionY(), from.y + kProbe[0].y, 1e-3);
  EXPECT_EQ(f.alphaAt(from + kProbe[0] + Vec2{5, 0}), 0);
  EXPECT_EQ(f.alphaAt(to + kProbe[0] + Vec2{60, 0}), before);  // beyond the brush's reach

  // A move of length zero draws nothing but still passes a point under the probe: two
  // points 28 apart both lie in its box, one goes with each move.
  ApplyFixture g(true);
  g.take(g.v, 1);
  Vec2 between{452.5f, 443};
  g.h.touchMove(g.v, between - kProbe[0]);
  ASSERT_EQ(g.v->guidePoints.size(), 46u);
  EXPECT_EQ(std::count(g.v->guidePoints.begin(), g.v->guidePoints.end(), Vec2(451, 429)), 0);
  RefPtr<Texture> cover = g.v->coverTexture->snapshot();
  g.h.touchMove(g.v, between - kProbe[0]);
  EXPECT_EQ(g.v->guidePoints.size(), 45u);
  EXPECT_EQ(std::count(g.v->guidePoints.begin(), g.v->guidePoints.end(), Vec2(454, 457)), 0);
  EXPECT_EQ(g.v->coverTexture->snapshot()->pixels(), cover->pixels());
}

TEST(HennaApplication, AFinishedStepGoesHomeThenTheNextToolAndTouchesFollow) {
  ApplyFixture f(true, {540, 960});
  f.take(f.v, 1);
  const std::vector<Vec2>& g = guide(true);
  for (std::size_t i = 0; i < g.size() - 6; ++i) f.probeTo(f.v, 1, g[i]);
  ASSERT_EQ(f.v->toolInHand, 0);
  Sprite* cone = f.v->inHandTools[0];
  // Counted in frames from the move that finished the step, which is the first of them.
  Vec2 start = f.v->touchLocation + kInHand[0];
  f.h.stepFrames(5);  // 0.1 s: half way home
  EXPECT_NEAR(cone->getPositionX(), (start.x + f.iconAt(1).x) / 2, 0.5f);
  EXPECT_NEAR(cone->getPositionY(), (start.y + f.iconAt(1).y) / 2, 0.5f);
  f.h.stepFrames(6);  // 0.2 s: home, parked; the used and the next icon shown
  EXPECT_EQ(cone->getPosition(), kParked);
  EXPECT_TRUE(f.v->icons[0]->isVisible());
  EXPECT_EQ(f.v->icons[0]->getOpacity(), 150);
  EXPECT_EQ(f.v->icons[1]->getOpacity(), 255);
  EXPECT_FALSE(f.v->touchListener->isEnabled());
  f.h.stepFrames(11);  // 0.38 s
  EXPECT_FALSE(f.v->touchListener->isEnabled());
  f.h.stepFrames(1);  // 0.4 s: touches are back on
  EXPECT_TRUE(f.v->touchListener->isEnabled());
}

TEST(HennaApplication, DrierAndLemonFinishOnTheHundredAndTwentySixthMoveInAZone) {
  for (bool hands : {true, false}) {
    for (int tool : {2, 3}) {
      for (int zone : {0, 1}) {
        if (hands && zone == 1) continue;  // the hand's one zone is given twice
        SCOPED_TRACE(std::string(layoutName(hands)) + " tool " + std::to_string(tool) + " zone " +
                     std::to_string(zone));
        ApplyFixture f(hands);
        f.drawAll(f.v);
        if (tool == 3) f.rubAll(f.v, 2);
        int& counter = tool == 2 ? f.v->dryingCount : f.v->tool3Count;
        f.take(f.v, tool);
        EXPECT_EQ(f.v->inHandTools[tool - 1]->getPosition(),
                  (tool == 2 ? f.iconAt(2) + Vec2(0, 70) : kParked));
        // Outside the zones nothing counts.
        for (int i = 0; i < 5; ++i) f.probeTo(f.v, tool, {700, 960 + i * 5.0f});
        EXPECT_EQ(counter, 0);
        // However far the finger goes, a move counts once: two units.
        for (int i = 0; i < 125; ++i)
          f.probeTo(f.v, tool, zoneMiddle(hands, zone) + Vec2{i % 2 ? 60.0f : -60.0f, 0});
        EXPECT_EQ(counter, 250);
        EXPECT_EQ(f.v->toolInHand, tool);
        f.probeTo(f.v, tool, zoneMiddle(hands, zone));
        EXPECT_EQ(counter, 255);
        EXPECT_EQ(f.v->toolInHand, 0);
        std::vector<Vec2> now = HennaFixture::sparkles(f.v), want = stepSparkles(hands);
        ASSERT_GE(now.size(), want.size());
        EXPECT_EQ(std::vector<Vec2>(now.end() - want.size(), now.end()), want);
        if (tool == 3) {
          EXPECT_GE(f.played("MaskSfx.mp3"), 1);
        }
      }
    }
  }
}

TEST(HennaApplication, TheDrierAndShowerSoundsLoopWhileHeld) {
  ApplyFixture f(false);
  f.drawAll(f.v);
  f.take(f.v, 2);
  auto& events = f.h.audio().events();
  auto loop = std::find_if(events.begin(), events.end(), [](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::EffectPlay && e.file == "drierRub.mp3";
  });
  ASSERT_NE(loop, events.end());
  EXPECT_TRUE(loop->loop);
  unsigned id = loop->id;
  f.putDown(f.v);
  bool stopped = std::any_of(events.begin(), events.end(), [id](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::EffectStop && e.id == id;
  });
  EXPECT_TRUE(stopped);
}

TEST(HennaApplication, PuttingAToolDownKeepsItsProgressAndACancelCountsAsRelease) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "released");
    ApplyFixture f(true);
    f.take(f.v, 1);
    const std::vector<Vec2>& g = guide(true);
    for (int i = 0; i < 10; ++i) f.probeTo(f.v, 1, g[i]);
    Vec2 home = f.iconAt(1);
    if (cancel)
      f.h.touchCancel(f.v, f.v->touchLocation);
    else
      f.putDown(f.v);
    EXPECT_EQ(f.v->toolInHand, 0);
    EXPECT_FALSE(f.v->touchListener->isEnabled());
    // Counted in frames from the release, which is the first of them.
    f.h.stepFrames(13);  // 0.23 s: on the way home
    EXPECT_NE(f.v->inHandTools[0]->getPosition(), kParked);
    EXPECT_GT(f.v->inHandTools[0]->getPositionY(), home.y + 1);
    f.h.stepFrames(1);  // 0.25 s: home and parked, the icon back as it was
    EXPECT_EQ(f.v->inHandTools[0]->getPosition(), kParked);
    EXPECT_TRUE(f.v->icons[0]->isVisible());
    EXPECT_EQ(f.v->icons[0]->getOpacity(), 255);
    EXPECT_FALSE(f.v->touchListener->isEnabled());
    f.h.stepFrames(2);  // 0.28 s
    EXPECT_FALSE(f.v->touchListener->isEnabled());
    f.h.stepFrames(1);  // 0.3 s
    EXPECT_TRUE(f.v->touchListener->isEnabled());
    // The points drawn stay drawn.
    EXPECT_EQ(f.v->guidePoints.size(), g.size() - 10);
    f.take(f.v, 1);
    f.probeTo(f.v, 1, g[10]);
    EXPECT_EQ(f.v->guidePoints.size(), g.size() - 11);
  }
}

TEST(HennaApplication, TheShowerCrossFadesAcrossAReleaseThenHandsOver) {
  for (bool hands : {true, false}) {
    SCOPED_TRACE(layoutName(hands));
    ApplyFixture f(hands);
    f.drawAll(f.v);
    f.rubAll(f.v, 2);
    f.rubAll(f.v, 3);
    f.take(f.v, 4);
    EXPECT_EQ(f.v->inHandTools[3]->getPosition(), f.iconAt(4) + Vec2(0, 70));
    for (int i = 0; i < 50; ++i)
      f.probeTo(f.v, 4, zoneMiddle(hands) + Vec2{i % 2 ? 10.0f : -10.0f, 0});
    EXPECT_EQ(f.v->finalDesign->getOpacity(), 100);
    EXPECT_EQ(f.v->paste->getOpacity(), 155);
    f.putDown(f.v);
    f.h.advance(0.4f);
    EXPECT_EQ(f.v->finalDesign->getOpacity(), 100);
    EXPECT_EQ(f.v->paste->getOpacity(), 155);
    f.take(f.v, 4);
    for (int i = 0; i < 75; ++i)
      f.probeTo(f.v, 4, zoneMiddle(hands, 1) + Vec2{i % 2 ? 10.0f : -10.0f, 0});
    EXPECT_EQ(f.v->finalDesign->getOpacity(), 250);
    EXPECT_EQ(f.v->toolInHand, 4);
    f.probeTo(f.v, 4, zoneMiddle(hands));
    EXPECT_EQ(f.v->toolInHand, 0);
    EXPECT_EQ(f.v->finalDesign->getOpacity(), 255);
    EXPECT_EQ(f.v->paste->getOpacity(), 0);
    EXPECT_FALSE(f.v->showerSpray->isVisible());
    EXPECT_FALSE(f.v->touchListener->isEnabled());
    f.h.advance(0.22f);
    EXPECT_EQ(f.v->inHandTools[3]->getPosition(), kParked);
    EXPECT_EQ(f.v->icons[3]->getOpacity(), 150);
    EXPECT_TRUE(f.v->icons[3]->isVisible());
    f.h.advance(1.7f);  // 1.92 s after the shower
    EXPECT_EQ(f.screen(), "MehndiView");
    EXPECT_FALSE(f.v->touchListener->isEnabled());
    f.h.advance(0.12f);
    EXPECT_EQ(f.screen(), "Ornament");
    EXPECT_EQ(static_cast<Ornament*>(f.root())->finishedDesign->getFileName(),
              hands ? "HMRmehndi3.png" : "LMRmehndi3.png");
  }
}

}  // namespace

namespace {

TEST(HennaApplication, TheWorkZonesEndWhereTheirRectanglesEnd) {
  struct Edge {
    bool hands;
    Vec2 probe;
    bool counts;
  };
  const Edge edges[] = {
      {true, {195, 250}, true},      {true, {525, 770}, true},      {true, {194.5f, 400}, false},
      {true, {525.5f, 400}, false},  {true, {300, 249.5f}, false},  {true, {300, 770.5f}, false},
      {false, {92, 300}, true},      {false, {282, 870}, true},     {false, {91.5f, 500}, false},
      {false, {282.5f, 500}, false}, {false, {474, 300}, true},     {false, {664, 870}, true},
      {false, {473.5f, 500}, false}, {false, {664.5f, 500}, false}, {false, {370, 500}, false},
      {false, {200, 870.5f}, false}, {false, {560, 299.5f}, false}};
  for (bool hands : {true, false}) {
    ApplyFixture f(hands);
    f.drawAll(f.v);
    f.take(f.v, 2);
    int before = 0;
    for (const Edge& e : edges) {
      if (e.hands != hands) continue;
      SCOPED_TRACE(std::to_string(e.probe.x) + "," + std::to_string(e.probe.y));
      // Exactly there: no shift, so step off the point and back.
      f.h.touchMove(f.v, e.probe - kProbe[1] + Vec2{0, 200});
      before = f.v->dryingCount;
      f.h.touchMove(f.v, e.probe - kProbe[1]);
      EXPECT_EQ(f.v->probe->getPosition(), e.probe);
      EXPECT_EQ(f.v->dryingCount - before, e.counts ? 2 : 0);
    }
  }
}

}  // namespace
