// The manicure's tasks: which hit test each tool uses and how far its probe reaches, the
// counts that complete each task, what each item does and when, the finish effects and the
// returns to the panel, the erasing of the cover texture, and the whole level played in
// order.
#include <cmath>

#include "app/scene_helpers.h"
#include "manicure_fixture.h"

using namespace engine;
using namespace manicure;
using Event = nail_salon::Fixture::Event;

namespace {

constexpr float kParkedX = 999999;

bool atX(Node* n, float x) { return std::abs(n->getPositionX() - x) < 1e-3f; }

/// Half the width of the probe's box at `scale`.
float probeHalf(Manicure* m, float scale) { return m->probe->getContentSize().width / 2 * scale; }

std::vector<uint8_t> alphas(RenderTexture* rt) {
  std::vector<uint8_t> a;
  a.reserve(static_cast<std::size_t>(rt->getPixelWidth()) * rt->getPixelHeight());
  for (int y = 0; y < rt->getPixelHeight(); ++y)
    for (int x = 0; x < rt->getPixelWidth(); ++x) a.push_back(rt->alphaAt(x, y));
  return a;
}

// --- hit tests --------------------------------------------------------------------------

// A tool that takes the items its probe *meets* takes one whose box overlaps the probe's by a
// unit and leaves one a unit clear of it; a tool that takes what its probe *covers* takes an
// item whose place lies a unit inside the probe's box and leaves one a unit outside, though
// their boxes overlap. The probe is put to the right of the item, at the level's offset from
// the finger and the level's probe scale for the phase.
TEST(ManicureTasks, EachToolTakesWhatItsHitTestFindsAtTheEdgeOfItsProbe) {
  enum Hit { kMeets, kCovers };
  enum Mark { kOpacity, kTag };
  using List = std::vector<Sprite*> Manicure::*;
  struct Case {
    const char* what;
    int tool, phase;
    Hit hit;
    List items;  // what the probe is tested against; its first item is put at `at`
    Vec2 at;
    List marked;  // where the mark of item j lives (the wound's is on its cream blob)
    Mark mark;
    int waiting, done;  // the mark's value before and after the tool takes the item
    bool counted;       // a progress step (which hides the hint hand)
  };
  const List bubbles = &Manicure::bubbles, drops = &Manicure::waterDrops;
  const Case cases[] = {
      {"soap lathers", 0, 0, kMeets, bubbles, kFirstBubbles[0], bubbles, kOpacity, 0, 255, true},
      {"shower rinses", 1, 0, kMeets, bubbles, kFirstBubbles[0], bubbles, kOpacity, 255, 0, true},
      {"shower wets", 1, 0, kMeets, drops, kDrops[0], drops, kOpacity, 0, 255, false},
      {"towel dries", 2, 0, kMeets, drops, kDrops[0], drops, kOpacity, 255, 0, true},
      {"cream tube", 3, 1, kCovers, &Manicure::wounds, kWounds[0], &Manicure::creamBlobs, kTag, 0,
       10, true},
      {"plucker", 7, 1, kCovers, &Manicure::hairs, kHairs[0], &Manicure::hairs, kTag, 0, 10, true},
      {"mask brush", 4, 2, kMeets, bubbles, kFirstBubbles[0], bubbles, kTag, 0, 10, true},
      {"second shower washes", 5, 2, kMeets, bubbles, kFirstBubbles[0], bubbles, kTag, 0, 20, true},
      {"second shower wets", 5, 2, kCovers, drops, kDrops[0], drops, kOpacity, 0, 255, false},
      {"second towel", 6, 2, kCovers, drops, kDrops[0], drops, kOpacity, 255, 0, true},
      {"clipper", 8, 3, kCovers, &Manicure::cutNails, kCutNails[0], &Manicure::cutNails, kTag, 0,
       10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Manicure* m = f.m;
    f.toPhase(c.phase);
    f.holdDrops();
    if (!c.counted)  // nothing that counts gets in the way of the drops
      for (Sprite* b : m->bubbles) {
        b->setOpacity(0);
        b->setTag(20);
      }
    // Only the first item waits for the tool.
    std::vector<Sprite*>& items = m->*c.items;
    std::vector<Sprite*>& marks = m->*c.marked;
    for (std::size_t j = 0; j < marks.size(); ++j) {
      int v = j == 0 ? c.waiting : c.done;
      if (c.mark == kOpacity)
        marks[j]->setOpacity(static_cast<uint8_t>(v));
      else
        marks[j]->setTag(v);
    }
    auto taken = [&] {
      return (c.mark == kOpacity ? marks[0]->getOpacity() : marks[0]->getTag()) == c.done;
    };
    Sprite* target = items[0];
    target->stopAllActions();  // a bubble stops pulsing, at its size as drawn
    target->setScale(1);
    m->panelTools[c.tool]->setOpacity(255);
    f.pick(c.tool);
    ASSERT_EQ(m->toolIndex, c.tool);

    const float p = probeHalf(m, c.phase < 2 ? kProbeScale : kMaskProbeScale);
    const float edge = c.hit == kCovers ? p : p + target->getContentSize().width / 2;
    f.probeExactly({c.at.x + edge + 1, c.at.y});
    EXPECT_FALSE(taken()) << "taken from a unit outside the probe's reach";
    m->hintHand->setVisible(true);
    f.probeExactly({c.at.x + edge - 1, c.at.y});
    EXPECT_TRUE(taken()) << "not taken from a unit inside the probe's reach";
    EXPECT_EQ(m->hintHand->isVisible(), !c.counted);
    EXPECT_EQ(m->progress, c.counted ? 1 : 0);
    f.lift();
  }

  // The nail brush paints the spots that lie in its probe's box.
  Fixture f;
  f.toPhase(4);
  f.pickColor(1);
  const float edge = probeHalf(f.m, kMaskProbeScale);
  auto painted = [&] {
    return std::find(f.m->paintSpots.begin(), f.m->paintSpots.end(), kPaintSpots[0]) ==
           f.m->paintSpots.end();
  };
  f.probeExactly({kPaintSpots[0].x + edge + 1, kPaintSpots[0].y});
  EXPECT_FALSE(painted()) << "nail brush: painted from a unit outside";
  f.probeExactly({kPaintSpots[0].x + edge - 1, kPaintSpots[0].y});
  EXPECT_TRUE(painted()) << "nail brush: not painted from a unit inside";
}

// --- counts -----------------------------------------------------------------------------

// The lathering, rinsing, masking and drying tasks take one item a move, though the probe
// may reach several, and complete on the item that leaves four undone (the 62nd of 66
// bubbles, the 18th of 22 drops); the finish effect stands at (401, 620); then each sets the
// hand's look and hands over to the next tool.
TEST(ManicureTasks, RubbingTasksCompleteOnTheItemThatLeavesFourUndone) {
  struct Case {
    const char* what;
    int tool, phase;
    bool onDrops;                           // else the lather
    std::function<bool(Sprite*)> taken;     // the item is done
    std::function<void(Fixture&)> prepare;  // the hand as the task before leaves it
    std::function<void(Fixture&)> atOnce;   // checked in the completing move
    std::function<std::vector<Event>(Fixture&)> later;
  };
  auto opacity = [](int o) { return [o](Sprite* s) { return s->getOpacity() == o; }; };
  auto tag = [](int t) { return [t](Sprite* s) { return s->getTag() == t; }; };
  auto all = [](std::vector<Sprite*>& v, int o) {
    for (Sprite* s : v) s->setOpacity(o);
  };
  auto lit = [](Manicure* m, int tool, int o) { return m->panelTools[tool]->getOpacity() == o; };
  const Case cases[] = {
      {"soap", 0, 0, false, opacity(255), [](Fixture&) {},
       [&](Fixture& f) {
         EXPECT_EQ(f.count(f.m->bubbles, opacity(255)), 66);
         EXPECT_FALSE(f.m->handDirt->isVisible());
         EXPECT_GE(f.played("soapRub.mp3"), 1);
       },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         return {{0.3f, "soap back, dimmed, shower lit", [=] {
                    return m->inHandTools[0]->getPositionX() == kParkedX && lit(m, 0, 150) &&
                           m->panelTools[0]->isVisible() && m->soapPlate->getOpacity() == 150 &&
                           lit(m, 1, 255);
                  }}};
       }},
      {"shower", 1, 0, false, opacity(0), [&](Fixture& f) { all(f.m->bubbles, 255); },
       [&](Fixture& f) {
         EXPECT_EQ(f.count(f.m->bubbles, opacity(0)), 66);
         EXPECT_EQ(f.count(f.m->waterDrops, opacity(255)), 22);
       },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         return {{0.3f, "shower back, dimmed, towel lit", [=] {
                    return m->inHandTools[1]->getPositionX() == kParkedX &&
                           m->panelTools[1]->isVisible() && lit(m, 1, 150) && lit(m, 2, 255);
                  }}};
       }},
      {"towel", 2, 0, true, opacity(0), [&](Fixture& f) { all(f.m->waterDrops, 255); },
       [&](Fixture& f) { EXPECT_EQ(f.count(f.m->waterDrops, opacity(0)), 22); },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         Vec2 cream = f.home(3);
         return {{0.3f, "towel back and dimmed",
                  [=] {
                    return m->inHandTools[2]->getPositionX() == kParkedX &&
                           m->panelTools[2]->isVisible() && lit(m, 2, 150);
                  }},
                 {0.8f, "the cream tube slid in", [=] { return atX(m->panelTools[3], cream.x); }},
                 {0.81f, "the cream tube lit", [=] { return lit(m, 3, 255); }}};
       }},
      {"mask brush", 4, 2, false, tag(10), [](Fixture&) {},
       [&](Fixture& f) {
         EXPECT_TRUE(f.m->snapshotFlag);
         auto cover = alphas(f.m->coverTexture);
         EXPECT_EQ(*std::max_element(cover.begin(), cover.end()), 0);
       },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         return {{0.3f, "brush back, dimmed with its cup, second shower lit", [=] {
                    return m->inHandTools[4]->getPositionX() == kParkedX && lit(m, 4, 150) &&
                           m->tool4Cup->getOpacity() == 150 && lit(m, 5, 255);
                  }}};
       }},
      {"second shower", 5, 2, false, tag(20), [](Fixture&) {},
       [&](Fixture& f) {
         Manicure* m = f.m;
         EXPECT_TRUE(m->snapshotFlag);
         auto cover = alphas(m->coverTexture);
         EXPECT_EQ(*std::max_element(cover.begin(), cover.end()), 0);
         EXPECT_EQ(f.count(m->waterDrops, opacity(255)), 22);
         EXPECT_FALSE(m->secondShowerEffect->isVisible());
         EXPECT_TRUE(lit(m, 5, 150));
         EXPECT_TRUE(lit(m, 6, 255));
       },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         return {{0.3f, "second shower back", [=] {
                    return m->inHandTools[5]->getPositionX() == kParkedX &&
                           m->panelTools[5]->isVisible();
                  }}};
       }},
      {"second towel", 6, 2, true, opacity(0), [&](Fixture& f) { all(f.m->waterDrops, 255); },
       [&](Fixture& f) {
         EXPECT_EQ(f.count(f.m->waterDrops, opacity(0)), 22);
         EXPECT_TRUE(lit(f.m, 6, 150));
       },
       [&](Fixture& f) -> std::vector<Event> {
         Manicure* m = f.m;
         Vec2 clipper = f.home(8);
         return {{0.3f, "second towel back",
                  [=] {
                    return m->inHandTools[6]->getPositionX() == kParkedX &&
                           m->panelTools[6]->isVisible();
                  }},
                 {1.8f, "the clipper slid in", [=] { return atX(m->panelTools[8], clipper.x); }},
                 {1.81f, "the clipper lit", [=] { return lit(m, 8, 255); }}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Manicure* m = f.m;
    f.toPhase(c.phase);
    f.holdDrops();
    c.prepare(f);
    m->panelTools[c.tool]->setOpacity(255);
    f.pick(c.tool);
    ASSERT_EQ(m->toolIndex, c.tool);
    std::vector<Sprite*>& items = c.onDrops ? m->waterDrops : m->bubbles;
    const int n = static_cast<int>(items.size());
    int done = 0;
    bool completed = false;
    auto step = [&] {
      if (completed) return;
      if (m->toolIndex != c.tool) {
        completed = true;
        EXPECT_EQ(done, n - 5) << "completed on item " << done + 1;
        return;
      }
      int now = f.count(items, c.taken);
      ASSERT_LE(now - done, 1) << "more than one item in a move";
      ASSERT_LT(now, n - 4) << "still held after item " << now;
      ASSERT_EQ(m->progress, now);
      done = now;
    };
    if (c.onDrops) {
      for (int pass = 0; pass < 2 && !completed; ++pass)
        for (int i = 0; i < n && !completed; ++i) {
          if (c.taken(items[i])) continue;
          f.probeTo(kDrops[i]);
          step();
        }
    } else {
      f.sweep(c.tool, 3, step);
    }
    ASSERT_TRUE(completed) << "never completed";
    EXPECT_EQ(m->progress, 0);
    EXPECT_EQ(f.finishEffects(), std::vector<Vec2>{kFinishAt});
    EXPECT_EQ(f.praise(), 1);
    c.atOnce(f);
    f.expectTimeline(c.later(f));
    f.lift();
  }
}

// While rinsing, the shower wets the drops it meets on the way to the first lathered bubble it
// meets; those drops are not counted.
TEST(ManicureTasks, TheShowerLeavesDropsWhereItPasses) {
  Fixture f;
  Manicure* m = f.m;
  f.holdDrops();
  for (Sprite* b : m->bubbles) b->setOpacity(255);
  m->panelTools[1]->setOpacity(255);
  f.pick(1);
  // The first drop and the first bubble lie together: the first move rinses the bubble and
  // ends there, the second reaches the drop before it rinses the next bubble.
  f.probeTo(kDrops[0]);
  EXPECT_EQ(m->bubbles[0]->getOpacity(), 0);
  EXPECT_EQ(m->waterDrops[0]->getOpacity(), 0);
  f.probeTo(kDrops[0]);
  EXPECT_EQ(m->waterDrops[0]->getOpacity(), 255);
  EXPECT_EQ(m->progress, 2);
  EXPECT_EQ(f.count(m->bubbles, [](Sprite* b) { return b->getOpacity() == 0; }), 2);
  EXPECT_EQ(m->waterDrops[21]->getOpacity(), 0);
}

// Each drag sound plays again only once its own interval has passed since it last started.
TEST(ManicureTasks, DragSoundsRepeatAtTheirOwnIntervals) {
  struct Case {
    int tool, phase;
    const char* sound;
    float interval;
    Vec2 items[3];  // three places, each with an item to take
  };
  const Case cases[] = {
      {0, 0, "soapRub.mp3", 1.37f, {kFirstBubbles[0], kLastBubbles[4], kTwiceBubbles[0]}},
      {2, 0, "towel rub.mp3", 0.78f, {kDrops[0], kDrops[10], kDrops[20]}},
      {6, 2, "towel rub.mp3", 0.78f, {kDrops[0], kDrops[10], kDrops[20]}},
      {4, 2, "MaskSfx.mp3", 0.46f, {kFirstBubbles[0], kLastBubbles[4], kTwiceBubbles[0]}},
      {Manicure::kNailBrush,
       4,
       "Mask Spread.mp3",
       1.1f,
       {kPaintSpots[0], kPaintSpots[4], kPaintSpots[8]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound + std::string(" of tool ") + std::to_string(c.tool));
    Fixture f;
    Manicure* m = f.m;
    f.toPhase(c.phase);
    f.holdDrops();
    for (Sprite* d : m->waterDrops) d->setOpacity(255);
    if (c.tool == Manicure::kNailBrush) {
      f.pickColor(1);
    } else {
      m->panelTools[c.tool]->setOpacity(255);
      f.pick(c.tool);
    }
    ASSERT_EQ(m->toolIndex, c.tool);
    f.probeTo(c.items[0]);
    ASSERT_EQ(f.played(c.sound), 1);
    // The interval runs from the frame of the first move; it ends in the frame it is reached,
    // after that frame's touches.
    f.h.stepFrames(nail_salon::framesOf(c.interval) - 2);
    f.probeTo(c.items[1]);
    EXPECT_EQ(f.played(c.sound), 1) << "again before " << c.interval << " s";
    f.probeTo(c.items[2]);
    EXPECT_EQ(f.played(c.sound), 2) << "not again after " << c.interval << " s";
    f.lift();
  }
}

// --- the tasks with their own items ---------------------------------------------------------

/// A tool that snaps at an item shows `closed` at once and `open` again 0.2 s later.
void expectSnaps(Fixture& f, Sprite* held, const std::string& closed, const std::string& open) {
  EXPECT_EQ(held->getFileName(), closed);
  f.expectAfter(
      0.2f, [&] { return held->getFileName() == open; }, "open again");
}

TEST(ManicureTasks, CreamOnTheFourWoundsThenTheWoundsGoAndThePluckerComes) {
  Fixture f;
  Manicure* m = f.m;
  f.toPhase(1);
  f.pick(3);
  for (int i = 0; i < 4; ++i) {
    f.probeTo(kWounds[i]);
    EXPECT_EQ(m->creamBlobs[i]->getTag(), 10);
    if (i == 0) f.probeTo(kWounds[0]);  // the same wound twice counts once
    if (i < 3) {
      EXPECT_EQ(m->progress, i + 1);
      EXPECT_EQ(m->toolIndex, 3);
    }
  }
  EXPECT_EQ(f.played("cream.mp3"), 4);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_FALSE(m->touchListener->isEnabled());
  EXPECT_TRUE(f.finishEffects().empty());  // the effect comes with the wounds going
  EXPECT_EQ(f.praise(), 0);
  Sprite* tube = m->inHandTools[3];
  Sprite* blob = m->creamBlobs[3];
  f.expectTimeline({
      {0.21f, "the last blob laid", [&] { return blob->getOpacity() == 255; }},
      {0.2f, "the tube squeezed", [&] { return std::abs(tube->getScaleY() - 0.9f) < 1e-4f; }},
      {0.3f, "the tube back on the panel, dimmed",
       [&] {
         return tube->getPositionX() == kParkedX && m->panelTools[3]->isVisible() &&
                m->panelTools[3]->getOpacity() == 150;
       }},
      {0.5f, "the wounds gone", [&] { return !m->wounds[0]->isVisible(); }},
      {0.5f, "touches on", [&] { return m->touchListener->isEnabled(); }},
  });
  // From the frame the wounds go.
  f.expectTimeline({
      {0.3f, "the cream gone", [&] { return blob->getOpacity() == 0; }},
      {0.4f, "the finish effect, the plucker lit",
       [&] {
         return f.finishEffects() == std::vector<Vec2>{kFinishAt} &&
                m->panelTools[7]->getOpacity() == 255;
       }},
  });
  for (Sprite* w : m->wounds) EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(f.praise(), 1);
  f.lift();
}

TEST(ManicureTasks, ThePluckerTakesTheFiveHairsThenTheMaskToolsCome) {
  Fixture f;
  Manicure* m = f.m;
  f.toPhase(1);
  m->panelTools[7]->setOpacity(255);
  f.pick(7);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m->toolIndex, 7) << "completed before hair " << i + 1;
    f.probeTo(kHairs[i]);
    EXPECT_EQ(m->hairs[i]->getTag(), 10);
    if (i < 4) expectSnaps(f, m->inHandTools[7], "MCuseTool21.png", "MCuseTool2.png");
  }
  EXPECT_EQ(f.played("pluckerPick.mp3"), 5);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(f.finishEffects(), std::vector<Vec2>{kFinishAt});
  Sprite* last = m->hairs[4];
  const float y = kHairs[4].y;
  f.expectTimeline({
      {0.21f, "the last hair pulled", [&] { return last->getPositionY() < y; }},
      {1.0f, "the last hair gone",
       [&] { return std::abs(last->getPositionY() - (y - 1024)) < 1e-3f; }},
      {0.3f, "the plucker back on the panel, dimmed",
       [&] {
         return m->inHandTools[7]->getPositionX() == kParkedX && m->panelTools[7]->isVisible() &&
                m->panelTools[7]->getOpacity() == 150;
       }},
      {0.5f, "touches on", [&] { return m->touchListener->isEnabled(); }},
      {1.8f, "the mask brush slid in", [&] { return atX(m->panelTools[4], f.home(4).x); }},
      {1.81f, "the mask brush lit", [&] { return m->panelTools[4]->getOpacity() == 255; }},
  });
  EXPECT_FLOAT_EQ(m->probe->getScaleX(), kMaskProbeScale);
  EXPECT_TRUE(m->snapshotFlag);
  f.lift();
}

