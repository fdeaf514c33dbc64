/*
 * Turns combing into a hairdo: init sets up the pictures for the style in selectedHair, and the
 * drag handlers convert comb movement into progress. onTouchBegan gives the comb to one finger,
 * onTouchMoved counts the moves made over the hair, and that count raises the stage, which
 * ShowStage draws until Complete ends the scene. The handlers share combHeld, combTouchId_ and
 * combMoves. Touches are converted to the layer's own coordinates, because the layer is scaled to
 * the screen and the positions here are not.
 */
#include "scenes/styling/HairMaking.h"

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/loop/game_loop.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
constexpr int kOverlayTag = 555;
constexpr Vec2 kParked{999999, 999999};
constexpr Vec2 kCombStart{410, 93};
constexpr Vec2 kCombHome{384, 95};
// The comb hangs left of the finger and its teeth further left still.
constexpr Vec2 kCombOffset{-50, 0};
// With the finger at (400, 500) the comb sits at (350, 500) and the probe at (320, 500).
constexpr Vec2 kProbeOffset{-80, 0};
constexpr float kCombSoundInterval = 0.35f;

struct StyleSetup {
  const char* pictures;  // the style's pictures by stage, 1 being the loose base hair
  Vec2 base;
  float scale;
  int lastStage;
};
// Indexed by style number, so entry 0 is a blank filler whose null pictures must not reach
// stagePicture.
const StyleSetup kStyles[4] = {
    {},
    {"HairMaking1%d.png", {373, 490}, 1.0f, 6},
    {"HairMaking2%d.png", {384, 512}, 1.0f, 8},
    {"HairMaking3%d.png", {370, 478}, 1.1f, 12},
};
constexpr Vec2 kStyle1Overlay{375, 508};

// Where a piece of style 2 or 3 sits, by stage.
Vec2 piecePosition(int style, int s) {
  // Style 2's stage 6 piece goes to (380, 525) instead of the shared base (384, 512).
  if (style == 2 && s == 6) return {380, 525};
  if (style == 2 && s == 8) return {384, 525};
  return kStyles[style].base;
}

// The hand starts at the first point and goes round the others and back to it, one second
// per leg, for as long as the stage lasts.
struct HintPath {
  int style, stage;
  int legs;
  Vec2 points[3];
};
// A stage without a row gets no hand, such as stages 2, 7 and 8 of style 2. A row needs one point
// more than it has legs: stage 6 of style 3 has two legs and three points, and with the way back
// its loop lasts 3 s.
const HintPath kHintPaths[] = {
    {1, 2, 1, {{316, 834}, {482, 831}}},
    {1, 3, 1, {{310, 757}, {484, 756}}},
    {1, 4, 1, {{330, 700}, {430, 700}}},
    {1, 5, 1, {{398, 692}, {390, 319}}},
    {2, 3, 1, {{295, 766}, {388, 573}}},
    {2, 4, 1, {{502, 764}, {410, 565}}},
    {2, 5, 1, {{511, 627}, {408, 544}}},
    {2, 6, 1, {{282, 638}, {382, 564}}},
    {3, 2, 1, {{279, 786}, {364, 720}}},
    {3, 3, 1, {{494, 723}, {404, 675}}},
    {3, 4, 1, {{293, 733}, {368, 674}}},
    {3, 5, 1, {{472, 678}, {404, 629}}},
    {3, 6, 2, {{306, 682}, {404, 629}, {381, 635}}},
    {3, 7, 1, {{468, 645}, {406, 594}}},
    {3, 8, 1, {{318, 645}, {360, 607}}},
    {3, 9, 1, {{439, 594}, {400, 557}}},
    {3, 10, 1, {{344, 591}, {381, 566}}},
    {3, 11, 1, {{393, 716}, {393, 366}}},
};

// Style 2, stage 3 gives HairMaking23.png; style 3, stage 12 gives HairMaking312.png, which at 17
// characters fits the buffer. The style must be 1 to 3.
std::string stagePicture(int style, int s) {
  char name[32];
  std::snprintf(name, sizeof name, kStyles[style].pictures, s);
  return name;
}
}  // namespace

