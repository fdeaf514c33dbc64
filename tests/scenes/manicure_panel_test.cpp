// The manicure's tool panel: which tools each phase slides in and out and when, which tool can
// be picked, where a held tool and the probe follow the finger, releasing, and the colours.
#include "app/scene_helpers.h"
#include "manicure_fixture.h"

using namespace engine;
using namespace manicure;

namespace {

constexpr float kParkedX = 999999;

bool atX(Node* n, float x) { return std::abs(n->getPositionX() - x) < 1e-3f; }

// Each phase slides its tools in from the right over 0.5 s, then lights its lead tool over
// 0.01 s; the tools of the phase before leave to the left. A touch on a dimmed tool's home
// picks nothing; the lead tool is picked, and put back, at its home.
TEST(ManicurePanel, PhasesSlideTheirToolsAndOnlyTheLeadCanBePicked) {
  struct Phase {
    int phase;
    std::vector<int> out, in;  // the lead tool first; no lead for the colours
  };
  const Phase phases[] = {{0, {}, {0, 1, 2}},
                          {1, {0, 1, 2}, {3, 7}},
                          {2, {3, 7}, {4, 5, 6}},
                          {3, {4, 5, 6}, {8, 9}},
                          {4, {8, 9}, {}}};
  Fixture f;
  Manicure* m = f.m;
  for (const Phase& p : phases) {
    SCOPED_TRACE("phase " + std::to_string(p.phase));
    if (p.phase > 0) {
      m->NextTool(p.phase);
      f.h.stepFrames(1);  // the slides begin
      std::vector<nail_salon::Fixture::Event> events;
      for (int i : p.in)
        events.push_back({0.5f, "tool " + std::to_string(i) + " home",
                          [&, i] { return atX(m->panelTools[i], f.home(i).x); }});
      for (int i : p.out)
        events.push_back({0.5f, "tool " + std::to_string(i) + " gone",
                          [&, i] { return atX(m->panelTools[i], f.home(i).x - 768); }});
      for (int k = 1; p.in.empty() && k <= 4; ++k)
        events.push_back({0.5f, "bottle " + std::to_string(k),
                          [&, k] { return m->colorBottles[k - 1]->getPosition() == f.bottle(k); }});
      if (!p.in.empty())
        events.push_back(
            {0.51f, "lead lit", [&] { return m->panelTools[p.in[0]]->getOpacity() == 255; }});
      f.expectTimeline(events);
    }
    EXPECT_FLOAT_EQ(m->probe->getScaleX(), p.phase < 2 ? kProbeScale : kMaskProbeScale);
    if (p.phase == 2) {
      EXPECT_TRUE(m->snapshotFlag);
    }
    if (p.in.empty()) continue;
    for (std::size_t j = 1; j < p.in.size(); ++j) {
      int i = p.in[j];
      EXPECT_EQ(m->panelTools[i]->getOpacity(), 150);
      f.h.tap(m, f.home(i));
      EXPECT_EQ(m->toolIndex, Manicure::kNoTool) << "tool " << i;
      EXPECT_TRUE(m->panelTools[i]->isVisible());
    }
    const int lead = p.in[0];
    int taps = f.played("tap button.mp3");
    f.pick(lead);
    EXPECT_EQ(m->toolIndex, lead);
    EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
    // The soap and the mask brush stay on the panel, see-through, for their plate and cup.
    bool staysVisible = lead == 0 || lead == 4;
    EXPECT_EQ(m->panelTools[lead]->isVisible(), staysVisible);
    if (staysVisible) {
      EXPECT_EQ(m->panelTools[lead]->getOpacity(), 0);
    }
    // Put back, the tool flies home over 0.3 s and shows again on the panel; touches are off
    // for 0.32 s.
    f.h.touchMove(m, {700, 120});
    f.lift();
    EXPECT_FALSE(m->touchListener->isEnabled());
    Sprite* held = m->inHandTools[lead];
    Sprite* panelTool = m->panelTools[lead];
    f.expectTimeline({{0.3f, "back on the panel",
                       [&] {
                         return held->getPositionX() == kParkedX && panelTool->isVisible() &&
                                panelTool->getOpacity() == 255;
                       }},
                      {0.32f, "touches on", [&] { return m->touchListener->isEnabled(); }}});
    EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  }
  m->NextTool(7);  // not a phase: nothing moves
  f.h.stepFrames(2);
  EXPECT_EQ(m->colorBottles[0]->getNumberOfRunningActions(), 0);
  EXPECT_EQ(m->panelTools[9]->getNumberOfRunningActions(), 0);
}

// Each held tool and the probe sit at the tool's own offsets from the finger.
TEST(ManicurePanel, HeldToolsAndTheProbeFollowTheFingerAtTheirOffsets) {
  {
    Fixture f;
    for (int tool = 0; tool < 10; ++tool) {
      f.pickAlone(tool);
      f.expectFollows(tool, f.m->inHandTools[tool], kHand[tool], kProbe[tool], {700, 300});
      f.release();
    }
  }
  Fixture g;
  g.toPhase(4);
  g.pickColor(1);
  g.expectFollows(Manicure::kNailBrush, g.m->nailBrush, kBrushHand, kBrushProbe, {700, 300});
}

TEST(ManicurePanel, ATouchThatPicksNothingDoesNothing) {
  Fixture f;
  f.h.touchDown(f.m, {384, 600});
  f.h.touchMove(f.m, {300, 500});
  f.h.touchUp(f.m, {300, 500});
  EXPECT_EQ(f.m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(f.played("tap button.mp3"), 0);
  EXPECT_EQ(f.count(f.m->bubbles, [](Sprite* b) { return b->getOpacity() == 255; }), 0);
  EXPECT_TRUE(f.m->touchListener->isEnabled());
}

TEST(ManicurePanel, ShowerLoopsWhileHeldAndStopsOnRelease) {
  Fixture f;
  f.m->panelTools[1]->setOpacity(255);
  f.pick(1);
  ASSERT_EQ(f.m->toolIndex, 1);
  unsigned loopId = static_cast<unsigned>(onSound);
  bool looping = false;
  for (auto& e : f.h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "Shower.mp3") looping = e.loop;
  EXPECT_TRUE(looping);
  EXPECT_TRUE(f.h.audio().isEffectPlaying(loopId));
  f.lift();
  EXPECT_FALSE(f.h.audio().isEffectPlaying(loopId));
}

TEST(ManicurePanel, ReleasingKeepsTheProgressAndTheItemsDone) {
  Fixture f;
  Manicure* m = f.m;
  auto lathered = [](Sprite* b) { return b->getOpacity() == 255; };
  f.pick(0);
  for (int i = 0; i < 5; ++i) f.probeTo(kFirstBubbles[i]);
  EXPECT_EQ(m->progress, 5);
  f.release();
  EXPECT_EQ(m->progress, 5);
  EXPECT_EQ(f.count(m->bubbles, lathered), 5);
  EXPECT_EQ(m->panelTools[0]->getOpacity(), 255);  // the soap can be picked again
  f.pick(0);
  f.probeTo(kFirstBubbles[5]);
  EXPECT_EQ(m->progress, 6);
  EXPECT_EQ(f.count(m->bubbles, lathered), 6);
}

// --- colours ------------------------------------------------------------------------------

struct ColourFixture : Fixture {
  // The phases one after another, so that every tool has left the panel.
  ColourFixture() { toPhase(4); }
  std::vector<uint8_t> cover() const {
    const uint8_t* p = m->coverTexture->getTexture()->data();
    return {p, p + m->coverTexture->getTexture()->byteSize()};
  }
};

TEST(ManicureColours, PickingAColourCoversTheNailsAndHandsOutTheBrush) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(3);
  EXPECT_EQ(m->toolIndex, Manicure::kNailBrush);
  EXPECT_EQ(m->selectedColor, 3);
  EXPECT_FALSE(m->colorCaps[2]->isVisible());
  EXPECT_EQ(m->nailBrush->getFileName(), "MCColorBrush3.png");
  EXPECT_EQ(m->nailColor->getFileName(), "MCNailColor3.png");
  EXPECT_TRUE(m->nailColor->isVisible());
  EXPECT_EQ(m->paintSpots, std::vector<Vec2>(std::begin(kPaintSpots), std::end(kPaintSpots)));
  // The snapshot of the hand lies over the new colour.
  EXPECT_EQ(m->coverTexture->alphaAt(384, 512), 255);
  f.h.touchMove(m, {300, 300});
  f.lift();
  // The brush flies back to its bottle over 0.3 s, where the cap comes back.
  f.expectAfter(
      0.3f,
      [&] { return m->nailBrush->getPositionX() == kParkedX && m->colorCaps[2]->isVisible(); },
      "brush back");
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
}

TEST(ManicureColours, ColoursArePickedOnlyWhileNothingIsHeld) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(1);
  ASSERT_EQ(m->toolIndex, Manicure::kNailBrush);
  auto before = f.cover();
  f.pickColor(2, 1);  // a second finger while the brush is held
  EXPECT_EQ(m->selectedColor, 1);
  EXPECT_TRUE(m->colorCaps[1]->isVisible());
  EXPECT_EQ(m->nailColor->getFileName(), "MCNailColor1.png");
  EXPECT_EQ(f.cover(), before);
  f.h.touchUp(m, Fixture::bottle(2), 1);
}

