/*
 * Runs a face treatment in which tools are dragged from a panel onto a face, one task after
 * another. A touch on an unlocked panel picture selects a tool; each move places its in-hand
 * picture and an offset probe, and the step method of that tool tests the probe against targets on
 * the face. The steamer and the spray instead work from a per-frame callback. Finishing a task
 * clears selectedTool, locks or hides the panel picture and either unlocks the next tool or calls
 * toolsMoving, which swaps the tool group according to stage. Sprite opacity doubles as state
 * throughout, so a purely visual change to it can alter the game logic.
 */
#include "scenes/home_spa/FaceSpa.h"

#include <algorithm>
#include <functional>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/animation.h"
#include "engine/render/erase_stroke.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr int kPopupTag = 1010;
constexpr int kOverlayTag = 555;
// In-hand tools are never hidden when idle; they wait here, far outside the layer's working area.
// The probe starts here too, so it touches no target before the first drag.
constexpr Vec2 kParked{999999, 999999};
// Where the finish effect of a task plays: over the face mask.
constexpr Vec2 kMaskPosition{397, 717};
// The part of the face the steamer and the spray must point at.
const Rect kSteamArea{255, 405, 300, 315};
// Compared with steamCounter, which grows by 2 per working frame. The count therefore ends at 222,
// after 111 frames with the probe inside kSteamArea.
constexpr int kSteamDone = 221;
// Panel opacities are the lock state. onTouchBegan accepts exactly 255, so 254 looks fully lit yet
// cannot be picked. The companion pictures depend on this: they have no in-hand sprite, and giving
// number 4 or kPadPlate 255 would let placeTool use a null pointer.
constexpr uint8_t kUnlocked = 255, kCompanion = 254, kLocked = 150;

// The offsets are added to the finger position in layer units: pickOffset once at the pick,
// handOffset and probeOffset on each move. For the second row, a finger at (300, 400) puts the
// picked tool at (300, 470); a move at that same point puts it at (280, 440) and the probe at
// (264, 490).
struct ToolSetup {
  const char* panel;
  const char* inHand;  // nullptr: a companion picture, never held
  Vec2 start;
  float inHandRotation;
  bool placedAtPick;  // the eye cleaner waits for the first move
  Vec2 pickOffset, handOffset, probeOffset;
};
const ToolSetup kTools[FaceSpa::kToolCount] = {
    {"SVtoolE1.png", nullptr, {120, 110}, 0, false, {}, {}, {}},
    {"SVtool1.png", "SVtool1.png", {175, 135}, 0, true, {0, 70}, {-20, 40}, {-36, 90}},
    {"SVtool2.png", "SVuseTool2.png", {384, 110}, 0, true, {20, 120}, {-10, 50}, {-30, 120}},
    {"SVtool3.png", "SVuseTool3.png", {650, 110}, 0, true, {0, 70}, {0, 70}, {0, 85}},
    {"SVtoolE4.png", nullptr, {138, 100}, 0, false, {}, {}, {}},
    {"SVtool4.png", "SVuseTool4.png", {193, 125}, -40, true, {0, 45}, {-20, 0}, {-65, 23}},
    {"SVtool5.png", "SVuseTool5.png", {207, 145}, 0, true, {0, 100}, {0, 100}, {0, 150}},
    {"SVtool6.png", nullptr, {384, 100}, 0, false, {}, {}, {}},
    {"SVtool7.png", "SVuseTool6.png", {338, 105}, 0, true, {0, 100}, {0, 100}, {0, 100}},
    {"SVtool8.png", "SVuseTool6.png", {416, 105}, 0, true, {0, 100}, {0, 100}, {0, 100}},
    {"SVtool9.png", "SVuseTool9.png", {178, 100}, 45, true, {-5, 30}, {-25, 25}, {-70, 100}},
    {"SVtool10.png", "SVuseTool10.png", {384, 150}, 0, true, {0, 100}, {0, 100}, {0, 150}},
    {"SVtool12.png", "SVuseTool12.png", {557, 110}, 0, false, {}, {0, 45}, {-25, 120}},
};

// Where the erasing stamps land relative to the finger; not always where the probe is.
Vec2 stampOffset(int tool) {
  // The first brush stamps exactly at its probe offset. The shower erases at {-60, 70} while its
  // probe sits at {-30, 120}, so what is wiped and which guide points count are separate settings.
  switch (tool) {
    case FaceSpa::kBrush1:
      return {-36, 90};
    case FaceSpa::kShower:
      return {-60, 70};
    default:
      return {-65, 22};
  }
}

