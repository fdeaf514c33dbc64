// The manicure's tasks: what each tool does while it is dragged, when each task completes,
// the erasing of the cover texture, and the whole level played in order.
#include <cmath>

#include "app/scene_helpers.h"
#include "manicure_fixture.h"

using namespace engine;

namespace {

int praise(const ManicureFixture& f) {
  int n = 0;
  for (const char* line : kPraiseLines) n += f.plays(line);
  return n;
}

TEST(ManicureTasks, SoapCompletesOnThe62ndBubbleAndShowsAll66) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.pick(0);
  for (int lathered = 1; lathered <= 62; ++lathered) {
    Sprite* b = f.firstWith(m->bubbles, [](Sprite* s) { return s->getOpacity() == 0; });
    f.probeTo(b->getPosition());
    if (lathered < 62) {
      // One bubble per move, though the probe may meet several.
      ASSERT_EQ(f.countOpacity(m->bubbles, 255), lathered);
      ASSERT_EQ(m->toolIndex, 0) << "completed early, at " << lathered;
    }
  }
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(m->progress, 0);
  EXPECT_EQ(f.countOpacity(m->bubbles, 255), 66);
  EXPECT_FALSE(m->handDirt->isVisible());
  EXPECT_GE(f.plays("soapRub.mp3"), 1);
  EXPECT_EQ(praise(f), 1);
  f.h.advance(0.35f);
  EXPECT_EQ(m->inHandTools[0]->getPositionX(), 999999);
  EXPECT_EQ(m->panelTools[0]->getOpacity(), 150);
  EXPECT_EQ(m->soapPlate->getOpacity(), 150);
  EXPECT_EQ(m->panelTools[1]->getOpacity(), 255);
}

TEST(ManicureTasks, ShowerCompletesOnThe62ndRinsedBubbleAndShowsAll22Drops) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.soap();
  f.pick(1);
  // Rinsing where a drop trickles leaves it on the hand, uncounted: the first bubble and the
  // first drop lie together, so a second move there reaches the drop.
  Sprite* drop = m->waterDrops[0];
  for (int i = 0; i < 60 * 4 && drop->getScaleX() < 0.3f; ++i) f.h.stepFrames(1);
  ASSERT_GT(drop->getScaleX(), 0.3f);
  f.probeTo(ManicureFixture::centre(drop));
  EXPECT_EQ(m->bubbles[0]->getOpacity(), 0);
  f.probeTo(ManicureFixture::centre(drop));
  EXPECT_EQ(drop->getOpacity(), 255);
  EXPECT_EQ(m->progress, f.countOpacity(m->bubbles, 0));
  EXPECT_LT(f.countOpacity(m->waterDrops, 255), 22);

  int rinsed = f.countOpacity(m->bubbles, 0);
  while (rinsed < 61) {
    f.probeTo(
        f.firstWith(m->bubbles, [](Sprite* s) { return s->getOpacity() == 255; })->getPosition());
    ASSERT_EQ(f.countOpacity(m->bubbles, 0), ++rinsed);
  }
  EXPECT_EQ(m->toolIndex, 1);
  f.probeTo(
      f.firstWith(m->bubbles, [](Sprite* s) { return s->getOpacity() == 255; })->getPosition());
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(f.countOpacity(m->bubbles, 0), 66);
  EXPECT_EQ(f.countOpacity(m->waterDrops, 255), 22);
  f.h.advance(0.35f);
  EXPECT_EQ(m->panelTools[2]->getOpacity(), 255);
}

// Both towels: the first takes the drops it meets while they trickle, the second those its
// probe covers; each completes on its 18th drop and then dries them all.
TEST(ManicureTasks, EachTowelCompletesOnThe18thDrop) {
  struct Towel {
    int tool;
    int phase;
  };
  for (Towel t : {Towel{2, 0}, Towel{6, 2}}) {
    SCOPED_TRACE("towel " + std::to_string(t.tool));
    ManicureFixture f;
    Manicure* m = f.m;
    f.toPhase(t.phase);
    for (Sprite* d : m->waterDrops) d->setOpacity(255);
    m->panelTools[t.tool]->setOpacity(255);
    f.pick(t.tool);
    ASSERT_EQ(m->toolIndex, t.tool);
    int dried = 0;
    for (int guard = 0; m->toolIndex == t.tool && guard < 3000; ++guard) {
      Sprite* d = f.firstWith(m->waterDrops, [&](Sprite* s) {
        return s->getOpacity() == 255 && (t.tool == 6 || s->getScaleX() > 0.05f);
      });
      if (!d) {
        f.h.stepFrames(1);
        continue;
      }
      f.probeTo(t.tool == 6 ? d->getPosition() : ManicureFixture::centre(d));
      if (m->toolIndex == t.tool) {
        ASSERT_EQ(22 - f.countOpacity(m->waterDrops, 255), ++dried);
        ASSERT_LT(dried, 18);
      }
    }
    EXPECT_EQ(dried, 17);  // and the 18th completed
    EXPECT_EQ(f.countOpacity(m->waterDrops, 0), 22);
    EXPECT_GE(f.plays("towel rub.mp3"), 1);
  }
}

