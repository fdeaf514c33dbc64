/*
 * Runs a cleaning level in two parts: litter is dragged into a dustbin, then tools come in one
 * after another and work their own groups of spots. The tool number ties the tables, spots,
 * arrows, panel sprites and in-hand sprites together. A drag runs through MoveTool, RubSpot and
 * FinishSpot to ToolDone, after which PanelIn resets the shared count finishedItems and brings the
 * next tool. createSpots must run before createTools and createArrows, which read the spots.
 */
#include "scenes/home_spa/CleaningView.h"

#include <algorithm>
#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "engine/render/animation.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {
constexpr int kPopupTag = 1010;
constexpr Vec2 kParked{999999, 999999};
// The back of the dustbin stands here while the litter can be picked.
constexpr float kDustbinRestX = 660;
// Looks like 255, but keeps a piece from being picked or binned a second time.
constexpr uint8_t kBinned = 254;
constexpr uint8_t kUsedTool = 150;
// Tags of the in-hand tool's trips back to the panel: after a release, and after the tool's
// last spot.
constexpr int kReturnTag = 1;
// The tags are separate because a new pick may cut a return short, while a finished tool has to
// complete its trip so that the next tool is called in.
constexpr int kDoneTag = 2;

struct Spot {
  const char* picture;
  Vec2 pos;
  bool flipped = false;
};

// The lengths of the spot tables must agree with spotsToFinish in kRules: 8 puddles, 10 pieces of
// floor dirt, 5 marks. One more entry here without a higher count would end the tool's turn with a
// spot left over.
const Spot kPuddles[] = {
    {"CVWaterDirt1.png", {336, 23}},  {"CVWaterDirt2.png", {373, 76}},
    {"CVWaterDirt3.png", {320, 43}},  {"CVWaterDirt4.png", {615, 77}},
    {"CVWaterDirt5.png", {665, 143}}, {"CVWaterDirt6.png", {125, 146}},
    {"CVWaterDirt7.png", {475, 108}}, {"CVWaterDirt8.png", {89, 206}},
};
const float kWetOverlayScales[5] = {1.25f, 1.5f, 1, 1, 1};
const Spot kFloorDirt[] = {
    {"CVFloorDirt1.png", {84, 112}},        {"CVFloorDirt1.png", {303, 98}},
    {"CVFloorDirt1.png", {390, 29}},        {"CVFloorDirt2.png", {700, 107}},
    {"CVFloorDirt2.png", {545, 161}},       {"CVFloorDirt2.png", {66, 216}},
    {"CVFloorDirt3.png", {122, 76}},        {"CVFloorDirt3.png", {178, 25}},
    {"CVFloorDirt3.png", {615, 151}, true}, {"CVFloorDirt3.png", {540, 73}, true},
};
const Spot kMarks[] = {
    {"CVBrushDirt1.png", {277, 767}}, {"CVBrushDirt3.png", {352, 513}},
    {"CVBrushDirt3.png", {351, 750}}, {"CVBrushDirt4.png", {353, 638}},
    {"CVBrushDirt5.png", {404, 795}},
};
// Entry i belongs to litter piece i + 1, because the pieces and their pictures are numbered from
// 1.
const Vec2 kLitterPositions[CleaningView::kLitterPieces] = {
    {180, 417}, {644, 429}, {247, 185}, {404, 453}, {371, 144}, {346, 400}, {329, 46}, {496, 45},
    {278, 111}, {491, 121}, {184, 87},  {71, 172},  {495, 386}, {540, 443}, {64, 63}};

