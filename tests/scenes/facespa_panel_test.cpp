// The face spa scene and its tool panel: what is built where, the drips, picking and
// releasing each tool, the tools that are never picked, popups and second fingers, the
// group changes and the hints.
#include <cmath>

#include "app/scene_table.h"
#include "engine/particles/particle_system.h"
#include "facespa_fixture.h"

using namespace engine;
using namespace facespa;

namespace {

TEST(FaceSpaScene, SceneCodeSixOpensIt) {
  Fixture f;
  SceneFactory make = sceneForCode(6);
  ASSERT_TRUE(make);
  RefPtr<Scene> scene = make();
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren()[0]->className(), "FaceSpa");
}

TEST(FaceSpaScene, BuildsTheFaceAndItsLayersWhereTheyBelong) {
  Fixture f;
  FaceSpa* s = f.s;
  EXPECT_EQ(s->stage, 1);
  EXPECT_TRUE(s->snapshotFlag);
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_EQ(s->progress + s->steamCounter + s->washCounter, 0);
  EXPECT_EQ(s->overlay->getLocalZOrder(), 100);
  EXPECT_EQ(s->overlay->getTag(), 555);

  struct Place {
    const char* what;
    Sprite* sprite;
    const char* picture;
    Vec2 at;
    bool visible;
  };
  const Place places[] = {
      {"face", s->face, "SVcharacter.png", {388, 562}, true},
      {"chin grime", s->dust, "SVdust.png", {384, 546}, true},
      {"smudge 1", s->eyeSmudges[0], "SVEyeDirt1.png", {314, 762}, true},
      {"smudge 2", s->eyeSmudges[1], "SVEyeDirt2.png", {468, 760}, true},
      {"mask", s->faceMask, "SVmask1.png", kMaskAt, false},
      {"closed eyes", s->closedEyes, "SVeyeBlink.png", {385, 771}, false},
      {"pad spot 1", s->padSpots[0], "SVuseTool6.png", kSpots[0], false},
      {"pad spot 2", s->padSpots[1], "SVuseTool6.png", kSpots[1], false},
      {"head towel", s->headTowel, "tawal.png", {384, 897}, true},
      {"probe", s->probe, "BurnSprite.png", kParked, true},
      {"hint hand", s->hintHand, "commonHint.png", kParked, true},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(p.sprite->getFileName(), p.picture);
    EXPECT_EQ(p.sprite->getPosition(), p.at);
    EXPECT_EQ(p.sprite->isVisible(), p.visible);
  }
  EXPECT_EQ(s->background->getFileName(), "SVbg.jpg");
  EXPECT_EQ(s->background->getPosition(), (Vec2{384, 512}));
  EXPECT_EQ(s->probe->getLocalZOrder(), -100);
  EXPECT_FLOAT_EQ(s->probe->getScaleX(), 1.5f);
  EXPECT_EQ(s->hintHand->getLocalZOrder(), 90);
  // The two dirt layers whose heights are ours stand at x 375.
  EXPECT_EQ(s->dust1->getFileName(), "SVdust1.png");
  EXPECT_EQ(s->dust2->getFileName(), "SVdust2.png");
  EXPECT_EQ(s->dust1->getPositionX(), 375);
  EXPECT_EQ(s->dust2->getPositionX(), 375);

  ASSERT_EQ(s->hairs.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("hair " + std::to_string(i + 1));
    EXPECT_EQ(s->hairs[i]->getFileName(), "SVeyeBrow" + std::to_string(i % 4 + 1) + ".png");
    EXPECT_EQ(s->hairs[i]->getPosition(), kHairs[i]);
    EXPECT_EQ(s->hairs[i]->isFlippedX(), i >= 4);
  }

  ASSERT_NE(s->coverTexture, nullptr);
  EXPECT_EQ(s->coverTexture->getPixelWidth(), 768);
  EXPECT_EQ(s->coverTexture->getPixelHeight(), 1024);
  EXPECT_EQ(s->coverTexture->getPosition(), (Vec2{384, 512}));
  EXPECT_EQ(s->coverTexture->alphaAt(384, 700), 0);

  // Drawing order among the sprites at z 0: the cover covers the face and everything on
  // it, and lies under the closed eyes, the pad spots, the towel and the drops.
  auto& kids = s->getChildren();
  auto at = [&](Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  for (Node* under :
       {static_cast<Node*>(s->face), static_cast<Node*>(s->hairs[7]), static_cast<Node*>(s->dust2),
        static_cast<Node*>(s->dust), static_cast<Node*>(s->dust1),
        static_cast<Node*>(s->eyeSmudges[1]), static_cast<Node*>(s->faceMask)})
    EXPECT_LT(at(under), at(s->coverTexture));
  for (Node* over : {static_cast<Node*>(s->closedEyes), static_cast<Node*>(s->padSpots[1]),
                     static_cast<Node*>(s->headTowel), static_cast<Node*>(s->waterDrops[0])})
    EXPECT_GT(at(over), at(s->coverTexture));
  EXPECT_LT(at(s->dust2), at(s->dust));
  EXPECT_LT(at(s->dust), at(s->dust1));
}

TEST(FaceSpaScene, TwentyOneDropsHangFromTheirTopEdgeAndDrip) {
  Fixture f;
  ASSERT_EQ(f.s->waterDrops.size(), 21u);
  for (int i = 0; i < 21; ++i) {
    Sprite* d = f.s->waterDrops[i];
    SCOPED_TRACE("drop " + std::to_string(i + 1));
    EXPECT_EQ(d->getFileName(), "spa_waterdrops.png");
    EXPECT_EQ(d->getAnchorPoint(), (Vec2{0.5f, 1.0f}));
    EXPECT_EQ(d->getPositionX(), kDrops[i].x);
    EXPECT_FLOAT_EQ(d->getPositionY(), kDrops[i].y + d->getContentSize().height / 2);
    EXPECT_EQ(d->getOpacity(), 0);
    EXPECT_EQ(d->getScaleX(), 0);
  }
  // Each drip waits 1.5 to 3.5 s, grows to 0.5 to 0.8, runs 15 down and starts again.
  std::vector<float> top(21), low(21), biggest(21, 0);
  for (int i = 0; i < 21; ++i) top[i] = low[i] = f.s->waterDrops[i]->getPositionY();
  f.h.advance(1.45f);
  for (Sprite* d : f.s->waterDrops) EXPECT_EQ(d->getScaleX(), 0);
  for (int frame = 0; frame < 60 * 12; ++frame) {
    f.h.stepFrames(1);
    for (int i = 0; i < 21; ++i) {
      biggest[i] = std::max(biggest[i], f.s->waterDrops[i]->getScaleX());
      low[i] = std::min(low[i], f.s->waterDrops[i]->getPositionY());
    }
  }
  for (int i = 0; i < 21; ++i) {
    SCOPED_TRACE("drop " + std::to_string(i + 1));
    EXPECT_GE(biggest[i], 0.5f - 1e-4f);
    EXPECT_LE(biggest[i], 0.8f + 1e-4f);
    EXPECT_NEAR(low[i], top[i] - 15, 0.5f);
    EXPECT_GE(f.s->waterDrops[i]->getPositionY(), top[i] - 15 - 1e-3f);
  }
}

TEST(FaceSpaPanel, ThirteenToolsWaitWhereTheyStartTheLaterOnesOffTheScreen) {
  struct Tool {
    const char* panel;
    const char* inHand;  // "" for a companion
    float rotation;
  };
  const Tool tools[13] = {{"SVtoolE1.png", "", 0},
                          {"SVtool1.png", "SVtool1.png", 0},
                          {"SVtool2.png", "SVuseTool2.png", 0},
                          {"SVtool3.png", "SVuseTool3.png", 0},
                          {"SVtoolE4.png", "", 0},
                          {"SVtool4.png", "SVuseTool4.png", -40},
                          {"SVtool5.png", "SVuseTool5.png", 0},
                          {"SVtool6.png", "", 0},
                          {"SVtool7.png", "SVuseTool6.png", 0},
                          {"SVtool8.png", "SVuseTool6.png", 0},
                          {"SVtool9.png", "SVuseTool9.png", 45},
                          {"SVtool10.png", "SVuseTool10.png", 0},
                          {"SVtool12.png", "SVuseTool12.png", 0}};
  Fixture f;
  FaceSpa* s = f.s;
  ASSERT_EQ(s->panelTools.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE("tool " + std::to_string(i));
    EXPECT_EQ(s->panelTools[i]->getFileName(), tools[i].panel);
    EXPECT_EQ(s->toolStarts[i], kStart[i]);
    EXPECT_AT(s->panelTools[i]->getPosition(), kStart[i] + Vec2{i >= 4 ? kW : 0, 0});
    EXPECT_EQ(s->panelTools[i]->getOpacity(), i <= 1 ? 255 : 150);
    if (*tools[i].inHand) {
      ASSERT_NE(s->inHandTools[i], nullptr);
      EXPECT_EQ(s->inHandTools[i]->getFileName(), tools[i].inHand);
      EXPECT_EQ(s->inHandTools[i]->getRotation(), tools[i].rotation);
      EXPECT_EQ(s->inHandTools[i]->getPosition(), kParked);
    } else {
      EXPECT_EQ(s->inHandTools[i], nullptr);
    }
  }
  EXPECT_EQ(s->panel->getFileName(), "MVpanel1.png");
  EXPECT_EQ(s->panel->getPosition(), (Vec2{384, 150}));
  EXPECT_EQ(s->panel->getAnchorPoint(), (Vec2{0.5f, 1.0f}));

  // The effects ride on their in-hand tools, particles moving with them.
  Size shower = s->inHandTools[FaceSpa::kShower]->getContentSize();
  EXPECT_EQ(s->showerEffect->getParent(), s->inHandTools[FaceSpa::kShower]);
  EXPECT_EQ(s->showerEffect->getPosition(), (Vec2{0.3f * shower.width, 0.9f * shower.height}));
  EXPECT_EQ(s->showerEffect->getRotation(), 20);
  EXPECT_EQ(s->steamEffect->getParent(), s->inHandTools[FaceSpa::kSteamer]);
  EXPECT_EQ(s->steamEffect->getPosition(), (Vec2{70, 150}));
  Size spray = s->inHandTools[FaceSpa::kSpray]->getContentSize();
  EXPECT_EQ(s->sprayEffect->getParent(), s->inHandTools[FaceSpa::kSpray]);
  EXPECT_EQ(s->sprayEffect->getLocalZOrder(), -1);
  EXPECT_EQ(s->sprayEffect->getPosition(), (Vec2{0.05f * spray.width, 0.75f * spray.height}));
  EXPECT_FLOAT_EQ(s->sprayEffect->getScaleX(), 0.4f);
  EXPECT_EQ(s->sprayEffect->getDuration(), -1);
  for (ParticleSystem* fx : {s->showerEffect, s->steamEffect, s->sprayEffect})
    EXPECT_EQ(fx->getPositionType(), PositionType::Grouped);
}

// On a tall screen the panel's picture reaches down to the screen's bottom edge.
TEST(FaceSpaPanel, ThePanelStretchesOverTallScreens) {
  Fixture f({540, 960});
  Sprite* panel = f.s->panel;
  const float w = static_cast<float>(panel->getTexture()->getWidth());
  const float h = static_cast<float>(panel->getTexture()->getHeight());
  EXPECT_EQ(panel->getTextureRect(), (Rect{0, 0, w, h + 2 * iDiffY}));
  EXPECT_LE(panel->getBoundingBox().minY(), -iDiffY);
}

TEST(FaceSpaPanel, CompanionsAreNeverPicked) {
  // Tool 0 is unlocked from the start but never looked at; tools 4 and 7 get 254 once
  // their group is in.
  struct Case {
    int tool;
    int stages;  // group changes played first
    int opacity;
  };
  for (Case c : {Case{0, 0, 255}, Case{4, 1, 254}, Case{7, 3, 254}}) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    Fixture f;
    for (int k = 0; k < c.stages; ++k) {
      f.s->toolsMoving();
      f.h.advance(2.1f);
    }
    ASSERT_EQ(f.s->panelTools[c.tool]->getOpacity(), c.opacity);
    EXPECT_AT(f.s->panelTools[c.tool]->getPosition(), kStart[c.tool]);
    // Where no other tool lies: the outer end of the companion's box.
    Rect box = f.s->panelTools[c.tool]->getBoundingBox();
    Vec2 p = c.tool == 7 ? Vec2{box.minX() + 8, box.midY()} : Vec2{box.minX() + 6, box.minY() + 6};
    int taps = f.plays("tap button.mp3");
    f.pickAt(p);
    EXPECT_EQ(f.s->selectedTool, FaceSpa::kNoTool);
    EXPECT_TRUE(f.s->panelTools[c.tool]->isVisible());
    EXPECT_EQ(f.plays("tap button.mp3"), taps);
    f.release();
  }
}

