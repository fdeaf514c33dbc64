// The manicure scene and its tool panel: what is built, which tool can be picked in each
// phase, releasing, the colours and the end of the level.
#include "app/scene_helpers.h"
#include "app/scene_table.h"
#include "manicure_fixture.h"

using namespace engine;

namespace {

TEST(ManicureScene, SceneCodeFourOpensIt) {
  ManicureFixture f;
  SceneFactory make = sceneForCode(4);
  ASSERT_TRUE(make);
  RefPtr<Scene> s = make();
  ASSERT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(s->getChildren()[0]->className(), "Manicure");
}

TEST(ManicureScene, BuildsItsListsAndHidesWhatComesLater) {
  ManicureFixture f;
  Manicure* m = f.m;
  EXPECT_EQ(m->bubbles.size(), 66u);
  EXPECT_EQ(m->waterDrops.size(), 22u);
  EXPECT_EQ(m->cutNails.size(), 10u);
  EXPECT_EQ(m->hairs.size(), 5u);
  EXPECT_EQ(m->wounds.size(), 4u);
  EXPECT_EQ(m->panelTools.size(), 10u);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_TRUE(m->snapshotFlag);
  EXPECT_EQ(m->overlay->getLocalZOrder(), 1100);
  for (Sprite* s : {m->bowlRim, m->bowlWater, m->handMask, m->nailColor, m->fish[0]})
    EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(f.countOpacity(m->bubbles, 0), 66);
  EXPECT_EQ(f.countOpacity(m->waterDrops, 0), 22);
  EXPECT_EQ(f.countOpacity(m->creamBlobs, 0), 4);
  // Bubbles and drops lie over the hand, within the extent the hand picture must cover.
  for (Sprite* b : m->bubbles) {
    EXPECT_GE(b->getPositionX(), 169);
    EXPECT_LE(b->getPositionX(), 556);
    EXPECT_GE(b->getPositionY(), 252);
    EXPECT_LE(b->getPositionY(), 890);
  }
  // The cover texture lies above the hand and below the bubbles, drops and tools.
  auto& kids = m->getChildren();
  auto at = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  EXPECT_LT(at(m->hand), at(m->coverTexture));
  EXPECT_LT(at(m->handMask), at(m->coverTexture));
  EXPECT_GT(at(m->bubbles[0]), at(m->coverTexture));
  EXPECT_GT(at(m->waterDrops[0]), at(m->coverTexture));
  // Every coverage cell starts uncounted.
  EXPECT_EQ(f.countTag(m->bubbles, 10) + f.countTag(m->bubbles, 20), 0);
}

TEST(ManicureScene, DropsTrickleWhereTheyWereDrawn) {
  ManicureFixture f;
  Sprite* d = f.m->waterDrops[0];
  float top = d->getPositionY();
  EXPECT_NEAR(top, 901 + d->getContentSize().height / 2, 0.01f);
  float low = top;
  bool grew = false;
  for (int i = 0; i < 60 * 6; ++i) {
    f.h.stepFrames(1);
    grew = grew || d->getScaleX() > 0.6f;
    low = std::min(low, d->getPositionY());
  }
  EXPECT_TRUE(grew);
  EXPECT_NEAR(low, top - 15, 0.5f);
}

// In each phase only the lead tool is fully opaque and pickable.
TEST(ManicurePanel, OnlyTheLeadToolOfEachPhaseCanBePicked) {
  struct Phase {
    int phase;
    int lead;
    std::vector<int> others;
  };
  const Phase phases[] = {{0, 0, {1, 2}}, {1, 3, {7}}, {2, 4, {5, 6}}, {3, 8, {9}}};
  for (const Phase& p : phases) {
    SCOPED_TRACE("phase " + std::to_string(p.phase));
    ManicureFixture f;
    Manicure* m = f.m;
    f.toPhase(p.phase);
    EXPECT_EQ(m->panelTools[p.lead]->getOpacity(), 255);
    for (int i : p.others) {
      EXPECT_EQ(m->panelTools[i]->getOpacity(), 150);
      EXPECT_NEAR(m->panelTools[i]->getPositionX(), m->toolHomes[i].x, 0.01f);
      f.h.tap(m, m->panelTools[i]->getPosition());
      EXPECT_EQ(m->toolIndex, Manicure::kNoTool) << "tool " << i;
      EXPECT_TRUE(m->panelTools[i]->isVisible());
    }
    int taps = f.plays("tap button.mp3");
    f.pick(p.lead);
    EXPECT_EQ(m->toolIndex, p.lead);
    EXPECT_EQ(f.plays("tap button.mp3"), taps + 1);
    // The soap and the mask brush stay on the panel, see-through, for their plate and cup.
    bool staysVisible = p.lead == 0 || p.lead == 4;
    EXPECT_EQ(m->panelTools[p.lead]->isVisible(), staysVisible);
    if (staysVisible) {
      EXPECT_EQ(m->panelTools[p.lead]->getOpacity(), 0);
    }
    f.release();
    EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
    EXPECT_TRUE(m->panelTools[p.lead]->isVisible());
    EXPECT_EQ(m->panelTools[p.lead]->getOpacity(), 255);
    EXPECT_EQ(m->inHandTools[p.lead]->getPositionX(), 999999);
  }
}

TEST(ManicurePanel, PhasesSlideTheirToolsOutAndIn) {
  ManicureFixture f;
  Manicure* m = f.m;
  for (int i : {0, 1, 2}) EXPECT_NEAR(m->panelTools[i]->getPositionX(), m->toolHomes[i].x, 0.01f);
  EXPECT_GT(m->panelTools[3]->getPositionX(), 768);
  m->NextTool(1);
  f.h.advance(0.6f);
  for (int i : {0, 1, 2}) EXPECT_LT(m->panelTools[i]->getPositionX(), 0);
  for (int i : {3, 7}) EXPECT_NEAR(m->panelTools[i]->getPositionX(), m->toolHomes[i].x, 0.01f);
  m->NextTool(2);
  f.h.advance(0.6f);
  EXPECT_FLOAT_EQ(m->probe->getScaleX(), 1.6f);
  m->NextTool(3);
  f.h.advance(0.6f);
  m->NextTool(4);
  f.h.advance(0.6f);
  for (int i : {8, 9}) EXPECT_LT(m->panelTools[i]->getPositionX(), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_LT(m->colorBottles[k]->getPositionX(), 768);
    EXPECT_TRUE(m->colorCaps[k]->isVisible());
  }
  m->NextTool(7);  // not a phase: nothing moves
  f.h.stepFrames(2);
  EXPECT_EQ(m->colorBottles[0]->getNumberOfRunningActions(), 0);
}

TEST(ManicurePanel, ATouchThatPicksNothingDoesNothing) {
  ManicureFixture f;
  f.h.touchDown(f.m, {384, 600});
  f.h.touchMove(f.m, {300, 500});
  f.h.touchUp(f.m, {300, 500});
  EXPECT_EQ(f.m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(f.plays("tap button.mp3"), 0);
  EXPECT_EQ(f.countOpacity(f.m->bubbles, 255), 0);
  EXPECT_TRUE(f.m->touchListener->isEnabled());
}

TEST(ManicurePanel, ShowerLoopsWhileHeldAndStopsOnRelease) {
  ManicureFixture f;
  f.m->panelTools[1]->setOpacity(255);
  f.pick(1);
  ASSERT_EQ(f.m->toolIndex, 1);
  unsigned loopId = static_cast<unsigned>(onSound);
  bool looping = false;
  for (auto& e : f.h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "Shower.mp3") looping = e.loop;
  EXPECT_TRUE(looping);
  EXPECT_TRUE(f.h.audio().isEffectPlaying(loopId));
  f.h.touchUp(f.m, f.m->touchLocation);
  EXPECT_FALSE(f.h.audio().isEffectPlaying(loopId));
  // Touches are off while the shower flies back.
  EXPECT_FALSE(f.m->touchListener->isEnabled());
  f.h.advance(0.35f);
  EXPECT_TRUE(f.m->touchListener->isEnabled());
  EXPECT_TRUE(f.m->panelTools[1]->isVisible());
}

// --- colours ------------------------------------------------------------------------------

struct ColourFixture : ManicureFixture {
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
  EXPECT_EQ(m->paintSpots.size(), 10u);
  // The snapshot of the hand lies over the new colour.
  EXPECT_EQ(m->coverTexture->alphaAt(384, 512), 255);
  f.h.touchMove(m, {300, 300});
  EXPECT_EQ(m->nailBrush->getPosition(), Vec2(300, 375));
  EXPECT_EQ(m->probe->getPosition(), Vec2(300, 435));
  f.release();
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_TRUE(m->colorCaps[2]->isVisible());
  EXPECT_EQ(m->nailBrush->getPositionX(), 999999);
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
  f.h.touchUp(m, m->colorBottles[1]->getPosition(), 1);
}

TEST(ManicureColours, TheSameColourAgainNeitherRedrawsNorRefills) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(2);
  f.probeTo(m->paintSpots.front(), Manicure::kNailBrush);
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
  EXPECT_FALSE(m->touchListener->isEnabled());
  f.h.touchUp(m, m->touchLocation);
  f.h.advance(0.3f);  // the brush is back at its bottle
  EXPECT_EQ(m->nailBrush->getPositionX(), 999999);
  EXPECT_TRUE(m->colorCaps[0]->isVisible());
  f.h.advance(1.9f);
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 0);
  EXPECT_FLOAT_EQ(m->overlay->nextButton->getScaleX(), 0);
  f.h.advance(0.15f);
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);
  EXPECT_GT(m->overlay->nextButton->getScaleX(), 0);

  // A second colour painted to the end returns the brush again, but the level is not
  // completed twice.
  f.pickColor(2);
  EXPECT_EQ(m->paintSpots.size(), 10u);
  f.paintAll();
  f.h.touchUp(m, m->touchLocation);
  f.h.advance(3.0f);
  EXPECT_TRUE(m->colorCaps[1]->isVisible());
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);
}