// handAnchor is the point of the picture that sits at the finger. A tool with wobble swings
// forever in the hand, so its in-hand sprite has a running action from the start.
struct ToolLook {
  const char* panelPicture;
  Vec2 panelStart;
  const char* handPicture;
  Vec2 handAnchor;
  float handRotation;
  bool wobble;
};
const ToolLook kToolLooks[CleaningView::kTools + 1] = {
    {},
    {"CVpanelBroom.png", {-420, 350}, "CVuseBroom.png", {0.8f, 0.16f}, 30, false},
    {"CVpanelWyper.png", {-400, 350}, "CVuseWyper.png", {0.85f, 0.8f}, 0, true},
    {"CVpanelSpray.png", {-400, 350}, "CVuseSpray.png", {0.5f, 0}, 0, false},
    {"CVpanelTowel.png", {-400, 350}, "CVuseTowel.png", {0.7f, 1}, 0, false},
    {"CVFloorBroom.png", {-400, 350}, "CVFloorBroom.png", {0.75f, 0.8f}, -20, true},
    {"CVBrush.png", {-400, 350}, "CVBrush.png", {0.5f, 0}, 0, false},
};

// How each tool works its spots. Falling tools rub while the opacity is at least `limit`
// and finish a spot below it (to 0); the spray rubs while at most `limit` and finishes
// above it (to 255).
struct ToolRule {
  // Leads from the finger to the working end of the tool, where the probe's box is tested against
  // the spots.
  Vec2 probeOffset;
  bool everyHitSpot;  // else only the first hit spot, in table order
  int step;
  // limit plus step has to stop short of `finished`: 11 - 8 is 3, 21 - 10 is 11 and 244 + 10 is
  // 254. A rub that landed on the finished value would make MoveTool skip the spot before it was
  // counted, and the tool's turn would not end.
  int limit;
  uint8_t finished;
  int spotsToFinish;
  const char* sound;  // for the tools that use playSoundRepeat
  float interval;
};
// Two rows traced: a puddle falls from 255 by 8 to 7 in 31 moves, and the 32nd finishes it; a wet
// overlay climbs from 0 by 10 to 250 in 25 moves, and the 26th sets it to 255.
const ToolRule kRules[CleaningView::kTools + 1] = {
    {},
    {{0, 150}, true, -4, 11, 0, 2, nullptr, 0},
    {{-100, -300}, false, -8, 11, 0, 8, "mop.mp3", 1.15f},
    {{-60, 190}, true, 10, 244, 255, 5, nullptr, 0},
    {{-40, -65}, false, -4, 11, 0, 5, "towel rub.mp3", 0.79f},
    {{-50, -245}, false, -10, 21, 0, 10, "towel rub.mp3", 0.79f},
    {{-5, 85}, false, -10, 21, 0, 5, "towel rub.mp3", 0.79f},
};

