/*
 * Runs a car repair level as a chain of steps whose state sits mostly in the opacity of the
 * sprites: a tap or a pick counts when the sprite carries the exact mark of its step. onTouchBegan
 * sorts a touch into a hinted tap, a turn of the screwdriver or a tool pick, and onTouchMoved then
 * drives the picked tool until it reaches its working spot. The end of a step starts delayed
 * actions that set the next mark, move the hint and call ToolIn for the next tool. wireDone picks
 * the chain up again after the wire puzzle that HintedTap opens.
 */
#include "scenes/home_spa/CarRepairing.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "engine/render/animation.h"
#include "scenes/home_spa/WirePopup.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
// The in-hand tools wait here, far off the picture but still visible, so bringing one into play
// takes no more than a setPosition.
constexpr Vec2 kParked{999999, 999999};

// Opacity marks of the steps.
constexpr uint8_t kHidden = 0;
// Opacity 1 is as good as invisible yet differs from kHidden, which CloseHood sets at the end, so
// the bay can be tapped open at the start but not once the hood is shut.
constexpr uint8_t kClosedBay = 1;
constexpr uint8_t kWaiting = 254;
// Differs from kWaiting so that the same bay sprite leads to the plate popup the first time and to
// the battery popup the second time.
constexpr uint8_t kBatteryWaiting = 253;
// A panel tool at 150 looks faded and is passed over by onTouchBegan, which takes tools at 255.
constexpr uint8_t kUsedTool = 150;

constexpr Vec2 kBayAt{320, 272};
constexpr Vec2 kHoodAt{322, 422};
constexpr Vec2 kWiresAt{327, 293};
constexpr Vec2 kBatteryHintAt{222, 303};
constexpr Vec2 kDustAt{271, 402};
// The radiator's filler, where the can has to hang to pour.
constexpr Vec2 kRadiator{238, 214};
constexpr Vec2 kPourAt{180, 234};
constexpr Vec2 kPourDoneAt{252, 248};
// The battery's terminals, for cable 1 and cable 2.
constexpr Vec2 kTerminals[2] = {{271, 691}, {508, 656}};
constexpr Vec2 kBatteryDoneAt{222, 301};

// Where the probe sits from the finger.
constexpr Vec2 kDusterProbe{0, 120};
// With this offset, cable 1 is right on its terminal at (271, 691) when the finger is at (121,
// 669).
constexpr Vec2 kCableProbe{150, 22};
constexpr Vec2 kCanFromFinger{-50, 100};
constexpr Vec2 kHandFromFinger{0, 50};

// From 255 the dust drops by 3 per move event: 82 of them bring it to 9, the first value under
// kDustLeft, and the 83rd finishes it.
constexpr int kDustStep = 3;
constexpr int kDustLeft = 11;

// The screwdriver enters to serve screw 1 and stops at each later screw (index = screw).
constexpr Vec2 kScrewdriverStops[5] = {{}, {684, 764}, {727, 664}, {403, 669}, {426, 763}};
// The stops above lie about 184 in x and 174 in y from their screws, because the screwdriver is
// placed by a point near its far corner. A screw that moves needs its stop moved by the same
// amount.
constexpr Vec2 kScrewAt[5] = {{}, {499, 589}, {545, 491}, {219, 496}, {242, 587}};

// Tag of the in-hand tool's trip back after a release: picking the tool again stops it.
constexpr int kReturnTag = 7;

// Subtracts without wrapping: lowered(9, 3) is 6, and lowered(2, 3) is 0 instead of 255.
uint8_t lowered(uint8_t opacity, int by) {
  return static_cast<uint8_t>(opacity > by ? opacity - by : 0);
}
}  // namespace

RefPtr<Scene> CarRepairing::createScene() { return sceneWithLayer<CarRepairing>(); }

// createSprites has to run before showHint, which drives the hint sprite made there. The hint must
// be showing from the start, because HintedTap is skipped without it and the bay could not be
// opened.
bool CarRepairing::init() {
  if (!Layer::init()) return false;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();

  createSprites();
  showHint(kBayAt.x, kBayAt.y, 0, 0, kHintBlink);
  createPopups();

  touchListener = addDragListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
      [this](Touch* t) { onTouchEnded(t); });

  // The layer is scaled as a whole, so the positions in this code stay in unscaled layer units,
  // and storeTouch converts touches to the same units.
  setScale(iSx, iSy);
  return true;
}