TEST(ManicureTasks, TheClipperCompletesWithTheFiveReachablePiecesThenTheTub) {
  Fixture f;
  Manicure* m = f.m;
  f.toPhase(3);
  f.pick(8);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m->toolIndex, 8);
    f.probeTo(kCutNails[i]);
    EXPECT_EQ(m->cutNails[i]->getTag(), 10);
    if (i < 4) expectSnaps(f, m->inHandTools[8], "MCuseTool11.png", "MCuseTool1.png");
  }
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  for (int i = 5; i < 10; ++i) EXPECT_NE(m->cutNails[i]->getTag(), 10);
  EXPECT_EQ(f.played("NailCutter.mp3"), 5);
  EXPECT_EQ(f.finishEffects(), std::vector<Vec2>{kFinishAt});
  // The last piece waits 0.1 s, jumps 25 high and back over 0.3 s, then falls off the screen
  // over 0.8 s.
  Sprite* piece = m->cutNails[4];
  const float y = kCutNails[4].y;
  f.expectTimeline({
      {0.11f, "the piece jumps", [&] { return piece->getPositionY() > y; }},
      {0.25f, "at the top of its jump",
       [&] { return std::abs(piece->getPositionY() - (y + 25)) < 0.05f; }},
      {0.3f, "the clipper back on the panel, dimmed, the tub lit",
       [&] {
         return m->inHandTools[8]->getPositionX() == kParkedX && m->panelTools[8]->isVisible() &&
                m->panelTools[8]->getOpacity() == 150 && m->panelTools[9]->getOpacity() == 255;
       }},
      {0.5f, "touches on", [&] { return m->touchListener->isEnabled(); }},
      {1.2f, "the piece gone",
       [&] { return std::abs(piece->getPositionY() - (y - 1024)) < 1e-3f; }},
  });
  f.lift();
}

