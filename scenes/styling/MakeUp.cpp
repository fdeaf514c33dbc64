/*
 * Runs the make-up table: a category bar chooses what the item list shows, and a tapped item is
 * put on the face. MainItemSelect changes currentCategory and refills the same ten item buttons;
 * SelectItem then either applies the item or offers a video for a locked one. The background's tag
 * carries the progress, raised by SelectItem at the first use of a category and read by ViewDone,
 * which ends the level. The list's running actions act as a lock, so that no item is picked while
 * the buttons change their meaning.
 */
#include "scenes/styling/MakeUp.h"

#include <cstdio>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "scenes/styling/styling_parts.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr int kPopupTag = 1010;
constexpr int kOverlayTag = 555;
constexpr float kWindowWidth = 768;
// How far the item list slides out to the right, past the screen edge, to change its items.
constexpr float kListSlide = 300;

// Where each category's sparkles go on the face; a second point of (0, 0) leaves the second
// emitter parked.
struct SparklePlaces {
  Vec2 first, second;
};
// Indexed by category - 1, in the face container's coordinates, so the points follow its offset
// and scale.
const SparklePlaces kSparkles[MakeUp::kCategories] = {
    {{320, 920}, {0, 0}},     {{224, 733}, {381, 733}}, {{161, 631}, {436, 631}},
    {{215, 759}, {394, 759}}, {{216, 770}, {395, 770}}, {{320, 592}, {0, 0}},
    {{197, 656}, {418, 656}}, {{320, 367}, {0, 0}},     {{320, 759}, {0, 0}},
    {{355, 631}, {0, 0}},
};

// Half the items of the accessory categories wait for a rewarded video: the odd ones.
bool lockedAtStart(int category, int item) {
  // Category 3 starts with items 1, 3, 5, 7 and 9 locked; category 2 starts with none locked.
  bool halfLocked = category == 1 || category == 3 || category >= 8;
  return halfLocked && item % 2 == 1;
}

std::string thumbFile(int category, int item) {
  return itemPicture("MVthumb%d%d.png", category, item);
}

}  // namespace

RefPtr<Scene> MakeUp::createScene() { return sceneWithLayer<MakeUp>(); }

