#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../app/game_fixture.h"
#include "app/globals.h"
#include "engine/audio/audio.h"
#include "engine/core/game_loop.h"
#include "engine/particles/particle_system.h"
#include "scenes/home_spa/CleaningView.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr float kParked = 999999;

// Where the probe sits from the finger, for each tool.
const Vec2 kProbeOffsets[CleaningView::kTools + 1] = {
    {}, {0, 150}, {-100, -300}, {-60, 190}, {-40, -65}, {-50, -245}, {-5, 85}};

// The room-cleaning scene on a surface of the given size, with start-up's fit factors.
struct CleaningFixture : GameFixture {
  CleaningView* view = nullptr;
  explicit CleaningFixture(Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    view = open<CleaningView>();
  }
  // Every finish effect plays one of the particle sounds.
  int finishEffects() {
    int n = 0;
    for (auto& e : h.audio().events())
      if (e.kind == AudioEvent::Kind::EffectPlay && e.file.rfind("particleSound", 0) == 0) ++n;
    return n;
  }
  // The finger point that puts a piece's centre on the dustbin back's centre.
  Vec2 overTheBin() const {
    Vec2 bin = view->dustbinBack->getPosition();
    return {bin.x, bin.y - 60};
  }
  void binEveryPiece() {
    for (int i = 1; i <= CleaningView::kLitterPieces; ++i) {
      Sprite* piece = view->litter[i];
      if (piece->getOpacity() != 255) continue;
      h.touchDown(view, piece->getPosition());
      ASSERT_NE(view->selectedLitter, 0) << "piece " << i;
      h.touchMove(view, overTheBin());
      ASSERT_EQ(view->selectedLitter, 0) << "piece " << i;
      h.touchUp(view, overTheBin());
    }
    h.advance(0.7f);
  }
  // From the start to the broom at rest on the screen.
  void toTheTools() {
    h.advance(1.6f);
    binEveryPiece();
    h.advance(3.4f);
  }
  void pick(int tool) {
    h.touchDown(view, view->panelTools[tool]->getPosition());
    ASSERT_EQ(view->selectedTool, tool);
  }
  // One move of the finger that puts the probe of `tool` on the centre of `spot`.
  void strokeOn(int tool, Sprite* spot) {
    h.touchMove(view, spot->getPosition() - kProbeOffsets[tool]);
  }
  // Rubs `spot` until it is finished; returns the strokes it took (0 if it never finished).
  int rubClean(int tool, Sprite* spot, uint8_t finished) {
    for (int n = 1; n <= 100; ++n) {
      strokeOn(tool, spot);
      if (spot->getOpacity() == finished) return n;
    }
    return 0;
  }
  // Picks the tool and cleans every spot of it in one drag.
  void cleanWith(int tool, uint8_t finished) {
    pick(tool);
    for (Sprite* spot : view->spots[tool]) rubClean(tool, spot, finished);
    h.touchUp(view, view->panelTools[tool]->getPosition());
    h.advance(1.7f);
  }
};

TEST(RoomCleaning, NothingTakesATouchWhileTheDustbinArrives) {
  CleaningFixture f;
  f.h.advance(0.5f);
  f.h.touchDown(f.view, f.view->litter[1]->getPosition());
  EXPECT_EQ(f.view->selectedLitter, 0);
  f.h.touchUp(f.view, f.view->litter[1]->getPosition());
  f.h.advance(1.0f);
  EXPECT_FLOAT_EQ(f.view->dustbinBack->getPositionX(), 660);
  EXPECT_FLOAT_EQ(f.view->dustbinFront->getPositionX(), 660);
  for (int i = 1; i <= CleaningView::kLitterPieces; ++i)
    EXPECT_EQ(f.view->litter[i]->getNumberOfRunningActions(), 1) << i;
}

// A piece let go away from the bin, or taken away by the system (the mouse released outside
// the window), goes back to where it was picked and can be picked again.
class LitterLetGo : public ::testing::TestWithParam<bool> {};

