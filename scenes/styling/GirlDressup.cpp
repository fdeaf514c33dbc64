#include "scenes/styling/GirlDressup.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/loop/game_loop.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr int kPopupTag = 1010;
constexpr int kOverlayTag = 555;
// How far the item list slides out to the right, past the screen edge, to change its items.
constexpr float kListSlide = 500;
// The jewellery categories show the jewellery level's hand thumbnails, drawn twice as large
// as the dress-up's own.
constexpr int kBangles = 4, kHandChains = 5;
constexpr float kJewelleryThumbScale = 0.5f;

// Where each garment stands in the body container, in drawing order: the shoes first, the
// three outfits, the hand chains under the bangles, the bag last (the arm comes over it).
struct GarmentPlace {
  int category;
  Vec2 at;
};
const GarmentPlace kGarments[] = {{7, {461, 99}},  {1, {452, 440}}, {2, {445, 439}},
                                  {3, {443, 438}}, {5, {448, 555}}, {4, {446, 556}},
                                  {6, {278, 486}}};

// The sparkles of each category, in the container; categories with one place leave the
// second emitter parked.
struct SparklePlaces {
  Vec2 first;
  std::optional<Vec2> second;
};
const SparklePlaces kSparkles[GirlDressup::kCategories] = {
    {{442, 632}, std::nullopt},   {{442, 632}, std::nullopt},   {{442, 632}, std::nullopt},
    {{336, 570}, Vec2{554, 570}}, {{308, 532}, Vec2{588, 532}}, {{302, 494}, std::nullopt},
    {{424, 64}, Vec2{474, 64}},
};

// Half the items of the outfits and the hand chains wait for a rewarded video: the even ones.
bool lockedAtStart(int category, int item) {
  bool halfLocked = category <= 3 || category == kHandChains;
  return halfLocked && item % 2 == 0;
}

bool isOutfit(int category) { return category >= 1 && category <= 3; }
bool canTakeOff(int category) { return category >= 4 && category <= 6; }

std::string garmentPicture(int category, int item) {
  return itemPicture("DressUse%d%d.png", category, item);
}
// The button of the category on display shows its highlighted picture.
std::string toolPicture(int category, bool current) {
  return itemPicture(current ? "DressMainTool1%d.png" : "DressMainTool%d.png", category, 0);
}

// A list filling the width of its panel, `view` of its height, with an inner container
// `inner` times its height; it does not bounce or swallow touches and starts at its top.
ScrollView* addPanelList(Sprite* panel, Vec2 at, float view, float inner) {
  Size p = panel->getContentSize();
  RefPtr<ScrollView> list = ScrollView::create();
  list->setDirection(ScrollView::Direction::Vertical);
  list->setContentSize({p.width, view * p.height});
  list->setPosition(at);
  list->setInnerContainerSize({p.width, inner * p.height});
  list->setBounceEnabled(false);
  list->setScrollBarEnabled(false);
  list->setTouchEnabled(true);
  list->setSwallowTouches(false);
  panel->addChild(list);
  list->scrollToTop(0.005f, true);
  return list.get();
}

}  // namespace

RefPtr<Scene> GirlDressup::createScene() { return sceneWithLayer<GirlDressup>(); }

bool GirlDressup::init() {
  if (!Layer::init()) return false;
  touchX = touchY = 0;
  currentCategory = 1;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000, kOverlayTag);
  overlay = common.get();

  background = createSprite(this, "DressBg.jpg", {384, 512});
  background->setScaleY(bgS);

  createBody();

  categoryPanel = createSprite(this, "DVPanel.png", {64, 400});
  categoryList = addPanelList(categoryPanel, {0, 4}, 0.99f, 1.145f);

  for (int k = 1; k <= kCategories; ++k) {
    RefPtr<Button> b = Button::create(toolPicture(k, k == currentCategory));
    b->setPosition({categoryList->getContentSize().width / 2, 775.0f - 120.0f * (k - 1)});
    b->setTag(k);
    b->addTouchEventListener(
        [this](Button* pressed, TouchEventType t) { MainItemSelect(pressed, t); });
    b->setZoomScale(0);
    b->setSwallowTouches(false);
    categoryList->addChild(b);
    categoryButtons[k - 1] = b.get();
  }

  addScroll();

  touchListener = addPointTouchListener(this, &touchX, &touchY, [](Vec2) {});
  setScale(iSx, iSy);
  return true;
}