// An unknown style gets style 1's count, matching the fallback in init.
int HairMaking::lastStage(int style) {
  return style >= 1 && style <= 3 ? kStyles[style].lastStage : kStyles[1].lastStage;
}

RefPtr<Scene> HairMaking::createScene() {
  RefPtr<Scene> scene = Scene::create();
  if (RefPtr<HairMaking> layer = create()) scene->addChild(layer);
  return scene;
}

// When init fails the RefPtr releases the layer and the result is null; createScene then returns a
// scene without it.
RefPtr<HairMaking> HairMaking::create() {
  RefPtr<HairMaking> layer(new HairMaking());
  if (!layer->init()) return {};
  return layer;
}

bool HairMaking::init() {
  if (!Layer::init()) return false;
  stage = 1;
  combHeld = 0;
  combMoves = 0;
  completed = false;
  style = selectedHair >= 1 && selectedHair <= 3 ? selectedHair : 1;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000, kOverlayTag);
  overlay = common.get();

  Size win = GameLoop::get().getWinSize();
  background = createSprite(this, "HairMakingBG.jpg", {win.width / 2, win.height / 2});
  background->setScaleY(bgS);
  body = createSprite(this, "HairMakingBody.png", {371, 429});
  createStylePictures();

  panel = createSprite(this, "MVpanel1.png", {384, 140});
  panel->setAnchorPoint({0.5f, 1.0f});
  Size panelSize = panel->getContentSize();
  // Stretched downwards (its bottom rows repeat) to the foot of tall screens.
  panel->setTextureRect({0, 0, panelSize.width, panelSize.height + 2 * iDiffY});
  comb = createSprite(this, "HairMakingComb.png", kCombStart);
  hintHand = createSprite(this, "commonHint.png", kParked, 90);
  hintHand->setAnchorPoint({0.25f, 1.0f});
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(1.5f);

  startOpeningHint();
  hairArea = Rect{240, 350, 300, 500};

  // A touch the system takes away puts the comb down like a release.
  touchListener = addDragListener(this, &HairMaking::onTouchBegan, &HairMaking::onTouchMoved,
                                  &HairMaking::onTouchEnded);

  setScale(iSx, iSy);
  return true;
}

// Reads style, so init must settle that first. Style 1 swaps the texture of a single overlay,
// while the other styles prepare one transparent sprite per stage, because their pieces add up and
// stay visible.
void HairMaking::createStylePictures() {
  const StyleSetup& setup = kStyles[style];
  baseHair = createSprite(this, stagePicture(style, 1), setup.base);
  baseHair->setScale(setup.scale);
  if (style == 1) {
    styleOverlay = createSprite(this, stagePicture(1, 1), kStyle1Overlay);
    styleOverlay->setOpacity(0);
    return;
  }
  // Stage 1 is the base hair, so stage s lands at index s - 2, the index ShowStage uses.
  for (int s = 2; s <= setup.lastStage; ++s) {
    Sprite* piece = createSprite(this, stagePicture(style, s), piecePosition(style, s));
    piece->setScale(setup.scale);
    piece->setOpacity(0);
    pieces.push_back(piece);
  }
}

void HairMaking::startOpeningHint() {
  const Vec2 crown{399, 804};
  // One pass takes 3.3 s: a 0.5 s rest, a 0.8 s hop to the crown, then a second down and a second
  // back up. The rotation is reset at the start because the hop leaves the hand at 30 degrees.
  RefPtr<Action> demo = RepeatForever::create(Sequence::create({
      CallFunc::create([this] { hintHand->setRotation(0); }),
      Place::create({361, 99}),
      DelayTime::create(0.5f),
      Spawn::create({JumpTo::create(0.8f, crown, 100, 1), RotateTo::create(0.8f, 30)}),
      MoveTo::create(1.0f, {390, 318}),
      MoveTo::create(1.0f, crown),
  }));
  // The wait stays outside the loop so that it is served once. Both run on the hand, so
  // stopAllActions in onTouchMoved ends the demo even during the wait.
  hintHand->runAction(Sequence::create(
      {DelayTime::create(1.0f), CallFunc::create([this, demo] { hintHand->runAction(demo); })}));
}