TEST_P(LitterLetGo, ReturnsAndPulsesAgain) {
  const bool cancelled = GetParam();
  CleaningFixture f;
  f.h.advance(1.6f);
  Sprite* piece = f.view->litter[1];
  const Vec2 start = piece->getPosition();
  f.h.touchDown(f.view, start);
  ASSERT_EQ(f.view->selectedLitter, 1);
  EXPECT_EQ(piece->getLocalZOrder(), 11);
  EXPECT_EQ(piece->getNumberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(piece->getScaleX(), 1);
  f.h.touchMove(f.view, {150, 700});
  EXPECT_FLOAT_EQ(piece->getPositionX(), 150);
  EXPECT_FLOAT_EQ(piece->getPositionY(), 760);
  if (cancelled)
    f.h.touchCancel(f.view, {150, 700});
  else
    f.h.touchUp(f.view, {150, 700});
  EXPECT_EQ(f.view->selectedLitter, 0);
  EXPECT_EQ(piece->getPosition(), start);
  EXPECT_EQ(piece->getOpacity(), 255);
  EXPECT_EQ(piece->getLocalZOrder(), 11);
  EXPECT_EQ(piece->getNumberOfRunningActions(), 1);
  f.h.advance(0.25f);
  EXPECT_LT(piece->getScaleX(), 0.97f);

  f.h.touchDown(f.view, start);
  EXPECT_EQ(f.view->selectedLitter, 1);
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrCancel, LitterLetGo, ::testing::Values(false, true));

TEST(RoomCleaning, LitterOverTheBinIsBinnedAtOnceAndCannotBePickedWhileFlying) {
  CleaningFixture f;
  f.h.advance(1.6f);
  Sprite* piece = f.view->litter[2];
  f.h.touchDown(f.view, piece->getPosition());
  ASSERT_EQ(f.view->selectedLitter, 2);
  f.h.touchMove(f.view, f.overTheBin());
  // Binned before the finger is lifted.
  EXPECT_EQ(f.view->selectedLitter, 0);
  EXPECT_EQ(piece->getOpacity(), 254);
  EXPECT_EQ(piece->getLocalZOrder(), 5);
  EXPECT_EQ(f.played("TrashBin.mp3"), 1);
  // The rest of the drag no longer carries it.
  f.h.touchMove(f.view, {100, 800});
  EXPECT_GT(piece->getPosition().distance({100, 860}), 100);
  f.h.touchUp(f.view, {100, 800});

  f.h.touchDown(f.view, piece->getPosition());
  EXPECT_NE(f.view->selectedLitter, 2);
  f.h.touchMove(f.view, {100, 800});
  EXPECT_EQ(piece->getOpacity(), 254);
  EXPECT_EQ(f.played("TrashBin.mp3"), 1);
  f.h.touchUp(f.view, {100, 800});

  f.h.advance(0.6f);
  EXPECT_EQ(piece->getPosition(), f.view->dustbinBack->getPosition());
  EXPECT_FLOAT_EQ(piece->getScaleX(), 0);
  EXPECT_EQ(f.view->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), 0);
}

TEST(RoomCleaning, FifteenPiecesSendTheBinAwayAndBringTheBroom) {
  CleaningFixture f;
  f.h.advance(1.6f);
  f.binEveryPiece();
  EXPECT_EQ(f.view->finishedItems, 15);
  EXPECT_EQ(f.played("TrashBin.mp3"), 15);
  EXPECT_EQ(f.finishEffects(), 1);
  EXPECT_FLOAT_EQ(f.view->dustbinBack->getPositionX(), 660);
  f.h.advance(3.0f);
  EXPECT_FLOAT_EQ(f.view->dustbinBack->getPositionX(), 1160);
  EXPECT_FLOAT_EQ(f.view->dustbinFront->getPositionX(), 1160);
  EXPECT_EQ(f.view->panelStep, 1);
  EXPECT_EQ(f.view->finishedItems, 0);
  f.h.advance(0.35f);
  EXPECT_FLOAT_EQ(f.view->panelTools[1]->getPositionX(), 80);
  EXPECT_FLOAT_EQ(f.view->panelTools[1]->getPositionY(), 350);
  for (int t = 2; t <= CleaningView::kTools; ++t)
    EXPECT_FLOAT_EQ(f.view->panelTools[t]->getPositionX(), -400) << t;
}