// What a pick does, tool by tool: the pick sound, the panel tool hidden, the in-hand tool at
// its pick-up offset, and each tool's extras.
TEST(FaceSpaPanel, PickingEachToolTakesItInHand) {
  struct Case {
    int tool;
    Vec2 offset;
    bool closedEyes;
    const char* loop;  // "" for none
    bool steams;
  };
  const Case cases[] = {
      {FaceSpa::kBrush1, {0, 70}, true, "", false},
      {FaceSpa::kShower, {20, 120}, true, "Shower.mp3", false},
      {FaceSpa::kTowel, {0, 70}, false, "", false},
      {FaceSpa::kBrush2, {0, 45}, false, "", false},
      {FaceSpa::kSteamer, {0, 100}, false, "drierRub.mp3", true},
      {FaceSpa::kPad1, {0, 100}, true, "", false},
      {FaceSpa::kPad2, {0, 100}, true, "", false},
      {FaceSpa::kTweezers, {-5, 30}, false, "", false},
      {FaceSpa::kSpray, {0, 100}, false, "spray.mp3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    Fixture f;
    FaceSpa* s = f.s;
    f.only(c.tool);
    Vec2 touch = kStart[c.tool] + Vec2{3, -4};
    f.pickAt(touch);
    ASSERT_EQ(s->selectedTool, c.tool);
    EXPECT_FALSE(s->panelTools[c.tool]->isVisible());
    EXPECT_EQ(f.plays("tap button.mp3"), 1);
    EXPECT_AT(s->inHandTools[c.tool]->getPosition(), touch + c.offset);
    EXPECT_EQ(s->closedEyes->isVisible(), c.closedEyes);
    EXPECT_EQ(s->showerEffect->isVisible(), c.tool == FaceSpa::kShower);
    EXPECT_EQ(s->isScheduled("steaming"), c.steams);
    if (*c.loop) {
      EXPECT_EQ(f.plays(c.loop), 1);
      auto& ev = f.h.audio().events();
      auto it = std::find_if(ev.begin(), ev.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::EffectPlay && e.file == c.loop;
      });
      EXPECT_TRUE(it->loop);
      EXPECT_EQ(onSound, static_cast<int>(it->id));
    }
    EXPECT_EQ(s->probe->getPosition(), kParked);  // only moves place the probe
    // A move puts the in-hand tool and the probe at their own offsets from the finger.
    Vec2 finger{420, 300};
    f.h.touchMove(s, finger);
    EXPECT_AT(s->inHandTools[c.tool]->getPosition(), finger + kHand[c.tool]);
    EXPECT_AT(s->probe->getPosition(), finger + kProbe[c.tool]);
  }
}