bool MakeUp::init() {
  if (!Layer::init()) return false;
  touchPoint = touchStart = {0, 0};
  currentCategory = 1;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000, kOverlayTag);
  overlay = common.get();
  // Short screens have no room for the next button beside the item panel.
  if (iDiffY < 100) overlay->nextButton->setPosition(overlay->levelButton->getPosition());

  background = createSprite(this, "MVbg.jpg", {384, 512});
  background->setScaleY(bgS);
  // Starts the count of applied categories that SelectItem raises and ViewDone checks.
  background->setTag(0);

  createBody();

  for (int c = 1; c <= kCategories; ++c)
    for (int i = 1; i <= kItems; ++i) available[c - 1][i - 1] = lockedAtStart(c, i) ? 0 : 1;

  itemPanel = createSprite(this, "MVpanel.png", {687, 574});
  Size panel = itemPanel->getContentSize();
  RefPtr<ScrollView> list = ScrollView::create();
  list->setDirection(ScrollView::Direction::Vertical);
  list->setContentSize({panel.width, 0.99f * panel.height});
  // Starts one slide to the right of its resting place at x 0. Each later slide goes out and back
  // by the same amount, so the list must be at rest before another begins.
  list->setPosition({kListSlide, 2});
  list->setInnerContainerSize({panel.width, 2088});
  list->setScrollBarEnabled(false);
  list->setBounceEnabled(true);
  list->setTouchEnabled(true);
  itemPanel->addChild(list);
  itemList = list.get();

  for (int i = 1; i <= kItems; ++i) {
    RefPtr<Button> b = Button::create(thumbFile(1, i));
    // Item 1 sits lowest, at y 105, and item 10 highest, at 1995. The opening scroll from bottom
    // to top therefore runs past the whole list.
    b->setPosition({panel.width / 2, 105.0f + 210.0f * (i - 1)});
    b->addTouchEventListener([this](Button* pressed, TouchEventType t) { SelectItem(pressed, t); });
    b->setZoomScale(0);
    b->setTouchEnabled(true);
    // The 1-based tag is how SelectItem learns the item; the button stays the same when its
    // picture changes with the category.
    b->setTag(i);
    itemList->addChild(b);
    itemButtons[i - 1] = b.get();
    // A child of its button, so it scrolls along with it; placeBadges gives it its real place and
    // scale.
    lockBadges[i - 1] = createSprite(b.get(), "WatchVideo.png", {0, 0});
  }

  itemList->scrollToBottom(0.001f, false);
  ScrollView* v = itemList;
  itemList->runAction(Sequence::create({MoveBy::create(0.5f, {-kListSlide, 0}),
                                        CallFunc::create([v] { v->scrollToTop(1.0f, true); })}));
  placeBadges();

  bottomPanel = createSprite(this, "MVpanel1.png", {384, 150 - iDiffY});
  bottomPanel->setAnchorPoint({0.5f, 1.0f});
  Size bottom = bottomPanel->getContentSize();
  bottomPanel->setTextureRect({0, 0, bottom.width, bottom.height + 2 * iDiffY});

  RefPtr<ScrollView> bar = ScrollView::create();
  bar->setDirection(ScrollView::Direction::Horizontal);
  bar->setPosition({0, 50 - iDiffY});
  bar->setContentSize({kWindowWidth, 280});
  // About 2511 wide, which leaves some 126 to the right of the last button's centre at 2385.
  bar->setInnerContainerSize({3.27f * kWindowWidth, 280});
  bar->setBounceEnabled(false);
  bar->setScrollBarEnabled(false);
  bar->setTouchEnabled(true);
  addChild(bar);
  categoryBar = bar.get();
  categoryBar->scrollToRight(0.001f, false);
  ScrollView* b = categoryBar;
  categoryBar->runAction(Sequence::create(
      {DelayTime::create(0.2f), CallFunc::create([b] { b->scrollToLeft(2.0f, true); })}));

  for (int k = 1; k <= kCategories; ++k) {
    RefPtr<Button> tool = Button::create("MVtool" + std::to_string(k) + ".png");
    tool->setAnchorPoint({0.5f, 0});
    tool->setPosition({135.0f + 250.0f * (k - 1), 0});
    tool->addTouchEventListener(
        [this](Button* pressed, TouchEventType t) { MainItemSelect(pressed, t); });
    tool->setZoomScale(0);
    tool->setTouchEnabled(true);
    // MainItemSelect takes this tag as the new currentCategory, so it must stay within 1 to 10.
    tool->setTag(k);
    categoryBar->addChild(tool);
    categoryButtons[k - 1] = tool.get();
  }
  // The pictures of these four have room under their foot; lowered by as much, they stand
  // level with the rest.
  struct Lowered {
    int category;
    float by;
  };
  for (Lowered l : {Lowered{4, 10}, Lowered{8, 8}, Lowered{9, 5}, Lowered{10, 5}}) {
    Button* tool = categoryButtons[l.category - 1];
    tool->setPositionY(tool->getPositionY() - l.by);
  }

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
      [this](Touch* t) { onTouchEnded(t); });
  setScale(iSx, iSy);
  return true;
}

void MakeUp::createBody() {
  faceContainer = addPlainLayer(this);
  faceContainer->setPositionX(-50);
  // Uses the same limit of 100 as the next button's place in init: short screens keep the face at
  // its plain size, taller ones enlarge it by a fifth.
  faceContainer->setScale(iDiffY < 100 ? 1.0f : 1.2f);
  faceContainer->setPositionY(-100);

  MadeUpFace face = addMadeUpFace(faceContainer, "MVface.png");
  eyeWhite = face.eyeWhite;
  faceParts = face.parts;

  sparkles = addSparklePair(faceContainer);
}

bool MakeUp::isAvailable(int category, int item) const {
  // Checked before indexing, so an out-of-range category or item counts as locked instead of
  // reading outside the table.
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return false;
  return available[category - 1][item - 1] != 0;
}

void MakeUp::placeBadges() {
  for (int i = 1; i <= kItems; ++i) {
    // Measured at each call, because another category's thumbnail may differ in size; the textures
    // must therefore be loaded before this runs.
    Size s = itemButtons[i - 1]->getContentSize();
    lockBadges[i - 1]->setScale(isAvailable(currentCategory, i) ? 0.0f : 1.0f);
    lockBadges[i - 1]->setPosition({s.width * 0.5f, s.height * 0.25f});
  }
}