void HairMaking::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool HairMaking::popupOpen() const { return getChildByTag(kPopupTag) != nullptr; }

bool HairMaking::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  if (popupOpen() || completed) return true;
  if (combHeld == 1 && touch->id != combTouchId_) return true;
  // A comb still gliding home cannot be caught, which keeps its MoveTo from competing with a drag.
  if (comb->getBoundingBox().containsPoint({touchX, touchY}) &&
      comb->getNumberOfRunningActions() == 0) {
    tapSound();
    combHeld = 1;
    combTouchId_ = touch->id;
  }
  return true;
}

void HairMaking::onTouchMoved(Touch* touch) {
  storeTouch(touch);
  if (combHeld != 1 || touch->id != combTouchId_ || popupOpen()) return;
  Vec2 at{touchX, touchY};
  comb->setPosition(at + kCombOffset);
  probe->setPosition(at + kProbeOffset);
  // A finger x of 320 to 620 counts, since 80 less lies in the area's 240 to 540. Outside it the
  // comb still follows the finger, but without sound or progress.
  if (!hairArea.containsPoint(probe->getPosition())) return;

  playSoundRepeat(this, "comb.mp3", kCombSoundInterval);
  ++combMoves;
  // Must stay ahead of the stage change: at move 100 both conditions hold, and hiding afterwards
  // would wipe out the hand ShowStage has just started. Stopping the old loop here also keeps two
  // paths from running at once.
  if (combMoves % kHintHideEvery == 0) {
    hintHand->stopAllActions();
    hintHand->setVisible(false);
  }
  // Stage 2 comes at move 100 and stage 3 at 200; style 1 finishes at move 500, on reaching stage
  // 6.
  if (combMoves % kMovesPerStage == 0 && stage < lastStage(style)) {
    ++stage;
    ShowStage();
    if (stage == lastStage(style)) Complete();
  }
}

void HairMaking::ShowStage() {
  if (style == 1) {
    styleOverlay->setTexture(stagePicture(1, stage));
    styleOverlay->setOpacity(255);
  } else {
    pieces[stage - 2]->setOpacity(255);
  }
  for (const HintPath& path : kHintPaths) {
    if (path.style != style || path.stage != stage) continue;
    std::vector<RefPtr<Action>> legs;
    for (int i = 1; i <= path.legs; ++i) legs.push_back(MoveTo::create(1.0f, path.points[i]));
    legs.push_back(MoveTo::create(1.0f, path.points[0]));
    hintHand->setVisible(true);
    hintHand->setRotation(0);
    hintHand->setPosition(path.points[0]);
    hintHand->runAction(RepeatForever::create(Sequence::create(legs)));
  }
}

// Dropping the hold makes the rest of the finger's drag and its release go unheeded, so they
// cannot disturb the comb's exit. ViewComplete follows after 1.3 s.
void HairMaking::Complete() {
  completed = true;
  combHeld = 0;
  combTouchId_ = -1;
  // Off the screen and hidden as well: a wide window shows far past the design area's sides.
  comb->runAction(
      Sequence::create({MoveBy::create(0.3f, {-1000, 0}), Hide::create(), DelayTime::create(1.0f),
                        CallFunc::create([this] { overlay->ViewComplete(); })}));
}

void HairMaking::onTouchEnded(Touch* touch) {
  storeTouch(touch);
  if (combHeld != 1 || touch->id != combTouchId_ || popupOpen()) return;
  // combMoves is kept, so 60 moves in this grip and 40 in the next still make a stage.
  combHeld = 0;
  combTouchId_ = -1;
  comb->runAction(MoveTo::create(0.3f, kCombHome));
}