// Stops at the ends instead of wrapping: -3 becomes 0, where a bare cast would give 253.
uint8_t clampOpacity(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

RefPtr<Scene> CleaningView::createScene() { return sceneWithLayer<CleaningView>(); }

bool CleaningView::init() {
  if (!Layer::init()) return false;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();

  Size win = GameLoop::get().getWinSize();
  background = createSprite(this, "CVbg1.jpg", {win.width / 2, win.height / 2});
  Size bg = background->getContentSize();
  // The rect starts iDiffY before the picture and is 2 * iDiffY taller, so with iDiffY at 50 it
  // reaches 50 past the picture at both ends.
  background->setTextureRect({0, -iDiffY, bg.width, bg.height + 2 * iDiffY});

  createSpots();
  createDustbin();
  createTools();
  createArrows();
  StartTimeline();

  // A drag the system takes away (the mouse let go outside the window) ends like a release;
  // otherwise a held litter piece would stay unpickable and the level could not be finished.
  touchListener = addDragListener(this, &CleaningView::onTouchBegan, &CleaningView::onTouchMoved,
                                  &CleaningView::onTouchEnded);

  setScale(iSx, iSy);
  return true;
}

void CleaningView::createSpots() {
  for (const Spot& s : kPuddles) spots[kWiper].push_back(createSprite(this, s.picture, s.pos));

  // From an iDiffY of 100 on, the second stain and both dust patches sit at a larger y.
  const bool high = iDiffY >= 100;
  const Vec2 stainPositions[5] = {
      {652, 784}, {505, high ? 909.0f : 808.0f}, {415, 622}, {578, 686}, {86, 659}};
  for (int i = 0; i < 5; ++i) {
    std::string picture = "CVWallDirt" + std::to_string(i + 1) + ".png";
    spots[kTowel].push_back(createSprite(this, picture, stainPositions[i]));
  }
  spots[kTowel][4]->setScale(2.5f);
  // Stain i and wet overlay i share a position and an index; RubSpot relies on that pairing when
  // the towel works on both.
  for (int i = 0; i < 5; ++i) {
    Sprite* wet = createSprite(this, "WaterImage.png", stainPositions[i]);
    wet->setScale(kWetOverlayScales[i]);
    wet->setOpacity(0);
    spots[kSpray].push_back(wet);
  }

  spots[kBroom].push_back(
      createSprite(this, "CVBroomDust2.png", high ? Vec2{716, 1009} : Vec2{460, 770}));
  spots[kBroom].push_back(
      createSprite(this, "CVBroomDust1.png", high ? Vec2{298, 945} : Vec2{273, 855}));
  spots[kBroom][1]->setFlippedX(true);

  for (const Spot& s : kFloorDirt) {
    Sprite* dirt = createSprite(this, s.picture, s.pos);
    dirt->setFlippedX(s.flipped);
    spots[kFloorBroom].push_back(dirt);
  }
  for (const Spot& s : kMarks) spots[kBrush].push_back(createSprite(this, s.picture, s.pos));
}

void CleaningView::createDustbin() {
  // 1160 less the slide of 500 in StartTimeline is 660, which onTouchBegan compares exactly with
  // kDustbinRestX, so these three numbers must change together. Orders 0 and 10 leave room for
  // litter between the back and the front.
  dustbinBack = createSprite(this, "CVdustbin.png", {1160, 225 - iDiffY}, 0);
  dustbinFront = createSprite(this, "CVdustbin1.png", {1160, 106 - iDiffY}, 10);
  for (int i = 1; i <= kLitterPieces; ++i) {
    std::string picture = "CVdustbinDirt" + std::to_string(i) + ".png";
    litter[i] = createSprite(this, picture, kLitterPositions[i - 1], 0);
  }
}

void CleaningView::createTools() {
  panel = createSprite(this, "CVpanel.png", {-400, 603}, 0);
  for (int t = 1; t <= kTools; ++t) {
    panelTools[t] = createSprite(this, kToolLooks[t].panelPicture, kToolLooks[t].panelStart, 0);
  }
  panelTools[kFloorBroom]->setScale(0.7f);
  panelTools[kFloorBroom]->setRotation(-30);

  for (int t = 1; t <= kTools; ++t) {
    const ToolLook& look = kToolLooks[t];
    Sprite* hand = createSprite(this, look.handPicture, kParked, 10);
    hand->setAnchorPoint(look.handAnchor);
    hand->setRotation(look.handRotation);
    if (look.wobble) {
      // The two turns cancel out, so the swing does not drift away from the tool's own rotation.
      hand->runAction(RepeatForever::create(
          Sequence::create({RotateBy::create(0.5f, -5), RotateBy::create(0.5f, 5)})));
    }
    handTools[t] = hand;
  }

  // Sits at order -100, under the background. MoveTool uses its box, which the scale makes twice
  // as large.
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(2);

  RefPtr<ParticleSystem> spray = ParticleSystem::create("Spray.plist");
  spray->setPosition({16, 196});
  spray->setRotation(200);
  const Color4F water{0.58f, 0.8274f, 0.8627f, 1.0f};
  spray->setStartColor(water);
  spray->setEndColor(water);
  spray->stopSystem();
  // As a child of the in-hand spray the effect moves along with it, so its position is given
  // within that sprite.
  handTools[kSpray]->addChild(spray, -1);
  sprayEffect = spray.get();

  RefPtr<ParticleSystem> dust = ParticleSystem::create("Broom.plist");
  dust->setPosition(spots[kBroom][0]->getPosition());
  dust->stopSystem();
  addChild(dust, 0);
  broomEffect = dust.get();
}

void CleaningView::createArrows() {
  // arrows[t][i] belongs to spots[t][i], and MoveTool and ShowArrows use one index for both. The
  // arrows bounce all the time and are shown and hidden by opacity.
  for (int t = 1; t <= kTools; ++t) {
    for (Sprite* spot : spots[t]) {
      Vec2 p = spot->getPosition();
      Sprite* arrow = createSprite(this, "hint_Arrow.png", {p.x, p.y + 50}, 0);
      arrow->setOpacity(0);
      arrow->runAction(RepeatForever::create(
          Sequence::create({JumpBy::create(0.5f, {0, 0}, -20, 1), DelayTime::create(0)})));
      arrows[t].push_back(arrow);
    }
  }
}

// Both halves of the bin take the same wait and slide, so they move as one. The pulses start when
// the bin has arrived, and a piece without its pulse can't be picked.
void CleaningView::StartTimeline() {
  dustbinBack->runAction(
      Sequence::create({DelayTime::create(1.0f), MoveBy::create(0.5f, {-500, 0})}));
  dustbinFront->runAction(Sequence::create(
      {DelayTime::create(1.0f), MoveBy::create(0.5f, {-500, 0}), CallFunc::create([this] {
         for (int i = 1; i <= kLitterPieces; ++i) startPulse(litter[i]);
       })}));
}

void CleaningView::startPulse(Sprite* piece) { PulseForever(piece); }

void CleaningView::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

bool CleaningView::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  if (getChildByTag(kPopupTag)) return true;
  const Vec2 p{touchX, touchY};

  // While the bin stands at rest, a touch can pick litter and nothing else; the tools are tried
  // when the bin is elsewhere.
  if (dustbinBack->getPositionX() == kDustbinRestX) {
    for (int i = 1; i <= kLitterPieces; ++i) {
      Sprite* piece = litter[i];
      // The one running action is the pulse, so a piece that has not started pulsing is passed
      // over.
      if (!piece->getBoundingBox().containsPoint(p) || piece->getNumberOfRunningActions() != 1 ||
          piece->getOpacity() != 255)
        continue;
      selectedLitter = i;
      startX = piece->getPositionX();
      startY = piece->getPositionY();
      // Order 11 carries the piece in front of the bin's front half, which is at 10.
      piece->setLocalZOrder(11);
      piece->stopAllActions();
      // The pulse can be stopped at any size, so the scale is set back for the drag and for the
      // box test in MoveLitter.
      piece->setScale(1);
      return true;
    }
    return true;
  }

  for (int t = 1; t <= kTools; ++t) {
    Sprite* tool = panelTools[t];
    // A finished tool still flying home keeps opacity 255 until it lands; it is used all the same.
    if (!tool->getBoundingBox().containsPoint(p) || tool->getNumberOfRunningActions() != 0 ||
        tool->getOpacity() != 255 || handTools[t]->getActionByTag(kDoneTag))
      continue;
    // Picked again while flying home from a release: the trip would show the panel tool and
    // park the in-hand one under the finger, so the tool would be seen twice.
    handTools[t]->stopActionByTag(kReturnTag);
    selectedTool = t;
    startX = tool->getPositionX();
    startY = tool->getPositionY();
    tool->setVisible(false);
    handTools[t]->setPosition({touchX, touchY + 50});
    ShowArrows(t);
    return true;
  }
  return true;
}

