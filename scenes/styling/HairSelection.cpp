/*
 * Offers the hair styles and passes the tapped one on through the global selectedHair. init builds
 * the pictures and the touch listener; onTouchBegan finds the tapped picture, locks out further
 * choices, records the style and, after a short delay, replaces the scene with HairMaking. The
 * record must be written before HairMaking is created, because its init reads it.
 */
#include "scenes/styling/HairSelection.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/loop/game_loop.h"
#include "scenes/styling/HairMaking.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
constexpr int kOverlayTag = 555;
constexpr uint8_t kWaiting = 255;
constexpr uint8_t kChosen = 254;
const Vec2 kStylePositions[HairSelection::kStyles] = {{244, 633}, {524, 633}, {384, 215}};
}  // namespace

RefPtr<Scene> HairSelection::createScene() { return sceneWithLayer<HairSelection>(); }

bool HairSelection::init() {
  if (!Layer::init()) return false;
  // Leaving through the overlay without a choice still leaves a style on record.
  selectedHair = 1;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000, kOverlayTag);
  overlay = common.get();

  RefPtr<Layer> box = Layer::create();
  addChild(box, 100);
  container = box.get();

  Size win = GameLoop::get().getWinSize();
  Vec2 centre{win.width / 2, win.height / 2};
  background = createSprite(container, "HairMakingBG.jpg", centre);
  background->setScaleY(bgS);
  veil = createSprite(container, "DarkBlack.png", centre);
  veil->setScaleY(bgS);
  veil->setOpacity(120);
  // The veil's picture is the design area's height; widened to the background's 1300 rows
  // (its edge rows repeat), it dims the whole background on tall screens too.
  Size veilSize = veil->getContentSize();
  const float backgroundRows = background->getContentSize().height;
  // For a veil 1024 high and a background of 1300, the rectangle starts at -138 and adds 138 rows
  // at each end, so the veil stays centred.
  if (backgroundRows > veilSize.height)
    veil->setTextureRect(
        {0, (veilSize.height - backgroundRows) / 2, veilSize.width, backgroundRows});
  for (int k = 0; k < kStyles; ++k) {
    styles[k] = createSprite(container, "HairSelection" + std::to_string(k + 1) + ".png",
                             kStylePositions[k]);
  }

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { storeTouch(t); },
      [this](Touch* t) { storeTouch(t); });

  setScale(iSx, iSy);
  return true;
}

void HairSelection::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool HairSelection::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  // The first picture's opacity serves as the lock, so a second tap during the delay cannot pick
  // another style or queue another scene change.
  if (getChildByTag(kPopupTag) || styles[0]->getOpacity() != kWaiting) return true;
  int chosen = -1;
  // The first hit wins. The boxes are in the container's space and the touch in the layer's; they
  // agree because the container is left unmoved and unscaled.
  for (int k = 0; k < kStyles && chosen < 0; ++k)
    if (styles[k]->getBoundingBox().containsPoint({touchX, touchY})) chosen = k;
  if (chosen < 0) return true;

  // Marked on the first picture whichever style was tapped; one step of opacity does not show.
  styles[0]->setOpacity(kChosen);
  tapSound();
  SimpleEffect(styles[chosen]);
  FinishBurst(this, styles[chosen]->getPosition());
  selectedHair = chosen + 1;
  // The 0.6 s gives the tap effect and the burst time to be seen before the scene goes.
  runAction(Sequence::create({DelayTime::create(0.6f), CallFunc::create([] {
                                GameLoop::get().replaceScene(HairMaking::createScene());
                              })}));
  return true;
}