// Inner end of each brow first, then outwards; hairs 5 to 8 are the right brow, mirrored.
const Vec2 kHairs[FaceSpa::kHairCount] = {{360, 799}, {335, 818}, {310, 822}, {284, 813},
                                          {426, 798}, {448, 813}, {480, 820}, {512, 805}};
// The dirt layers' heights are ours: the first wash's layer lies within the guide points'
// area, the steamed layer within the steam area, so each step cleans what it works on.
constexpr Vec2 kDust2{375, 610};
constexpr Vec2 kDust{384, 546};
constexpr Vec2 kDust1{375, 735};

const Vec2 kDrops[FaceSpa::kDropCount] = {
    {331, 832}, {442, 832}, {392, 796}, {390, 837}, {397, 727}, {444, 681}, {502, 680},
    {434, 588}, {378, 574}, {336, 613}, {330, 672}, {293, 666}, {270, 705}, {394, 721},
    {331, 657}, {451, 658}, {334, 609}, {461, 614}, {481, 690}, {314, 690}, {307, 657}};

// Progress markers for the erasing tasks. Each task starts with the full list and ends when two
// points are left, so 25 of these 27 have to be reached.
const Vec2 kGuidePoints[FaceSpa::kGuideCount] = {
    {311, 838}, {377, 838}, {470, 841}, {386, 793}, {395, 741}, {481, 679}, {529, 730},
    {502, 666}, {385, 571}, {328, 610}, {272, 706}, {296, 655}, {337, 669}, {394, 648},
    {394, 724}, {390, 771}, {396, 580}, {464, 642}, {313, 692}, {438, 586}, {349, 831},
    {439, 831}, {394, 804}, {499, 686}, {469, 667}, {436, 687}, {462, 639}};

// The hints: the hand turns upright, starts at a place, waits, jumps onto the face and
// moves along the strokes the task wants; hint 1 and 2 then rest at a place near the tool.
struct Hint {
  Vec2 from;
  float wait;
  Vec2 jumpTo;
  std::vector<Vec2> moves;
  bool rests;
  Vec2 restAt;
};
const Hint kHints[3] = {
    {{245, 150}, 0.5f, {331, 736}, {{440, 743}, {313, 570}, {480, 574}}, true, {259, 159}},
    {{225, 175}, 0.5f, {331, 736}, {{440, 743}, {313, 570}, {480, 574}}, true, {236, 198}},
    {{571, 122}, 0.25f, {295, 655}, {{345, 655}, {295, 655}}, false, {}},
};

// As a float this rounds to 4294967296, and so do the highest random values, so randomUnit can
// return exactly 1 as well as 0.
constexpr float kMaxRandom = 4294967295.0f;
float randomUnit() { return static_cast<float>(randomU32()) / kMaxRandom; }

float winWidth() { return GameLoop::get().getWinSize().width; }
float winHeight() { return GameLoop::get().getWinSize().height; }

unsigned playLoop(const char* file) {
  return AudioEngine::get().playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

RefPtr<ParticleSystem> groupedEffect(const char* file, Vec2 at) {
  RefPtr<ParticleSystem> fx = ParticleSystem::create(file);
  fx->setPosition(at);
  fx->setPositionType(PositionType::Grouped);
  return fx;
}

}  // namespace

RefPtr<Scene> FaceSpa::createScene() { return sceneWithLayer<FaceSpa>(); }