void CleaningView::onTouchMoved(Touch* touch) {
  storeTouch(touch);
  if (selectedLitter != 0) {
    MoveLitter();
  } else if (selectedTool != 0) {
    MoveTool();
  }
}

// Handles a drag that ends before its goal. After BinLitter or ToolDone the selection is already
// 0, and the release does nothing.
void CleaningView::onTouchEnded(Touch* touch) {
  storeTouch(touch);
  if (selectedTool != 0) {
    const int t = selectedTool;
    selectedTool = 0;
    HideArrows();
    Sprite* hand = handTools[t];
    Sprite* tool = panelTools[t];
    RefPtr<Action> home = Sequence::create({MoveTo::create(0.3f, {startX, startY}),
                                            CallFunc::create([tool] { tool->setVisible(true); }),
                                            Place::create(kParked)});
    home->setTag(kReturnTag);
    hand->runAction(home);
  } else if (selectedLitter != 0) {
    Sprite* piece = litter[selectedLitter];
    selectedLitter = 0;
    // A piece dropped short of the bin jumps back to where it was picked, and the new pulse makes
    // it pickable again.
    piece->setPosition({startX, startY});
    startPulse(piece);
  }
}

// Touching the bin's box is enough to bin the piece; the finger need not be lifted.
void CleaningView::MoveLitter() {
  Sprite* piece = litter[selectedLitter];
  piece->setPosition({touchX, touchY + 60});
  if (piece->getBoundingBox().intersectsRect(dustbinBack->getBoundingBox()) &&
      piece->getOpacity() == 255)
    BinLitter(selectedLitter);
}