TEST(ManicureTasks, CreamOnTheFourthWoundThenTheWoundsGoAndThePluckerComes) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(1);
  f.pick(3);
  for (int i = 0; i < 4; ++i) {
    f.probeTo(m->wounds[i]->getPosition());
    EXPECT_EQ(m->creamBlobs[i]->getTag(), 10);
    // The same wound twice counts once.
    if (i == 0) f.probeTo(m->wounds[0]->getPosition());
    if (i < 3) {
      EXPECT_EQ(m->progress, i + 1);
    }
  }
  EXPECT_EQ(f.plays("cream.mp3"), 4);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_FALSE(m->touchListener->isEnabled());
  EXPECT_EQ(praise(f), 0);  // the praise comes with the wounds going
  f.h.advance(0.3f);
  EXPECT_EQ(m->creamBlobs[3]->getOpacity(), 255);
  EXPECT_TRUE(m->wounds[0]->isVisible());
  f.h.advance(0.25f);  // CheckCream, 0.5 s after the last blob
  for (Sprite* w : m->wounds) EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(m->touchListener->isEnabled());
  EXPECT_EQ(m->panelTools[7]->getOpacity(), 150);
  f.h.advance(0.45f);
  for (Sprite* b : m->creamBlobs) EXPECT_EQ(b->getOpacity(), 0);
  EXPECT_EQ(m->panelTools[7]->getOpacity(), 255);
  EXPECT_EQ(praise(f), 1);
  EXPECT_EQ(m->panelTools[3]->getOpacity(), 150);
}

TEST(ManicureTasks, PluckerTakesTheFiveHairsThenTheMaskToolsCome) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(1);
  m->panelTools[7]->setOpacity(255);
  f.pick(7);
  for (int i = 0; i < 5; ++i) {
    f.probeTo(m->hairs[i]->getPosition());
    EXPECT_EQ(m->hairs[i]->getTag(), 10);
  }
  EXPECT_EQ(f.plays("pluckerPick.mp3"), 5);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  f.h.advance(1.0f);
  for (Sprite* hair : m->hairs) EXPECT_LT(hair->getPositionY(), 0);  // pulled off the hand
  f.h.advance(0.9f);  // back after 0.3 s, a second's wait, then the slide
  EXPECT_EQ(m->panelTools[4]->getOpacity(), 255);
  EXPECT_FLOAT_EQ(m->probe->getScaleX(), 1.6f);
  EXPECT_TRUE(m->snapshotFlag);
}

TEST(ManicureTasks, ClipperCompletesWithTheFiveReachablePiecesThenTheTub) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(3);
  f.pick(8);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m->toolIndex, 8);
    f.probeTo(m->cutNails[i]->getPosition());
    EXPECT_EQ(m->cutNails[i]->getTag(), 10);
  }
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  for (int i = 5; i < 10; ++i) EXPECT_NE(m->cutNails[i]->getTag(), 10);
  EXPECT_EQ(f.plays("NailCutter.mp3"), 5);
  f.h.advance(0.6f);
  EXPECT_EQ(m->panelTools[9]->getOpacity(), 255);
  EXPECT_EQ(m->panelTools[8]->getOpacity(), 150);
}