void GirlDressup::createBody() {
  bodyContainer = addPlainLayer(this);
  bodyContainer->setPositionX(-50);
  // Taller screens have room for a larger girl; at exactly 100 she keeps her own size.
  if (iDiffY > 250) {
    bodyContainer->setScale(1.3f);
  } else if (iDiffY > 100) {
    bodyContainer->setScale(1.15f);
  } else if (iDiffY < 100) {
    bodyContainer->setScale(0.9f);
    bodyContainer->setPositionY(-50);
  }

  carpet = createSprite(bodyContainer, "DressBgCarpet.png", {447, 90});
  body = createSprite(bodyContainer, "DressBody.png", {448, 436});

  // The face is built where the make-up level builds it and then shifted by twice the window
  // width, which at this layer's scale and place brings it onto the girl's head.
  faceLayer = addPlainLayer(bodyContainer);
  faceLayer->setScale(0.32f);
  faceLayer->setPosition({562, 287});
  face = addMadeUpFace(faceLayer, "MVface2.png");
  float shift = 2 * GameLoop::get().getWinSize().width;
  for (auto& part : faceLayer->getChildren()) part->setPositionX(part->getPositionX() - shift);

  for (const GarmentPlace& g : kGarments) {
    int worn = SetItem[10 + g.category];
    // A record of 0 means nothing of that category is worn: there is no picture 0, so the
    // garment keeps item 1's picture and is hidden unless it must show.
    int shown = worn >= 1 && worn <= kItems ? worn : 1;
    Sprite* s = createSprite(bodyContainer, garmentPicture(g.category, shown), g.at);
    garments[g.category] = s;
    bool hidden = g.category == 2 || g.category == 3 || g.category == 6;
    if (g.category != 1 && (hidden || worn < 1 || worn > kItems)) s->setOpacity(0);
  }

  blink = createSprite(bodyContainer, "DressUpEB.png", {443, 877});
  blink->setVisible(false);
  blink->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(2.5f), Blink::create(0.5f, 1)})));

  arm = createSprite(bodyContainer, "DressBodyHand.png", {299, 532});
  sparkles = addSparklePair(bodyContainer);
}

void GirlDressup::addScroll() {
  for (int d = 1; d <= kCategories; ++d)
    for (int i = 1; i <= kItems; ++i) available[d - 1][i - 1] = lockedAtStart(d, i) ? 0 : 1;

  itemPanel = createSprite(this, "DVPanel.png", {704, 400});
  itemList = addPanelList(itemPanel, {0, 10}, 0.97f, 2.05f);

  float width = itemList->getContentSize().width;
  for (int i = 1; i <= kItems; ++i) {
    RefPtr<Button> b = Button::create(itemPicture("DressThumb%d%d.png", 1, i));
    b->setTag(i);
    b->setContentSize({width, 150});
    b->addTouchEventListener([this](Button* pressed, TouchEventType t) { ItemSelect(pressed, t); });
    b->setPosition({width / 2, 1425.0f - 150.0f * (i - 1)});
    b->setZoomScale(0);
    b->setSwallowTouches(false);
    itemList->addChild(b);
    itemButtons[i - 1] = b.get();
    Size s = b->getContentSize();
    lockBadges[i - 1] = createSprite(b.get(), "WatchVideo.png", {s.width * 0.5f, s.height * 0.25f});
    lockBadges[i - 1]->setScale(isAvailable(1, i) ? 0.0f : 1.0f);
  }
}