TEST(FaceSpaPanel, TheEyeCleanerIsPlacedOnlyAtTheFirstMove) {
  Fixture f;
  f.only(FaceSpa::kEyeCleaner);
  f.pick(FaceSpa::kEyeCleaner);
  ASSERT_EQ(f.s->selectedTool, FaceSpa::kEyeCleaner);
  EXPECT_EQ(f.s->inHandTools[FaceSpa::kEyeCleaner]->getPosition(), kParked);
  f.h.touchMove(f.s, {300, 300});
  EXPECT_AT(f.s->inHandTools[FaceSpa::kEyeCleaner]->getPosition(), (Vec2{300, 345}));
  EXPECT_AT(f.s->probe->getPosition(), (Vec2{275, 420}));
}

// A release sends the tool back and keeps all progress.
TEST(FaceSpaPanel, ReleasingSendsTheToolBack) {
  for (int tool : {FaceSpa::kShower, FaceSpa::kSteamer}) {
    SCOPED_TRACE("tool " + std::to_string(tool));
    Fixture f;
    FaceSpa* s = f.s;
    f.only(tool);
    f.pick(tool);
    f.probeTo(kOnFace, tool);
    Sprite* held = s->inHandTools[tool];
    const int loopId = onSound;
    f.h.touchUp(s, s->currentPoint);
    EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
    EXPECT_FALSE(s->closedEyes->isVisible());
    EXPECT_FALSE(s->showerEffect->isVisible());
    EXPECT_FALSE(s->isScheduled("steaming"));
    EXPECT_FALSE(s->touchListener->isEnabled());
    auto& ev = f.h.audio().events();
    EXPECT_TRUE(std::any_of(ev.begin(), ev.end(), [&](const AudioEvent& e) {
      return e.kind == AudioEvent::Kind::EffectStop && static_cast<int>(e.id) == loopId;
    }));
    EXPECT_FALSE(s->panelTools[tool]->isVisible());
    f.h.advance(0.2f);
    EXPECT_FALSE(s->panelTools[tool]->isVisible());
    EXPECT_NE(held->getPosition(), kStart[tool]);
    f.h.advance(0.07f);
    EXPECT_TRUE(s->panelTools[tool]->isVisible());
    EXPECT_TRUE(s->touchListener->isEnabled());
    EXPECT_EQ(held->getPosition(), kParked);
    EXPECT_EQ(s->panelTools[tool]->getOpacity(), 255);
  }
}