void CarRepairing::createSprites() {
  Size win = GameLoop::get().getWinSize();
  background = createSprite(this, "CRBG.jpg", {win.width / 2, win.height / 2});
  background->setScale(1, bgS);

  car = createSprite(this, "CRcar.png", {339, 240});
  dust = createSprite(this, "CRdust.png", kDustAt);
  engineBay = createSprite(this, "CRopen2.png", kBayAt);
  engineBay->setOpacity(kClosedBay);
  raisedHood = createSprite(this, "CRopen.png", kHoodAt);
  raisedHood->setOpacity(kHidden);
  hoodStays[0] = createSprite(this, "CRstand.png", {439, 325});
  hoodStays[1] = createSprite(this, "CRstand2.png", {331, 242});
  for (Sprite* stay : hoodStays) stay->setOpacity(kHidden);
  looseWires = createSprite(this, "CRopenWires.png", kWiresAt);
  looseWires->setOpacity(kHidden);

  // MoveDuster and MoveCable place this and test its box; the scale of 2.2 enlarges the box, so a
  // tool need not hit its spot exactly.
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(2.2f);
  probe->setVisible(false);

  // The panel tools start off the picture by the distance ToolIn slides them: x 1140 less 500 ends
  // at 640, and cable 1 goes from -480 to 20.
  panelTools[kDuster] = createSprite(this, "SVtool3.png", {1140, 540});
  panelTools[kWaterCan] = createSprite(this, "CRwaterCan.png", {1140, 540});
  panelTools[kCable1] = createSprite(this, "CRbettryWire2.png", {-480, 565}, 10);
  panelTools[kCable2] = createSprite(this, "CRbettryWire1.png", {-400, 300}, 10);
  panelTools[kCable1]->setAnchorPoint({0.86f, 0.2f});
  panelTools[kCable2]->setAnchorPoint({0.86f, 0.2f});

  handDuster = createSprite(this, "SVuseTool3.png", kParked, 10);
  handDuster->setAnchorPoint({0.5f, 0});
  handCan = createSprite(this, "CRwaterCanUse.png", kParked, 10);
  handCan->setRotation(-180);
  handCan->setAnchorPoint({0.5f, 0});

  attachedCables[0] = createSprite(this, "CRbettryWire12.png", {115, 658}, 10);
  attachedCables[1] = createSprite(this, "CRbettryWire11.png", {352, 621}, 10);
  // These are in place from the start. Opacity 0 also tells MoveCable that the terminal is still
  // free.
  for (Sprite* cable : attachedCables) {
    cable->setOpacity(kHidden);
    cable->setAnchorPoint({0.86f, 0.2f});
  }

  // ToolIn slides this by -1000, from x 1684 to 684, which is the stop for screw 1; ScrewStep
  // therefore looks up stops from screw 2 on.
  screwdriver = createSprite(this, "CRscrewdriverUse1.png", {1684, 764}, 10);
  screwdriver->setAnchorPoint({0.8f, 0.8f});

  RefPtr<ParticleSystem> water = ParticleSystem::create("waterPour.plist");
  water->setPosition({220, 248});
  water->stopSystem();
  water->setScale(-0.5f, 0.25f);
  water->setRotation(20);
  water->setPositionType(PositionType::Grouped);
  addChild(water, 0);
  waterEffect = water.get();

  hint = createSprite(this, "commonHint.png", kParked);
  hint->setGlobalZOrder(100);
  hint->setAnchorPoint({0.25f, 1.0f});
  hint->setVisible(false);
}

void CarRepairing::createPopups() {
  RefPtr<Layer> battery = Layer::create();
  addChild(battery, 5);
  // Scale 0 hides the popup with its children, and OpenCloseUp shows it by setting 1. The cables
  // have local order 10, so they are drawn over this layer at 5.
  battery->setScale(0);
  batteryPopup = battery.get();
  Sprite* dim = createSprite(batteryPopup, "DarkBlack.png", {384, 512});
  dim->setScale(2);
  dim->setOpacity(150);
  createSprite(batteryPopup, "CRpopup.png", {384, 564});
  createSprite(batteryPopup, "CRbettry.png", {396, 570});
  batteryGlow = createSprite(batteryPopup, "CRbettryGlow.png", {383, 537});
  batteryGlow->setOpacity(0);

  RefPtr<Layer> plate = Layer::create();
  addChild(plate, 0);
  plate->setScale(0);
  platePopup = plate.get();
  dim = createSprite(platePopup, "DarkBlack.png", {384, 512});
  dim->setScale(2);
  dim->setOpacity(150);
  createSprite(platePopup, "CRpopup.png", {384, 564});
  createSprite(platePopup, "CRplate.png", {381, 503});
  createSprite(platePopup, "CRplateHoles.png", {382, 540});
  for (int i = 1; i <= kScrews; ++i)
    screws[i] = createSprite(platePopup, "CRscew.png", kScrewAt[i]);
}