void CleaningView::BinLitter(int index) {
  Sprite* piece = litter[index];
  // Cleared first, so the finger that is still down no longer moves the piece while it falls.
  selectedLitter = 0;
  // Order 5 lies between the bin's back and front, so the piece drops into the bin and not in
  // front of it.
  piece->setLocalZOrder(5);
  piece->setOpacity(kBinned);
  piece->setPosition({605, 215});
  playSound("TrashBin.mp3");
  piece->runAction(Sequence::create(
      {Spawn::create(
           {RotateBy::create(0.6f, 360), JumpTo::create(0.6f, dustbinBack->getPosition(), 100, 1)}),
       CallFunc::create([this, piece] {
         piece->setScale(0);
         // Pieces are counted when they land, so the bin does not leave before the last one is in.
         if (++finishedItems != kLitterPieces) return;
         FinishEffect(dustbinBack->getPosition());
         dustbinBack->runAction(
             Sequence::create({DelayTime::create(2.0f), MoveBy::create(1.0f, {500, 0})}));
         dustbinFront->runAction(
             Sequence::create({DelayTime::create(2.0f), MoveBy::create(1.0f, {500, 0}),
                               CallFunc::create([this] { PanelIn(0); })}));
       })}));
}

// The finished value depends on the tool: a wet overlay at 0 is still to be sprayed, while a
// puddle at 0 is gone.
bool CleaningView::IsFinished(int tool, const Sprite* spot) const {
  return spot->getOpacity() == kRules[tool].finished;
}

void CleaningView::MoveTool() {
  const int t = selectedTool;
  const ToolRule& rule = kRules[t];
  handTools[t]->setPosition({touchX, touchY});
  probe->setPosition({touchX + rule.probeOffset.x, touchY + rule.probeOffset.y});
  const Rect probeBox = probe->getBoundingBox();
  // selectedTool is tested again on each round, because RubSpot may finish the last spot and
  // ToolDone then clears it.
  for (std::size_t i = 0; i < spots[t].size() && selectedTool == t; ++i) {
    Sprite* spot = spots[t][i];
    if (IsFinished(t, spot) || !probeBox.intersectsRect(spot->getBoundingBox())) continue;
    arrows[t][i]->setOpacity(0);
    RubSpot(t, i);
    // Where spots overlap, they are worked one after another in table order.
    if (!rule.everyHitSpot) break;
  }
}

void CleaningView::RubSpot(int t, std::size_t i) {
  const ToolRule& rule = kRules[t];
  Sprite* spot = spots[t][i];
  const int opacity = spot->getOpacity();
  const bool rubbing = rule.step > 0 ? opacity <= rule.limit : opacity >= rule.limit;
  if (!rubbing) {
    FinishSpot(t, i);
    return;
  }
  RubSound(t, spot);
  spot->setOpacity(clampOpacity(opacity + rule.step));
  if (t == kTowel) {
    // The stain dries with its wet overlay.
    Sprite* wet = spots[kSpray][i];
    // Stain and overlay take the same step, so the wet look fades along with the dirt.
    wet->setOpacity(clampOpacity(wet->getOpacity() + rule.step));
  }
}

