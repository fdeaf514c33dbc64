/*
 * Builds the parts the henna scenes share and places them for either the hand or the feet, chosen
 * by a flag from the caller. HennaLayer sets up the background and limb and converts touches,
 * while the free functions add pictures, list items and the unlock popup to a given node. They
 * return plain pointers to nodes that their parents own.
 */
#include "scenes/styling/henna_layout.h"

#include <cstdio>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "engine/loop/game_loop.h"
#include "ui/AlertPopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// Where the pictures of a design lie over the hand and over the feet.
constexpr Vec2 kHandDesignAt{325, 416};
constexpr Vec2 kFootDesignAt{368, 638};

}  // namespace

// Names longer than 63 characters would be cut off by the buffer.
std::string numberedName(const char* pattern, int a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// The numbers are joined without a separator: "HOuse%d%d.png" with 1 and 10 gives HOuse110.png.
std::string numberedName(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// No separate flag is kept: the popup counts as open for as long as a child with its tag exists.
bool popupOpen(const Node* layer) { return layer->getChildByTag(kPopupTag) != nullptr; }

void HennaLayer::addOverlayAndLimb(bool hands) {
  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000, 555);
  overlay = common.get();
  Size win = GameLoop::get().getWinSize();
  Vec2 centre{win.width / 2, win.height / 2};
  if (hands) {
    background = createSprite(this, "HMBG.jpg", centre);
    background->setScale(1, bgS);
    shadow = createSprite(this, "HMShadow.png", {319, 421});
    limb = createSprite(this, "HMHand.png", {324, 417});
  } else {
    background = createSprite(this, "LMBG.jpg", centre);
    // Widened upwards and downwards so the floor covers the extra height of tall screens.
    Size s = background->getContentSize();
    // With an iDiffY of 50 and a picture 1000 high, the rectangle starts at -50 and is 1100 high.
    background->setTextureRect({0, -iDiffY, s.width, s.height + 2 * iDiffY});
    limb = createSprite(this, "LMLeg.png", {368, 255});
    // Anchored at the bottom centre, so y 255 is the picture's lower edge.
    limb->setAnchorPoint({0.5f, 0});
  }
}

void HennaLayer::storeTouch(Touch* touch) {
  // Undoes the layer's scale, so the result can be compared directly with the children's boxes and
  // positions.
  touchLocation = convertToNodeSpace(touch->getLocation());
}

Sprite* addHennaDesign(Node* layer, bool hands, const char* handPattern, const char* footPattern,
                       int design) {
  return createSprite(layer, numberedName(hands ? handPattern : footPattern, design),
                      hands ? kHandDesignAt : kFootDesignAt);
}

Sprite* addHennaNails(Node* layer, bool hands, int z) {
  return hands ? createSprite(layer, "HMNail.png", {320, 670}, z)
               : createSprite(layer, "LMLegNail.png", {370, 317}, z);
}

Sprite* addHennaCloth(Node* layer, bool hands) {
  Sprite* cloth = hands ? createSprite(layer, "MChandCloth.png", {404, 57})
                        : createSprite(layer, "LMcloth.png", {367, 936});
  // The sleeve hangs down from its point and the trouser hem rises from its own, so the edge on
  // the limb stays put whatever the picture's height.
  cloth->setAnchorPoint({0.5f, hands ? 1.0f : 0.0f});
  return cloth;
}

ScrollView* addItemList(Node* panel, Vec2 at, Size view, Size inner) {
  RefPtr<ScrollView> list = ScrollView::create();
  list->setDirection(ScrollView::Direction::Horizontal);
  list->setContentSize(view);
  list->setInnerContainerSize(inner);
  list->setBounceEnabled(false);
  list->setScrollBarEnabled(false);
  list->setTouchEnabled(true);
  list->setSwallowTouches(false);
  list->setPosition(at);
  panel->addChild(list);
  list->scrollToLeft(0.005f, true);
  return list.get();
}

Button* addItemButton(ScrollView* list, const std::string& picture, Vec2 at, int tag,
                      Button::Callback handler, Sprite** badge) {
  RefPtr<Button> b = Button::create(picture);
  b->setPosition(at);
  b->setTag(tag);
  b->setZoomScale(0);
  b->setSwallowTouches(false);
  b->addTouchEventListener(std::move(handler));
  list->addChild(b);
  // The badge is a child of the button and scrolls with it.
  Size s = b->getContentSize();
  *badge = createSprite(b, "WatchVideo.png", {s.width / 2, s.height / 2});
  return b.get();
}

void centreBadge(Button* button, Sprite* badge) {
  // Read afresh because the button's size may have changed since the badge was placed.
  Size s = button->getContentSize();
  badge->setPosition({s.width / 2, s.height / 2});
}

void offerRewardedUnlock(Node* layer, std::function<void()> unlock) {
  buttonSound();
  startRewardPoll(layer, std::move(unlock));
  RefPtr<AlertPopup> popup = AlertPopup::create();
  // Carrying this tag is what makes popupOpen report true for the layer.
  layer->addChild(popup, 10000, kPopupTag);
  popup->createAlert("Watch a short video ad to unlock all items", false);
}