bool FaceSpa::init() {
  if (!Layer::init()) return false;

  stage = 1;
  snapshotFlag = true;
  progress = steamCounter = washCounter = 0;
  selectedTool = kNoTool;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 100, kOverlayTag);
  overlay = common.get();

  const float W = winWidth(), H = winHeight();
  background = createSprite(this, "SVbg.jpg", {W / 2, H / 2});
  background->setScale(1, bgS);

  createBody();

  panel = createSprite(this, "MVpanel1.png", {384, 150});
  panel->setAnchorPoint({0.5f, 1.0f});
  Size ps = panel->getContentSize();
  // Stretched downwards over the extra height of tall screens (its bottom rows are plain).
  panel->setTextureRect({0, 0, ps.width, ps.height + 2 * iDiffY});
  // panelTools and inHandTools are both indexed by tool number, in the row order of kTools.
  // Companions get a null entry in inHandTools to keep the two lists aligned.
  for (const ToolSetup& t : kTools) panelTools.push_back(createSprite(this, t.panel, t.start));
  for (const ToolSetup& t : kTools) {
    Sprite* held = nullptr;
    if (t.inHand) {
      held = createSprite(this, t.inHand, kParked);
      held->setRotation(t.inHandRotation);
    }
    inHandTools.push_back(held);
  }

  Sprite* shower = inHandTools[kShower];
  Size ss = shower->getContentSize();
  RefPtr<ParticleSystem> water =
      groupedEffect("showerParticle.plist", {0.3f * ss.width, 0.9f * ss.height});
  water->setRotation(20);
  water->setVisible(false);
  shower->addChild(water);
  showerEffect = water.get();

  RefPtr<ParticleSystem> steam = groupedEffect("drier.plist", {70, 150});
  inHandTools[kSteamer]->addChild(steam);
  steamEffect = steam.get();

  Sprite* spray = inHandTools[kSpray];
  Size sp = spray->getContentSize();
  RefPtr<ParticleSystem> mist =
      groupedEffect("toolCompletemakeup.plist", {0.05f * sp.width, 0.75f * sp.height});
  mist->setScale(0.4f);
  mist->setDuration(-1);
  spray->addChild(mist, -1);
  sprayEffect = mist.get();

  for (int i = 0; i < kToolCount; ++i) {
    // Record the start before the later groups are shifted off screen below. Returning tools and
    // toolsMoving1 use these values as the on-screen places.
    toolStarts.push_back(panelTools[i]->getPosition());
    panelTools[i]->setOpacity(kLocked);
  }
  // The later groups wait off the screen to the right.
  for (int i = 4; i < kToolCount; ++i) panelTools[i]->setPosition(toolStarts[i] + Vec2{W, 0});
  panelTools[0]->setOpacity(kUnlocked);
  panelTools[kBrush1]->setOpacity(kUnlocked);

  setScale(iSx, iSy);

  HaldiDone();

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
      [this](Touch* t) { onTouchEnded(t); });
  // A touch the system takes away is a release: the tool goes back to the panel.
  touchListener->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
  return true;
}

// Creation order matters here. The cover is added after the face, dirt and mask so that it can
// hide them, and before the closed eyes, pads and drops, which must stay visible while the cover
// is being erased.
void FaceSpa::createBody() {
  const float W = winWidth(), H = winHeight();
  face = createSprite(this, "SVcharacter.png", {388, 562});
  for (int i = 0; i < kHairCount; ++i) {
    // Four pictures serve both brows: i = 0 and i = 4 both load SVeyeBrow1.png, the second one
    // flipped.
    Sprite* hair = createSprite(this, "SVeyeBrow" + std::to_string(i % 4 + 1) + ".png", kHairs[i]);
    hair->setFlippedX(i >= 4);
    hairs.push_back(hair);
  }
  dust2 = createSprite(this, "SVdust2.png", kDust2);
  dust = createSprite(this, "SVdust.png", kDust);
  dust1 = createSprite(this, "SVdust1.png", kDust1);
  eyeSmudges[0] = createSprite(this, "SVEyeDirt1.png", {314, 762});
  eyeSmudges[1] = createSprite(this, "SVEyeDirt2.png", {468, 760});
  faceMask = createSprite(this, "SVmask1.png", kMaskPosition);
  faceMask->setVisible(false);

  RefPtr<RenderTexture> cover = RenderTexture::create(static_cast<int>(W), static_cast<int>(H));
  cover->setPosition({W / 2, H / 2});
  addChild(cover, 0);
  coverTexture = cover.get();

  closedEyes = createSprite(this, "SVeyeBlink.png", {385, 771});
  closedEyes->setVisible(false);
  padSpots[0] = createSprite(this, "SVuseTool6.png", {312, 764});
  padSpots[1] = createSprite(this, "SVuseTool6.png", {470, 758});
  for (Sprite* s : padSpots) s->setVisible(false);
  // Uses the same picture and the same 1.5 scale as the eraser in masking, so its bounding box is
  // about as large as one stamp. The scale is part of the hit testing: changing it changes how
  // easily targets are reached.
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(1.5f);
  hintHand = createSprite(this, "commonHint.png", kParked, 90);
  headTowel = createSprite(this, "tawal.png", {384, 897});

  for (Vec2 p : kDrops) {
    // Drawn into variables first because C++ does not fix the order in which call arguments are
    // evaluated. The values passed on range over 1.5 to 3.5, 0.5 to 0.8 and 1 to 2.
    float r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
    waterDrops.push_back(createWaterDrop(this, p, 1.5f + 2 * r1, 0.5f + 0.3f * r2, 1 + r3));
  }
}