bool MakeUp::listMoving() const { return itemList->getNumberOfRunningActions() != 0; }

void MakeUp::MainItemSelect(Button* sender, TouchEventType type) {
  if (!acceptCategoryTap(this, sender, type, currentCategory, itemList)) return;
  // Changes at once, while the old thumbnails are still sliding out. SelectItem refuses taps until
  // the list rests; otherwise an old picture would be applied as an item of the new category.
  currentCategory = sender->getTag();
  // The pictures are swapped at the far end of the slide, out of view. The whole change takes 0.7
  // s: 0.3 out, 0.1 of waiting and 0.3 back.
  itemList->runAction(
      Sequence::create({MoveBy::create(0.3f, {kListSlide, 0}), CallFunc::create([this] {
                          itemList->scrollToTop(0.1f, true);
                          for (int i = 1; i <= kItems; ++i)
                            itemButtons[i - 1]->loadTextureNormal(thumbFile(currentCategory, i));
                          placeBadges();
                        }),
                        DelayTime::create(0.1f), MoveBy::create(0.3f, {-kListSlide, 0})}));
}

void MakeUp::SelectItem(Button* sender, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  // Ignores a button whose own action is still running, any tap under an open popup, and a list in
  // motion.
  if (sender->getNumberOfRunningActions() != 0 || getChildByTag(kPopupTag) || listMoving()) return;
  buttonSound();
  int c = currentCategory, v = sender->getTag();
  if (isAvailable(c, v)) {
    touchStop(0.3f);
    SimpleEffect(sender);
    // Counts a category only once: a second lipstick or any other change within it leaves the tag
    // alone, so the tag reaches 10 only when all ten have been used.
    if (!categoryUsed[c - 1]) {
      categoryUsed[c - 1] = 1;
      background->setTag(background->getTag() + 1);
    }
    // Not c - 1 as in the other arrays, because index 0 holds the bare face. A new item replaces
    // the category's earlier one on the same layer.
    faceParts[c]->setTexture(makeUpPicture(c, v));
    faceParts[c]->setVisible(true);
    SetItem[c] = v;
    playParticle();
    // Each item schedules its own check, so a later item never delays the completion.
    runAction(
        Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] { ViewDone(); })}));
    return;
  }
  startRewardPoll(this, [this] {
    for (int i = 1; i <= kItems; ++i) {
      // Opens the category's whole row, while the other categories keep their locks.
      available[currentCategory - 1][i - 1] = 1;
      lockBadges[i - 1]->setScale(0);
    }
  });
  RefPtr<AlertPopup> popup = AlertPopup::create();
  addChild(popup, 10000, kPopupTag);
  popup->createAlert("Watch a short video ad to unlock all items", false);
}

void MakeUp::playParticle() {
  const SparklePlaces& at = kSparkles[currentCategory - 1];
  // Category 1 has (0, 0) as its second point and so passes no second place; category 2 sparkles
  // at both (224, 733) and (381, 733).
  bool one = at.second.x == 0 && at.second.y == 0;
  playSparklePair(sparkles, at.first, one ? std::nullopt : std::optional<Vec2>(at.second));
}

void MakeUp::ViewDone() {
  int applied = background->getTag();
  // With nine categories used the tag is 9 and nothing happens; at 10 the level completes. Several
  // checks can be pending after quick taps, and the first to pass sets the tag to 100, which turns
  // the others away.
  if (applied >= kDone || applied < kCategories) return;
  background->setTag(kDone);
  overlay->ViewComplete();
}

void MakeUp::touchStop(float seconds) { pauseTouches(this, touchListener, seconds); }

void MakeUp::storeTouch(Touch* touch) { touchPoint = convertToNodeSpace(touch->getLocation()); }

bool MakeUp::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  touchStart = touchPoint;
  return true;
}

void MakeUp::onTouchMoved(Touch* touch) { storeTouch(touch); }

void MakeUp::onTouchEnded(Touch* touch) { storeTouch(touch); }
