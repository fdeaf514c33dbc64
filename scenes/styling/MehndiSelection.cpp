#include "scenes/styling/MehndiSelection.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/loop/game_loop.h"
#include "scenes/styling/MehndiView.h"
#include "scenes/styling/henna_layout.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// The buttons stand this far apart in the list, the first this far from its left end.
constexpr float kFirstButtonX = 125;
constexpr float kButtonStep = 180;

}  // namespace

RefPtr<Scene> MehndiSelection::createScene() { return sceneWithLayer<MehndiSelection>(); }

bool MehndiSelection::init() {
  if (!Layer::init()) return false;
  const bool hands = isHandMehndi;

  addOverlayAndLimb(hands);
  // Drawn above the limb whenever it is made; hidden until a design is chosen.
  nextButton = createSprite(this, "uiNext.png", overlay->nextButton->getPosition(), 100);
  nextButton->setScale(0);
  preview = addHennaDesign(this, hands, "HMRmehndi%d.png", "LMRmehndi%d.png", hands ? 1 : 10);
  preview->setOpacity(0);
  nails = addHennaNails(this, hands);
  cloth = addHennaCloth(this, hands);

  panel = createSprite(this, "HMPenal.png", {384, 106 - iDiffY});
  panel->setScale(1);
  Size ps = panel->getContentSize();
  // Wide enough inside for the last design to scroll into view.
  designList =
      addItemList(panel, {14, 0}, {0.961f * ps.width, ps.height}, {2.2f * ps.width, ps.height});
  for (int i = 0; i < kDesignCount; ++i) {
    // Odd designs are free; even ones wait for a rewarded video.
    available[i] = (i % 2 == 0) ? 1 : 0;
    designButtons[i] = addItemButton(
        designList, numberedName(hands ? "HMThumb%d.png" : "LMThumb%d.png", i + 1),
        {kFirstButtonX + kButtonStep * i, ps.height / 2}, i + 1,
        [this](Button* b, TouchEventType t) { MainItemSelect(b, t); }, &badges[i]);
    if (available[i]) badges[i]->setScale(0);
  }

  touchListener = addDragListener(this, &MehndiSelection::onTouchBegan,
                                  &MehndiSelection::onTouchMoved, &MehndiSelection::onTouchEnded);

  setScale(iSx, iSy);
  return true;
}

void MehndiSelection::MainItemSelect(Button* sender, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  const int d = sender->getTag();
  if (d < 1 || d > kDesignCount) return;
  if (sender->getNumberOfRunningActions() > 0 || d == SelectedMehndi || popupOpen(this)) return;
  if (!available[d - 1]) {
    offerRewardedUnlock(this, [this] { unlockAll(); });
    return;
  }
  if (nextButton->getScaleX() == 0) {
    // The first choice: from here on the player can only go forward.
    overlay->levelButton->setScale(0);
    nextButton->setScale(1);
    float s = nextButton->getScaleX();
    nextButton->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.2f, s - 0.1f), ScaleTo::create(0.2f, s)})));
  }
  SelectedMehndi = d;
  SimpleEffect(sender);
  tapSound();
  preview->setTexture(numberedName(isHandMehndi ? "HMRmehndi%d.png" : "LMRmehndi%d.png", d));
  preview->setOpacity(255);
  particleSound();
  if (isHandMehndi) {
    FinishBurst(this, {371, 396});
  } else {
    FinishBurst(this, {174, 600});
    FinishBurst(this, {553, 600});
  }
}

void MehndiSelection::unlockAll() {
  for (int i = 0; i < kDesignCount; ++i) {
    badges[i]->setScale(0);
    available[i] = 1;
  }
}

bool MehndiSelection::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  if (popupOpen(this)) return true;
  // At scale 0 the button's box is empty, so this needs a chosen design.
  if (nextButton->getBoundingBox().containsPoint(touchLocation)) {
    touchListener->setEnabled(false);
    buttonSound();
    SimpleEffect(nextButton);
    GameLoop::get().replaceScene(MehndiView::createScene());
  }
  return true;
}

void MehndiSelection::onTouchMoved(Touch* touch) { storeTouch(touch); }

void MehndiSelection::onTouchEnded(Touch* touch) { storeTouch(touch); }