bool GirlDressup::isAvailable(int category, int item) const {
  if (category < 1 || category > kCategories || item < 1 || item > kItems) return false;
  return available[category - 1][item - 1] != 0;
}

bool GirlDressup::isWorn(int category, int item) const {
  if (category < 1 || category > kCategories) return false;
  return SetItem[10 + category] == item && garments[category]->getOpacity() == 255;
}

bool GirlDressup::listMoving() const { return itemList->getNumberOfRunningActions() != 0; }

void GirlDressup::fillList() {
  itemList->scrollToTop(0.1f, true);
  int d = currentCategory;
  bool jewellery = d == kBangles || d == kHandChains;
  for (int i = 1; i <= kItems; ++i) {
    Button* b = itemButtons[i - 1];
    if (jewellery) {
      // Their thumbnails come from the jewellery level: hand chains are its category 1,
      // bangles its category 3.
      b->loadTextureNormal(
          itemPicture(d == kHandChains ? "HOThumb1%d.png" : "HOThumb3%d.png", i, 0));
      b->setScale(kJewelleryThumbScale);
    } else {
      b->loadTextureNormal(itemPicture("DressThumb%d%d.png", d, i));
      b->setScale(1);
    }
    Sprite* badge = lockBadges[i - 1];
    float locked = jewellery ? 1 / kJewelleryThumbScale : 1.0f;
    badge->setScale(isAvailable(d, i) ? 0.0f : locked);
    Size s = b->getContentSize();
    badge->setPosition({s.width * 0.5f, s.height * 0.25f});
  }
}

void GirlDressup::MainItemSelect(Button* sender, TouchEventType type) {
  if (!acceptCategoryTap(this, sender, type, currentCategory, itemList)) return;
  categoryButtons[currentCategory - 1]->loadTextureNormal(toolPicture(currentCategory, false));
  currentCategory = sender->getTag();
  sender->loadTextureNormal(toolPicture(currentCategory, true));
  itemList->runAction(Sequence::create({MoveBy::create(0.5f, {kListSlide, 0}),
                                        CallFunc::create([this] { fillList(); }),
                                        MoveBy::create(0.5f, {-kListSlide, 0})}));
}

void GirlDressup::ItemSelect(Button* sender, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  if (sender->getNumberOfRunningActions() != 0 || getChildByTag(kPopupTag) || listMoving()) return;
  int d = currentCategory, v = sender->getTag();
  if (!isAvailable(d, v)) {
    buttonSound();
    startRewardPoll(this, [this] {
      for (int i = 1; i <= kItems; ++i) {
        lockBadges[i - 1]->setScale(0);
        available[currentCategory - 1][i - 1] = 1;
      }
    });
    RefPtr<AlertPopup> popup = AlertPopup::create();
    addChild(popup, 10000, kPopupTag);
    popup->createAlert("Watch a short video ad to unlock all items", false);
    return;
  }
  SimpleEffect(sender);
  tapSound();
  if (isWorn(d, v)) {
    if (canTakeOff(d)) {
      SetItem[10 + d] = 0;
      garments[d]->setOpacity(0);
    }
    return;
  }
  putOn(d, v);
}

void GirlDressup::putOn(int d, int v) {
  if (isOutfit(d)) {
    for (int k = 1; k <= 3; ++k) {
      SetItem[10 + k] = 0;
      garments[k]->setOpacity(0);
    }
  }
  SetItem[10 + d] = v;
  garments[d]->setTexture(garmentPicture(d, v));
  garments[d]->setOpacity(255);
  categoryUsed[d - 1] = 1;
  playParticle(d);

  for (uint8_t used : categoryUsed)
    if (!used) return;
  if (background->getOpacity() != 255) return;
  background->setOpacity(kDone);
  runAction(Sequence::create(
      {DelayTime::create(1.0f), CallFunc::create([this] { overlay->ViewComplete(); })}));
}

void GirlDressup::playParticle(int category) {
  const SparklePlaces& at = kSparkles[category - 1];
  playSparklePair(sparkles, at.first, at.second);
}
