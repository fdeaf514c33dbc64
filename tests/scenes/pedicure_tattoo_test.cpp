// The foot tattoo: choosing a design, the machine, tracing, completing, and each of the ten
// designs traced along its outline.
#include "pedicure_fixture.h"

using namespace engine;
using namespace pedicure;

namespace {

// Each design: how many guide points, the first ones, and the box the others lie in (for a
// leg offset of 150).
struct Design {
  int points;
  std::vector<Vec2> first;
  float x0, x1, y0, y1;
};
const Design kDesigns[10] = {
    {40,
     {{445, 689}, {472, 675}, {428, 669}, {462, 663}, {481, 655}, {411, 657}},
     375,
     488,
     463,
     689},
    {32, {{75, 501}}, 387, 477, 463, 722},
    {46, {{99, 357}}, 364, 473, 421, 716},
    {33, {{62, 174}}, 372, 472, 438, 689},
    {27, {{438, 676}}, 370, 468, 462, 676},
    {30, {{61, 423}}, 364, 484, 432, 606},
    {27, {{73, 283}}, 375, 466, 439, 654},
    {28, {{430, 669}}, 364, 473, 467, 669},
    {22,
     {{366, 537}, {369, 574}, {388, 576}, {385, 545}, {394, 597}, {393, 572}},
     366,
     475,
     537,
     623},
    {30, {{61, 159}}, 376, 495, 520, 635},
};
bool farLeft(Vec2 q) { return q.x < 100; }

struct TattooFixture : Fixture {
  explicit TattooFixture(Size surface = {768, 1024}) : Fixture(surface) { toPhase(3); }
  int completions() { return played("Level_Complete_Done.mp3"); }
  /// Design d's first guide point on this screen.
  Vec2 start(int d) const {
    Vec2 q = kDesigns[d - 1].first.size() > 1 || !farLeft(kDesigns[d - 1].first[0])
                 ? kDesigns[d - 1].first[0]
                 : Vec2{kDesigns[d - 1].x0, kDesigns[d - 1].y1};
    return {q.x, q.y - 150 + o};
  }
};

TEST(PedicureTattoo, TheMachineStaysDimmedUntilADesignIsChosen) {
  TattooFixture f;
  Pedicure* p = f.p;
  Sprite* machine = p->panelTools[Pedicure::kTattooMachine];
  EXPECT_EQ(machine->getPosition(), f.home(8));
  EXPECT_EQ(machine->getOpacity(), 150);
  f.h.tap(p, f.home(8));
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_TRUE(p->guidePoints.empty());

  int taps = f.played("tap button.mp3");
  f.chooseDesign(1);
  EXPECT_EQ(f.played("tap button.mp3"), taps + 1);
  EXPECT_EQ(machine->getOpacity(), 255);
  // The leg carries the finished design beneath a snapshot of the leg with its outline.
  EXPECT_EQ(p->tattoo->getFileName(), "PVTatoo1.png");
  EXPECT_EQ(p->tattoo->getOpacity(), 255);
  EXPECT_EQ(p->coverTexture->alphaAt(409, static_cast<int>(f.o + 423)), 255);
  EXPECT_EQ(p->guidePoints.size(), 40u);

  f.pick(8);
  EXPECT_EQ(p->toolIndex, Pedicure::kTattooMachine);
  EXPECT_FALSE(machine->isVisible());
  EXPECT_FLOAT_EQ(p->probe->getScaleX(), 1);
  bool looping = false;
  unsigned loopId = 0;
  for (auto& e : f.h.audio().events())
    if (e.kind == AudioEvent::Kind::EffectPlay && e.file == "TatooMachine.mp3") {
      looping = e.loop;
      loopId = e.id;
    }
  EXPECT_TRUE(looping);
  EXPECT_TRUE(f.h.audio().isEffectPlaying(loopId));
  f.release();
  EXPECT_FALSE(f.h.audio().isEffectPlaying(loopId));
  EXPECT_TRUE(machine->isVisible());
  EXPECT_EQ(machine->getOpacity(), 255);  // picked again, it goes on with the tattoo
}

// A press, a drag off the button or a second tap during the button's press effect chooses
// nothing; only a touch that ends on an idle button does.
TEST(PedicureTattoo, OnlyATouchEndOnAnIdleDesignCounts) {
  TattooFixture f;
  Pedicure* p = f.p;
  f.showDesign(2);
  Vec2 at = f.designPoint(2);
  f.h.touchDown(p, at);
  f.h.advance(0.2f);
  EXPECT_TRUE(p->guidePoints.empty());
  EXPECT_EQ(p->panelTools[8]->getOpacity(), 150);
  f.h.touchUp(p, at);
  EXPECT_EQ(p->guidePoints.size(), 32u);
  EXPECT_EQ(p->tattoo->getFileName(), "PVTatoo2.png");

  // The press effect runs 0.4 s: design 2 again in it does nothing, design 3 right after
  // works.
  p->guidePoints.clear();
  f.h.advance(0.1f);
  f.h.tap(p, at);
  EXPECT_TRUE(p->guidePoints.empty());
  f.h.tap(p, f.designPoint(3));
  EXPECT_EQ(p->guidePoints.size(), 46u);
  EXPECT_EQ(p->tattoo->getFileName(), "PVTatoo3.png");

  // A touch that leaves the button before it ends is not a choice.
  f.h.advance(0.5f);
  f.h.touchDown(p, f.designPoint(3));
  f.h.touchMove(p, f.designPoint(3) + Vec2{200, 0});
  f.h.touchUp(p, f.designPoint(3) + Vec2{200, 0});
  EXPECT_EQ(p->tattoo->getFileName(), "PVTatoo3.png");
  EXPECT_EQ(p->guidePoints.size(), 46u);
}

// Each design loads its own guide points: their number, their first points and their box,
// and all 150 lower when the leg lies low.
TEST(PedicureTattoo, EachDesignLoadsItsGuidePointsForTheLegsPlace) {
  std::vector<std::vector<Vec2>> raised;  // on a 3:4 screen, the leg raised by 150
  {
    TattooFixture f;
    ASSERT_EQ(f.o, 150);
    for (int d = 1; d <= 10; ++d) {
      SCOPED_TRACE("design " + std::to_string(d));
      const Design& want = kDesigns[d - 1];
      f.p->TatooVisit(d);
      const std::vector<Vec2>& got = f.p->guidePoints;
      ASSERT_EQ(static_cast<int>(got.size()), want.points);
      for (std::size_t i = 0; i < want.first.size(); ++i) EXPECT_EQ(got[i], want.first[i]);
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (i < want.first.size() && farLeft(want.first[i])) continue;
        EXPECT_FALSE(farLeft(got[i]));
        EXPECT_GE(got[i].x, want.x0);
        EXPECT_LE(got[i].x, want.x1);
        EXPECT_GE(got[i].y, want.y0);
        EXPECT_LE(got[i].y, want.y1);
      }
      raised.push_back(got);
    }
    f.p->TatooVisit(0);  // no such design: nothing changes
    f.p->TatooVisit(11);
    EXPECT_EQ(f.p->guidePoints, raised.back());
  }
  TattooFixture f({1080, 2400});  // 9:20, the leg at the bottom
  ASSERT_EQ(f.o, 0);
  for (int d = 1; d <= 10; ++d) {
    f.p->TatooVisit(d);
    ASSERT_EQ(f.p->guidePoints.size(), raised[d - 1].size());
    for (std::size_t i = 0; i < raised[d - 1].size(); ++i)
      EXPECT_EQ(f.p->guidePoints[i], raised[d - 1][i] - Vec2(0, 150)) << "design " << d;
  }
}