// The old loop is stopped first, because these loops run forever and two of them would fight over
// position and opacity. Blinking ignores `end`, and an unknown mode shows the sprite where it
// stands.
void CarRepairing::ShowHintOn(Sprite* hint, Vec2 start, Vec2 end, int mode) {
  hint->stopAllActions();
  switch (mode) {
    case kHintBlink:
      hint->setPosition(start);
      // The blink hides by opacity: the taps that wait for the hint test its visibility,
      // which must stay on while it blinks.
      hint->runAction(
          RepeatForever::create(Sequence::create({FadeIn::create(0.15f), DelayTime::create(0.4f),
                                                  FadeTo::create(0, 0), DelayTime::create(0.2f)})));
      break;
    case kHintSlide:
      hint->runAction(RepeatForever::create(
          Sequence::create({Place::create(start), MoveTo::create(0.8f, end)})));
      break;
    case kHintSlideBack:
      hint->runAction(RepeatForever::create(Sequence::create(
          {Place::create(start), MoveTo::create(0.8f, end), MoveTo::create(0.8f, start)})));
      break;
    default:
      break;
  }
  // A blink stopped in its dark phase leaves opacity 0, and the slides don't change opacity, so it
  // is restored here.
  hint->setOpacity(255);
  hint->setVisible(true);
}

void CarRepairing::showHint(float sx, float sy, float ex, float ey, int mode) {
  ShowHintOn(hint, {sx, sy}, {ex, ey}, mode);
}

// Each call adds its own action to the layer, so several delays can run side by side without
// holding each other up.
void CarRepairing::After(float seconds, std::function<void()> fn) {
  runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(fn))}));
}

void CarRepairing::ToolIn(int n) {
  // Moves by a distance, so sliding in by 500 and out by the opposite brings a tool back to its
  // start. The action also runs during the wait, which keeps onTouchBegan from picking the tool
  // before it has arrived.
  auto slide = [](Sprite* tool, float wait, float dx) {
    return tool->runAction(
        Sequence::create({DelayTime::create(wait), MoveBy::create(0.5f, {dx, 0})}));
  };
  switch (n) {
    case 0:
      slide(panelTools[kDuster], 1.0f, -500);
      break;
    case 1:
      panelTools[kWaterCan]->runAction(Sequence::create(
          {DelayTime::create(0.3f), MoveBy::create(0.5f, {500, 0}), CallFunc::create([this] {
             // Set after the can has left; from here a tap on the hood leads to CloseHood.
             raisedHood->setOpacity(kWaiting);
             showHint(kHoodAt.x, kHoodAt.y, 0, 0, kHintBlink);
           })}));
      break;
    case 2:
      slide(panelTools[kWaterCan], 0.3f, -500);
      break;
    case 3:
      slide(panelTools[kCable1], 0.3f, 500);
      break;
    case 4:
      slide(panelTools[kCable2], 0.3f, 500);
      break;
    case 5:
      // The mark comes after the slide, so the screwdriver can't be turned before it arrives, and
      // the hint takes the point it has reached.
      screwdriver->runAction(
          Sequence::create({DelayTime::create(0.3f), MoveBy::create(0.5f, {-1000, 0}),
                            FadeTo::create(0.01f, kWaiting), CallFunc::create([this] {
                              Vec2 at = screwdriver->getPosition();
                              showHint(at.x, at.y, 0, 0, kHintBlink);
                            })}));
      break;
    case 10:
      slide(panelTools[kDuster], 1.0f, 500);
      break;
    default:
      break;
  }
}

// At opacity 0 the wires match no tap. The bay gets its battery mark a second later together with
// the hint, since HintedTap needs both.
void CarRepairing::wireDone() {
  looseWires->setOpacity(kHidden);
  After(1.0f, [this] {
    showHint(kBatteryHintAt.x, kBatteryHintAt.y, 0, 0, kHintBlink);
    engineBay->setOpacity(kBatteryWaiting);
  });
}

void CarRepairing::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

