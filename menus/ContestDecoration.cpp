#include "menus/ContestDecoration.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "menus/ContestView.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
constexpr int kDoneTab = 0;
constexpr int kCategories = 4;
constexpr int kItems = 10;
// The bar and the tabs slide by a whole screen width between their two places.
constexpr float kSlide = 768;
// The floor's opacity marks that the stage was completed (so the celebration comes once).
constexpr uint8_t kCompleted = 254;

std::string thumbPicture(int category, int item) {
  return "CDthumb" + std::to_string(category) + std::to_string(item) + ".png";
}

const Vec2 kCategoryTabPlaces[kCategories] = {{100, 50}, {289, 50}, {478, 50}, {650, 60}};
}  // namespace

RefPtr<Scene> ContestDecoration::createScene() { return sceneWithLayer<ContestDecoration>(); }

bool ContestDecoration::init() {
  if (!Layer::init()) return false;
  currentCategory = 1;

  // The stage's own next button stands where the overlay's would.
  nextButton = createSprite(this, "uiNext.png", {0, 0}, 100);
  nextButton->setScale(0);
  nextButton->setPosition(topButtonPlace(nextButton->getContentSize(), true));

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();

  stage = buildStageTableau(this, {SetItem[21], SetItem[22], SetItem[23], SetItem[24]});

  panel = createSprite(this, "CDPanel.png", {384, 100 - iDiffY});

  // Odd items are free everywhere; the even ones of the first two categories need a video.
  for (int c = 0; c <= kCategories; ++c)
    for (int k = 1; k <= kItems; ++k) unlocked[c][k] = k % 2 == 1 || c >= 3;

  for (int tag = 0; tag <= kCategories; ++tag) {
    RefPtr<Button> tab = Button::create(tag == kDoneTab ? "CVDone.png" : thumbPicture(tag, 1));
    tab->setScale(0.8f);
    tab->setAnchorPoint({0.5f, 0});
    tab->setZoomScale(0);
    tab->setTouchEnabled(true);
    tab->setTag(tag);
    // The done tab waits off the screen's right edge until a category is opened.
    Vec2 place = tag == kDoneTab ? Vec2{kSlide + 714, 185} : kCategoryTabPlaces[tag - 1];
    tab->setPosition({place.x, place.y - iDiffY});
    tab->addTouchEventListener([this](Button* b, TouchEventType type) { MItem(b, type); });
    addChild(tab, 0, tag);
    tabs[tag] = tab.get();
  }

  // The item bar waits off the screen's left edge, inside the panel.
  Size pw = panel->getContentSize();
  RefPtr<ScrollView> bar = ScrollView::create();
  bar->setDirection(ScrollView::Direction::Horizontal);
  bar->setContentSize({0.982f * pw.width, 170});
  bar->setPosition({7 - kSlide, 0});
  bar->setInnerContainerSize({2.08f * pw.width, 170});
  bar->setScrollBarEnabled(false);
  bar->setBounceEnabled(false);
  bar->setTouchEnabled(false);
  bar->setSwallowTouches(false);
  panel->addChild(bar);
  itemBar = bar.get();

  for (int k = 1; k <= kItems; ++k) {
    RefPtr<Button> item = Button::create(thumbPicture(1, k));
    item->setPosition({75.0f + 150.0f * (k - 1), 85});
    item->addTouchEventListener([this](Button* b, TouchEventType type) { SelectItem(b, type); });
    item->setZoomScale(0);
    item->setTouchEnabled(true);
    item->setTag(k);
    item->setSwallowTouches(false);
    itemBar->addChild(item, 0, k);
    items[k - 1] = item.get();
    Size is = item->getContentSize();
    lockBadges[k - 1] = createSprite(item.get(), "WatchVideo.png", {is.width / 2, is.height / 2});
    lockBadges[k - 1]->setScale(unlocked[1][k] ? 0 : 1);
  }

  touchListener =
      addPointTouchListener(this, &touchX, &touchY, [this](Vec2 p) { onTouchBegan(p); });

  setScale(iSx, iSy);
  return true;
}