void FaceSpa::HaldiDone() {
  panelTools[0]->setOpacity(kUnlocked);
  panelTools[kBrush1]->setOpacity(kUnlocked);
  hintHand->setVisible(true);
  startHint(1);
}

void FaceSpa::startHint(int n) {
  const Hint& h = kHints[n - 1];
  std::vector<RefPtr<Action>> steps = {
      RotateTo::create(0, 0), Place::create(h.from), DelayTime::create(h.wait),
      Spawn::create({JumpTo::create(0.8f, h.jumpTo, 100, 1), RotateTo::create(0.8f, 30)})};
  for (Vec2 m : h.moves) steps.push_back(MoveTo::create(0.4f, m));
  if (h.rests) steps.push_back(Place::create(h.restAt));
  RefPtr<Sequence> round = Sequence::create(steps);
  if (n == 1) {
    // The 0.4 second delay stands outside the Repeat, so it is waited once and not before every
    // round. This branch leaves visibility alone, which is why HaldiDone shows the hand first.
    hintHand->runAction(
        Sequence::create({DelayTime::create(0.4f), Repeat::create(round.get(), 4294967295u)}));
    return;
  }
  hintHand->stopAllActions();
  hintHand->setVisible(true);
  hintHand->runAction(RepeatForever::create(round.get()));
}

void FaceSpa::touchStop(float seconds) { pauseTouches(this, touchListener, seconds); }

bool FaceSpa::popupOpen() const { return getChildByTag(kPopupTag) != nullptr; }

// --- picking and releasing ------------------------------------------------------------

bool FaceSpa::onTouchBegan(Touch* touch) {
  // Only one tool at a time: a second finger must not take a tool from the panel while
  // another is held (the held one would never return and its step could not be finished).
  if (selectedTool != kNoTool && holdingTouch_ >= 0) return false;
  // Layer coordinates take out the iSx and iSy scale, so points compare directly with sprite
  // positions. Resetting previousPoint as well keeps the next erasing stroke from being drawn from
  // where the last touch ended.
  currentPoint = previousPoint = convertToNodeSpace(touch->getLocation());
  if (popupOpen()) return true;
  if (selectedTool != kNoTool) {
    // The finger that held the tool was lifted while a popup took the touches: this one
    // carries the tool on, or nothing could ever release it.
    holdingTouch_ = touch->id;
    return true;
  }
  // Starts at 1 because picture 0 is a companion that does get opacity 255; the opacity test alone
  // would not keep it from being picked.
  for (int i = 1; i < kToolCount; ++i) {
    Sprite* tool = panelTools[i];
    if (tool->getBoundingBox().containsPoint(currentPoint) && tool->getOpacity() == kUnlocked &&
        tool->isVisible()) {
      holdingTouch_ = touch->id;
      pickTool(i, currentPoint);
      break;
    }
  }
  return true;
}

// Starts whatever the tool needs while held: closed eyes, water, a looped sound or the steaming
// callback. The erasing tools take a snapshot only when snapshotFlag is set, so a tool put down
// halfway and picked up again goes on with the partly erased cover instead of a fresh one.
void FaceSpa::pickTool(int i, Vec2 at) {
  playSound("tap button.mp3");
  selectedTool = i;
  panelTools[i]->setVisible(false);
  switch (i) {
    case kBrush1:
      closedEyes->setVisible(true);
      if (snapshotFlag) visitAll();
      break;
    case kShower:
      closedEyes->setVisible(true);
      showerEffect->setVisible(true);
      if (snapshotFlag) visitAll();
      onSound = static_cast<int>(playLoop("Shower.mp3"));
      break;
    case kBrush2:
      if (snapshotFlag) visitAll();
      break;
    case kSteamer:
    case kSpray:
      schedule([this](float dt) { steaming(dt); }, 0, "steaming");
      onSound = static_cast<int>(playLoop(i == kSteamer ? "drierRub.mp3" : "spray.mp3"));
      break;
    case kPad1:
    case kPad2:
      closedEyes->setVisible(true);
      break;
    default:
      break;
  }
  const ToolSetup& t = kTools[i];
  if (t.placedAtPick) inHandTools[i]->setPosition(at + t.pickOffset);
}