TEST(FaceSpaPanel, AWithdrawnTouchIsARelease) {
  Fixture f;
  f.pick(FaceSpa::kBrush1);
  f.probeTo(kGuides[0], FaceSpa::kBrush1);
  f.h.touchCancel(f.s, f.s->currentPoint);
  EXPECT_EQ(f.s->selectedTool, FaceSpa::kNoTool);
  f.h.advance(0.3f);
  EXPECT_TRUE(f.s->panelTools[FaceSpa::kBrush1]->isVisible());
  EXPECT_EQ(f.s->guidePoints.size(), 26u);
}

TEST(FaceSpaPanel, WhileAPopupIsOpenEveryTouchIsIgnored) {
  Fixture f;
  FaceSpa* s = f.s;
  f.pick(FaceSpa::kBrush1);
  ASSERT_EQ(s->selectedTool, FaceSpa::kBrush1);
  RefPtr<Node> popup = Node::create();
  s->addChild(popup, 200, 1010);
  f.probeTo(kGuides[0], FaceSpa::kBrush1);
  EXPECT_EQ(s->guidePoints.size(), 27u);
  EXPECT_EQ(s->probe->getPosition(), kParked);
  f.h.touchUp(s, s->currentPoint);
  EXPECT_EQ(s->selectedTool, FaceSpa::kBrush1);  // still in hand
  EXPECT_FALSE(s->panelTools[FaceSpa::kBrush1]->isVisible());
  // Its finger is gone; once the popup has closed, the next finger carries the brush on.
  s->removeChild(popup.get());
  f.pickAt({400, 500});
  EXPECT_EQ(s->selectedTool, FaceSpa::kBrush1);
  f.probeTo(kGuides[0], FaceSpa::kBrush1);
  EXPECT_EQ(s->guidePoints.size(), 26u);
  f.release();
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
  EXPECT_TRUE(s->panelTools[FaceSpa::kBrush1]->isVisible());
  s->addChild(popup, 200, 1010);
  f.pick(FaceSpa::kBrush1);
  EXPECT_EQ(s->selectedTool, FaceSpa::kNoTool);
}