// The pictures agree with the points: every guide point on the leg lies on the finished
// tattoo's ink and on the light outline the player traces.
TEST(PedicureTattoo, GuidePointsLieOnTheDesignsLines) {
  TattooFixture f;
  for (int d = 1; d <= 10; ++d) {
    SCOPED_TRACE("design " + std::to_string(d));
    f.p->TatooVisit(d);
    Texture* ink = picture("PVTatoo" + std::to_string(d) + ".png");
    Texture* light = picture("PVLightTatto" + std::to_string(d) + ".png");
    ASSERT_FALSE(ink->isPlaceholder());
    ASSERT_FALSE(light->isPlaceholder());
    for (Vec2 q : f.p->guidePoints) {
      if (farLeft(q)) continue;
      int x = static_cast<int>(q.x - (kTattooAt.x - ink->getWidth() / 2.0f));
      int y = static_cast<int>(kTattooAt.y + f.o + ink->getHeight() / 2.0f - q.y);
      EXPECT_GT(alphaOf(ink, x, y), 200) << q.x << "," << q.y;
      int near = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) near = std::max(near, alphaOf(light, x + dx, y + dy));
      EXPECT_GT(near, 100) << q.x << "," << q.y;
    }
  }
}

// Tracing removes the points under the probe and completes, once, with up to three left; the
// level ends when the machine is back, and touches come back after 0.32 s.
TEST(PedicureTattoo, TracingCompletesWithThreePointsLeftOnce) {
  TattooFixture f;
  Pedicure* p = f.p;
  f.chooseDesign(1);
  f.pick(8);
  // The finger goes to one point after another, leaving the last four.
  for (int guard = 0; p->guidePoints.size() > 4 && guard < 60; ++guard) {
    f.probeTo(p->guidePoints.front());
    ASSERT_EQ(p->toolIndex, Pedicure::kTattooMachine);
  }
  ASSERT_EQ(p->guidePoints.size(), 4u);
  EXPECT_EQ(f.praise(), 0);
  Vec2 last = p->guidePoints.front();
  f.probeTo(last);
  EXPECT_EQ(p->guidePoints.size(), 3u);
  EXPECT_EQ(p->toolIndex, Pedicure::kNoTool);
  EXPECT_EQ(f.praise(), 1);
  // One finish effect, on the tattoo; the whole finished design shows.
  EXPECT_EQ(f.finishEffects(), (std::vector<Vec2>{{409, f.o + 423}}));
  EXPECT_EQ(p->coverTexture->alphaAt(409, static_cast<int>(f.o + 423)), 0);
  EXPECT_FALSE(p->touchListener->isEnabled());
  // More moves in the same touch change nothing.
  f.probeTo(p->guidePoints.front());
  EXPECT_EQ(p->guidePoints.size(), 3u);
  EXPECT_EQ(f.praise(), 1);
  f.lift();

  f.h.advance(0.2f);  // with the three frames above, 0.25 s since the tattoo was done
  EXPECT_FALSE(p->touchListener->isEnabled());
  EXPECT_EQ(f.completions(), 0);
  f.h.advance(0.1f);  // 0.35 s: the machine is back, the level is done
  EXPECT_TRUE(p->touchListener->isEnabled());
  EXPECT_EQ(p->inHandTools[8]->getPositionX(), 999999);
  EXPECT_TRUE(p->panelTools[8]->isVisible());
  EXPECT_EQ(p->panelTools[8]->getOpacity(), 150);
  EXPECT_EQ(f.completions(), 1);
  EXPECT_GT(p->overlay->nextButton->getScaleX(), 0);
  f.h.advance(2);
  EXPECT_EQ(f.completions(), 1);
}