// Returns an unfinished tool to the panel. After a finished task selectedTool is already kNoTool,
// so lifting the finger does nothing here and cannot disturb the return animation already running.
// Progress, guide points and steamCounter are kept for the next pick.
void FaceSpa::onTouchEnded(Touch* touch) {
  if (selectedTool == kNoTool || touch->id != holdingTouch_) return;
  holdingTouch_ = -1;
  // With a popup open the tool stays selected and in place, but holdingTouch_ is already -1, which
  // lets the next touch in onTouchBegan take it over.
  if (popupOpen()) return;
  stopSoundRepeat();
  // Touches pause for the same 0.25 seconds as the flight back, so the tool cannot be picked again
  // before its panel picture reappears.
  touchStop(0.25f);
  int v = selectedTool;
  selectedTool = kNoTool;
  panelTools[v]->runAction(Sequence::create({DelayTime::create(0.25f), Show::create()}));
  inHandTools[v]->runAction(
      Sequence::create({MoveTo::create(0.25f, toolStarts[v]), Place::create(kParked)}));
  closedEyes->setVisible(false);
  if (v == kSteamer || v == kSpray) unschedule("steaming");
  if (v == kShower) showerEffect->setVisible(false);
}

// --- dragging -------------------------------------------------------------------------

void FaceSpa::placeTool(int tool, Vec2 at) {
  inHandTools[tool]->setPosition(at + kTools[tool].handOffset);
  probe->setPosition(at + kTools[tool].probeOffset);
}

void FaceSpa::onTouchMoved(Touch* touch) {
  if (selectedTool != kNoTool && touch->id != holdingTouch_) return;
  currentPoint = convertToNodeSpace(touch->getLocation());
  if (popupOpen() || selectedTool == kNoTool) return;
  const int tool = selectedTool;
  // Must come before the step methods: they read the probe's position or box, which would
  // otherwise belong to the previous move.
  placeTool(tool, currentPoint);
  switch (tool) {
    case kBrush1:
      masking();
      playSoundRepeat(this, "Mask Spread.mp3", 1.0f);
      break;
    case kShower: {
      masking();
      Rect box = probe->getBoundingBox();
      // Wets at most one hidden drop per move. If masking has just finished the wash, the drops
      // are already at 255 and nothing matches.
      for (Sprite* d : waterDrops) {
        if (d->getOpacity() != 0 || !box.containsPoint(d->getPosition())) continue;
        d->setOpacity(255);
        break;
      }
      break;
    }
    case kTowel:
      towelStep();
      break;
    case kBrush2:
      masking();
      playSoundRepeat(this, "MaskSfx.mp3", 0.42f);
      break;
    case kPad1:
    case kPad2:
      eyePadStep();
      break;
    case kTweezers:
      tweezersStep();
      break;
    case kEyeCleaner:
      hintHand->setVisible(false);
      eyeCleanerStep();
      break;
    default:  // the steamer and the spray work in steaming(), every frame
      break;
  }
}

// --- masks and washes -----------------------------------------------------------------

void FaceSpa::visitAll() {
  // Takes the old look into the cover, then changes the sprites beneath it, so that erasing the
  // cover reveals the new look. The snapshot has to be complete before any sprite is switched, or
  // the change would show in the cover itself.
  snapshotFlag = false;
  guidePoints.assign(std::begin(kGuidePoints), std::end(kGuidePoints));
  const int tool = selectedTool;
  // The snapshot is drawn at scale 1 because the cover is a child of this layer and gets iSx and
  // iSy when it is shown. With the scale left on, it would be applied twice.
  setScale(1);
  coverTexture->begin();
  coverTexture->visit(background);
  coverTexture->visit(face);
  if (tool == kShower) {
    // washCounter tells the two washes apart: the first (0) removes dust1, the second (1) removes
    // dust. The layer drawn here is the one hidden further down, just before the counter goes up.
    if (washCounter == 0) coverTexture->visit(dust1);
    if (washCounter == 1) coverTexture->visit(dust);
    coverTexture->visit(faceMask);
  } else {
    for (Sprite* h : hairs) coverTexture->visit(h);
    for (Sprite* s : {dust2, dust, dust1, eyeSmudges[0], eyeSmudges[1]}) coverTexture->visit(s);
  }
  coverTexture->end();
  setScale(iSx, iSy);

  // The new look, still hidden under the snapshot.
  if (tool == kBrush1) {
    faceMask->setVisible(true);
  } else if (tool == kBrush2) {
    faceMask->setTexture("SVmask2.png");
    faceMask->setVisible(true);
  } else {
    faceMask->setVisible(false);
    if (washCounter == 0) dust1->setVisible(false);
    if (washCounter == 1) dust->setVisible(false);
    ++washCounter;
  }
}