// Both eye pads are unlocked together: a second finger must neither take the other pad
// nor move or drop the one in hand, or a pad would never come back and its eye could not
// be covered.
TEST(FaceSpaPanel, ASecondFingerIsIgnoredWhileAToolIsHeld) {
  Fixture f;
  FaceSpa* s = f.s;
  f.groupIn(3);
  ASSERT_EQ(s->panelTools[FaceSpa::kPad2]->getOpacity(), 255);
  f.pick(FaceSpa::kPad1, 0);
  ASSERT_EQ(s->selectedTool, FaceSpa::kPad1);
  f.pick(FaceSpa::kPad2, 1);
  EXPECT_EQ(s->selectedTool, FaceSpa::kPad1);
  EXPECT_TRUE(s->panelTools[FaceSpa::kPad2]->isVisible());
  EXPECT_EQ(f.plays("tap button.mp3"), 1);
  f.probeTo(kSpots[1], FaceSpa::kPad1, 1);  // the second finger over an eye: nothing
  EXPECT_FALSE(s->padSpots[1]->isVisible());
  f.h.touchUp(s, s->currentPoint, 1);
  EXPECT_EQ(s->selectedTool, FaceSpa::kPad1);
  f.probeTo(kSpots[0], FaceSpa::kPad1, 0);  // the first finger still places its pad
  EXPECT_TRUE(s->padSpots[0]->isVisible());
  f.release(0);
  f.pick(FaceSpa::kPad2);
  f.probeTo(kSpots[1], FaceSpa::kPad2);
  EXPECT_TRUE(s->padSpots[1]->isVisible());
}