void ContestDecoration::MItem(Button* tab, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  if (tab->getNumberOfRunningActions() != 0 || getChildByTag(kPopupTag) ||
      itemBar->getNumberOfRunningActions() != 0)
    return;
  buttonSound();
  SimpleEffect(tab);
  int tag = tab->getTag();
  if (tag == kDoneTab) {
    itemBar->setTouchEnabled(false);
    itemBar->runAction(MoveBy::create(0.5f, {-kSlide, 0}));
    tabs[kDoneTab]->runAction(MoveBy::create(0.5f, {kSlide, 0}));
    for (int c = 1; c <= kCategories; ++c) tabs[c]->runAction(MoveBy::create(0.5f, {-kSlide, 0}));
    return;
  }
  showCategory(tag);
}

void ContestDecoration::showCategory(int category) {
  currentCategory = category;
  for (int k = 1; k <= kItems; ++k) {
    items[k - 1]->loadTextureNormal(thumbPicture(category, k));
    lockBadges[k - 1]->setScale(unlocked[category][k] ? 0 : 1);
  }
  // The bar slides in showing its right end, then sweeps back over all ten items; it takes
  // the finger only once the sweep is over.
  ScrollView* bar = itemBar;
  bar->scrollToRight(0.001f, false);
  bar->runAction(Sequence::create({MoveBy::create(0.5f, {kSlide, 0}),
                                   CallFunc::create([bar] { bar->scrollToLeft(2.0f, true); }),
                                   DelayTime::create(2.0f), CallFunc::create([bar] {
                                     bar->setTouchEnabled(true);
                                     bar->setSwallowTouches(false);
                                   })}));
  tabs[kDoneTab]->runAction(MoveBy::create(0.5f, {-kSlide, 0}));
  for (int c = 1; c <= kCategories; ++c) tabs[c]->runAction(MoveBy::create(0.5f, {kSlide, 0}));
}

void ContestDecoration::SelectItem(Button* item, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  // A parked bar still lies beside the screen: on screens wider than 3:4 its items would
  // take taps at the left edge, so items count only while the bar takes the finger.
  if (getChildByTag(kPopupTag) || item->getNumberOfRunningActions() != 0 ||
      itemBar->getNumberOfRunningActions() != 0 || !itemBar->isTouchEnabled())
    return;
  int k = item->getTag();
  if (unlocked[currentCategory][k]) {
    SimpleEffect(item);
    applyChange(k);
    return;
  }
  buttonSound();
  startRewardPoll(this, [this] { onReward(); });
  RefPtr<AlertPopup> popup = AlertPopup::create();
  addChild(popup, 10000, kPopupTag);
  popup->createAlert("Watch a short video ad to unlock all items", false);
}

void ContestDecoration::applyChange(int item) {
  int c = currentCategory;
  tabs[c]->loadTextureNormal(thumbPicture(c, item));
  std::vector<Sprite*> pieces = stage.pieces(c);
  for (Sprite* s : pieces) {
    s->setTexture(stagePicture(c, item));
    s->setOpacity(255);
  }
  // The backdrop's burst goes to the marquee sign, the others to the pieces themselves.
  FinishEffect(this, c == kStageBackdrop ? Vec2{400, 880} : pieces[0]->getPosition());
  for (std::size_t i = 1; i < pieces.size(); ++i) FinishBurst(this, pieces[i]->getPosition());
  SetItem[20 + c] = item;
  done[c] = true;
  stage.floor->runAction(
      Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { checkComplete(); })}));
}

void ContestDecoration::checkComplete() {
  for (int c = 1; c <= kCategories; ++c)
    if (!done[c]) return;
  if (stage.floor->getOpacity() != 255) return;
  stage.floor->setOpacity(kCompleted);
  LevelFanfare(this);
  overlay->levelButton->setScale(0);
  nextButton->setScale(1);
  PulseForever(nextButton);
}

void ContestDecoration::onReward() {
  for (Sprite* badge : lockBadges) badge->setScale(0);
  for (int k = 1; k <= kItems; ++k) unlocked[currentCategory][k] = true;
}

void ContestDecoration::onTouchBegan(Vec2 p) {
  if (!nextButton->getBoundingBox().containsPoint(p)) return;
  AudioEngine::get().stopAllEffects();
  touchListener->setEnabled(false);
  buttonSound();
  SimpleEffect(nextButton);
  runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([] {
                                GameLoop::get().replaceScene(ContestView::createScene());
                              })}));
}
