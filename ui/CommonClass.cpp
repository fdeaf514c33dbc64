/*
 * Runs the buttons and back key laid over a level. init() places the sprites and registers the
 * input handlers, which leave through NextScene(0), by tap after a short delay and by back key at
 * once. A popup tagged on the same parent takes precedence: taps then do nothing here, and the
 * back key closes it instead. ViewComplete() swaps the level button for the next button.
 */
#include "ui/CommonClass.h"

#include "app/Loading.h"
#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"

using namespace engine;

namespace {
// The tag every open confirmation popup carries.
constexpr int kPopupTag = 1010;
}  // namespace

RefPtr<CommonClass> CommonClass::create() {
  RefPtr<CommonClass> c(new CommonClass());
  c->init();
  return c;
}

bool CommonClass::init() {
  if (!Layer::init()) return false;
  isFullAd = true;

  strip = createSprite(this, "Strip.png", {384, 1024 + iDiffY}, 5000);
  strip->setAnchorPoint({0.5f, 1.0f});
  strip->setOpacity(isStrip ? 255 : 0);

  // Created far off screen because the final place depends on the sprite's content size, known
  // only once it exists.
  levelButton = createSprite(this, "uiLevel.png", {999999, 999999}, 100);
  levelButton->setPosition(topButtonPlace(levelButton->getContentSize(), false));

  nextButton = createSprite(this, "uiNext.png", {999999, 999999}, 100);
  // Scale 0 hides the button and shrinks its bounding box to nothing, keeping it out of reach of
  // taps until ViewComplete restores the scale.
  nextButton->setScale(0);
  nextButton->setPosition(topButtonPlace(nextButton->getContentSize(), true));

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { storeTouch(t); },
      [this](Touch* t) { storeTouch(t); });
  // The key listener is handed over through the pointer after the 0.5 delay, so keyListener can
  // still be null; hence the checks before each use.
  addKeyListenerAfter(
      this, 0.5f, [this](KeyCode k) { onKeyReleased(k); }, &keyListener);
  return true;
}

bool CommonClass::popupOpen() const {
  return getParent() && getParent()->getChildByTag(kPopupTag) != nullptr;
}

void CommonClass::storeTouch(Touch* touch) {
  // Converted to this layer's space, the one in which its children's bounding boxes are measured.
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool CommonClass::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  Vec2 p{touchX, touchY};
  if (popupOpen()) return true;
  if (levelButton->getBoundingBox().containsPoint(p) &&
      levelButton->getNumberOfRunningActions() == 0) {
    AudioEngine::get().stopAllEffects();
    buttonSound();
    SimpleEffect(levelButton);
    // Input goes off before the 0.4 second wait, so a second tap or the back key cannot start
    // another scene change meanwhile.
    if (keyListener) keyListener->setEnabled(false);
    touchListener->setEnabled(false);
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] { NextScene(0); })}));
  } else if (nextButton->getBoundingBox().containsPoint(p)) {
    AudioEngine::get().stopAllEffects();
    // Advances one level but stops at 12: 11 becomes 12, and 12 stays 12.
    ViewNo = ViewNo >= 12 ? 12 : ViewNo + 1;
    touchListener->setEnabled(false);
    buttonSound();
    SimpleEffect(nextButton);
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] { NextScene(0); })}));
  }
  return true;
}

void CommonClass::onKeyReleased(KeyCode key) {
  if (key != KeyCode::Back) return;
  if (popupOpen()) {
    getParent()->removeChildByTag(kPopupTag);
    return;
  }
  AudioEngine::get().stopAllEffects();
  if (keyListener) keyListener->setEnabled(false);
  touchListener->setEnabled(false);
  NextScene(0);
}

void CommonClass::ViewComplete() {
  LevelFanfare(this);
  levelButton->setScale(0);
  nextButton->setScale(1);
  PulseForever(nextButton);
}