// Erases the cover along the line from the last point to the current one, then strikes off at most
// one guide point inside the probe's box. Completion is judged by those points, not by how much of
// the cover is gone.
void FaceSpa::masking() {
  if (!(currentPoint == previousPoint)) hintHand->setVisible(false);
  RefPtr<Sprite> eraser = createEraser("BurnSprite.png");
  StrokeStyle style;
  style.spacing = 1;
  style.offset = stampOffset(selectedTool);
  style.scale = 1.5f;
  style.rotation = randomWholeDegrees(361);
  stampAlongPath(*coverTexture, *eraser, previousPoint, currentPoint, style);
  previousPoint = currentPoint;

  if (guidePoints.empty()) return;
  Rect box = probe->getBoundingBox();
  auto reached = std::find_if(guidePoints.begin(), guidePoints.end(),
                              [&](Vec2 p) { return box.containsPoint(p); });
  if (reached == guidePoints.end()) return;
  guidePoints.erase(reached);
  if (guidePoints.size() <= 2) finishErasing();
}

// Ends a mask or a wash and unlocks what follows: either brush leads to the shower, and the shower
// to the towel. Setting snapshotFlag again makes the next erasing tool take a new snapshot and a
// full set of guide points.
void FaceSpa::finishErasing() {
  stopSoundRepeat();
  guidePoints.clear();
  // The last guide points never need touching: the whole new look shows at once.
  coverTexture->clear(0, 0, 0, 0);
  FinishEffect(this, kMaskPosition);
  snapshotFlag = true;
  closedEyes->setVisible(false);
  const int v = selectedTool;
  selectedTool = kNoTool;
  panelTools[v]->setOpacity(kLocked);
  if (v == kBrush1) panelTools[0]->setOpacity(kLocked);
  if (v == kBrush2) panelTools[4]->setOpacity(kLocked);
  Sprite* panelTool = panelTools[v];
  inHandTools[v]->runAction(
      Sequence::create({MoveTo::create(0.3f, toolStarts[v]), Place::create(kParked),
                        CallFunc::create([panelTool] { panelTool->setVisible(true); })}));
  if (v == kBrush1 || v == kBrush2) panelTools[kShower]->setOpacity(kUnlocked);
  if (v == kShower) {
    panelTools[kTowel]->setOpacity(kUnlocked);
    showerEffect->setVisible(false);
    // towelStep counts down from here, so every drop must also be visible. Drops the shower never
    // touched would otherwise be impossible to wipe, and the count might not reach its end.
    progress = kDropCount;
    for (Sprite* d : waterDrops) d->setOpacity(255);
  }
}

// --- towel, steam, eye pads, tweezers, eye cleaner ------------------------------------

void FaceSpa::towelStep() {
  Rect box = probe->getBoundingBox();
  for (Sprite* d : waterDrops) {
    if (d->getOpacity() != 255 || !box.containsPoint(d->getPosition())) continue;
    d->setOpacity(0);
    // Only a move that wipes a drop counts, so the pass ends with the drops gone.
    const int before = progress--;
    // The count ends early to spare the player the last drops. From 21 drops, the 19th wipe finds
    // before equal to 3; the two drops left are cleared here and the tool returns.
    if (before <= 3) {
      stopSoundRepeat();
      panelTools[kTowel]->setOpacity(kLocked);
      progress = 0;
      for (Sprite* drop : waterDrops) drop->setOpacity(0);
      FinishEffect(this, kMaskPosition);
      snapshotFlag = true;
      selectedTool = kNoTool;
      panelTools[kTowel]->runAction(Sequence::create({DelayTime::create(0.3f), Show::create()}));
      // Waits one second after the towel is parked before the group changes. toolsMoving goes by
      // stage, so this one call serves the end of each of the three towel passes.
      inHandTools[kTowel]->runAction(
          Sequence::create({MoveTo::create(0.3f, toolStarts[kTowel]), Place::create(kParked),
                            DelayTime::create(1.0f), CallFunc::create([this] { toolsMoving(); })}));
    }
    break;
  }
  playSoundRepeat(this, "towel rub.mp3", 0.75f);
}