TEST(ManicureTasks, TheTubCompletesAbove435AndTheFishSoakLastsFiveSeconds) {
  Fixture f;
  Manicure* m = f.m;
  f.toPhase(3);
  m->panelTools[9]->setOpacity(255);
  f.pick(9);
  const Vec2 finger{400, kTubLiftedAbove - kHand[9].y};
  f.h.touchMove(m, finger);  // the tub at y 435: not yet
  EXPECT_EQ(m->toolIndex, 9);
  EXPECT_FALSE(m->bowlWater->isVisible());
  int praise = f.praise();
  f.h.touchMove(m, finger + Vec2{0, 1});
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(m->inHandTools[9]->getPositionX(), kParkedX);
  EXPECT_TRUE(m->panelTools[9]->isVisible());
  EXPECT_EQ(m->panelTools[9]->getOpacity(), 150);
  EXPECT_EQ(f.played("put sound.mp3"), 1);
  EXPECT_TRUE(f.finishEffects().empty());  // no effect of its own
  EXPECT_EQ(f.praise(), praise);
  for (Sprite* s : {m->bowlWater, m->bowlRim, m->fish[0], m->fish[1], m->fish[2], m->fish[3]})
    EXPECT_TRUE(s->isVisible());
  // Fish 1 and 2 swim 10 to the right over 1 s, wait 1 s and swim back over 1 s; fish 3 and 4
  // the other way round.
  auto fishAt = [&](float dx) {
    return [&, dx] {
      for (int i = 0; i < 4; ++i)
        if (!atX(m->fish[i], kFish[i].x + (i < 2 ? dx : -dx))) return false;
      return true;
    };
  };
  f.expectTimeline({
      {0.5f, "touches on", [&] { return m->touchListener->isEnabled(); }},
      {1.0f, "the fish across", fishAt(10)},
      {3.0f, "the fish back", fishAt(0)},
      {5.0f, "the soak over",
       [&] {
         return !m->bowlWater->isVisible() && !m->bowlRim->isVisible() &&
                !m->fish[2]->isVisible() && f.finishEffects() == std::vector<Vec2>{kFinishAt};
       }},
      {5.5f, "the colours slid in",
       [&] { return m->colorBottles[3]->getPosition() == Fixture::bottle(4); }},
  });
  EXPECT_EQ(f.praise(), praise + 1);
  f.lift();
}

