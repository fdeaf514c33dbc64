// The pedicure scene: what is built where for each screen height, the tools and their phases,
// and the tasks before the tattoo with their own counts, offsets and strokes.
#include "app/scene_table.h"
#include "pedicure_fixture.h"

using namespace engine;
using namespace pedicure;

namespace {

// The leg and everything on it sit 150 higher unless the screen reaches more than 100 below
// the design area; the backdrop moves up 100 only when it reaches less than 100.
TEST(PedicureScene, LegOffsetAndBackdropFollowTheScreenHeight) {
  struct Case {
    float diffY;
    float legOffset, backgroundY;
  };
  for (Case c : {Case{99.9f, 150, 612}, Case{100, 150, 512}, Case{100.1f, 0, 512}}) {
    SCOPED_TRACE("iDiffY " + std::to_string(c.diffY));
    GameFixture g;
    g.prepareScreen();
    iDiffY = c.diffY;
    Pedicure* p = g.open<Pedicure>();
    const float o = c.legOffset;
    EXPECT_EQ(p->legOffset, o);
    EXPECT_EQ(p->background->getPosition(), Vec2(384, c.backgroundY));
    const std::pair<Sprite*, Vec2> placed[] = {
        {p->backgroundItem, {224, o + 100}},
        {p->pillow, {613, o + 456}},
        {p->leg, {400, o + 10}},
        {p->tattoo, {409, o + 423}},
        {p->legDust, {376, o + 390}},
        {p->legMask, {338, o + 397}},
        {p->hairs[0], {338, o + 492}},
        {p->hairs[19], {406, o + 316}},
        {p->wounds[0], {433, o + 627}},
        {p->wounds[3], {230, o + 276}},
        {p->creamBlobs[1], {400, o + 388}},
        {p->bubbles[0], {499, o + 658}},
        {p->bubbles[4], {479, o + 572}},
        {p->bubbles[101], {391, o + 632}},
        {p->bubbles[105], {514, o + 686}},
    };
    for (auto [s, at] : placed) EXPECT_EQ(s->getPosition(), at) << s->getFileName();
    // Drops hang from their top, half their height above where they are drawn.
    for (auto [i, at] : {std::pair{0, Vec2{422, 477}}, std::pair{16, Vec2{128, 170}}}) {
      Sprite* d = p->waterDrops[i];
      EXPECT_NEAR(d->getPositionX(), at.x, 1e-3);
      EXPECT_NEAR(d->getPositionY(), at.y + o + d->getContentSize().height / 2, 1e-3);
    }
  }
}

TEST(PedicureScene, BuildsItsListsToolsAndPanel) {
  Fixture f;
  Pedicure* p = f.p;
  ASSERT_TRUE(sceneForCode(5));
  EXPECT_EQ(sceneForCode(5)()->getChildren().at(0)->className(), "Pedicure");
  EXPECT_EQ(p->bubbles.size(), 106u);
  EXPECT_EQ(p->waterDrops.size(), 18u);
  EXPECT_EQ(p->hairs.size(), 20u);
  EXPECT_EQ(p->wounds.size(), 4u);
  EXPECT_EQ(p->creamBlobs.size(), 4u);
  ASSERT_EQ(p->panelTools.size(), 9u);
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_TRUE(p->snapshotFlag);
  EXPECT_EQ(p->overlay->getLocalZOrder(), 1100);
  EXPECT_EQ(p->tattoo->getOpacity(), 0);
  EXPECT_EQ(p->tattoo->getFileName(), "PVLightTatto1.png");
  EXPECT_FALSE(p->legMask->isVisible());
  EXPECT_FLOAT_EQ(p->probe->getScaleX(), 2.2f);
  EXPECT_EQ(p->probe->getLocalZOrder(), -100);

  const char* const hairPictures[20] = {"1", "2", "3", "4", "5", "1", "2", "3", "4", "5",
                                        "5", "5", "5", "5", "5", "5", "5", "5", "5", "5"};
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(p->hairs[i]->getFileName(), std::string("PChairDirt") + hairPictures[i] + ".png");

  // The lather lies over the leg, within its stated extent.
  for (Sprite* b : p->bubbles) {
    EXPECT_GE(b->getPositionX(), 62);
    EXPECT_LE(b->getPositionX(), 514);
    EXPECT_GE(b->getPositionY(), f.o + 37);
    EXPECT_LE(b->getPositionY(), f.o + 686);
    EXPECT_EQ(b->getOpacity(), 0);
  }

  // The tool panel hangs from y 166 at the bottom edge.
  const Fixture::ToolLook tools[9] = {
      {"MCsoap.png", "MCsoapUse.png", 0},          {"SVtool2.png", "SVuseTool2.png", 0},
      {"SVtool3.png", "SVuseTool3.png", 0},        {"BS_tubetoool.png", "BS_tubeUsetool.png", 90},
      {"PCuseTool5.png", "PCuseTool5.png", 20},    {"SVtool2.png", "SVuseTool2.png", 0},
      {"SVtool3.png", "SVuseTool3.png", 0},        {"razer tool.png", "razer use.png", 45},
      {"PVTatooTool.png", "PVTatooUseTool.png", 0}};
  f.expectToolPanel(166, tools);

  // The cover texture lies above the leg and its marks, below bubbles, drops and tools.
  auto& kids = p->getChildren();
  auto at = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  for (Node* under : {static_cast<Node*>(p->leg), static_cast<Node*>(p->tattoo),
                      static_cast<Node*>(p->legMask), static_cast<Node*>(p->hairs[5])})
    EXPECT_LT(at(under), at(p->coverTexture));
  for (Node* over : {static_cast<Node*>(p->bubbles[0]), static_cast<Node*>(p->waterDrops[0]),
                     static_cast<Node*>(p->panelTools[0]), static_cast<Node*>(p->tattooPanel)})
    EXPECT_GT(at(over), at(p->coverTexture));

  // The design panel waits outside the screen on the left, its list at the top.
  EXPECT_EQ(p->tattooPanel->getPosition(), Vec2(-420, 400));
  Size ps = p->tattooPanel->getContentSize();
  EXPECT_EQ(p->designList->getContentSize(), Size(ps.width, 0.974f * ps.height));
  EXPECT_EQ(p->designList->getPosition(), Vec2(0, 9));
  EXPECT_EQ(p->designList->getInnerContainerSize(), Size(ps.width, 2.35f * ps.height));
  EXPECT_FALSE(p->designList->isScrollBarEnabled());
  EXPECT_FALSE(p->designList->isBounceEnabled());
  EXPECT_FALSE(p->designList->isSwallowTouches());
  EXPECT_NEAR(p->designList->getInnerContainerPosition().y, 0.974f * ps.height - 2.35f * ps.height,
              0.01f);
  for (int d = 1; d <= 10; ++d) {
    Button* b = p->designButtons[d - 1];
    EXPECT_EQ(b->getTag(), d);
    EXPECT_EQ(b->getNormalFile(), "PVTatooThumb" + std::to_string(d) + ".png");
    EXPECT_EQ(b->getPosition(), Vec2(ps.width / 2, 1520.0f - 160.0f * (d - 1)));
    EXPECT_EQ(b->getZoomScale(), 0);
    EXPECT_FALSE(b->isSwallowTouches());
    EXPECT_EQ(b->getParent(), p->designList->getInnerContainer());
  }
}

// Every item the tools work on lies on the leg's picture, and every bubble can be reached
// by each lathering and washing tool with the finger on the screen, on a short and on the
// tallest screen.
TEST(PedicureScene, LegBoundItemsLieOnTheLegAndWithinReach) {
  for (Size surface : {Size{768, 1024}, Size{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(surface.height));
    Fixture f(surface);
    Pedicure* p = f.p;
    Texture* leg = p->leg->getTexture();
    ASSERT_FALSE(leg->isPlaceholder());
    auto onLeg = [&](Vec2 q) { return nail_salon::onPicture(leg, {400, f.o + 10}, q); };
    std::vector<Sprite*> items = p->bubbles;
    items.insert(items.end(), p->hairs.begin(), p->hairs.end());
    items.insert(items.end(), p->wounds.begin(), p->wounds.end());
    for (Sprite* s : items)
      EXPECT_TRUE(onLeg(s->getPosition())) << s->getPosition().x << "," << s->getPosition().y;
    for (Sprite* d : p->waterDrops) {
      Vec2 drawn{d->getPositionX(), d->getPositionY() - d->getContentSize().height / 2};
      EXPECT_TRUE(onLeg(drawn)) << drawn.x << "," << drawn.y;
    }
    for (int tool : {0, 1, 4, 5}) {
      int reachable = 0;
      for (Sprite* b : p->bubbles)
        reachable += nail_salon::withinReach(b->getPosition(), probeOffset(tool));
      EXPECT_GE(reachable, 102) << "tool " << tool;
    }
  }
}

// In each phase only the lead tool is fully opaque; the machine comes in dimmed.
TEST(PedicurePanel, PhasesBringTheirToolsAndOnlyTheLeadCanBePicked) {
  struct Phase {
    int phase;
    int lead;  // -1: none
    std::vector<int> others;
  };
  const Phase phases[] = {{0, 0, {1, 2}}, {1, 3, {7}}, {2, 4, {5, 6}}, {3, -1, {8}}};
  for (const Phase& ph : phases) {
    SCOPED_TRACE("phase " + std::to_string(ph.phase));
    Fixture f;
    Pedicure* p = f.p;
    f.toPhase(ph.phase);
    for (int i : ph.others) {
      EXPECT_EQ(p->panelTools[i]->getOpacity(), 150);
      EXPECT_EQ(p->panelTools[i]->getPosition(), f.home(i));
      f.h.tap(p, f.home(i));
      EXPECT_EQ(p->toolIndex, Pedicure::kNoTool) << "tool " << i;
    }
    if (ph.lead < 0) continue;
    EXPECT_EQ(p->panelTools[ph.lead]->getOpacity(), 255);
    f.pick(ph.lead);
    EXPECT_EQ(p->toolIndex, ph.lead);
    f.release();
    EXPECT_EQ(p->panelTools[ph.lead]->getOpacity(), 255);
  }
  Fixture f;
  f.toPhase(2);
  EXPECT_FLOAT_EQ(f.p->probe->getScaleX(), 1.6f);
  EXPECT_TRUE(f.p->snapshotFlag);
  for (int i : {3, 7}) EXPECT_LT(f.p->panelTools[i]->getPositionX(), 0);
  f.toPhase(0);
  f.p->NextTool(3);
  f.h.advance(0.6f);
  EXPECT_EQ(f.p->tattooPanel->getPosition(), kPanelAt);
  for (int i : {4, 5, 6}) EXPECT_LT(f.p->panelTools[i]->getPositionX(), 0);
  f.p->NextTool(4);  // not a phase: nothing moves
  f.h.stepFrames(2);
  EXPECT_EQ(f.p->tattooPanel->getNumberOfRunningActions(), 0);
}

// Each held tool and the probe sit at the tool's own offsets from the finger.
TEST(PedicurePanel, HeldToolsAndTheProbeFollowTheFingerAtTheirOffsets) {
  struct Case {
    int tool;
    Vec2 hand, probe;
  };
  const Case cases[] = {
      {0, {0, 60}, {0, 60}},     {1, {5, 70}, {0, 120}},  {2, {0, 60}, {0, 100}},
      {3, {-25, 15}, {-90, 50}}, {4, {-5, 75}, {0, 127}}, {5, {5, 70}, {0, 120}},
      {6, {0, 60}, {0, 100}},    {7, {30, 35}, {80, 85}}, {8, {-50, 50}, {-190, -50}}};
  Fixture f;
  for (const Case& c : cases) {
    f.pickAlone(c.tool);
    f.expectFollows(c.tool, f.p->inHandTools[c.tool], c.hand, c.probe, {300, 700});
    f.release();
  }
}

// --- the tasks ------------------------------------------------------------------------------

TEST(PedicureTasks, SoapCompletesOnThe102ndOf106BubblesWithTwoFinishEffects) {
  Fixture f;
  Pedicure* p = f.p;
  f.pick(0);
  auto unlathered = [](Sprite* b) { return b->getOpacity() == 0; };
  f.work(0, p->bubbles, unlathered, 101);
  EXPECT_EQ(p->toolIndex, 0);
  EXPECT_EQ(f.count(p->bubbles, [](Sprite* b) { return b->getOpacity() == 255; }), 101);
  EXPECT_TRUE(p->legDust->isVisible());
  f.work(0, p->bubbles, unlathered, 1);
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_EQ(f.count(p->bubbles, [](Sprite* b) { return b->getOpacity() == 255; }), 106);
  EXPECT_FALSE(p->legDust->isVisible());
  EXPECT_EQ(f.praise(), 1);
  EXPECT_EQ(f.finishEffects(), (std::vector<Vec2>{{301, 373}, {437, 480}}));
  f.h.advance(0.35f);
  EXPECT_EQ(p->panelTools[0]->getOpacity(), 150);
  EXPECT_EQ(p->panelTools[1]->getOpacity(), 255);
}

// The shower rinses to the 102nd bubble and shows the 18 drops; both towels then dry to the
// 14th of 18 drops.
TEST(PedicureTasks, ShowerAndTowelsFollowTheirCounts) {
  Fixture f;
  Pedicure* p = f.p;
  for (Sprite* b : p->bubbles) b->setOpacity(255);
  p->panelTools[1]->setOpacity(255);
  f.pick(1);
  auto lathered = [](Sprite* b) { return b->getOpacity() == 255; };
  f.work(1, p->bubbles, lathered, 101);
  EXPECT_EQ(p->toolIndex, 1);
  f.work(1, p->bubbles, lathered, 1);
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_EQ(f.count(p->waterDrops, [](Sprite* d) { return d->getOpacity() == 255; }), 18);
  f.release();

  struct Towel {
    int tool, phase;
  };
  for (Towel t : {Towel{2, 0}, Towel{6, 2}}) {
    SCOPED_TRACE("towel " + std::to_string(t.tool));
    Fixture g;
    g.toPhase(t.phase);
    for (Sprite* d : g.p->waterDrops) d->setOpacity(255);
    g.p->panelTools[t.tool]->setOpacity(255);
    g.pick(t.tool);
    auto wet = [](Sprite* d) { return d->getOpacity() == 255; };
    g.work(t.tool, g.p->waterDrops, wet, 13);
    EXPECT_EQ(g.p->toolIndex, t.tool);
    EXPECT_EQ(g.count(g.p->waterDrops, wet), 5);
    g.work(t.tool, g.p->waterDrops, wet, 1);
    EXPECT_EQ(g.p->toolIndex, Pedicure::kNoTool);
    EXPECT_EQ(g.count(g.p->waterDrops, wet), 0);
  }
}

TEST(PedicureTasks, CreamThenTheRazorTakesAllTwentyHairs) {
  Fixture f;
  Pedicure* p = f.p;
  f.toPhase(1);
  f.pick(3);
  for (Vec2 w : {Vec2{433, 627}, Vec2{400, 388}, Vec2{344, 196}, Vec2{230, 276}})
    f.probeTo(f.onLeg(w));
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_EQ(f.played("cream.mp3"), 4);
  f.lift();
  f.h.advance(0.55f);  // CheckCream: the wounds go
  for (Sprite* w : p->wounds) EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(p->panelTools[7]->getOpacity(), 150);
  f.h.advance(0.45f);
  EXPECT_EQ(p->panelTools[7]->getOpacity(), 255);
  EXPECT_EQ(f.praise(), 1);

  f.pick(7);
  ASSERT_EQ(p->toolIndex, 7);
  const Vec2 hairs[20] = {{338, 492}, {439, 540}, {470, 454}, {388, 444}, {377, 280},
                          {275, 364}, {296, 407}, {314, 369}, {364, 523}, {444, 390},
                          {404, 557}, {421, 357}, {374, 350}, {335, 442}, {252, 313},
                          {403, 502}, {433, 424}, {474, 518}, {432, 478}, {406, 316}};
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(p->toolIndex, 7) << "completed before hair " << i + 1;
    f.probeTo(f.onLeg(hairs[i]));
    // The razor takes one hair a move, whichever its probe covers first.
    EXPECT_EQ(f.count(p->hairs, [](Sprite* s) { return s->getTag() == 22; }), i + 1);
  }
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_EQ(f.played("curler_swipe.mp3"), 20);
  EXPECT_FALSE(p->touchListener->isEnabled());
  f.lift();
  f.h.advance(1.0f);
  for (Sprite* hair : p->hairs) EXPECT_LT(hair->getPositionY(), 0);
  f.h.advance(0.9f);  // back after 0.3 s, a second's wait, then the mask tools slide in
  EXPECT_EQ(p->panelTools[4]->getOpacity(), 255);
}

// The mask brush, the second shower and the tattoo machine erase the cover where the
// pedicure puts their stamps: the band a sweep cuts is centred at the stamp offset and as wide
// as the eraser at its scale.
TEST(PedicureTasks, ErasingToolsStampWhereAndAsWideAsTheirOwn) {
  struct Case {
    int tool;
    Vec2 offset;
    float scale;
  };
  for (Case c : {Case{4, {0, 120}, 1.6f}, Case{5, {0, 120}, 2.2f}, Case{8, {-190, -50}, 0.5f}}) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    Fixture f;
    Pedicure* p = f.p;
    if (c.tool == 8) {
      f.toPhase(3);
      f.chooseDesign(1);
    } else {
      f.toPhase(2);
    }
    if (c.tool == 5) {  // the mask first, which the second shower washes off
      f.pick(4);
      f.work(4, p->bubbles, [](Sprite* b) { return b->getTag() != 10; });
      f.release();
    }
    f.pick(c.tool);
    ASSERT_EQ(p->toolIndex, c.tool);
    // A snapshot of the leg (tools 4 and 8) or of the mask (tool 5) now covers it, and
    // nothing else: the pillow beside the calf stays uncovered.
    EXPECT_EQ(p->legMask->isVisible(), c.tool == 4);
    EXPECT_EQ(p->coverTexture->alphaAt(700, static_cast<int>(f.o + 456)), 0);
    EXPECT_EQ(p->coverTexture->alphaAt(420, static_cast<int>(f.o + 500)), 255);
    // The finger comes onto the leg, then sweeps across it: the band that sweep erases, in
    // the column under the middle of the sweep.
    Fixture::Band band = f.sweepBand({440, f.o + 300}, c.offset);
    float eraser = p->probe->getContentSize().width / 2 * c.scale;
    EXPECT_NEAR(band.centre, static_cast<int>(f.o + 300 + c.offset.y), 1.5f);
    EXPECT_NEAR(band.half, eraser, 3.0f);
    f.lift();
  }
}

// The lather pulses between 1.25 and 1.4.
TEST(PedicureTasks, BubblesPulseBetweenTheirTwoScales) {
  Fixture f;
  auto [high, lowAfterHigh] = f.pulse(f.p->bubbles[0], 6, 1.39f);
  EXPECT_NEAR(high, 1.4f, 0.005f);
  EXPECT_NEAR(lowAfterHigh, 1.25f, 0.005f);
}

}  // namespace