// Runs every frame while the steamer or the spray is selected, so holding still over the area is
// enough. It indexes panelTools with selectedTool, so whatever clears the selection must also
// unschedule it, as onTouchEnded and finishSteaming do.
void FaceSpa::steaming(float) {
  const int v = selectedTool;
  if (!kSteamArea.containsPoint(probe->getPosition()) || panelTools[v]->getOpacity() != kUnlocked)
    return;
  if (steamCounter < kSteamDone) {
    // Steps of 2 from 0 hit 80 and 140 exactly, which the equality tests below rely on. An odd
    // start or another step size could skip them and the drops would not return.
    steamCounter += 2;
    hintHand->setVisible(false);
    if (v == kSteamer) {
      // The clamp comes before the cast, since a negative value would wrap to a nearly opaque one.
      // From 255, 111 steps leave 33, which finishSteaming sets to 0.
      dust2->setOpacity(static_cast<uint8_t>(std::max(0, dust2->getOpacity() - 2)));
      // Steam brings the drops back: every other one first, then all.
      if (steamCounter == 80)
        for (int i = 0; i < kDropCount; i += 2)
          if (waterDrops[i]->getOpacity() == 0) waterDrops[i]->setOpacity(255);
      if (steamCounter == 140)
        for (Sprite* d : waterDrops)
          if (d->getOpacity() == 0) d->setOpacity(255);
    }
  }
  if (steamCounter >= kSteamDone) finishSteaming();
}

// Shared by both tools, so the counter is reset for the later one. After the steamer, the towel is
// unlocked with a full drop count for its third pass; after the spray, the last task, the panel
// empties and the overlay is told that the view is complete.
void FaceSpa::finishSteaming() {
  const int v = selectedTool;
  dust2->setOpacity(0);
  stopSoundRepeat();
  unschedule("steaming");
  panelTools[v]->setOpacity(kLocked);
  steamCounter = 0;
  FinishEffect(this, kMaskPosition);
  touchStop(0.25f);
  selectedTool = kNoTool;
  panelTools[v]->runAction(Sequence::create({DelayTime::create(0.3f), Show::create()}));
  inHandTools[v]->runAction(Sequence::create(
      {MoveTo::create(0.3f, toolStarts[v]), Place::create(kParked), CallFunc::create([this, v] {
         if (v == kSteamer) {
           panelTools[kTowel]->setOpacity(kUnlocked);
           progress = kDropCount;
           return;
         }
         const float W = winWidth();
         for (int i : {kTweezers, kSpray}) panelTools[i]->runAction(MoveBy::create(1, {-W, 0}));
         overlay->ViewComplete();
       })}));
}

// Either pad may go on either eye: the first spot still invisible that contains the probe takes
// it. Visibility marks a spot as used, so a second pad cannot land on the same eye.
void FaceSpa::eyePadStep() {
  const Vec2 at = probe->getPosition();
  Sprite* spot = nullptr;
  for (Sprite* s : padSpots)
    if (!s->isVisible() && s->getBoundingBox().containsPoint(at)) {
      spot = s;
      break;
    }
  if (!spot) return;
  playSound("put sound.mp3");
  inHandTools[selectedTool]->setPosition(kParked);
  spot->setVisible(true);
  selectedTool = kNoTool;  // the pad stays on the eye; its panel picture stays hidden
  if (!padSpots[0]->isVisible() || !padSpots[1]->isVisible()) return;
  const float H = winHeight();
  // The pads rest for 2 seconds, then slide down by a screen height. Their one-second moves run on
  // their own, so the eyes open and the next group is called half a second into the slide.
  runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this, H] {
                                for (Sprite* s : padSpots)
                                  s->runAction(MoveBy::create(1.0f, {0, -H}));
                              }),
                              DelayTime::create(0.5f), CallFunc::create([this] {
                                closedEyes->setVisible(false);
                                FinishEffect(this, kMaskPosition);
                                toolsMoving();
                              })}));
}

// Plucks at most one hair per move. Opacity 255 means still in place; dropping it to 150 keeps a
// falling hair from being counted twice. progress has to be 0 at the start, which toolsMoving1
// sees to when the pads come in.
void FaceSpa::tweezersStep() {
  Rect box = probe->getBoundingBox();
  for (Sprite* hair : hairs) {
    if (hair->getOpacity() != 255 || !box.containsPoint(hair->getPosition())) continue;
    Sprite* held = inHandTools[kTweezers];
    // A pluck during the pinch counts, without a second pinch or sound.
    if (held->getNumberOfRunningActions() == 0) {
      held->runAction(Animate::create(
          Animation::createWithPictures({"SVuseTool91.png", "SVuseTool9.png"}, 0.15f)));
      playSound("pluckerPick.mp3");
    }
    ++progress;
    hair->setOpacity(150);
    hair->runAction(MoveBy::create(1.0f, {0, -winHeight()}));
    if (progress >= kHairCount) {
      stopSoundRepeat();
      FinishEffect(this, kMaskPosition);
      progress = 0;
      touchStop(0.25f);
      selectedTool = kNoTool;
      panelTools[kTweezers]->setOpacity(kLocked);
      held->runAction(Sequence::create({MoveTo::create(0.25f, toolStarts[kTweezers]),
                                        Place::create(kParked), CallFunc::create([this] {
                                          panelTools[kTweezers]->setVisible(true);
                                          panelTools[kEyeCleaner]->setOpacity(kUnlocked);
                                          startHint(3);
                                        })}));
    }
    break;
  }
}

