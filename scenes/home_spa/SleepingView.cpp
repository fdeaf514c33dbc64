/*
 * Runs a short timed scene in which an alarm clock slides in, rings and waits for a tap. One
 * action sequence started in init drives it: it moves the clock, calls Ringing and two seconds
 * later calls Waking, which opens the clock for touches. The clock's opacity passes that state on
 * to onTouchBegan, so a tap that comes too early does nothing. An accepted tap silences the alarm
 * and, after another two seconds, replaces the scene with CleaningView.
 */
#include "scenes/home_spa/SleepingView.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "scenes/home_spa/CleaningView.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
// Opacity of the clock while it waits for the player's tap.
constexpr uint8_t kClockWaiting = 254;
}  // namespace

RefPtr<Scene> SleepingView::createScene() { return sceneWithLayer<SleepingView>(); }

bool SleepingView::init() {
  if (!Layer::init()) return false;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();

  Size win = GameLoop::get().getWinSize();
  bed = createSprite(this, "SVbed.jpg", {win.width / 2, win.height / 2});
  // Widened upwards and downwards so the picture covers the extra height of tall screens.
  Size bedSize = bed->getContentSize();
  // The start moves by iDiffY and the height grows by twice as much, so the middle stays put: with
  // iDiffY 100 and a height of 1024 the rectangle runs from -100 to 1124.
  bed->setTextureRect({0, -iDiffY, bedSize.width, bedSize.height + 2 * iDiffY});

  pillow = createSprite(this, "SVPillow.png", {397, 738});
  body = createSprite(this, "SVBody.png", {390, 495});
  faceOverlay = createSprite(this, "SVBodyEB.png", {365, 734});
  arm = createSprite(this, "SVBodyHand.png", {270, 501});
  blanket = createSprite(this, "SVBlanket.png", {384, 341});
  blanket->setAnchorPoint({0.5f, 1.0f});
  if (iDiffY > 260) blanket->setScale(1.3f);

  clock = createSprite(this, "SVClock1.png", {1120, 207});
  clockPieces[0] = createSprite(clock, "SVClock2.png", {110, 139});
  clockPieces[1] = createSprite(clock, "SVClock3.png", {133, 192});
  clockPieces[2] = createSprite(clock, "SVClock4.png", {133, 161});

  hint = createSprite(this, "commonHint.png", {620, 207}, 90);
  hint->setAnchorPoint({0.25f, 1.0f});
  hint->setVisible(false);

  hint->runAction(
      RepeatForever::create(Sequence::create({FadeIn::create(0.15f), DelayTime::create(0.7f),
                                              FadeOut::create(0), DelayTime::create(0.2f)})));
  // The clock starts at x 1120 and stops at 620, the x of the hint; Waking comes 4.8 seconds after
  // the start (2.0 + 0.8 + 2.0).
  clock->runAction(
      Sequence::create({DelayTime::create(2.0f), MoveBy::create(0.8f, {-500, 0}),
                        CallFunc::create([this] { Ringing(); }), DelayTime::create(2.0f),
                        CallFunc::create([this] { Waking(); })}));

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { storeTouch(t); },
      [this](Touch* t) { storeTouch(t); });

  setScale(iSx, iSy);
  return true;
}

void SleepingView::Ringing() {
  // The four turns add up to zero, so the endless loop does not drift.
  clock->runAction(RepeatForever::create(
      Sequence::create({RotateBy::create(0.1f, 1), RotateBy::create(0.1f, -1),
                        RotateBy::create(0.1f, -1), RotateBy::create(0.1f, 1)})));
  // Straight on the audio engine, so that stopSoundRepeat silences it through onSound.
  onSound =
      static_cast<int>(AudioEngine::get().playEffect("AlarmClock.mp3", true, 1.0f, 0.0f, 1.0f));
  // Three rounds of 0.66 seconds end just before Waking hides the closed eyes.
  arm->runAction(Repeat::create(
      Sequence::create({MoveTo::create(0.33f, {270, 500}), MoveTo::create(0.33f, {216, 425})}), 3));
}

void SleepingView::Waking() {
  faceOverlay->setOpacity(0);
  clock->setOpacity(kClockWaiting);
  hint->setVisible(true);
}

void SleepingView::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool SleepingView::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  if (getChildByTag(kPopupTag)) return true;
  if (!clock->getBoundingBox().containsPoint({touchX, touchY}) ||
      clock->getOpacity() != kClockWaiting)
    return true;

  hint->setVisible(false);
  // Leaving the waiting value makes a second tap fail the test above, so the scene change is not
  // scheduled twice.
  clock->setOpacity(255);
  tapSound();
  stopSoundRepeat();
  clock->stopAllActions();
  // The swing may be cut off in mid-turn, so the clock is set upright by hand.
  clock->setRotation(0);
  runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([] {
                                GameLoop::get().replaceScene(CleaningView::createScene());
                              })}));
  return true;
}