// --- erasing the cover texture ------------------------------------------------------------

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y),
                       0.0f, 1.0f);
  return p.distance(a + ab * t);
}

// The mask brush wipes the dirty hand off the mask, the second shower washes the mask off the
// clean hand and the nail brush wipes the bare nails off the colour: each erases a band as
// wide as the eraser at its own scale, centred at its own height above the finger, and a move
// that goes nowhere erases nothing.
TEST(ManicureErasing, EachErasingToolCutsItsOwnBand) {
  struct Case {
    int tool;
    float offset, scale;
    Vec2 at;  // where the finger sweeps: under something the cover holds
  };
  const Case cases[] = {{4, 127, 1.6f, {384, 400}},
                        {5, 120, 1.5f, {348, 546 - 120}},
                        {Manicure::kNailBrush, 135, 1.0f, {384, 300}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    Fixture f;
    Manicure* m = f.m;
    if (c.tool == Manicure::kNailBrush) {
      f.toPhase(4);
      f.pickColor(1);
    } else {
      f.toPhase(2);
      if (c.tool == 5) f.mask();
      ASSERT_EQ(m->panelTools[c.tool]->getOpacity(), 255);
      f.pick(c.tool);
      EXPECT_FALSE(m->snapshotFlag);
      // Tool 4 covers the hand with its old look and puts the mask beneath; tool 5 covers
      // the hand with the mask and takes the mask away beneath.
      EXPECT_FALSE(m->handDirt->isVisible());
      EXPECT_EQ(m->handMask->isVisible(), c.tool == 4);
    }
    ASSERT_EQ(m->toolIndex, c.tool);
    const Vec2 from{c.at.x - 80, c.at.y};
    f.h.touchMove(m, from);
    auto before = alphas(m->coverTexture);
    f.h.touchMove(m, from);
    EXPECT_EQ(alphas(m->coverTexture), before) << "a move of no length erased";
    nail_salon::Fixture::Band band = f.sweepBand(c.at, {0, c.offset});
    EXPECT_NEAR(band.centre, static_cast<int>(c.at.y + c.offset), 1.0f);
    EXPECT_NEAR(band.half, probeHalf(m, c.scale), 1.0f);
    // Nothing is erased beyond the eraser's reach from the stamps' path.
    auto after = alphas(m->coverTexture);
    const Vec2 a = from + Vec2{0, c.offset}, b = c.at + Vec2{80, c.offset};
    Size eraser = m->probe->getContentSize();
    const float reach = std::hypot(eraser.width, eraser.height) / 2 * c.scale + 2;
    int kept = 0;
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 768; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * 768 + x;
        if (distanceToSegment({x + 0.5f, y + 0.5f}, a, b) <= reach) continue;
        ASSERT_EQ(after[i], before[i]) << "erased away from the stroke at " << x << "," << y;
        kept += before[i] > 0;
      }
    EXPECT_GT(kept, 0);
    EXPECT_EQ(m->lastStampPoint, (c.at + Vec2{80, 0}));
    f.lift();
  }
}

