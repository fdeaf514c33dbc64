/*
 * Lets the player join eight wire ends in four pairs by dragging a spark from one end to its
 * partner. A touch on an open end sets selectedEnd, partnerEnd and holder_, and starts the spark
 * and its looping sound; moves carry the spark along and call Join as soon as the finger enters
 * the partner's rectangle. Release or cancel resets the selection. Progress is kept in sprite
 * opacities alone, and the joint that completes the set schedules DoneEvent, which reports to the
 * parent and removes the popup.
 */
#include "scenes/home_spa/WirePopup.h"

#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "scenes/home_spa/CarRepairing.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
constexpr uint8_t kOpen = 255;
constexpr uint8_t kJoined = 255;

constexpr Vec2 kEndAt[WirePopup::kEnds + 1] = {{},         {180, 631}, {181, 532},
                                               {181, 417}, {181, 307}, {586, 662},
                                               {587, 549}, {586, 435}, {588, 311}};
// Touch areas, set inwards from the pictures: end 1 is drawn at x 180 but touched from 200 to 350,
// end 5 is drawn at 586 and touched from 420 to 570. None overlap, so a point selects at most one
// end.
const Rect kEndRects[WirePopup::kEnds + 1] = {{},
                                              {200, 575, 150, 60},
                                              {200, 480, 150, 60},
                                              {200, 365, 150, 60},
                                              {200, 255, 150, 60},
                                              {420, 600, 150, 60},
                                              {420, 485, 150, 60},
                                              {420, 375, 150, 60},
                                              {420, 250, 150, 60}};
constexpr Vec2 kWireAt[WirePopup::kWires] = {{384, 567}, {383, 594}, {384, 384}, {384, 435}};

// Each end's partner, and the joined wire of the pair (0 to 3 = A to D).
constexpr int kPartner[WirePopup::kEnds + 1] = {0, 7, 5, 8, 6, 2, 4, 1, 3};
// Both ends of a pair must name the same wire: 1 and 7 give 0, 2 and 5 give 1, 3 and 8 give 2, 4
// and 6 give 3.
constexpr int kWireOf[WirePopup::kEnds + 1] = {-1, 0, 1, 2, 3, 1, 3, 0, 2};
// The spark takes the colour of the wire it is dragged along.
constexpr Color4F kWireColors[WirePopup::kWires] = {{0.54f, 0.85f, 0.196f, 1.0f},
                                                    {1.0f, 0.38f, 0.211f, 1.0f},
                                                    {0.0f, 0.6f, 0.94f, 1.0f},
                                                    {1.0f, 0.22f, 0.29f, 1.0f}};

// The hint shows the drag from end 1 to end 7, between the centres of their rectangles.
constexpr Vec2 kHintFrom{275, 605};
// End 7's rectangle starts at (420, 375) and measures 150 by 60, which puts its centre at (495,
// 405).
constexpr Vec2 kHintTo{495, 405};
}  // namespace

RefPtr<WirePopup> WirePopup::create() {
  RefPtr<WirePopup> popup(new WirePopup());
  if (!popup->init()) return nullptr;
  return popup;
}

bool WirePopup::init() {
  if (!Layer::init()) return false;
  selectedEnd = 0;
  partnerEnd = 0;

  hint = createSprite(this, "commonHint.png", {999999, 999999});
  hint->setGlobalZOrder(100);
  hint->setAnchorPoint({0.25f, 1.0f});
  hint->setVisible(false);
  // Needs the hint made above, because it ends by passing it to ShowHintOn.
  PuzzelSetup();

  // A cancelled drag ends like a release: the electricity loop must not play on for good.
  touchListener = addDragListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
      [this](Touch* t) { onTouchEnded(t); });

  playSound("PopupEntry.mp3");
  return true;
}