// With the generated pictures: a piece whose picture the player puts anywhere on the bin, from
// its rim down to as low as a finger can go (30 units above the screen's bottom edge, the
// piece riding 60 above the finger), goes in.
TEST(RoomCleaning, AnyDropOnTheBinTheFingerCanReachBinsThePiece) {
  for (Size surface : {Size{768, 1024}, Size{540, 1200}}) {
    CleaningFixture f(surface);
    if (!Files::get().fullPath("CVdustbin.png") || !Files::get().fullPath("CVdustbin1.png") ||
        !Files::get().fullPath("CVdustbinDirt1.png"))
      GTEST_SKIP() << "assets not generated";
    f.h.advance(1.6f);
    Rect back = f.view->dustbinBack->getBoundingBox();
    Rect front = f.view->dustbinFront->getBoundingBox();
    const float left = std::min(back.minX(), front.minX()) + 2;
    const float right = std::min(std::max(back.maxX(), front.maxX()), 768.0f) - 2;
    const float rim = back.maxY();
    const float lowest = std::max(std::min(back.minY(), front.minY()), -iDiffY + 30 + 60);
    int piece = 1;
    for (float x : {left, (left + right) / 2, right}) {
      for (float y : {lowest, (lowest + rim) / 2, rim}) {
        Sprite* s = f.view->litter[piece];
        f.h.touchDown(f.view, s->getPosition());
        ASSERT_EQ(f.view->selectedLitter, piece);
        f.h.touchMove(f.view, {x, y - 60});
        EXPECT_EQ(s->getOpacity(), 254) << "piece " << piece << " at " << x << "," << y;
        f.h.touchUp(f.view, {x, y - 60});
        ++piece;
      }
    }
  }
}

struct ToolCase {
  int tool;
  std::size_t spots;
  uint8_t start;     // every spot of the group starts here
  int step;          // change per stroke
  uint8_t lastRub;   // the value before the finishing stroke
  int strokes;       // from the start to finished
  uint8_t finished;  // where the finishing stroke puts it
  const char* sound;
};

// The six tools in the order they come, each played on the real scene.
const ToolCase kToolCases[] = {
    {CleaningView::kBroom, 2, 255, -4, 7, 63, 0, "rub.mp3"},
    {CleaningView::kWiper, 8, 255, -8, 7, 32, 0, "mop.mp3"},
    {CleaningView::kSpray, 5, 0, 10, 250, 26, 255, "spray.mp3"},
    {CleaningView::kTowel, 5, 255, -4, 7, 63, 0, "towel rub.mp3"},
    {CleaningView::kFloorBroom, 10, 255, -10, 15, 25, 0, "towel rub.mp3"},
    {CleaningView::kBrush, 5, 255, -10, 15, 25, 0, "towel rub.mp3"},
};