TEST(ManicureTasks, TubCompletesAbove435AndTheFishSoakLastsFiveSeconds) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(3);
  m->panelTools[9]->setOpacity(255);
  f.pick(9);
  f.h.touchMove(m, {400, 375});  // the tub at y 435: not yet
  EXPECT_EQ(m->toolIndex, 9);
  EXPECT_FALSE(m->bowlWater->isVisible());
  int effects = praise(f);
  f.h.touchMove(m, {400, 376});
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(m->inHandTools[9]->getPositionX(), 999999);
  EXPECT_EQ(f.plays("put sound.mp3"), 1);
  EXPECT_EQ(praise(f), effects);  // no effect of its own
  for (Sprite* s : {m->bowlWater, m->bowlRim, m->fish[0], m->fish[3]}) EXPECT_TRUE(s->isVisible());
  float x0 = m->fish[0]->getPositionX();
  f.h.advance(1.0f);
  EXPECT_NEAR(m->fish[0]->getPositionX(), x0 + 10, 0.2f);  // within a frame
  f.h.advance(3.9f);
  EXPECT_TRUE(m->bowlWater->isVisible());
  f.h.advance(0.15f);
  EXPECT_FALSE(m->bowlWater->isVisible());
  EXPECT_FALSE(m->fish[2]->isVisible());
  EXPECT_EQ(praise(f), effects + 1);
  f.h.advance(0.6f);
  EXPECT_LT(m->colorBottles[0]->getPositionX(), 768);
}

// --- erasing the cover texture ------------------------------------------------------------

std::vector<uint8_t> alphas(RenderTexture* rt) {
  std::vector<uint8_t> a;
  a.reserve(static_cast<std::size_t>(rt->getPixelWidth()) * rt->getPixelHeight());
  for (int y = 0; y < rt->getPixelHeight(); ++y)
    for (int x = 0; x < rt->getPixelWidth(); ++x) a.push_back(rt->alphaAt(x, y));
  return a;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y),
                       0.0f, 1.0f);
  return p.distance(a + ab * t);
}

// The mask brush wipes the dirty hand off the mask, the second shower washes the mask off
// the clean hand: both erase along the finger's path at their offset and count the bubbles
// their probe meets as covered cells.
TEST(ManicureErasing, BrushAndShowerEraseUnderTheStrokeOnlyAndCountCells) {
  struct Case {
    int tool;
    float offset, scale;
    int tag;
  };
  for (Case c : {Case{4, 127, 1.6f, 10}, Case{5, 120, 1.5f, 20}}) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    ManicureFixture f;
    Manicure* m = f.m;
    f.toPhase(2);
    if (c.tool == 5) f.mask();
    ASSERT_EQ(m->panelTools[c.tool]->getOpacity(), 255);
    f.pick(c.tool);
    EXPECT_FALSE(m->snapshotFlag);
    // Tool 4 covers the hand with its old look and puts the mask beneath; tool 5 covers the
    // hand with the mask and takes the mask away beneath.
    EXPECT_FALSE(m->handDirt->isVisible());
    EXPECT_EQ(m->handMask->isVisible(), c.tool == 4);
    Vec2 through = c.tool == 4 ? Vec2{384, 512} : m->handMask->getPosition();
    ASSERT_EQ(m->coverTexture->alphaAt(static_cast<int>(through.x), static_cast<int>(through.y)),
              255);

    // The finger comes onto the hand at a, stays there (a move of no length draws
    // nothing), then sweeps to b in one fast move.
    Vec2 a{through.x - 60, through.y - c.offset}, b{through.x + 60, through.y - c.offset};
    f.h.touchMove(m, a);
    auto before = alphas(m->coverTexture);
    f.h.touchMove(m, a);
    EXPECT_EQ(alphas(m->coverTexture), before);
    int cells = f.countTag(m->bubbles, c.tag);
    f.h.touchMove(m, b);
    auto after = alphas(m->coverTexture);
    EXPECT_EQ(m->coverTexture->alphaAt(static_cast<int>(through.x), static_cast<int>(through.y)),
              0);
    Vec2 sa{a.x, a.y + c.offset}, sb{b.x, b.y + c.offset};
    Size eraser = m->probe->getContentSize();
    float reach = std::hypot(eraser.width, eraser.height) / 2 * c.scale + 2;
    int kept = 0, changed = 0;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 768; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * 768 + x;
        if (distanceToSegment({x + 0.5f, y + 0.5f}, sa, sb) > reach) {
          ASSERT_EQ(after[i], before[i]) << "erased away from the stroke at " << x << "," << y;
          kept += before[i] > 0;
        } else {
          changed += after[i] < before[i];
        }
      }
    // The check away from the stroke looked at covered pixels (the hand mask's stand-in
    // picture, when the pictures are missing, is too small to reach beyond the stroke).
    if (c.tool == 4 || !m->handMask->getTexture()->isPlaceholder()) {
      EXPECT_GT(kept, 0);
    }
    EXPECT_GT(changed, 120);
    // The probe follows the finger; it marks the first cell it meets.
    EXPECT_EQ(m->probe->getPosition(), (b + Vec2{0, c.offset}));
    EXPECT_EQ(f.countTag(m->bubbles, c.tag), cells + 1);
    EXPECT_EQ(m->lastStampPoint, b);
    f.h.touchUp(m, m->touchLocation);
  }
}