void WirePopup::PuzzelSetup() {
  RefPtr<Layer> layer = Layer::create();
  addChild(layer, 0);
  puzzleLayer = layer.get();

  Sprite* dim = createSprite(puzzleLayer, "DarkBlack.png", {512, 384});
  dim->setScale(2);
  dim->setOpacity(150);
  Sprite* panel = createSprite(puzzleLayer, "CRpopup2.png", {384, 474});
  panel->setScale(1, 1.1f);
  for (int w = 0; w < kWires; ++w) {
    wires[w] = createSprite(puzzleLayer, "CRWire1" + std::to_string(w + 1) + ".png", kWireAt[w]);
    // Zero doubles as "not joined"; Join raises it to 255.
    wires[w]->setOpacity(0);
  }
  for (int e = 1; e <= kEnds; ++e) {
    ends[e] = createSprite(puzzleLayer, "CRWire" + std::to_string(e) + ".png", kEndAt[e]);
    endRects[e] = kEndRects[e];
  }
  Sprite* frame = createSprite(puzzleLayer, "CRpopup3.png", {384, 474});
  frame->setScale(1, 1.1f);

  RefPtr<ParticleSystem> effect = ParticleSystem::create("electricity_particle.plist");
  effect->setPosition({19, 179});
  effect->stopSystem();
  effect->setPositionType(PositionType::Grouped);
  addChild(effect, 0);
  spark = effect.get();

  CarRepairing::ShowHintOn(hint, kHintFrom, kHintTo, CarRepairing::kHintSlideBack);
}

void WirePopup::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool WirePopup::onTouchBegan(Touch* touch) {
  // One spark at a time: a second finger would start a second loop and lose the first.
  if (selectedEnd != 0) return true;
  storeTouch(touch);
  if (getParent() && getParent()->getChildByTag(kPopupTag)) return true;
  const Vec2 p{touchX, touchY};
  for (int e = 1; e <= kEnds; ++e) {
    // Join sets both ends of a finished pair to opacity 0, so they cannot be picked again.
    if (!endRects[e].containsPoint(p) || ends[e]->getOpacity() != kOpen) continue;
    onSound =
        static_cast<int>(AudioEngine::get().playEffect("electricity.mp3", true, 1.0f, 0.0f, 1.0f));
    hint->setVisible(false);
    tapSound();
    selectedEnd = e;
    partnerEnd = kPartner[e];
    holder_ = touch->id;
    const Color4F color = kWireColors[kWireOf[e]];
    spark->setStartColor(color);
    spark->setEndColor(color);
    // Starts under the finger rather than where the last drag left it.
    spark->setPosition(p);
    spark->setVisible(true);
    spark->resetSystem();
    break;
  }
  return true;
}

void WirePopup::onTouchMoved(Touch* touch) {
  if (selectedEnd == 0 || touch->id != holder_) return;
  storeTouch(touch);
  const Vec2 p{touchX, touchY};
  spark->setPosition(p);
  // The partner's rectangle alone counts: a drag from end 2 passes over end 7 without effect and
  // joins at end 5, without waiting for the release.
  if (!endRects[partnerEnd].containsPoint(p) || ends[selectedEnd]->getOpacity() != kOpen) return;
  Join();
}

void WirePopup::Join() {
  StopSpark();
  stopSoundRepeat();
  Sprite* wire = wires[kWireOf[selectedEnd]];
  ends[selectedEnd]->setOpacity(0);
  ends[partnerEnd]->setOpacity(0);
  wire->setOpacity(kJoined);
  RefPtr<ParticleSystem> done = ParticleSystem::create("toolCompletemakeup.plist");
  done->setPosition(wire->getPosition());
  done->setAutoRemoveOnFinish(true);
  addChild(done, 100000);
  particleSound();
  // Cleared after the lookups above, which still need both ends; the rest of this drag is then
  // ignored by onTouchMoved.
  selectedEnd = 0;
  partnerEnd = 0;

  for (Sprite* w : wires)
    if (w->getOpacity() != kJoined) return;
  // Only the joint that completes the fourth wire gets here: no end is left to select.
  runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { DoneEvent(); })}));
}

void WirePopup::onTouchEnded(Touch* touch) {
  if (selectedEnd != 0 && touch->id != holder_) return;
  storeTouch(touch);
  stopSoundRepeat();
  if (selectedEnd == 0) return;
  StopSpark();
  selectedEnd = 0;
  partnerEnd = 0;
}

void WirePopup::StopSpark() {
  // Stopping ends the emission but lets living particles run out, so the spark is hidden as well.
  spark->setVisible(false);
  spark->stopSystem();
}

void WirePopup::DoneEvent() {
  if (auto* car = dynamic_cast<CarRepairing*>(getParent())) car->wireDone();
  playSound("PopupExit.mp3");
  // Comes last: the cast above needs the parent, and removal may destroy this popup.
  removeFromParent();
}