TEST(RoomCleaning, EachToolRubsItsSpotsToItsThresholdAndTheBrushCompletesTheLevel) {
  CleaningFixture f;
  f.toTheTools();
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    auto& group = f.view->spots[c.tool];
    ASSERT_EQ(group.size(), c.spots);
    const int soundsBefore = f.played(c.sound);
    f.pick(c.tool);
    for (std::size_t i = 0; i < group.size(); ++i)
      EXPECT_EQ(f.view->arrows[c.tool][i]->getOpacity(), 255) << i;
    int exact = 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
      Sprite* spot = group[i];
      if (spot->getOpacity() == c.finished) continue;  // cleaned along with another spot
      const bool fresh = spot->getOpacity() == c.start;
      f.strokeOn(c.tool, spot);
      EXPECT_EQ(f.view->arrows[c.tool][i]->getOpacity(), 0) << i;
      int strokes = 1;
      if (fresh) {
        EXPECT_EQ(spot->getOpacity(), c.start + c.step) << i;
      }
      uint8_t before = spot->getOpacity();
      while (spot->getOpacity() != c.finished && strokes < 100) {
        before = spot->getOpacity();
        if (c.tool == CleaningView::kTowel) {
          // The stain and its wet overlay dry in step.
          EXPECT_EQ(f.view->spots[CleaningView::kSpray][i]->getOpacity(), before) << i;
        }
        f.strokeOn(c.tool, spot);
        ++strokes;
      }
      ASSERT_EQ(spot->getOpacity(), c.finished) << i;
      if (fresh) {
        ++exact;
        EXPECT_EQ(strokes, c.strokes) << i;
        EXPECT_EQ(before, c.lastRub) << i;
      }
      if (c.tool == CleaningView::kTowel) {
        // The overlay keeps what it reached: 7 after 62 strokes from 255.
        EXPECT_EQ(f.view->spots[CleaningView::kSpray][i]->getOpacity(), 7) << i;
      }
    }
    EXPECT_GE(exact, 1);
    EXPECT_GT(f.played(c.sound), soundsBefore);
    // The last spot ended the tool: the selection is gone, the in-hand tool heads home.
    EXPECT_EQ(f.view->selectedTool, 0);
    // The spray calls the next tool at once, which starts a new count.
    EXPECT_EQ(f.view->finishedItems,
              c.tool == CleaningView::kSpray ? 0 : static_cast<int>(c.spots));
    f.h.touchUp(f.view, f.view->panelTools[c.tool]->getPosition());
    f.h.advance(0.35f);
    EXPECT_EQ(f.view->panelTools[c.tool]->getOpacity(), 150);
    EXPECT_TRUE(f.view->panelTools[c.tool]->isVisible());
    EXPECT_FLOAT_EQ(f.view->handTools[c.tool]->getPositionX(), kParked);
    f.h.advance(1.3f);
    EXPECT_EQ(f.view->panelStep, c.tool + 1);
    EXPECT_FLOAT_EQ(f.view->panelTools[c.tool]->getPositionX(),
                    c.tool == CleaningView::kBroom ? -420 : -400);
  }
  CommonClass* overlay = f.view->overlay;
  EXPECT_GT(overlay->nextButton->getScaleX(), 0.85f);
  EXPECT_EQ(overlay->nextButton->getNumberOfRunningActions(), 1);
  EXPECT_FLOAT_EQ(overlay->levelButton->getScaleX(), 0);
  // The overlay's fanfare and the scene's own.
  EXPECT_EQ(f.played("Level_Complete_Done.mp3"), 2);
}