// The five group changes, in the order play reaches them.
TEST(FaceSpaPanel, GroupsSlideOutAndTheNextSlidesIn) {
  struct Change {
    std::vector<int> out;
    std::vector<int> enter;
    std::vector<int> unlocked;
    std::vector<int> companions;  // opacity 254 afterwards
  };
  const Change changes[5] = {
      {{0, 1, 2, 3}, {2, 3, 4, 5}, {5}, {4}},
      {{2, 3, 4, 5}, {3, 6}, {6}, {}},
      {{6, 3}, {7, 8, 9}, {8, 9}, {7}},
      {{7, 8, 9}, {12, 10}, {10}, {}},
      {{10, 12}, {11}, {11}, {}},
  };
  Fixture f;
  FaceSpa* s = f.s;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("stage " + std::to_string(k + 1));
    const Change& c = changes[k];
    ASSERT_EQ(s->stage, k + 1);
    std::vector<Vec2> before;
    for (int i : c.out) before.push_back(s->panelTools[i]->getPosition());
    s->progress = 5;
    s->toolsMoving();
    f.h.advance(0.5f);
    for (std::size_t j = 0; j < c.out.size(); ++j)
      EXPECT_NEAR(s->panelTools[c.out[j]]->getPositionX(), before[j].x - kW / 2, 1.0f);
    f.h.advance(0.51f);
    EXPECT_EQ(s->stage, k + 2);
    if (k == 2) {
      EXPECT_EQ(s->progress, 0);
    }
    for (std::size_t j = 0; j < c.out.size(); ++j) {
      int i = c.out[j];
      if (std::find(c.enter.begin(), c.enter.end(), i) != c.enter.end()) continue;
      EXPECT_FLOAT_EQ(s->panelTools[i]->getPositionX(), before[j].x - kW) << "tool " << i;
    }
    f.h.advance(1.02f);
    for (int i : c.enter) {
      // After the second towel pass the towel comes back 60 left of its start.
      Vec2 want = kStart[i] - Vec2{k == 1 && i == 3 ? 60.0f : 0.0f, 0};
      EXPECT_AT(s->panelTools[i]->getPosition(), want);
      bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), i) != c.unlocked.end();
      bool companion = std::find(c.companions.begin(), c.companions.end(), i) != c.companions.end();
      EXPECT_EQ(s->panelTools[i]->getOpacity(), unlocked    ? 255
                                                : companion ? 254
                                                            : 150)
          << "tool " << i;
    }
  }
  s->toolsMoving();  // nothing is left to come
  f.h.advance(2.1f);
  EXPECT_EQ(s->stage, 6);
  EXPECT_AT(s->panelTools[FaceSpa::kSpray]->getPosition(), kStart[FaceSpa::kSpray]);
}