TEST(ManicureErasing, ReleasingKeepsTheProgressAndTheSnapshotIsNotRedrawn) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(2);
  f.pick(4);
  for (int i = 0; i < 10; ++i)
    f.probeTo(f.firstWith(m->bubbles, [](Sprite* b) { return b->getTag() != 10; })->getPosition());
  EXPECT_EQ(m->progress, 10);
  f.release();
  auto before = alphas(m->coverTexture);
  f.pick(4);
  EXPECT_EQ(m->toolIndex, 4);
  EXPECT_FALSE(m->snapshotFlag);
  EXPECT_EQ(alphas(m->coverTexture), before);
  EXPECT_EQ(m->progress, 10);
  EXPECT_EQ(f.countTag(m->bubbles, 10), 10);
  // ... and goes on where it stopped, completing on the 62nd cell.
  for (int i = 10; i < 61; ++i)
    f.probeTo(f.firstWith(m->bubbles, [](Sprite* b) { return b->getTag() != 10; })->getPosition());
  EXPECT_EQ(m->toolIndex, 4);
  f.probeTo(f.firstWith(m->bubbles, [](Sprite* b) { return b->getTag() != 10; })->getPosition());
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_TRUE(m->snapshotFlag);
  auto cleared = alphas(m->coverTexture);
  EXPECT_EQ(*std::max_element(cleared.begin(), cleared.end()), 0);
  f.h.touchUp(m, m->touchLocation);
  f.h.advance(0.4f);
  EXPECT_EQ(m->panelTools[5]->getOpacity(), 255);
  EXPECT_EQ(m->tool4Cup->getOpacity(), 150);
}

TEST(ManicureErasing, TheSecondShowerEndsWithAClearCoverAndDropsToDry) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.toPhase(2);
  f.mask();
  f.pick(5);
  // Drops the shower covers stay on the hand, uncounted.
  f.probeTo(m->waterDrops[10]->getPosition());
  EXPECT_EQ(m->waterDrops[10]->getOpacity(), 255);
  EXPECT_EQ(m->progress, f.countTag(m->bubbles, 20));
  f.rub(5, m->bubbles, [](Sprite* b) { return b->getTag() != 20; });
  EXPECT_EQ(f.countTag(m->bubbles, 20), 62);
  EXPECT_EQ(f.countOpacity(m->waterDrops, 255), 22);
  EXPECT_TRUE(m->snapshotFlag);
  EXPECT_FALSE(m->secondShowerEffect->isVisible());
  EXPECT_EQ(m->panelTools[5]->getOpacity(), 150);
  EXPECT_EQ(m->panelTools[6]->getOpacity(), 255);
  auto a = alphas(m->coverTexture);
  EXPECT_EQ(*std::max_element(a.begin(), a.end()), 0);
}

// --- the whole level ----------------------------------------------------------------------

TEST(ManicureLevel, PlayedInOrderItEndsWithTheNextButton) {
  ManicureFixture f;
  Manicure* m = f.m;
  f.playToColours();
  EXPECT_FALSE(m->handMask->isVisible());
  EXPECT_FALSE(m->handDirt->isVisible());
  for (int i = 0; i < 5; ++i) EXPECT_LT(m->cutNails[i]->getPositionY(), 0);
  const float bottleX[4] = {130, 296, 472, 638};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(m->colorBottles[k]->getPositionX(), bottleX[k], 0.01f);
  f.pickColor(2);
  f.paintAll();
  f.h.touchUp(m, m->touchLocation);
  f.h.advance(2.4f);
  EXPECT_EQ(f.plays("Level_Complete_Done.mp3"), 1);
  EXPECT_FLOAT_EQ(m->overlay->levelButton->getScaleX(), 0);
}

}  // namespace