TEST(RoomCleaning, ReleaseKeepsProgressAndCleanSpotsStayClean) {
  CleaningFixture f;
  f.toTheTools();
  const int broom = CleaningView::kBroom;
  Sprite* web = f.view->spots[broom][0];
  Sprite* other = f.view->spots[broom][1];
  const Vec2 home = f.view->panelTools[broom]->getPosition();
  const int effectsBefore = f.finishEffects();
  f.pick(broom);
  EXPECT_FALSE(f.view->panelTools[broom]->isVisible());
  EXPECT_EQ(f.view->handTools[broom]->getPosition(), home + Vec2(0, 50));
  for (int i = 0; i < 10; ++i) f.strokeOn(broom, web);
  EXPECT_EQ(web->getOpacity(), 215);
  EXPECT_EQ(f.view->arrows[broom][0]->getOpacity(), 0);
  EXPECT_EQ(f.view->arrows[broom][1]->getOpacity(), 255);
  f.h.touchUp(f.view, {400, 400});
  EXPECT_EQ(f.view->selectedTool, 0);
  EXPECT_EQ(f.view->arrows[broom][1]->getOpacity(), 0);
  f.h.advance(0.35f);
  EXPECT_TRUE(f.view->panelTools[broom]->isVisible());
  EXPECT_EQ(f.view->panelTools[broom]->getOpacity(), 255);
  EXPECT_FLOAT_EQ(f.view->handTools[broom]->getPositionX(), kParked);

  f.pick(broom);
  EXPECT_EQ(f.view->arrows[broom][0]->getOpacity(), 255);
  f.strokeOn(broom, web);
  EXPECT_EQ(web->getOpacity(), 211);
  EXPECT_EQ(f.rubClean(broom, web, 0), 52);
  EXPECT_EQ(f.view->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), effectsBefore + 1);
  // Rubbing a clean spot does nothing.
  for (int i = 0; i < 5; ++i) f.strokeOn(broom, web);
  EXPECT_EQ(web->getOpacity(), 0);
  EXPECT_EQ(f.view->arrows[broom][0]->getOpacity(), 0);
  EXPECT_EQ(f.view->finishedItems, 1);
  EXPECT_EQ(f.finishEffects(), effectsBefore + 1);
  EXPECT_EQ(other->getOpacity(), 255);
  f.h.touchUp(f.view, {400, 400});
  f.h.advance(0.35f);
  f.pick(broom);
  EXPECT_EQ(f.view->arrows[broom][0]->getOpacity(), 0);
  EXPECT_EQ(f.view->arrows[broom][1]->getOpacity(), 255);
}

TEST(RoomCleaning, ToolFinishingMidDragIgnoresTheRestOfTheDrag) {
  CleaningFixture f;
  f.toTheTools();
  const int broom = CleaningView::kBroom;
  f.pick(broom);
  for (Sprite* web : f.view->spots[broom]) f.rubClean(broom, web, 0);
  ASSERT_EQ(f.view->selectedTool, 0);
  const Vec2 probe = f.view->probe->getPosition();
  for (int i = 0; i < 5; ++i) f.h.touchMove(f.view, {300 + 20.0f * i, 500});
  EXPECT_EQ(f.view->probe->getPosition(), probe);
  EXPECT_NE(f.view->handTools[broom]->getPosition(), Vec2(380, 500));
  f.h.touchUp(f.view, {380, 500});
  for (auto& group : f.view->arrows)
    for (Sprite* arrow : group) EXPECT_EQ(arrow->getOpacity(), 0);
  f.h.advance(0.35f);
  EXPECT_EQ(f.view->panelTools[broom]->getOpacity(), 150);
  // A used tool cannot be picked again.
  f.h.touchDown(f.view, f.view->panelTools[broom]->getPosition());
  EXPECT_EQ(f.view->selectedTool, 0);
  f.h.touchUp(f.view, f.view->panelTools[broom]->getPosition());
  f.h.advance(0.65f);
  EXPECT_EQ(f.view->panelStep, 2);  // PanelIn ran once
  EXPECT_FLOAT_EQ(f.view->panelTools[CleaningView::kWiper]->getPositionX(), 100);
}