// Returns true on every path, so a touch that picks nothing is still claimed; the move and end
// handlers then ignore it by selectedTool and holder_.
bool CarRepairing::onTouchBegan(Touch* touch) {
  // One tool at a time: a second finger on the held tool would take it from the first.
  if (selectedTool != 0) return true;
  storeTouch(touch);
  if (getChildByTag(kPopupTag)) return true;
  const Vec2 p{touchX, touchY};

  if (hint->isVisible() && HintedTap(p)) return true;

  // The running-action test drops taps while the screwdriver turns or travels. Without it, two
  // quick taps within one 0.45 s turn would count as both turns of the screw.
  if (screwdriver->getBoundingBox().containsPoint(p) &&
      screwdriver->getNumberOfRunningActions() == 0 && screwdriver->getOpacity() == kWaiting) {
    // Once the four screws are out the screwdriver keeps its mark: nothing is left to turn.
    if (screwNo <= kScrews) ScrewStep();
    return true;
  }

  // A tool must be at rest to be picked, because PickTool saves its position as the place to
  // return to.
  for (int t = kDuster; t <= kCable2; ++t) {
    Sprite* tool = panelTools[t];
    if (!tool->getBoundingBox().containsPoint(p) || tool->getNumberOfRunningActions() != 0 ||
        tool->getOpacity() != 255)
      continue;
    holder_ = touch->id;
    PickTool(t);
    return true;
  }
  return true;
}

// Returns false when no marked sprite is hit. The touch then goes on to the screwdriver and the
// tools, since their hints make this method run as well.
bool CarRepairing::HintedTap(Vec2 p) {
  auto tapped = [p](Sprite* s, uint8_t opacity) {
    return s->getOpacity() == opacity && s->getBoundingBox().containsPoint(p);
  };
  auto begin = [this] {
    tapSound();
    hint->setVisible(false);
  };
  if (tapped(raisedHood, kWaiting)) {
    begin();
    CloseHood();
  } else if (tapped(engineBay, kClosedBay)) {
    begin();
    OpenHood();
  } else if (tapped(engineBay, kWaiting)) {
    begin();
    OpenCloseUp(platePopup, 5);
  } else if (tapped(looseWires, 255)) {
    begin();
    // Leaving 255 shuts this branch, so a second puzzle can't be opened during the 0.2 s delay or
    // behind the first.
    looseWires->setOpacity(kWaiting);
    After(0.2f, [this] {
      if (RefPtr<WirePopup> puzzle = WirePopup::create()) addChild(puzzle, 5);
    });
  } else if (tapped(engineBay, kBatteryWaiting)) {
    begin();
    OpenCloseUp(batteryPopup, 3);
  } else {
    return false;
  }
  return true;
}

void CarRepairing::OpenCloseUp(Layer* popup, int tool) {
  // No branch of HintedTap matches a bay at 255. It ignores taps until wireDone marks it, and
  // after the battery popup until CloseHood hides it.
  engineBay->setOpacity(255);
  After(0.2f, [this, popup, tool] {
    popup->setScale(1);
    ToolIn(tool);
  });
}

// The parts appear at once, but the bay takes its next tap a second later. The hint then blinks
// over the wires, although the tap is tested against the bay.
void CarRepairing::OpenHood() {
  for (Sprite* s : {engineBay, raisedHood, hoodStays[0], hoodStays[1]}) s->setOpacity(255);
  After(1.0f, [this] {
    engineBay->setOpacity(kWaiting);
    showHint(kWiresAt.x, kWiresAt.y, 0, 0, kHintBlink);
  });
}

void CarRepairing::CloseHood() {
  for (Sprite* s : {engineBay, raisedHood, hoodStays[0], hoodStays[1]}) s->setOpacity(kHidden);
  After(1.0f, [this] { ToolIn(0); });
}