// Fades the smudge under the probe by 5 per move and clears it once it is below 31. From 255, 45
// moves bring it to 30 and the 46th sets it to 0. Subtracting only from 31 upwards also keeps the
// 8-bit opacity from wrapping.
void FaceSpa::eyeCleanerStep() {
  const Vec2 at = probe->getPosition();
  Sprite* target = nullptr;
  for (Sprite* s : eyeSmudges)
    if (s->getOpacity() != 0 && s->getBoundingBox().containsPoint(at)) {
      target = s;
      break;
    }
  if (!target) return;
  if (target->getOpacity() >= 31) {
    playSoundRepeat(this, "MaskSfx.mp3", 0.45f);
    target->setOpacity(static_cast<uint8_t>(target->getOpacity() - 5));
  } else {
    target->setOpacity(0);
    FinishEffect(this, target->getPosition());
  }
  if (eyeSmudges[0]->getOpacity() != 0 || eyeSmudges[1]->getOpacity() != 0) return;
  stopSoundRepeat();
  progress = 0;
  touchStop(0.25f);
  selectedTool = kNoTool;
  panelTools[kEyeCleaner]->setOpacity(kLocked);
  inHandTools[kEyeCleaner]->runAction(
      Sequence::create({MoveTo::create(0.25f, toolStarts[kEyeCleaner]), Place::create(kParked),
                        CallFunc::create([this] {
                          panelTools[kEyeCleaner]->setVisible(true);
                          toolsMoving();
                        })}));
}

// --- tool groups ----------------------------------------------------------------------

void FaceSpa::toolsMoving() {
  // One row per stage: the tools that slide out when that stage ends. Their replacements are
  // chosen in toolsMoving1, so the two lists must be changed together.
  static const std::vector<int> kOut[5] = {
      {0, 1, 2, 3}, {2, 3, 4, 5}, {kSteamer, kTowel}, {7, 8, 9}, {kTweezers, kEyeCleaner}};
  if (stage < 1 || stage > 5) return;
  const float W = winWidth();
  for (int i : kOut[stage - 1]) panelTools[i]->runAction(MoveBy::create(1.0f, {-W, 0}));
  // The delay equals the slide time because some tools, such as the towel, leave and come back in
  // the same change. Repositioning them earlier would clash with a move still running.
  runAction(
      Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { toolsMoving1(); })}));
}

void FaceSpa::toolsMoving1() {
  const float W = winWidth();
  // A tool enters from one screen width to the right of where it stands (`shift` units left
  // of its start); an unlocked one then fades in to full strength, and `then` runs.
  auto enter = [&](int i, bool unlock, std::function<void()> then = {}, float shift = 0) {
    Sprite* tool = panelTools[i];
    // The position is set from toolStarts rather than from the current place, so a returning tool
    // does not carry over the distance it slid out.
    tool->setPosition(toolStarts[i] + Vec2{W - shift, 0});
    std::vector<RefPtr<Action>> steps = {MoveBy::create(1.0f, {-W, 0})};
    if (unlock) steps.push_back(FadeIn::create(0.01f));
    if (then) steps.push_back(CallFunc::create(std::move(then)));
    tool->runAction(Sequence::create(steps));
  };
  switch (stage) {
    case 1:
      enter(kShower, false);
      enter(kTowel, false);
      enter(4, false);
      // The callback runs after the fade, when the brush can be picked; its companion is lit and
      // the hint starts at that moment.
      enter(kBrush2, true, [this] {
        panelTools[4]->setOpacity(kCompanion);
        startHint(2);
      });
      break;
    case 2:
      // The towel comes back for the third pass, 60 units left of its start.
      enter(kTowel, false, {}, 60);
      enter(kSteamer, true);
      break;
    case 3:
      enter(kPadPlate, false);
      enter(kPad1, true);
      enter(kPad2, true, [this] { panelTools[kPadPlate]->setOpacity(kCompanion); });
      progress = 0;
      break;
    case 4:
      enter(kEyeCleaner, false);
      enter(kTweezers, true);
      break;
    case 5:
      enter(kSpray, true);
      break;
    default:
      return;
  }
  // Advances only after a group has entered. After the spray it becomes 6, and toolsMoving then
  // returns without doing anything.
  ++stage;
}