// Let go and picked again before it is back on the panel, a tool is seen once: in the hand.
// A tool that has just finished cannot be picked while it flies home.
TEST(RoomCleaning, AToolFlyingHomeIsEitherTakenBackOrOutOfReach) {
  CleaningFixture f;
  f.toTheTools();
  const int broom = CleaningView::kBroom;
  Sprite* panelBroom = f.view->panelTools[broom];
  Sprite* handBroom = f.view->handTools[broom];
  const Vec2 home = panelBroom->getPosition();
  f.pick(broom);
  for (int i = 0; i < 5; ++i) f.strokeOn(broom, f.view->spots[broom][0]);
  f.h.touchUp(f.view, {400, 600});
  f.h.advance(0.1f);
  f.pick(broom);
  for (int i = 0; i < 30; ++i) {
    f.h.touchMove(f.view, {300, 500 + 2.0f * i});
    ASSERT_FALSE(panelBroom->isVisible()) << "move " << i;
    ASSERT_EQ(handBroom->getPosition(), Vec2(300, 500 + 2.0f * i)) << "move " << i;
  }
  f.h.touchUp(f.view, {300, 560});
  f.h.advance(0.35f);
  EXPECT_TRUE(panelBroom->isVisible());
  EXPECT_EQ(panelBroom->getPosition(), home);
  EXPECT_FLOAT_EQ(handBroom->getPositionX(), kParked);

  f.pick(broom);
  for (Sprite* web : f.view->spots[broom]) f.rubClean(broom, web, 0);
  ASSERT_EQ(f.view->selectedTool, 0);
  f.h.touchUp(f.view, {400, 600});
  f.h.touchDown(f.view, home);
  EXPECT_EQ(f.view->selectedTool, 0);
  f.h.touchUp(f.view, home);
  f.h.advance(0.35f);
  EXPECT_EQ(panelBroom->getOpacity(), 150);
  EXPECT_FLOAT_EQ(handBroom->getPositionX(), kParked);
}

struct GuardCase {
  int tool;
  std::size_t spot;  // the spot rubbed first
  const char* sound;
  float guard;  // seconds before the sound and its effect may start again
};

// The broom and the spray start their sound and restart their effect at most once per guard,
// whatever the number of strokes; the ids go into onSound. The broom's dust moves to the web
// it sweeps, and each start of the spray keeps its one looping frame animation.
TEST(RoomCleaning, BroomAndSprayStartSoundAndEffectOncePerGuard) {
  const GuardCase cases[] = {{CleaningView::kBroom, 1, "rub.mp3", 0.62f},
                             {CleaningView::kSpray, 0, "spray.mp3", 0.41f}};
  CleaningFixture f;
  f.toTheTools();
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.sound);
    for (int t = f.view->panelStep; t < c.tool; ++t) f.cleanWith(t, 0);
    ASSERT_EQ(f.view->panelStep, c.tool);
    ParticleSystem* effect =
        c.tool == CleaningView::kBroom ? f.view->broomEffect : f.view->sprayEffect;
    Sprite* hand = f.view->handTools[c.tool];
    EXPECT_FALSE(effect->isActive());
    ASSERT_FALSE(soundON);
    f.pick(c.tool);
    auto& spots = f.view->spots[c.tool];
    f.strokeOn(c.tool, spots[c.spot]);
    EXPECT_EQ(f.played(c.sound), 1);
    EXPECT_TRUE(soundON);
    EXPECT_TRUE(effect->isActive());
    unsigned lastId = 0;
    for (auto& e : f.h.audio().events())
      if (e.kind == AudioEvent::Kind::EffectPlay && e.file == c.sound) lastId = e.id;
    EXPECT_EQ(onSound, static_cast<int>(lastId));
    if (c.tool == CleaningView::kBroom) {
      EXPECT_EQ(effect->getPosition(), spots[c.spot]->getPosition());
      EXPECT_EQ(hand->getNumberOfRunningActions(), 1);  // the two sweep frames
    } else {
      EXPECT_EQ(hand->getNumberOfRunningActions(), 1);  // the trigger frames, for good
    }
    // Stroke on, one frame each, moving to a fresh spot before one finishes.
    const bool rising = c.tool == CleaningView::kSpray;
    int frames = 1;
    std::size_t spot = c.spot;
    while (f.played(c.sound) == 1 && frames < 120) {
      const int opacity = spots[spot]->getOpacity();
      if (rising ? opacity > 215 : opacity < 40) spot = 2;
      f.strokeOn(c.tool, spots[spot]);
      ++frames;
    }
    // The guard clears in the first frame whose time reaches it; the next stroke plays.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(c.guard * 60 - 1e-3f)) + 1);
    EXPECT_EQ(f.played(c.sound), 2);
    EXPECT_EQ(onSound, static_cast<int>(f.h.audio().events().back().id));
    if (rising) EXPECT_EQ(hand->getNumberOfRunningActions(), 1);
    // Finish the tool so the next one comes.
    for (Sprite* s : spots) f.rubClean(c.tool, s, rising ? 255 : 0);
    ASSERT_EQ(f.view->selectedTool, 0);
    f.h.touchUp(f.view, {400, 400});
    f.h.advance(1.7f);
  }
}