// Each hint: the hand turns upright at its start, waits, jumps onto the face (turning to
// 30 degrees), moves along the stroke it shows, and starts again.
TEST(FaceSpaHints, EachHintShowsItsStrokes) {
  struct Hint {
    int n;
    float round;  // seconds from the start to the next round's start
    Vec2 from;
    Vec2 jump;
    std::vector<Vec2> moves;
  };
  const Hint hints[] = {
      {1, 0.4f + 0.5f + 0.8f + 1.2f, {245, 150}, {331, 736}, {{440, 743}, {313, 570}, {480, 574}}},
      {2, 0.5f + 0.8f + 1.2f, {225, 175}, {331, 736}, {{440, 743}, {313, 570}, {480, 574}}},
      {3, 0.25f + 0.8f + 0.8f, {571, 122}, {295, 655}, {{345, 655}, {295, 655}}},
  };
  for (const Hint& hint : hints) {
    SCOPED_TRACE("hint " + std::to_string(hint.n));
    Fixture f;
    FaceSpa* s = f.s;
    Sprite* hand = s->hintHand;
    if (hint.n == 2) {
      s->toolsMoving();  // hint 2 starts when brush 2 has come in and lit up
      ASSERT_TRUE(
          f.stepUntil([&] { return s->panelTools[FaceSpa::kBrush2]->getOpacity() == 255; }));
    } else if (hint.n == 3) {
      hand->setVisible(false);
      f.only(FaceSpa::kTweezers);
      f.pick(FaceSpa::kTweezers);
      for (Vec2 p : kHairs) f.probeTo(p, FaceSpa::kTweezers);
      f.h.touchUp(s, s->currentPoint);
      ASSERT_TRUE(
          f.stepUntil([&] { return s->panelTools[FaceSpa::kEyeCleaner]->getOpacity() == 255; }));
    }
    EXPECT_TRUE(hand->isVisible());
    // The hand's way, frame by frame, over a round and a bit.
    struct Sample {
      Vec2 at;
      float rotation;
    };
    std::vector<Sample> way;
    for (int k = 0; k < static_cast<int>(60 * (hint.round + 0.3f)); ++k) {
      f.h.stepFrames(1);
      way.push_back({hand->getPosition(), hand->getRotation()});
    }
    std::vector<Vec2> stops = {hint.from, hint.jump};
    stops.insert(stops.end(), hint.moves.begin(), hint.moves.end());
    stops.push_back(hint.from);
    std::size_t k = 0;
    for (std::size_t j = 0; j < stops.size(); ++j) {
      // The last move ends in the frame where the next round starts over, so it is seen one
      // frame short of its end: within one frame's way (at most 8 units).
      const float near = j + 2 == stops.size() ? 8.0f : 0.05f;
      while (k < way.size() &&
             std::hypot(way[k].at.x - stops[j].x, way[k].at.y - stops[j].y) > near)
        ++k;
      ASSERT_LT(k, way.size()) << "never reached stop " << j << " (" << stops[j].x << ", "
                               << stops[j].y << ")";
      if (j == 0 || j + 1 == stops.size()) {
        EXPECT_EQ(way[k].rotation, 0) << "stop " << j;
      }
      if (j == 1) {
        EXPECT_NEAR(way[k].rotation, 30, 0.01f);
      }
    }
  }
}

// Whatever a task does first hides the hint that shows it: a mask stamp, a counting frame
// of steam, a move of the eye cleaner.
TEST(FaceSpaHints, TheTaskHidesItsHint) {
  struct Case {
    int tool;
    Vec2 to;
  };
  for (Case c : {Case{FaceSpa::kBrush1, kGuides[3]}, Case{FaceSpa::kSteamer, kOnFace},
                 Case{FaceSpa::kEyeCleaner, {100, 900}}}) {
    SCOPED_TRACE("tool " + std::to_string(c.tool));
    Fixture f;
    f.only(c.tool);
    f.pick(c.tool);
    ASSERT_TRUE(f.s->hintHand->isVisible());
    f.probeTo(c.to, c.tool);
    if (c.tool == FaceSpa::kSteamer) f.h.stepFrames(1);
    EXPECT_FALSE(f.s->hintHand->isVisible());
  }
}

}  // namespace