// A screw takes two taps: the first turns it and brings the hint back after 0.45 s, the length of
// three 0.15 s frames; the second also lifts it out and moves screwNo on. The caller must make
// sure that screwNo is at most kScrews, or the lookup runs past the screws.
void CarRepairing::ScrewStep() {
  tapSound();
  hint->setVisible(false);
  playSound("screwdriverSfx.mp3");
  screwdriver->runAction(Animate::create(Animation::createWithPictures(
      {"CRscrewdriverUse1.png", "CRscrewdriverUse2.png", "CRscrewdriverUse1.png"}, 0.15f)));
  Sprite* screw = screws[screwNo];
  screw->runAction(Animate::create(
      Animation::createWithPictures({"CRscew.png", "CRscew1.png", "CRscew2.png", "CRscew.png",
                                     "CRscew1.png", "CRscew2.png", "CRscew.png"},
                                    0.06f)));
  if (++tapCount == 1) {
    After(0.45f, [this] {
      Vec2 at = screwdriver->getPosition();
      showHint(at.x, at.y, 0, 0, kHintBlink);
    });
    return;
  }

  // The wait outlasts the seven 0.06 s frames (0.42 s); a texture set earlier would be replaced by
  // the next frame.
  screw->runAction(Sequence::create(
      {DelayTime::create(0.45f), CallFunc::create([screw] { screw->setTexture("CRscew3.png"); }),
       MoveBy::create(0.25f, {0, 50}), MoveBy::create(0.5f, {0, -1000})}));
  tapCount = 0;
  ++screwNo;
  if (screwNo <= kScrews) {
    const Vec2 stop = kScrewdriverStops[screwNo];
    screwdriver->runAction(Sequence::create(
        {DelayTime::create(0.5f), MoveTo::create(0.5f, stop),
         CallFunc::create([this, stop] { showHint(stop.x, stop.y, 0, 0, kHintBlink); })}));
    return;
  }
  // The wires are at their tappable opacity half a second before the hint shows, but HintedTap is
  // not asked until the hint is visible.
  screwdriver->runAction(Sequence::create(
      {DelayTime::create(0.5f), MoveBy::create(0.5f, {-1000, 0}), CallFunc::create([this] {
         platePopup->setScale(0);
         looseWires->setOpacity(255);
       }),
       DelayTime::create(0.5f),
       CallFunc::create([this] { showHint(kWiresAt.x, kWiresAt.y, 0, 0, kHintBlink); })}));
}

// The cables are dragged themselves, while the duster and the can are swapped for an in-hand
// sprite. The panel sprite of those two stays in place, hidden, and gives the point to fly back
// to.
void CarRepairing::PickTool(int t) {
  tapSound();
  selectedTool = t;
  Sprite* tool = panelTools[t];
  startX = tool->getPositionX();
  startY = tool->getPositionY();
  if (t == kDuster || t == kWaterCan) {
    Sprite* hand = t == kDuster ? handDuster : handCan;
    // Picked again while flying home from a release: the trip would park the in-hand tool
    // under the finger and show the panel tool, so the tool would be seen twice.
    hand->stopActionByTag(kReturnTag);
    tool->setVisible(false);
    hand->setPosition({touchX + kHandFromFinger.x, touchY + kHandFromFinger.y});
  }
  switch (t) {
    case kDuster:
      showHint(210, 400, 310, 400, kHintSlideBack);
      break;
    case kWaterCan:
      showHint(236, 222, 0, 0, kHintBlink);
      break;
    case kCable1:
      showHint(kTerminals[0].x, kTerminals[0].y, 0, 0, kHintBlink);
      break;
    default:
      showHint(kTerminals[1].x, kTerminals[1].y, 0, 0, kHintBlink);
      break;
  }
}

// holder_ keeps its old id when a step ends, so selectedTool is tested first: a finger still down
// after the step moves nothing.
void CarRepairing::onTouchMoved(Touch* touch) {
  if (selectedTool == 0 || touch->id != holder_) return;
  storeTouch(touch);
  switch (selectedTool) {
    case kDuster:
      MoveDuster();
      break;
    case kWaterCan:
      MoveCan();
      break;
    default:
      MoveCable(selectedTool);
      break;
  }
}

void CarRepairing::MoveDuster() {
  handDuster->setPosition({touchX, touchY});
  probe->setPosition({touchX + kDusterProbe.x, touchY + kDusterProbe.y});
  if (!probe->getBoundingBox().intersectsRect(dust->getBoundingBox()) || dust->getOpacity() == 0)
    return;
  if (dust->getOpacity() >= kDustLeft) {
    hint->setVisible(false);
    playSoundRepeat(this, "rub.mp3", 0.62f);
    dust->setOpacity(lowered(dust->getOpacity(), kDustStep));
    return;
  }
  dust->setOpacity(0);
  FinishEffect(this, dust->getPosition());
  // Cleared before the trip home, so the release that follows does not send the duster home a
  // second time.
  selectedTool = 0;
  std::vector<RefPtr<Action>> steps = HomeSteps(handDuster, panelTools[kDuster], kUsedTool);
  steps.push_back(DelayTime::create(0.3f));
  steps.push_back(CallFunc::create([this] { ToolIn(10); }));
  // ToolIn(10) takes 1.5 s, a wait of 1 and a slide of 0.5, so the duster is gone before the level
  // ends.
  steps.push_back(DelayTime::create(2.0f));
  steps.push_back(CallFunc::create([this] { overlay->ViewComplete(); }));
  handDuster->runAction(Sequence::create(steps));
}