// The broom's rub sound holds soundON for 0.62 s; leaving the room within that time must not
// leave it set, or every later rate-limited drag sound of the run would stay silent.
TEST(RoomCleaning, LeavingWhileTheRubSoundIsGuardedFreesTheGuard) {
  CleaningFixture f;
  f.toTheTools();
  f.pick(CleaningView::kBroom);
  f.strokeOn(CleaningView::kBroom, f.view->spots[CleaningView::kBroom][0]);
  ASSERT_TRUE(soundON);
  EXPECT_EQ(f.played("rub.mp3"), 1);
  GameLoop::get().replaceScene(Scene::create());
  f.h.advance(0.7f);
  EXPECT_FALSE(soundON);
}

struct TallCase {
  Size surface;
  Vec2 web1, web2;
  float stain2Y;
};

class RoomCleaningScreens : public ::testing::TestWithParam<TallCase> {};

TEST_P(RoomCleaningScreens, CobwebsAndTheSecondStainMoveUpOnTallScreens) {
  const TallCase& c = GetParam();
  CleaningFixture f(c.surface);
  auto& webs = f.view->spots[CleaningView::kBroom];
  EXPECT_EQ(webs[0]->getPosition(), c.web1);
  EXPECT_EQ(webs[1]->getPosition(), c.web2);
  EXPECT_EQ(webs[0]->getFileName(), "CVBroomDust2.png");
  EXPECT_FALSE(webs[0]->isFlippedX());
  EXPECT_TRUE(webs[1]->isFlippedX());
  EXPECT_EQ(f.view->spots[CleaningView::kTowel][1]->getPosition(), Vec2(505, c.stain2Y));
  EXPECT_EQ(f.view->spots[CleaningView::kSpray][1]->getPosition(), Vec2(505, c.stain2Y));
  // The arrows bounce down by up to 20 from 50 above their spot.
  Sprite* webArrow = f.view->arrows[CleaningView::kBroom][0];
  EXPECT_FLOAT_EQ(webArrow->getPositionX(), c.web1.x);
  EXPECT_NEAR(webArrow->getPositionY(), c.web1.y + 40, 10.01f);
  Sprite* stainArrow = f.view->arrows[CleaningView::kTowel][1];
  EXPECT_FLOAT_EQ(stainArrow->getPositionX(), 505);
  EXPECT_NEAR(stainArrow->getPositionY(), c.stain2Y + 40, 10.01f);
  EXPECT_EQ(f.view->broomEffect->getPosition(), c.web1);
  EXPECT_FLOAT_EQ(f.view->dustbinBack->getPositionY(), 225 - iDiffY);
  EXPECT_FLOAT_EQ(f.view->dustbinFront->getPositionY(), 106 - iDiffY);
  Rect r = f.view->background->getTextureRect();
  EXPECT_FLOAT_EQ(r.origin.y, -iDiffY);
  EXPECT_FLOAT_EQ(r.size.height, f.view->background->getTexture()->getHeight() + 2 * iDiffY);
}

// iDiffY 0, 64 (2:3), 102.4 (5:8) and 341.3 (9:20).
INSTANTIATE_TEST_SUITE_P(Shapes, RoomCleaningScreens,
                         ::testing::Values(TallCase{{768, 1024}, {460, 770}, {273, 855}, 808},
                                           TallCase{{600, 900}, {460, 770}, {273, 855}, 808},
                                           TallCase{{640, 1024}, {716, 1009}, {298, 945}, 909},
                                           TallCase{{540, 1200}, {716, 1009}, {298, 945}, 909}));

}  // namespace