// A design chosen while the machine flies back after a tattoo keeps it pickable.
TEST(PedicureTattoo, ADesignChosenDuringTheReturnKeepsTheMachineEnabled) {
  for (bool chooseAgain : {false, true}) {
    SCOPED_TRACE(chooseAgain ? "new design during the return" : "no new design");
    TattooFixture f;
    Pedicure* p = f.p;
    f.chooseDesign(4);
    f.pick(8);
    f.trace(4, f.start(4));
    ASSERT_EQ(p->toolIndex, Pedicure::kNoTool);
    f.lift();
    if (chooseAgain) f.chooseDesign(2);  // within the 0.3 s trip
    f.h.advance(0.5f);
    EXPECT_EQ(p->panelTools[8]->getOpacity(), chooseAgain ? 255 : 150);
    f.pick(8);
    EXPECT_EQ(p->toolIndex, chooseAgain ? Pedicure::kTattooMachine : Pedicure::kNoTool);
  }
}

// Every design, traced along the outline it draws on the leg, completes; after the first,
// each completes again without ending the level a second time. On the tallest screen too.
TEST(PedicureTattoo, EachDesignTracedAlongItsOutlineCompletes) {
  for (Size surface : {Size{768, 1024}, Size{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(surface.height));
    TattooFixture f(surface);
    Pedicure* p = f.p;
    for (int d = 1; d <= 10; ++d) {
      SCOPED_TRACE("design " + std::to_string(d));
      f.chooseDesign(d);
      ASSERT_EQ(p->panelTools[8]->getOpacity(), 255);
      f.pick(8);
      ASSERT_EQ(p->toolIndex, Pedicure::kTattooMachine);
      f.trace(d, f.start(d));
      EXPECT_EQ(p->toolIndex, Pedicure::kNoTool) << p->guidePoints.size() << " points left";
      EXPECT_LE(p->guidePoints.size(), 3u);
      f.lift();
      f.h.advance(0.6f);
      EXPECT_EQ(f.completions(), 1);
    }
  }
}

}  // namespace