TEST(ManicureColours, TheSameColourAgainNeitherRedrawsNorRefills) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(2);
  f.probeTo(kPaintSpots[0]);
  std::size_t left = m->paintSpots.size();
  ASSERT_LT(left, 10u);
  f.release();
  auto before = f.cover();
  f.pickColor(2);
  EXPECT_EQ(m->toolIndex, Manicure::kNailBrush);
  EXPECT_EQ(m->paintSpots.size(), left);
  EXPECT_EQ(f.cover(), before);
  f.release();
  // Another colour draws the hand over the nails again and brings every spot back.
  f.pickColor(4);
  EXPECT_EQ(m->paintSpots.size(), 10u);
  EXPECT_EQ(m->lastSnapshotColor, 4);
  EXPECT_NE(f.cover(), before);
}

TEST(ManicureColours, TenSpotsCompleteAndTheLevelEndsTwoSecondsAfterTheBrushIsBack) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(1);
  // The brush paints every spot its probe holds; the scene completes on the last one.
  f.paintAll();
  ASSERT_TRUE(m->paintSpots.empty());
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(m->coverTexture->alphaAt(384, 512), 0);  // the whole cover is gone
  EXPECT_EQ(f.finishEffects(), std::vector<Vec2>{kFinishAt});
  EXPECT_EQ(f.praise(), 1);
  f.expectTimeline(
      {{0.32f, "touches on", [&] { return m->touchListener->isEnabled(); }},
       {0.3f, "brush back",
        [&] { return m->nailBrush->getPositionX() == kParkedX && m->colorCaps[0]->isVisible(); }},
       {2.3f, "level complete", [&] { return f.played("Level_Complete_Done.mp3") == 1; }}});
  EXPECT_GT(m->overlay->nextButton->getScaleX(), 0);
  f.lift();

  // A second colour painted to the end returns the brush again, but the level is not
  // completed twice.
  f.pickColor(2);
  EXPECT_EQ(m->paintSpots.size(), 10u);
  f.paintAll();
  f.lift();
  f.h.advance(3.0f);
  EXPECT_TRUE(m->colorCaps[1]->isVisible());
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
}

TEST(ManicureColours, TheColourOnTheNailsPickedAgainAfterPaintingCannotCompleteAgain) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(1);
  f.paintAll();
  f.lift();
  f.h.advance(0.5f);
  int praise = f.praise();
  f.pickColor(1);
  for (Vec2 spot : kPaintSpots) f.probeTo(spot);
  EXPECT_EQ(m->toolIndex, Manicure::kNailBrush);  // still held: nothing completed
  EXPECT_EQ(f.praise(), praise);
  f.release();
}

}  // namespace