void CleaningView::RubSound(int t, Sprite* spot) {
  switch (t) {
    case kBroom: {
      // The dust cloud restarts when playSoundRepeat returns true, not at every move event.
      if (playSoundRepeat(this, "rub.mp3", 0.62f)) {
        broomEffect->setPosition(spot->getPosition());
        broomEffect->resetSystem();
      }
      Sprite* broom = handTools[kBroom];
      // The broom has no wobble, so it can have no running action, and its two-frame animation is
      // started again when the last run is over.
      if (broom->getNumberOfRunningActions() == 0) {
        broom->runAction(Animate::create(
            Animation::createWithPictures({"CVpanelBroom.png", "CVuseBroom.png"}, 0.15f, 1)));
      }
      break;
    }
    case kSpray:
      if (playSoundRepeat(this, "spray.mp3", 0.41f)) {
        sprayEffect->resetSystem();
        // The animation repeats forever, so it is started once; a second one would run on top of
        // it.
        if (!sprayAnimating_) {
          sprayAnimating_ = true;
          handTools[kSpray]->runAction(RepeatForever::create(Animate::create(
              Animation::createWithPictures({"CVuseSpray1.png", "CVuseSpray.png"}, 0.2f, 1))));
        }
      }
      break;
    default:
      playSoundRepeat(this, kRules[t].sound, kRules[t].interval);
      break;
  }
}

void CleaningView::FinishSpot(int t, std::size_t i) {
  Sprite* spot = spots[t][i];
  // This is the exact value IsFinished looks for, so the spot is counted once, ignored by later
  // moves and given no arrow at the next pick.
  spot->setOpacity(kRules[t].finished);
  FinishEffect(spot->getPosition());
  if (++finishedItems == kRules[t].spotsToFinish) ToolDone(t);
}

// PanelIn is called at once for the spray, on landing for the wiper, 0.3 s after landing for the
// broom and 1 s after it for the others. It has to be called once per tool, because each call
// moves panelStep on.
void CleaningView::ToolDone(int t) {
  selectedTool = 0;
  Sprite* hand = handTools[t];
  Sprite* tool = panelTools[t];
  std::vector<RefPtr<Action>> steps = {MoveTo::create(0.3f, {startX, startY}),
                                       CallFunc::create([this, t, tool, hand] {
                                         tool->setVisible(true);
                                         tool->setOpacity(kUsedTool);
                                         hand->setPosition(kParked);
                                         if (t == kWiper) PanelIn(0);
                                       })};
  if (t == kBroom) {
    steps.push_back(DelayTime::create(0.3f));
    steps.push_back(CallFunc::create([this] { PanelIn(0); }));
  } else if (t == kTowel || t == kFloorBroom || t == kBrush) {
    steps.push_back(DelayTime::create(1.0f));
    steps.push_back(CallFunc::create([this] { PanelIn(0); }));
  }
  RefPtr<Action> home = Sequence::create(steps);
  home->setTag(kDoneTag);
  hand->runAction(home);
  if (t == kSpray) PanelIn(0);
}

// The leading :: reaches the free function; without it the name would mean this one-argument
// method.
void CleaningView::FinishEffect(Vec2 at) { ::FinishEffect(this, at); }

// Finished spots are left out, so a tool picked again after a release points at the work that
// remains.
void CleaningView::ShowArrows(int t) {
  for (std::size_t i = 0; i < spots[t].size(); ++i) {
    if (!IsFinished(t, spots[t][i])) arrows[t][i]->setOpacity(255);
  }
}

void CleaningView::HideArrows() {
  for (auto& group : arrows)
    for (Sprite* arrow : group) arrow->setOpacity(0);
}

// The argument is ignored and panelStep decides. At 0 the first tool comes in; at 2 tool 2 leaves
// and tool 3 comes; at kTools the last tool leaves and the level ends. Later calls return early,
// so the level is completed once.
void CleaningView::PanelIn(int) {
  // Litter and the spots of all tools share this count, so it must start again from 0 before the
  // next tool finishes a spot.
  finishedItems = 0;
  const int k = panelStep++;
  if (k == 0) {
    panelTools[1]->runAction(MoveBy::create(0.3f, {500, 0}));
    return;
  }
  if (k > kTools) return;
  panelTools[k]->runAction(MoveBy::create(0.3f, {-500, 0}));
  if (k < kTools) {
    panelTools[k + 1]->runAction(MoveBy::create(0.3f, {500, 0}));
    return;
  }
  overlay->ViewComplete();
  LevelFanfare(this);
}
