#include "scenes/styling/Ornament.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "scenes/styling/henna_layout.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// The piece buttons stand this far apart in the list, the first this far from its left end.
constexpr float kFirstPieceX = 150;
constexpr float kPieceStep = 230;
constexpr float kSlide = 0.5f;

struct OrnamentPlace {
  int category;
  Vec2 at;
};
// Created in this order: on the hands the ring first, so the chain and the bangles lie
// over it.
const OrnamentPlace kHandOrnaments[3] = {{2, {308, 618}}, {1, {379, 375}}, {3, {390, 124}}};
const OrnamentPlace kFootOrnaments[3] = {{1, {368, 572}}, {2, {637, 415}}, {3, {368, 779}}};

const std::vector<Vec2> kHandSparkles[3] = {{{389, 364}}, {{305, 609}}, {{385, 124}}};
const std::vector<Vec2> kFootSparkles[3] = {
    {{178, 520}, {562, 520}}, {{637, 415}}, {{189, 802}, {554, 802}}};

// How far the list, the icons and the close button travel as a list opens (closing goes
// back the same way).
struct Slides {
  Vec2 list, icons, close;
};
constexpr Slides kHandSlides{{0, -1000}, {1000, 0}, {-1000, 0}};
constexpr Slides kFootSlides{{0, 1000}, {0, -1000}, {-1000, 0}};

}  // namespace

RefPtr<Scene> Ornament::createScene() { return sceneWithLayer<Ornament>(); }

bool Ornament::init() {
  if (!Layer::init()) return false;
  const bool hands = isHandMehndi;

  currentCategory = 0;
  worn = {};
  placed = {};
  addOverlayAndLimb(hands);
  finishedDesign =
      addHennaDesign(this, hands, "HMRmehndi%d.png", "LMRmehndi%d.png", SelectedMehndi);
  nails = addHennaNails(this, hands);
  cloth = addHennaCloth(this, hands);
  for (const OrnamentPlace& o : hands ? kHandOrnaments : kFootOrnaments) {
    Sprite* s = createSprite(
        this, numberedName(hands ? "HOuse%d%d.png" : "LOuse%d%d.png", o.category, hands ? 1 : 10),
        o.at);
    s->setOpacity(0);
    ornaments[o.category - 1] = s;
  }

  if (hands) {
    // The panel stands upright along the right edge.
    panel = createSprite(this, "HMPenal.png", {678, 400});
    panel->setRotation(90);
    panel->setScale(0.86f, 0.8f);
    const float iconY[3] = {640, 400, 160};
    for (int k = 1; k <= kCategories; ++k) {
      icons[k - 1] = createSprite(this, numberedName("HOmain%d.png", k), {678, iconY[k - 1]});
      icons[k - 1]->setRotation(90);
    }
  } else {
    panel = createSprite(this, "HMPenal.png", {384, 106 - iDiffY});
    panel->setScale(1);
    const float iconX[3] = {144, 384, 624};
    for (int k = 1; k <= kCategories; ++k)
      icons[k - 1] =
          createSprite(this, numberedName("LOmain%d.png", k), {iconX[k - 1], 110 - iDiffY});
  }

  addScroll();

  touchListener = addDragListener(this, &Ornament::onTouchBegan, &Ornament::onTouchMoved,
                                  &Ornament::onTouchEnded);
  setScale(iSx, iSy);
  return true;
}

void Ornament::addScroll() {
  const bool hands = isHandMehndi;
  // Category 1 keeps every second piece for a rewarded video; the others are all free.
  for (int c = 0; c < kCategories; ++c)
    for (int v = 0; v < kPieces; ++v) available[c][v] = (c > 0 || v % 2 == 0) ? 1 : 0;

  Size ps = panel->getContentSize();
  // Out of the panel until a category opens.
  pieceList =
      addItemList(panel, hands ? Vec2{7, 990} : Vec2{14, -1000},
                  {(hands ? 0.985f : 0.961f) * ps.width, ps.height}, {2.78f * ps.width, ps.height});
  Size ls = pieceList->getContentSize();
  for (int i = 0; i < kPieces; ++i) {
    Button* b = addItemButton(
        pieceList, numberedName(hands ? "HOThumb%d%d.png" : "LOThumb%d%d.png", 1, i + 1),
        {kFirstPieceX + kPieceStep * i, ls.height / 2}, i + 1,
        [this](Button* s, TouchEventType t) { MainItemSelect(s, t); }, &badges[i]);
    b->setTouchEnabled(true);
    b->setContentSize({ls.width, 150});
    centreBadge(b, badges[i]);
    if (hands) badges[i]->setRotation(-90);
    badges[i]->setScale(available[0][i] ? 0 : 1);
    pieceButtons[i] = b;
  }

  RefPtr<Button> close = Button::create("uiClose.png");
  close->setPosition(hands ? Vec2{1590, 775} : Vec2{1720, 255 - iDiffY});
  close->setTouchEnabled(true);
  close->setTag(0);
  close->setScale(0.85f);
  close->setZoomScale(0);
  close->setSwallowTouches(false);
  if (hands)
    close->addTouchEventListener([this](Button* s, TouchEventType t) { MainItemSelect2(s, t); });
  else
    close->addTouchEventListener([this](Button* s, TouchEventType t) { MainItemSelect(s, t); });
  addChild(close, 0);
  closeButton = close.get();
}