TEST(ManicureColours, TheColourOnTheNailsPickedAgainAfterPaintingCannotCompleteAgain) {
  ColourFixture f;
  Manicure* m = f.m;
  f.pickColor(1);
  f.paintAll();
  f.h.touchUp(m, m->touchLocation);
  f.h.advance(0.5f);
  int praise = 0;
  for (const char* line : kPraiseLines) praise += f.plays(line);
  f.pickColor(1);
  f.h.touchMove(m, {200, 300});
  f.h.touchMove(m, {400, 300});
  EXPECT_EQ(m->toolIndex, Manicure::kNailBrush);  // still held: nothing completed
  int praiseAfter = 0;
  for (const char* line : kPraiseLines) praiseAfter += f.plays(line);
  EXPECT_EQ(praiseAfter, praise);
  f.release();
}

// --- releasing keeps progress -------------------------------------------------------------

TEST(ManicurePanel, ReleasingKeepsTheProgressAndTheItemsDone) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.pick(0);
  for (int i = 0; i < 5; ++i)
    f.probeTo(
        f.firstWith(m->bubbles, [](Sprite* b) { return b->getOpacity() == 0; })->getPosition());
  EXPECT_EQ(m->progress, 5);
  f.release();
  EXPECT_EQ(m->progress, 5);
  EXPECT_EQ(f.countOpacity(m->bubbles, 255), 5);
  EXPECT_EQ(m->panelTools[0]->getOpacity(), 255);  // the soap can be picked again
  f.pick(0);
  f.probeTo(f.firstWith(m->bubbles, [](Sprite* b) { return b->getOpacity() == 0; })->getPosition());
  EXPECT_EQ(m->progress, 6);
}

}  // namespace