TEST(ManicureErasing, ReleasingKeepsTheProgressAndTheSnapshotIsNotRedrawn) {
  Fixture f;
  Manicure* m = f.m;
  f.toPhase(2);
  f.pick(4);
  for (Vec2 b : kFirstBubbles) f.probeTo(b);
  EXPECT_EQ(m->progress, 6);
  f.release();
  auto before = alphas(m->coverTexture);
  f.pick(4);
  EXPECT_EQ(m->toolIndex, 4);
  EXPECT_FALSE(m->snapshotFlag);
  EXPECT_EQ(alphas(m->coverTexture), before);
  EXPECT_EQ(m->progress, 6);
  EXPECT_EQ(f.count(m->bubbles, [](Sprite* b) { return b->getTag() == 10; }), 6);
  // ... and goes on where it stopped, completing on the 62nd cell.
  f.sweep(4);
  EXPECT_EQ(m->toolIndex, Manicure::kNoTool);
  EXPECT_EQ(f.count(m->bubbles, [](Sprite* b) { return b->getTag() == 10; }), 62);
  auto cleared = alphas(m->coverTexture);
  EXPECT_EQ(*std::max_element(cleared.begin(), cleared.end()), 0);
  f.lift();
}

// --- the whole level ----------------------------------------------------------------------

TEST(ManicureLevel, PlayedInOrderItEndsWithTheNextButton) {
  Fixture f;
  Manicure* m = f.m;
  f.playToColours();
  EXPECT_FALSE(m->handMask->isVisible());
  EXPECT_FALSE(m->handDirt->isVisible());
  for (int i = 0; i < 5; ++i) EXPECT_LT(m->cutNails[i]->getPositionY(), 0);
  f.pickColor(2);
  ASSERT_EQ(m->toolIndex, Manicure::kNailBrush);
  f.paintAll();
  f.lift();
  f.h.advance(2.4f);
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 1);
  EXPECT_FLOAT_EQ(m->overlay->levelButton->getScaleX(), 0);
}

}  // namespace
