/*
 * Runs a level scene with its overlay and popup on a test harness and checks what taps, the Back
 * key and the passing of time do to them. Each test builds a LevelFixture, which puts a
 * touch-counting layer and the overlay into a running scene, then drives it through the harness
 * and reads back nodes, sounds and host calls. The overlay, the popup and the sound helpers share
 * global variables such as ViewNo, isRewardAd and soundON, so a test sets them after the fixture
 * is built and before the action that reads them. A popup is tied to the overlay through the child
 * tag 1010 on the level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_system.h"
#include "engine/render/label.h"
#include "engine/widgets/menu.h"
#include "game_fixture.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// A level scene with its overlay at z 1000, as the levels build it.
struct LevelFixture : GameFixture {
  // Borrowed, like overlay: the scene tree owns both nodes once the constructor's RefPtr locals
  // are gone. Don't use them after the loading screen has replaced the level scene.
  Layer* level = nullptr;
  CommonClass* overlay = nullptr;
  // Counts touches that get through to the level itself, which shows whether something above it
  // swallowed them.
  int levelTouches = 0;
  explicit LevelFixture(bool strip = false, Size surface = {768, 1024}) : GameFixture(surface) {
    prepareScreen();
    // Set before the overlay is created further down, because the strip's opacity is checked right
    // after construction without stepping a frame.
    isStrip = strip;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer);
    level = layer.get();
    level->setScale(iSx, iSy);
    RefPtr<TouchListener> tl = TouchListener::create();
    // The lambda holds this fixture's address, so a copied or moved fixture would leave the count
    // in the old object. Returning true claims the touch for the level.
    tl->onTouchBegan = [this](Touch*) {
      ++levelTouches;
      return true;
    };
    GameLoop::get().dispatcher().addListenerWithSceneGraphPriority(tl, level);
    RefPtr<CommonClass> c = CommonClass::create();
    level->addChild(c, 1000);
    overlay = c.get();
    h.run(scene);
  }
  // The popup goes above the overlay's z 1000 and carries tag 1010, the tag tests use to find it
  // again and the one that makes the overlay hold back its buttons. The exit flag decides what Yes
  // does: end the game, or ask for a video.
  void openPopup(bool exit) {
    RefPtr<AlertPopup> p = AlertPopup::create();
    level->addChild(p, 10000, 1010);
    p->createAlert("Watch a short video ad to unlock all items", exit);
  }
};

TEST(Overlay, CreationAsksForAFullScreenAdAndHidesNext) {
  LevelFixture f;
  EXPECT_TRUE(isFullAd);
  EXPECT_EQ(f.overlay->strip->getOpacity(), 0);
  EXPECT_FLOAT_EQ(f.overlay->nextButton->getScaleX(), 0);
  // The next button has no area, so a tap on it does nothing.
  f.h.tap(f.overlay, f.overlay->nextButton->getPosition());
  EXPECT_EQ(ViewNo, 1);
  EXPECT_EQ(f.screen(), "Layer");  // still the level, not the loading screen
}

// Positions are in the 768 x 1024 design area, and diffY is half of the height a taller surface
// adds. For 540 x 960 the visible height is 960 * 768 / 540 = 1365.33, so diffY is 341.33 / 2 =
// 170.67.
TEST(Overlay, StripAndButtonsHugTheTopOnEveryShape) {
  // On 9:20 the strip follows the whole extra height (1024/3) and the buttons only 260 of it.
  const std::pair<Size, float> cases[] = {
      {{768, 1024}, 0}, {{540, 960}, 512.0f / 3}, {{540, 1200}, 1024.0f / 3}};
  for (auto [surface, diffY] : cases) {
    SCOPED_TRACE(surface.height);
    LevelFixture f(false, surface);
    // The strip takes diffY uncapped and the buttons take at most 260. On 540 x 1200 that gives
    // top = 1365.33 and row = 1024 + 260 - 130 = 1154; on 768 x 1024 it gives 1024 and 894.
    float top = 1024 + diffY, row = 1024 + std::min(diffY, 260.0f) - 130;
    CommonClass* o = f.overlay;
    EXPECT_NEAR(o->strip->getPosition().y, top, 1e-3);
    EXPECT_FLOAT_EQ(o->strip->getPosition().x, 384);
    EXPECT_EQ(o->strip->getAnchorPoint(), Vec2(0.5f, 1.0f));
    Size lw = o->levelButton->getContentSize(), nw = o->nextButton->getContentSize();
    // A centre 0.52 of the width from the side leaves a gap of 0.02 of the width between the
    // picture's edge and the design edge. The next button mirrors this from 768.
    EXPECT_NEAR(o->levelButton->getPosition().x, 0.52f * lw.width, 1e-3);
    EXPECT_NEAR(o->levelButton->getPosition().y, row - 0.55f * lw.height, 1e-3);
    EXPECT_NEAR(o->nextButton->getPosition().x, 768 - 0.52f * nw.width, 1e-3);
    EXPECT_NEAR(o->nextButton->getPosition().y, row - 0.55f * nw.height, 1e-3);
    EXPECT_EQ(o->strip->getLocalZOrder(), 5000);
    EXPECT_EQ(o->levelButton->getLocalZOrder(), 100);
    EXPECT_EQ(o->nextButton->getLocalZOrder(), 100);
    // The level-map button stays where a finger on the screen reaches it.
    Vec2 px = f.h.toPixels(o, o->levelButton->getPosition());
    EXPECT_GT(px.y, 0);
    f.h.tap(o, o->levelButton->getPosition());
    f.h.advance(0.4f);
    EXPECT_EQ(f.screen(), "Loading");
  }
}

TEST(Overlay, StripShowsWhenTheHostAskedForIt) {
  LevelFixture f(true);
  EXPECT_EQ(f.overlay->strip->getOpacity(), 255);
}

// ViewNo goes up by one and is held at 12, so 11 gives 12, 12 stays, and a value already past the
// end, 15, comes back to 12.
TEST(Overlay, NextRaisesViewNoUpToTwelve) {
  const std::pair<int, int> cases[] = {{1, 2}, {5, 6}, {11, 12}, {12, 12}, {15, 12}};
  for (auto [before, after] : cases) {
    LevelFixture f;
    // Assigned inside the loop, after the fixture, since every pass starts a new run with ViewNo
    // back at its start value of 1.
    ViewNo = before;
    // Finishing the level swaps the buttons: level map shrinks to nothing and next, which starts
    // with no area, becomes tappable.
    f.overlay->ViewComplete();
    EXPECT_FLOAT_EQ(f.overlay->levelButton->getScaleX(), 0);
    f.h.stepFrames(1);
    f.h.tap(f.overlay, f.overlay->nextButton->getPosition());
    EXPECT_EQ(ViewNo, after) << before;
    f.h.tap(f.overlay, f.overlay->nextButton->getPosition());  // listener is off now
    EXPECT_EQ(ViewNo, after) << before;
    f.h.advance(0.4f);
    EXPECT_EQ(f.screen(), "Loading");
    // Code 0 is the one routing_test.cpp sees open LevelScreen, so next leads back to the level
    // map by way of the loading screen.
    EXPECT_EQ(tempNext, 0);
  }
}

TEST(Overlay, LevelMapButtonLeavesWithoutCountingTheLevel) {
  LevelFixture f;
  f.h.tap(f.overlay, f.overlay->levelButton->getPosition());
  EXPECT_EQ(ViewNo, 1);
  EXPECT_EQ(f.levelTouches, 1);  // the overlay does not swallow
  // The two steps of 0.2 s bracket the 0.4 s delay: the level is still showing halfway through and
  // gone at the end.
  f.h.advance(0.2f);
  EXPECT_NE(f.screen(), "Loading");
  f.h.advance(0.2f);
  EXPECT_EQ(f.screen(), "Loading");
  EXPECT_EQ(f.played("Other button.mp3"), 1);
}

// The first press comes before any time has passed and must have no effect; the same press after
// half a second leaves the level within one frame.
TEST(Overlay, BackKeyOnlyAfterHalfASecond) {
  LevelFixture f;
  f.h.backKey();
  f.h.stepFrames(1);
  EXPECT_NE(f.screen(), "Loading");
  f.h.advance(0.5f);
  f.h.backKey();
  f.h.stepFrames(1);
  EXPECT_EQ(f.screen(), "Loading");
}

TEST(Overlay, NextKeepsTheBackKeyAndTheLevelMapButtonDoesNot) {
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "level map");
    LevelFixture f;
    f.h.advance(0.5f);  // the key listener exists from here on
    ASSERT_NE(f.overlay->keyListener, nullptr);
    // Next has zero scale until the level is complete, so without this call the tap would miss it.
    if (next) f.overlay->ViewComplete();
    Sprite* button = next ? f.overlay->nextButton : f.overlay->levelButton;
    f.h.tap(f.overlay, button->getPosition());
    EXPECT_FALSE(f.overlay->touchListener->isEnabled());
    EXPECT_EQ(f.overlay->keyListener->isEnabled(), next);
    int stops = 0;
    // The comparison adds 1 for each StopAll event, so the total also catches a tap that stops the
    // sounds twice.
    for (auto& e : f.h.audio().events()) stops += e.kind == AudioEvent::Kind::StopAll;
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(f.played("Other button.mp3"), 1);
    // Back within the 0.4 s leaves at once after next, and is ignored after the level map.
    f.h.backKey();
    f.h.stepFrames(1);  // well within the 0.4 s
    // Compares two truth values, so one line covers both passes: Back must have left the level
    // after next and must not have done so after level map.
    EXPECT_EQ(f.screen() == "Loading", next);
  }
}

// While the popup is open, Back closes it and the level stays. ViewComplete() comes first so that
// next has an area; the unchanged ViewNo is then due to the popup and not to a button that can't
// be hit.
TEST(Overlay, OpenPopupBlocksButtonsAndBackClosesIt) {
  LevelFixture f;
  f.h.advance(0.5f);
  f.openPopup(false);
  f.overlay->ViewComplete();
  f.h.tap(f.overlay, f.overlay->nextButton->getPosition());
  EXPECT_EQ(ViewNo, 1);
  f.h.backKey();
  f.h.stepFrames(1);
  EXPECT_EQ(f.level->getChildByTag(1010), nullptr);
  EXPECT_NE(f.screen(), "Loading");
}

TEST(Overlay, ButtonsIgnoreTouchesThatReachThemWhileAPopupIsOpen) {
  // A child tagged 1010 that lets touches through, so they reach the overlay itself.
  for (bool next : {false, true}) {
    SCOPED_TRACE(next ? "next" : "level map");
    LevelFixture f;
    // A bare Node has no listener and takes no touches, so only the overlay's own look for tag
    // 1010 can stop the buttons here. The real popup would hide that check behind its shield.
    RefPtr<Node> marker = Node::create();
    f.level->addChild(marker, 10000, 1010);
    if (next) f.overlay->ViewComplete();
    Sprite* button = next ? f.overlay->nextButton : f.overlay->levelButton;
    f.h.tap(f.overlay, button->getPosition());
    // Longer than the 0.4 s a button needs to change the screen, so a tap that was wrongly
    // accepted would show by now.
    f.h.advance(0.5f);
    EXPECT_EQ(ViewNo, 1);
    EXPECT_TRUE(f.overlay->touchListener->isEnabled());
    EXPECT_NE(f.screen(), "Loading");
    EXPECT_EQ(f.played("Other button.mp3"), 0);
  }
}

TEST(Overlay, ViewCompletePlaysTheFanfareAndPulsesNext) {
  LevelFixture f;
  f.overlay->ViewComplete();
  f.h.advance(0.5f);
  // The pulse is a one second cycle: 0.9 at its middle and back to 1 at its end. It is still
  // running after that, as one repeating action.
  EXPECT_NEAR(f.overlay->nextButton->getScaleX(), 0.9f, 0.01f);
  f.h.advance(0.5f);
  EXPECT_NEAR(f.overlay->nextButton->getScaleX(), 1.0f, 0.01f);
  EXPECT_EQ(f.overlay->nextButton->getNumberOfRunningActions(), 1);
  ASSERT_FALSE(f.h.audio().events().empty());
  EXPECT_EQ(f.h.audio().events().front().file, "Level_Complete_Done.mp3");
}

TEST(Popup, DialogLayout) {
  LevelFixture f;
  f.openPopup(false);
  // The cast is unchecked and relies on openPopup() being what put a child under tag 1010.
  AlertPopup* p = static_cast<AlertPopup*>(f.level->getChildByTag(1010));
  EXPECT_EQ(p->shield->getPosition(), Vec2(384, 512));
  EXPECT_FLOAT_EQ(p->shield->getScaleX(), 2);
  EXPECT_EQ(p->shield->getOpacity(), 255);
  Node* dim = f.h.findByPicture("DarkBlack.png");
  Node* box = f.h.findByPicture("Box.png");
  ASSERT_TRUE(dim && box);
  EXPECT_EQ(dim->getPosition(), Vec2(384, 512));
  EXPECT_EQ(dim->getOpacity(), 100);
  EXPECT_FLOAT_EQ(dim->getScaleY(), 2);
  EXPECT_EQ(box->getPosition(), Vec2(384, 512));
  Label* q = f.h.find<Label>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->getString(), "Watch a short video ad to unlock all items");
  EXPECT_EQ(q->getPosition(), Vec2(384, 532));
  EXPECT_EQ(q->getFontFile(), "DroidSans-Bold.ttf");
  EXPECT_FLOAT_EQ(q->getFontSize(), 55);
  EXPECT_EQ(q->getHorizontalAlignment(), TextHAlignment::Center);
  EXPECT_EQ(q->getVerticalAlignment(), TextVAlignment::Top);
  EXPECT_EQ(q->getDimensions(),
            Size(0.85f * box->getContentSize().width, 0.8f * box->getContentSize().height));
  EXPECT_EQ(q->getTextColor(), Color4B(239, 50, 180, 255));
  EXPECT_EQ(q->getOutlineColor(), Color4B(255, 237, 60, 255));
  EXPECT_FLOAT_EQ(q->getOutlineWidth(), 4);
  // The buttons sit 140 to each side of the box centre and 100 below it: 384 + 140 = 524, 384 -
  // 140 = 244, 512 - 100 = 412.
  EXPECT_EQ(p->yesButton->getPosition(), Vec2(524, 412));
  EXPECT_EQ(p->noButton->getPosition(), Vec2(244, 412));
  EXPECT_EQ(p->yesButton->describe(), "pic=\"BoxYes.png\"");
  EXPECT_EQ(p->noButton->describe(), "pic=\"BoxNo.png\"");
  // Drawn in the order built: dimming, box, question, buttons.
  std::vector<Node*> order = f.h.allNodes();
  // Gives a node's index in the drawing order; a smaller index is drawn earlier and so lies
  // underneath.
  auto at = [&](Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  EXPECT_LT(at(dim), at(box));
  EXPECT_LT(at(box), at(q));
  EXPECT_LT(at(q), at(p->yesButton));
}

TEST(Popup, TwoQuickYesTapsAskForOneVideo) {
  LevelFixture f;
  // Stands for a video being ready. With the start value false, Yes takes the other path, tested
  // below: it loads ads and shows a message.
  isRewardAd = true;
  f.openPopup(false);
  AlertPopup* p = static_cast<AlertPopup*>(f.level->getChildByTag(1010));
  // Worked out while the popup still exists, because the first tap closes it. The harness takes a
  // point given with a null node as a world position, so the second tap can land on the same spot.
  Vec2 yes = p->convertToWorldSpace(p->yesButton->getPosition());
  f.h.touchDown(nullptr, yes);
  f.h.touchUp(nullptr, yes);
  EXPECT_EQ(f.level->getChildByTag(1010), nullptr);
  f.h.tap(nullptr, yes);
  EXPECT_EQ(f.host->count("showRewardedAd"), 1);
}

TEST(Popup, NoVideoReadyShowsTheMessageAndStillCloses) {
  LevelFixture f;
  f.openPopup(false);
  AlertPopup* p = static_cast<AlertPopup*>(f.level->getChildByTag(1010));
  f.h.tap(p, p->yesButton->getPosition());
  EXPECT_EQ(f.host->count("loadAds"), 1);
  ASSERT_EQ(f.h.system().recorded(SystemCall::Kind::MessageBox).size(), 1u);
  EXPECT_EQ(f.level->getChildByTag(1010), nullptr);
}

// Touches near two opposite corners must not reach the level while the popup is open. The same
// corner tapped after No has closed it does, which shows it was the popup that held them back.
TEST(Popup, ShieldTakesEveryTouchOutsideTheBox) {
  LevelFixture f;
  // The shield's picture, doubled, covers the screen; the placeholder of a missing one does not.
  if (!Files::get().fullPath("LS_transparent.png")) GTEST_SKIP() << "assets not generated";
  f.openPopup(false);
  f.h.tap(nullptr, {40, 40});
  f.h.tap(nullptr, {700, 980});
  EXPECT_EQ(f.levelTouches, 0);
  EXPECT_NE(f.level->getChildByTag(1010), nullptr);
  AlertPopup* p = static_cast<AlertPopup*>(f.level->getChildByTag(1010));
  f.h.tap(nullptr, p->convertToWorldSpace(p->noButton->getPosition()));
  EXPECT_EQ(f.level->getChildByTag(1010), nullptr);
  f.h.tap(nullptr, {40, 40});
  // One and not two: the tap on No was kept from the level as well.
  EXPECT_EQ(f.levelTouches, 1);
}

TEST(Popup, ExitYesEndsTheGame) {
  LevelFixture f;
  f.openPopup(true);
  AlertPopup* p = static_cast<AlertPopup*>(f.level->getChildByTag(1010));
  f.h.tap(p, p->yesButton->getPosition());
  EXPECT_TRUE(GameLoop::get().hasEnded());
  // In exit mode Yes stops the loop and leaves the popup in place, unlike the video question,
  // which closes on Yes.
  EXPECT_NE(f.level->getChildByTag(1010), nullptr);
}

TEST(Helpers, SoundsPlayOnceWithPlainSettingsAndStopByTheRepeatId) {
  LevelFixture f;
  // Plain function pointers, so the entry that needs an argument is wrapped in a lambda without
  // captures, which converts to one.
  const std::pair<void (*)(), const char*> cases[] = {
      {tapSound, "tap button.mp3"},
      {buttonSound, "Other button.mp3"},
      {[] { playSound("Level_Complete_Done.mp3"); }, "Level_Complete_Done.mp3"}};
  for (auto [play, file] : cases) {
    play();
    const AudioEvent& e = f.h.audio().events().back();
    EXPECT_EQ(e.kind, AudioEvent::Kind::EffectPlay);
    EXPECT_EQ(e.file, file);
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.pitch, 1);
    EXPECT_FLOAT_EQ(e.pan, 0);
    EXPECT_FLOAT_EQ(e.value, 1);
  }
  playSoundRepeat(f.level, "spray.mp3", 0.5f);
  // Remembered before tapSound() adds a newer event. The stop must name this id, not that of the
  // last sound played.
  unsigned id = f.h.audio().events().back().id;
  tapSound();
  stopSoundRepeat();
  EXPECT_EQ(f.h.audio().events().back().kind, AudioEvent::Kind::EffectStop);
  EXPECT_EQ(f.h.audio().events().back().id, id);
  EXPECT_TRUE(soundON);  // stopping leaves the interval running
}

TEST(Helpers, RepeatedSoundPlaysOncePerInterval) {
  LevelFixture f;
  // A hundred calls within one interval give a single play, so a caller may ask on every touch
  // move. The call after 0.5 s is the first to play again.
  for (int i = 0; i < 100; ++i) playSoundRepeat(f.level, "spray.mp3", 0.5f);
  EXPECT_EQ(f.h.audio().events().size(), 1u);
  f.h.advance(0.5f);
  playSoundRepeat(f.level, "spray.mp3", 0.5f);
  EXPECT_EQ(f.h.audio().events().size(), 2u);
  EXPECT_EQ(onSound, static_cast<int>(f.h.audio().events().back().id));
}

TEST(Helpers, RepeatedSoundRecoversWhenItsNodeGoesAway) {
  LevelFixture f;
  // This reference keeps the node alive, so the test is about leaving the tree and not about
  // destruction. The interval must still end, or soundON would stay set and block later repeats.
  RefPtr<Node> tool = Node::create();
  f.level->addChild(tool);
  playSoundRepeat(tool, "spray.mp3", 0.5f);
  tool->removeFromParent();
  f.h.advance(0.5f);
  EXPECT_FALSE(soundON);
}

TEST(Helpers, RandomPicksCoverEveryEntry) {
  LevelFixture f;
  std::set<std::string> seen;
  // Enough rounds to make a missed entry practically impossible: even with ten equally likely
  // files in one helper, the chance of never drawing a given one is 0.9 to the power 400, about
  // 5e-19.
  for (int i = 0; i < 400; ++i) {
    particleSound();
    appriciation();
  }
  for (auto& e : f.h.audio().events()) seen.insert(e.file);
  EXPECT_EQ(seen.size(), 11u);
}

TEST(Helpers, SimpleEffectBumpsFromTheCurrentScale) {
  LevelFixture f;
  Sprite* s = createSprite(f.level, "x.png", {10, 10}, 3);
  EXPECT_EQ(s->getLocalZOrder(), 3);
  s->setScale(2);
  SimpleEffect(s);
  f.h.advance(0.2f);
  EXPECT_NEAR(s->getScaleX(), 1.9f, 1e-4);
  // The effect returns to the scale it finds when called. Started at 1.9 it ends at 1.9, not at
  // the 2 set before the first call.
  SimpleEffect(s);  // reads the shrunken scale
  f.h.advance(0.6f);
  EXPECT_NEAR(s->getScaleX(), 1.9f, 1e-4);
  EXPECT_EQ(s->getNumberOfRunningActions(), 0);
  // A sprite made without a parent is still there for the caller to place.
  Sprite* loose = createSprite(nullptr, "x.png", {5, 6});
  EXPECT_EQ(loose->getPosition(), Vec2(5, 6));
  f.level->addChild(loose);
  f.h.stepFrames(1);
  EXPECT_EQ(loose->getParent(), f.level);
}

TEST(Helpers, RewardPollClearsTheFlagOncePerGrantAndStartsOnce) {
  LevelFixture f;
  int unlocks = 0;
  startRewardPoll(f.level, [&] { ++unlocks; });
  // Adds 100 so that a second poll running beside the first, or in its place, would show clearly
  // in the total.
  startRewardPoll(f.level, [&] { unlocks += 100; });  // the first poll stays
  f.h.stepFrames(3);
  EXPECT_EQ(unlocks, 0);
  isReward = true;
  f.h.stepFrames(1);
  EXPECT_EQ(unlocks, 1);
  EXPECT_FALSE(isReward.load());
  // With the flag cleared, these frames must not unlock again; the final count of 2 depends on
  // that.
  f.h.stepFrames(5);
  isReward = true;
  f.h.stepFrames(2);
  EXPECT_EQ(unlocks, 2);  // a later grant unlocks again
}

TEST(Helpers, TouchPauseAndFinishEffect) {
  LevelFixture f;
  RefPtr<TouchListener> l = TouchListener::create();
  pauseTouches(f.level, l.get(), 0.5f);
  EXPECT_FALSE(l->isEnabled());
  // Just short of the 0.5 s pause; the next 0.03 s brings the total to 0.51 and past it.
  f.h.advance(0.48f);
  EXPECT_FALSE(l->isEnabled());
  f.h.advance(0.03f);
  EXPECT_TRUE(l->isEnabled());

  FinishEffect(f.level, {120, 340});
  Node* effect = nullptr;
  for (auto& c : f.level->getChildren())
    if (dynamic_cast<ParticleSystem*>(c.get())) effect = c.get();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getPosition(), Vec2(120, 340));
  EXPECT_EQ(effect->getLocalZOrder(), 100000);
  int particle = 0, praise = 0;
  for (auto& e : f.h.audio().events()) {
    // rfind with position 0 can only match at the start, so this tests for a prefix and accepts
    // each numbered variant of the sound.
    if (e.file.rfind("particleSound", 0) == 0) ++particle;
    for (const char* line : kPraiseLines) praise += e.file == line;
  }
  EXPECT_EQ(particle, 1);
  EXPECT_EQ(praise, 1);
}

}  // namespace