void CarRepairing::MoveCan() {
  handCan->setPosition({touchX + kCanFromFinger.x, touchY + kCanFromFinger.y});
  if (handCan->getBoundingBox().containsPoint(kRadiator) && handCan->getOpacity() == 255) Pour();
}

void CarRepairing::Pour() {
  hint->setVisible(false);
  selectedTool = 0;
  handCan->setPosition(kPourAt);
  handCan->setRotation(0);
  // 254 looks like 255 but fails the test in MoveCan, so the can pours once.
  handCan->setOpacity(kWaiting);
  waterEffect->resetSystem();
  onSound = static_cast<int>(AudioEngine::get().playEffect("pour.mp3", true, 1.0f, 0.0f, 1.0f));
  std::vector<RefPtr<Action>> steps = {DelayTime::create(3.0f), CallFunc::create([this] {
                                         stopSoundRepeat();
                                         waterEffect->stopSystem();
                                         waterEffect->setVisible(false);
                                         handCan->setRotation(-110);
                                         FinishEffect(this, kPourDoneAt);
                                       })};
  for (RefPtr<Action>& a : HomeSteps(handCan, panelTools[kWaterCan], kUsedTool)) steps.push_back(a);
  steps.push_back(DelayTime::create(0.3f));
  steps.push_back(CallFunc::create([this] { ToolIn(1); }));
  handCan->runAction(Sequence::create(steps));
}

// Cable 1 uses index 0 and cable 2 index 1, so a cable held over the other one's terminal does
// nothing.
void CarRepairing::MoveCable(int t) {
  const int k = t - kCable1;
  Sprite* cable = panelTools[t];
  cable->setPosition({touchX, touchY});
  probe->setPosition({touchX + kCableProbe.x, touchY + kCableProbe.y});
  if (!probe->getBoundingBox().containsPoint(kTerminals[k]) ||
      attachedCables[k]->getOpacity() != kHidden)
    return;
  playSound("put sound.mp3");
  hint->setVisible(false);
  selectedTool = 0;
  cable->setPosition(kParked);
  attachedCables[k]->setOpacity(255);
  if (t == kCable1) {
    After(1.0f, [this] { ToolIn(4); });
    return;
  }
  // The second cable closes the circuit: after 1 + 3 + 2 = 6 s the popup closes, and a second
  // later the water can comes in.
  batteryGlow->runAction(
      Sequence::create({DelayTime::create(1.0f), FadeIn::create(3.0f), DelayTime::create(2.0f),
                        CallFunc::create([this] {
                          // The attached cables belong to the layer and not to the popup, so
                          // closing the popup alone would leave them on the picture.
                          for (Sprite* c : attachedCables) c->setOpacity(kHidden);
                          batteryPopup->setScale(0);
                          FinishEffect(this, kBatteryDoneAt);
                        }),
                        DelayTime::create(1.0f), CallFunc::create([this] { ToolIn(2); })}));
}

// Handles a release short of the goal. The tool goes back and can be picked again, and dust wiped
// so far stays wiped.
void CarRepairing::onTouchEnded(Touch* touch) {
  if (selectedTool == 0 || touch->id != holder_) return;
  storeTouch(touch);
  const int t = selectedTool;
  selectedTool = 0;
  hint->setVisible(false);
  if (t == kDuster || t == kWaterCan) {
    Sprite* hand = t == kDuster ? handDuster : handCan;
    RefPtr<Action> home = Sequence::create(HomeSteps(hand, panelTools[t], -1));
    home->setTag(kReturnTag);
    hand->runAction(home);
  } else {
    // The running move blocks a new pick until the cable lands, so startX and startY can't be
    // overwritten by a point on the way.
    panelTools[t]->runAction(MoveTo::create(0.3f, {startX, startY}));
  }
}

// startX and startY are read while the steps are built, so the trip keeps its target even if
// another tool is picked meanwhile.
std::vector<RefPtr<Action>> CarRepairing::HomeSteps(Sprite* hand, Sprite* panel, int panelOpacity) {
  return {MoveTo::create(0.3f, {startX, startY}), CallFunc::create([hand, panel, panelOpacity] {
            panel->setVisible(true);
            if (panelOpacity >= 0) panel->setOpacity(static_cast<uint8_t>(panelOpacity));
            hand->setPosition(kParked);
          })};
}