bool Ornament::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  if (popupOpen(this)) return true;
  for (int k = 1; k <= kCategories; ++k) {
    if (icons[k - 1]->getBoundingBox().containsPoint(touchLocation) && currentCategory != k &&
        pieceList->getNumberOfRunningActions() == 0) {
      openCategory(k);
      break;
    }
  }
  return true;
}

void Ornament::onTouchMoved(Touch* touch) { storeTouch(touch); }

void Ornament::onTouchEnded(Touch* touch) { storeTouch(touch); }

void Ornament::openCategory(int k) {
  const bool hands = isHandMehndi;
  currentCategory = k;
  tapSound();
  SimpleEffect(icons[k - 1]);
  pieceList->scrollToLeft(0.1f, true);
  for (int i = 0; i < kPieces; ++i) {
    pieceButtons[i]->loadTextureNormal(
        numberedName(hands ? "HOThumb%d%d.png" : "LOThumb%d%d.png", k, i + 1));
    // A new picture brings its own size; the buttons keep the list's.
    pieceButtons[i]->setContentSize({pieceList->getContentSize().width, 150});
    badges[i]->setScale(available[k - 1][i] ? 0 : 1);
    centreBadge(pieceButtons[i], badges[i]);
  }
  const Slides& s = hands ? kHandSlides : kFootSlides;
  pieceList->runAction(MoveBy::create(kSlide, s.list));
  for (Sprite* icon : icons) icon->runAction(MoveBy::create(kSlide, s.icons));
  closeButton->runAction(MoveBy::create(kSlide, s.close));
}

void Ornament::MainItemSelect2(Button* sender, TouchEventType type) { closeList(sender, type); }

void Ornament::closeList(Button* sender, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  if (sender->getNumberOfRunningActions() > 0 || popupOpen(this)) return;
  currentCategory = 0;
  SimpleEffect(sender);
  tapSound();
  const Slides& s = isHandMehndi ? kHandSlides : kFootSlides;
  pieceList->runAction(MoveBy::create(kSlide, s.list * -1.0f));
  closeButton->runAction(MoveBy::create(kSlide, s.close * -1.0f));
  for (Sprite* icon : icons) icon->runAction(MoveBy::create(kSlide, s.icons * -1.0f));
}

int Ornament::pieceUnderTouch() const {
  Vec2 world = convertToWorldSpace(touchLocation);
  Vec2 inList = pieceList->getInnerContainer()->convertToNodeSpace(world);
  int i = static_cast<int>(std::lround((inList.x - kFirstPieceX) / kPieceStep)) + 1;
  return std::clamp(i, 1, kPieces);
}

void Ornament::MainItemSelect(Button* sender, TouchEventType type) {
  if (type != TouchEventType::Ended) return;
  // On the feet the close button shares this handler; it is told apart before any piece.
  if (sender->getTag() == 0) {
    closeList(sender, type);
    return;
  }
  const int v = sender->getTag();
  // While a closing list slides away no category is open: such a tap does nothing.
  if (currentCategory == 0 || v < 1 || v > kPieces) return;
  // The buttons' boxes are as wide as the list and overlap: of the buttons a tap lands on,
  // only the piece shown under the finger takes it.
  if (v != pieceUnderTouch()) return;
  choosePiece(sender, v);
}

void Ornament::choosePiece(Button* sender, int v) {
  const int c = currentCategory;
  if (sender->getNumberOfRunningActions() > 0 || popupOpen(this)) return;
  if (!available[c - 1][v - 1]) {
    offerRewardedUnlock(this, [this] { unlockShown(); });
    return;
  }
  tapSound();
  SimpleEffect(sender);
  Sprite* ornament = ornaments[c - 1];
  if (worn[c - 1] == v) {
    // Taken off; the category still counts as having had a piece.
    worn[c - 1] = 0;
    ornament->setOpacity(0);
    return;
  }
  const bool hands = isHandMehndi;
  worn[c - 1] = v;
  ornament->setTexture(numberedName(hands ? "HOuse%d%d.png" : "LOuse%d%d.png", c, v));
  for (Vec2 p : (hands ? kHandSparkles : kFootSparkles)[c - 1]) FinishBurst(this, p);
  ornament->setOpacity(255);
  placed[c - 1] = 1;
  appriciation();
  particleSound();
  bool all = std::all_of(placed.begin(), placed.end(), [](uint8_t p) { return p != 0; });
  if (all && background->getOpacity() == 255) {
    background->setOpacity(254);
    CommonClass* o = overlay;
    runAction(
        Sequence::create({DelayTime::create(1.0f), CallFunc::create([o] { o->ViewComplete(); })}));
  }
}

void Ornament::unlockShown() {
  // With no list open there is no category to unlock; the badges are set from the table
  // when a list next opens.
  if (currentCategory == 0) return;
  for (int i = 0; i < kPieces; ++i) {
    badges[i]->setScale(0);
    available[currentCategory - 1][i] = 1;
  }
}
