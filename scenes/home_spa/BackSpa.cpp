/*
 * Treats the back through drag gestures. A touch on an unlocked panel tool picks it up, and the
 * moves of that finger go to the held tool's step function, which tests the boxes of invisible
 * probes against its targets on the girl. When the goal is met, ToolDoneAction resets the shared
 * progress count, sends the tool home and, by stepCount, changes the panel group; an earlier
 * release only sends the tool home and keeps the progress. Opacity doubles as state: a panel tool
 * can be picked only at full opacity, and a shower ends when the foam reaches 0.
 */
#include "scenes/home_spa/BackSpa.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/erase_stroke.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// The eraser rests here so that its box meets no check-point. The check-points also start here,
// until SetDummy places them.
constexpr Vec2 kParked{999999, 999999};
// Where the in-hand tools and the effects wait, and where the probes start and go when
// their tool is done: all well off the screen.
constexpr Vec2 kToolPark{1580, 1410};
constexpr Vec2 kProbeStart{383, 7200};
constexpr Vec2 kProbePark{3830, 700};

// Opacity is also the lock: onTouchBegan picks a panel tool only at exactly this value, so a tool
// faded to anything less cannot be used.
constexpr uint8_t kAvailable = 255;
constexpr uint8_t kDimmed = 150;
// A tag other than kDone counts as open; ToolDoneAction sets this one to reopen the check-points
// and drops for a later tool.
constexpr int kNotYet = 9;
// The brush finishes with four of the forty check-points left, so the last corners of the
// back need no hunting.
constexpr int kErasedToFinish = 36;
// Foam at 255 needs 255 / 5 = 51 steps to vanish, which at one step per kTick is about five
// seconds of showering.
constexpr int kFadeStep = 5;
// Counted in steps of kTick, so the drier needs about five seconds of contact in all.
constexpr int kDrierHalf = 25, kDrierTicks = 50;
constexpr float kTick = 0.1f;
constexpr float kRubInterval = 0.78f;
constexpr float kMaskSoundInterval = 0.86f;
constexpr float kReturnTime = 0.5f;
// The panel's groups leave to this height and the next come up by this much.
constexpr float kGroupOut = -800;
// Must match the distance built into kToolLooks: the second brush starts at -750 and ends at -750
// + 800 = 50, the height of the first.
constexpr float kGroupRise = 800;

struct ToolLook {
  const char* panel;
  Vec2 home;  // panel offset not yet added
  const char* inHand;
  float rotation;
};
// Indexed by tool number, so entry 0 stays blank. The homes with a y near -750 belong to groups
// that wait below the screen until changeGroup raises them.
const ToolLook kToolLooks[BackSpa::kTools + 1] = {
    {},
    {"BS_brush1.png", {150, 50}, "BS_usetool1.png", 0},
    {"SVtool2.png", {384, 30}, "SVuseTool2.png", -20},
    {"SVtool3.png", {640, 20}, "SVuseTool3.png", 0},
    {"BS_brush2.png", {150, -750}, "BS_usetool2.png", 0},
    {"SVtool2.png", {384, -770}, "SVuseTool2.png", -20},
    {"SVtool3.png", {640, -780}, "SVuseTool3.png", 0},
    {"BS_tubetoool.png", {165, -780}, "BS_tubeUsetool.png", 0},
    {"SVtool5.png", {400, -750}, "SVuseTool5.png", 0},
    {"BS_stonetoool.png", {384, -770}, "BS_stone1.png", 0},
};

// On the girl; the body offset is added.
const Vec2 kSpotSoil[4] = {{341, 450}, {494, 379}, {352, 324}, {407, 162}};
// In the order in which the stones are laid: spot k shows the same picture as the stone in hand on
// its k-th use.
const Vec2 kStoneSpots[4] = {{418, 490}, {431, 400}, {433, 300}, {430, 174}};
const Vec2 kDropSpots[BackSpa::kDrops] = {
    {577, 451}, {508, 464}, {452, 518}, {380, 492}, {325, 436}, {224, 392}, {239, 278}, {353, 300},
    {354, 404}, {464, 390}, {457, 284}, {606, 337}, {493, 166}, {427, 174}, {343, 141}};
const Vec2 kCheckPointSpots[BackSpa::kCheckPoints] = {
    {240, 445}, {340, 448}, {416, 484}, {592, 450}, {418, 511}, {622, 393}, {512, 390}, {406, 385},
    {272, 374}, {228, 321}, {238, 234}, {360, 295}, {486, 292}, {596, 301}, {589, 207}, {602, 120},
    {505, 198}, {509, 120}, {415, 118}, {421, 196}, {347, 195}, {324, 111}, {331, 163}, {414, 160},
    {505, 162}, {241, 111}, {232, 184}, {240, 261}, {234, 328}, {234, 402}, {314, 372}, {397, 370},
    {504, 363}, {353, 441}, {337, 489}, {526, 482}, {632, 386}, {582, 325}, {576, 270}, {576, 272}};

// Everything on the girl sits 100 higher on screens with little extra height, so that she
// clears the panel.
float bodyOffset() { return iDiffY < 100 ? 100.0f : 0.0f; }
// The panel rises with the bottom edge of the visible area on tall screens.
float panelOffset() {
  // An iDiffY of 150 gives -50 and one of 80 gives 100. The inner cast drops the fraction, so the
  // offset is a whole number of units.
  return iDiffY > 100 ? static_cast<float>(static_cast<int>(100 - iDiffY)) : 100;
}

// Dividing by the largest 32-bit value maps the random number onto 0 to 1 with both ends included.
float randomBetween(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(randomU32()) / 4294967295.0f;
}

// Compares bounding boxes only, so hidden or fully faded sprites take part as well. Both nodes
// must be children of the same parent for the boxes to be comparable.
bool meets(Node* a, Node* b) { return a->getBoundingBox().intersectsRect(b->getBoundingBox()); }

// The subtraction is clamped as an int before the cast: 3 - 5 would otherwise wrap to 254, and the
// foam would flash back instead of reaching 0.
void lower(Node* n, int by) {
  n->setOpacity(static_cast<uint8_t>(std::max(0, n->getOpacity() - by)));
}

// True, and the node busy for `seconds`, when the node was idle: rate-limits a repeated
// step to one per interval.
bool idleFor(Node* n, float seconds) {
  // The node must have no other lasting actions, or the step would never run. The background and
  // the body can serve as such clocks; the eyes, which blink forever, could not.
  if (n->getNumberOfRunningActions() != 0) return false;
  n->runAction(DelayTime::create(seconds));
  return true;
}

void stopAllSounds() { AudioEngine::get().stopAllEffects(); }
void playLoop(const char* file) { AudioEngine::get().playEffect(file, true, 1, 0, 1); }

RefPtr<Action> after(float seconds, RefPtr<Action> then) {
  return Sequence::create({DelayTime::create(seconds), std::move(then)});
}

}  // namespace

RefPtr<Scene> BackSpa::createScene() { return sceneWithLayer<BackSpa>(); }

bool BackSpa::init() {
  if (!Layer::init()) return false;

  touchListener = addTouchListener(
      this, [this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
      [this](Touch* t) { onTouchEnded(t); });
  // A drag the system takes away (the mouse let go outside the window) ends like a release,
  // so the tool goes back to the panel instead of staying stuck in the hand.
  touchListener->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1000);
  overlay = common.get();

  background = createSprite(this, "BSbg.jpg", {382, 540});
  background->setScale(1, bgS);

  Size win = GameLoop::get().getWinSize();
  // Window-sized and at z 3, above the girl and her foam but below the eyes and the towel at z 4,
  // so erasing it uncovers the foam while those two stay in front.
  RefPtr<RenderTexture> cover =
      RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  cover->setPosition({win.width / 2, win.height / 2});
  addChild(cover, 3);
  coverTexture = cover.get();

  // Only the box of this sprite is used: scrub moves it along with the brush to find check-points
  // and creates a separate stamp for the erasing itself.
  RefPtr<Sprite> e = createEraser("BurnSprite.png");
  e->setPosition(kParked);
  e->setVisible(false);
  addChild(e, 0);
  eraser = e.get();

  for (int i = 1; i <= kCheckPoints; ++i) {
    Sprite* cp = createSprite(this, "BurnSprite.png", kParked, 20);
    cp->setColor({0, 0, 0});
    cp->setVisible(false);
    checkPoints[i] = cp;
  }
  // Needs the check-points created above. It adds the same bodyOffset as create_playarea, which
  // keeps the points aligned with the back.
  SetDummy();
  create_playarea();

  setScale(iSx, iSy);
  return true;
}

void BackSpa::SetDummy() {
  const float b = bodyOffset();
  for (int i = 1; i <= kCheckPoints; ++i) {
    Vec2 p = kCheckPointSpots[i - 1];
    checkPoints[i]->setPosition({p.x, p.y + b});
  }
}

// Puts everything in its starting state. The dabs are hidden by visibility and the stones by
// opacity because dabCream and placeStone read exactly those properties to see what is still to
// do.
void BackSpa::create_playarea() {
  const float b = bodyOffset();
  pillow = createSprite(this, "BSPillow.png", {378, 700 + b});
  body = createSprite(this, "BSCharacter.png", {401, 434 + b});
  eyes = createSprite(this, "BSCharacterEB.png", {301, 705 + b}, 4);
  eyes->setVisible(false);
  eyes->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(3), Blink::create(0.2f, 1)})));
  towel = createSprite(this, "BSTowel.png", {372, 156 + b}, 4);
  towel->setAnchorPoint({0.5f, 1});
  Size ts = towel->getContentSize();
  // The anchor is on the top edge, so the extra height extends the towel downwards and its top
  // stays in place.
  towel->setTextureRect({0, 0, ts.width, ts.height + iDiffY});

  soil[1] = createSprite(this, "BS_dust1.png", {415, 250 + b});
  soil[2] = createSprite(this, "BS_dust2.png", {420, 290 + b});
  for (int k = 0; k < 4; ++k)
    soil[3 + k] = createSprite(this, "BS_dust3.png", {kSpotSoil[k].x, kSpotSoil[k].y + b});
  for (int k = 0; k < 4; ++k) {
    creamDabs[1 + k] = createSprite(this, "BS_tube_mask.png", {kSpotSoil[k].x, kSpotSoil[k].y + b});
    creamDabs[1 + k]->setVisible(false);
  }
  foamMask = createSprite(this, "BS_mask1.png", {400, 312 + b});
  foamMask->setVisible(false);
  for (int k = 0; k < 4; ++k) {
    stoneSpots[1 + k] = createSprite(this, "BS_stone" + std::to_string(k + 1) + ".png",
                                     {kStoneSpots[k].x, kStoneSpots[k].y + b});
    // Opacity 0 means not on offer: placeStone passes over such a spot until pickTool previews it.
    stoneSpots[1 + k]->setOpacity(0);
  }

  createTools();
  createEffectsAndProbes();
  createDrops();
}

// Gives each tool two sprites: one on the panel, whose opacity tells whether it can be picked, and
// one for the hand, parked and hidden until pickTool. Only the first brush starts unlocked.
void BackSpa::createTools() {
  const float p = panelOffset();
  panel = createSprite(this, "MVpanel1.png", {384, 70 + p}, 5);
  panel->setAnchorPoint({0.5f, 1});
  Size ps = panel->getContentSize();
  panel->setTextureRect({0, 0, ps.width, ps.height + iDiffY});

  for (int i = 1; i <= kTools; ++i) {
    const ToolLook& t = kToolLooks[i];
    Sprite* tool = createSprite(this, t.panel, {t.home.x, t.home.y + p}, 6);
    tool->setOpacity(i == kBrush1 ? kAvailable : kDimmed);
    panelTools[i] = tool;
    Sprite* held = createSprite(this, t.inHand, kToolPark, 15);
    held->setRotation(t.rotation);
    held->setVisible(false);
    handTools[i] = held;
  }
  companions[1] = createSprite(this, "BS_tool1.png", {118, 30 + p}, 5);
  companions[2] = createSprite(this, "BS_tool2.png", {118, -770 + p}, 5);
}

// Both effects are created stopped and off the screen; pickTool starts them with resetSystem. Of
// the two invisible probes, showerProbe tests what the water hits, and probe serves the towel, the
// cream, the drier and the stones.
void BackSpa::createEffectsAndProbes() {
  RefPtr<ParticleSystem> water = ParticleSystem::create("showerParticle.plist");
  water->setScale(0.8f);
  water->setRotation(0);
  water->setPositionType(PositionType::Grouped);
  water->stopSystem();
  water->setPosition(kToolPark);
  addChild(water, 14);
  showerEffect = water.get();

  RefPtr<ParticleSystem> air = ParticleSystem::create("drier.plist");
  air->setScale(0.5f);
  // White puffs vanish over her pale skin: a cool tint keeps the air readable.
  air->setStartColor({0.62f, 0.84f, 1.0f, 0.85f});
  air->setEndColor({0.8f, 0.92f, 1.0f, 0.0f});
  air->setPositionType(PositionType::Grouped);
  air->stopSystem();
  air->setPosition(kToolPark);
  addChild(air, 20);
  drierEffect = air.get();

  showerProbe = createSprite(this, "showerdummy.png", kProbeStart, 14);
  showerProbe->setVisible(false);
  showerProbe->setRotation(50);
  probe = createSprite(this, "BurnSprite.png", kProbeStart, 100);
  probe->setVisible(false);
}

void BackSpa::createDrops() {
  const float b = bodyOffset();
  for (int i = 1; i <= kDrops; ++i) {
    Vec2 at{kDropSpots[i - 1].x, kDropSpots[i - 1].y + b};
    Sprite* d = createSprite(this, "spa_waterdrops.png", at);
    d->setVisible(false);
    d->setScale(0.75f);
    float wait = randomBetween(0.8f, 1.5f);
    float run = randomBetween(0.8f, 1.2f);
    // The drop slides down 10 units, fades, jumps back and reappears, and it keeps doing so while
    // hidden. Showing or drying a drop therefore only switches its visibility, and the random
    // times keep the drops out of step.
    d->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(wait), MoveTo::create(run, {at.x, at.y - 10}),
                          FadeTo::create(0.2f, 0), Place::create(at), FadeTo::create(0, 255)})));
    drops[i] = d;
  }
}

// --- the erasing technique ----------------------------------------------------------------

void BackSpa::VisitAction() {
  // The cover receives the same picture that already lies under it, so the view seems unchanged
  // until scrub erases parts of it and the foam below shows through.
  coverTexture->beginWithClear(0, 0, 0, 0);
  // Drawn 1:1 so that a layer unit is a pixel of the cover.
  setScale(1);
  coverTexture->visit(body);
  for (int k = 1; k <= 6; ++k) coverTexture->visit(soil[k]);
  coverTexture->end();
  // Back to the scale that init set; without this the whole layer would change size on the screen
  // as soon as a brush is picked.
  setScale(iSx, iSy);

  if (selectedTool == kBrush2) foamMask->setTexture("BS_mask2.png");
  foamMask->setVisible(true);
  // By the second brush the first shower has faded the foam to 0, so it must be made opaque again
  // for the next shower to have something to wash off.
  foamMask->setOpacity(255);
}

// Erases the cover along the drag and counts the check-points that the brush reaches. The work
// happens to the upper left of the finger: a touch at (300, 200) erases around (260, 300).
void BackSpa::scrub(Vec2 previous) {
  const Vec2 current{touchX, touchY};
  const Vec2 reach{-40, 100};
  eraser->setPosition(current + reach);
  RefPtr<Sprite> stamp = createEraser("BurnSprite.png");
  StrokeStyle style;
  style.spacing = 1;
  style.offset = reach;
  style.rotation = randomWholeDegrees(361);
  // From the current point back towards the previous one, one stamp per unit.
  stampAlongPath(*coverTexture, *stamp, current, previous, style);

  // ToolDoneAction clears inUse and reopens the tags. Without the inUse test the rest of this loop
  // would count reopened points towards the next tool.
  for (int i = 1; i <= kCheckPoints && inUse; ++i) {
    Sprite* cp = checkPoints[i];
    if (cp->getTag() == kDone || !meets(cp, eraser)) continue;
    playSoundRepeat(this, "MaskSfx.mp3", kMaskSoundInterval);
    cp->setTag(kDone);
    if (++progress == kErasedToFinish) {
      // Removes what the brush has not reached, so that no patch of the old picture stays over the
      // foam for the shower.
      coverTexture->clear(0, 0, 0, 0);
      ToolDoneAction();
    }
  }
}

// --- touches ------------------------------------------------------------------------------

void BackSpa::storeTouch(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  touchX = p.x;
  touchY = p.y;
}

// Returns true even when no tool was hit; the inUse test then stops the later moves. Where tool
// boxes overlap, the lowest number wins.
bool BackSpa::onTouchBegan(Touch* touch) {
  // A second finger while a tool is held would pick or drag as well: it is ignored.
  if (inUse) return true;
  fingerId_ = touch->id;
  storeTouch(touch);
  const Vec2 at{touchX, touchY};
  for (int i = 1; i <= kTools; ++i) {
    Sprite* tool = panelTools[i];
    if (tool->getOpacity() == kAvailable && tool->getBoundingBox().containsPoint(at)) {
      pickTool(i);
      break;
    }
  }
  return true;
}

void BackSpa::pickTool(int i) {
  const Vec2 at{touchX, touchY};
  selectedTool = i;
  inUse = 1;
  tapSound();
  Sprite* tool = panelTools[i];
  if (i != kStones) tool->setVisible(false);  // the bowl of stones stays on the panel
  // The position at the moment of picking is where returnTool brings the tool back. For a group
  // that has risen it differs from the home in kToolLooks.
  startX = tool->getPositionX();
  startY = tool->getPositionY();
  handTools[i]->setPosition(at);
  handTools[i]->setVisible(true);

  switch (i) {
    case kBrush1:
    case kBrush2:
      // One snapshot serves a brush until it is finished. A new one after a release and a second
      // pick would paint over the part already erased.
      if (!snapshotTaken) {
        snapshotTaken = 1;
        VisitAction();
      }
      break;
    case kShower1:
    case kShower2:
      showerEffect->setPosition(at + Vec2{-10, 50});
      showerEffect->resetSystem();
      showerProbe->setPosition(at + Vec2{-220, -150});
      playLoop("Shower.mp3");
      break;
    case kDrier:
      drierEffect->setPosition(at);
      drierEffect->resetSystem();
      probe->setPosition(at);
      playLoop("drierRub.mp3");
      break;
    case kStones:
      // Previews the first open spot and no other, which makes the stones go on in the order 1 to
      // 4.
      for (int k = 1; k <= 4; ++k) {
        if (stoneSpots[k]->getTag() == kDone) continue;
        stoneSpots[k]->setOpacity(50);  // a faint preview of where the stone goes
        break;
      }
      break;
    default:
      break;
  }
}

void BackSpa::onTouchMoved(Touch* touch) {
  if (!inUse || touch->id != fingerId_) return;
  // Saved before storeTouch overwrites it, because scrub needs both ends of the movement.
  const Vec2 previous{touchX, touchY};
  storeTouch(touch);
  const Vec2 at{touchX, touchY};
  // The brushes keep this offset; the other tools set their own position again in their step
  // functions.
  handTools[selectedTool]->setPosition(at + Vec2{-20, 40});
  switch (selectedTool) {
    case kBrush1:
    case kBrush2:
      scrub(previous);
      break;
    case kShower1:
    case kShower2:
      shower();
      break;
    case kTowel1:
    case kTowel2:
      dryWithTowel();
      break;
    case kCream:
      dabCream();
      break;
    case kDrier:
      blowDrier();
      break;
    case kStones:
      placeStone();
      break;
    default:
      break;
  }
}

// Fades the foam together with one soil layer, layer 1 in the first shower and layer 2 in the
// second, at no more than one step per kTick however often moves arrive. It runs only on moves, so
// a finger held still washes nothing. Drops appear where the probe passes, and the end of the step
// shows the rest for the towel.
void BackSpa::shower() {
  const Vec2 at{touchX, touchY};
  handTools[selectedTool]->setPosition(at + Vec2{-15, 70});
  showerEffect->setPosition(at + Vec2{-45, 145});
  showerProbe->setPosition(at + Vec2{-80, 70});
  if (meets(showerProbe, foamMask) && idleFor(background, kTick)) {
    lower(foamMask, kFadeStep);
    lower(soil[selectedTool == kShower1 ? 1 : 2], kFadeStep);
  }
  for (int i = 1; i <= kDrops; ++i)
    if (meets(showerProbe, drops[i])) drops[i]->setVisible(true);
  if (foamMask->getOpacity() == 0) {
    showDrops(1, false);
    stopEffectTool(showerEffect, showerProbe);
    ToolDoneAction();
  }
}

void BackSpa::showDrops(int every, bool untag) {
  for (int i = every; i <= kDrops; i += every) {
    drops[i]->setVisible(true);
    if (untag) drops[i]->setTag(0);
  }
}

void BackSpa::stopEffectTool(ParticleSystem* effect, Sprite* itsProbe) {
  effect->stopSystem();
  stopAllSounds();
  itsProbe->setPosition(kProbePark);
}

// Wipes off the drops that the probe meets, counting each once through its tag. The count survives
// a release: after 9 dried drops, the next pick has 6 left to find.
void BackSpa::dryWithTowel() {
  const Vec2 at{touchX, touchY + 80};
  handTools[selectedTool]->setPosition(at);
  probe->setPosition(at);
  // As in scrub, inUse ends the loop once the last drop is counted, because the tags have just
  // been reopened.
  for (int i = 1; i <= kDrops && inUse; ++i) {
    Sprite* d = drops[i];
    if (d->getTag() == kDone || !meets(d, probe)) continue;
    if (idleFor(body, kRubInterval)) playSound("towel rub.mp3");
    d->setTag(kDone);
    d->setVisible(false);
    if (++progress == kDrops) ToolDoneAction();
  }
}

// Lays at most one dab per move, at a probe 120 units left of the finger. The visibility of the
// dabs is the record of what is done, so progress is not used here.
void BackSpa::dabCream() {
  const Vec2 at{touchX, touchY};
  Sprite* tube = handTools[kCream];
  tube->setPosition(at + Vec2{-40, 0});
  probe->setPosition(at + Vec2{-120, 0});
  for (int k = 1; k <= 4; ++k) {
    Sprite* dab = creamDabs[k];
    if (dab->isVisible() || !meets(probe, dab)) continue;
    playSound("cream.mp3");
    dab->setVisible(true);
    tube->runAction(Sequence::create({ScaleTo::create(0.2f, 0.95f, 1), ScaleTo::create(0.2f, 1)}));
    break;
  }
  for (int k = 1; k <= 4; ++k)
    if (!creamDabs[k]->isVisible()) return;
  ToolDoneAction();
  fadeCream();
}

// The dabs and soil layers 3 to 6 wait one second and fade for two. Layer 6 alone carries the
// ending, after one more second, so the praise and the unlocking of the drier happen once, about
// four seconds after the last dab. For this reason returnTool unlocks nothing after the cream.
void BackSpa::fadeCream() {
  for (int k = 1; k <= 4; ++k) creamDabs[k]->runAction(after(1, FadeOut::create(2)));
  for (int k = 3; k <= 6; ++k) {
    std::vector<RefPtr<Action>> fade{DelayTime::create(1), FadeOut::create(2),
                                     DelayTime::create(1)};
    if (k == 6)
      fade.push_back(CallFunc::create([this] {
        SetToolPlist();
        appriciation();
        panelTools[kDrier]->setOpacity(kAvailable);
      }));
    soil[k]->runAction(Sequence::create(std::move(fade)));
  }
}

// The foam is at opacity 0 by now but still marks the area of the back, since meets looks only at
// its box. Progress counts ticks of contact: at 25 the seven even drops appear, at 50 all fifteen,
// ready for the towel.
void BackSpa::blowDrier() {
  const Vec2 at{touchX, touchY};
  handTools[kDrier]->setPosition(at + Vec2{0, 70});
  drierEffect->setPosition(at + Vec2{0, 100});
  probe->setPosition(at + Vec2{0, 120});
  if (!meets(probe, foamMask) || !idleFor(background, kTick)) return;
  ++progress;
  if (progress == kDrierHalf) showDrops(2, true);  // the even ones
  if (progress == kDrierTicks) {
    showDrops(1, true);
    stopEffectTool(drierEffect, probe);
    ToolDoneAction();
  }
}

// Lays one stone per drag, and only on the spot that pickTool previewed, as the other open spots
// are at opacity 0. The hand then takes the next picture: with progress at 2 it loads
// BS_stone3.png.
void BackSpa::placeStone() {
  const Vec2 at{touchX, touchY + 50};
  Sprite* stone = handTools[kStones];
  stone->setPosition(at);
  probe->setPosition(at);
  for (int k = 1; k <= 4; ++k) {
    Sprite* spot = stoneSpots[k];
    if (spot->getOpacity() == 0 || spot->getTag() == kDone || !meets(probe, spot)) continue;
    playSound("put sound.mp3");
    // The release then returns early in onTouchEnded, so the listener stays enabled and the next
    // stone can be taken from the bowl at once.
    inUse = 0;  // the rest of this drag does nothing
    stone->setVisible(false);
    spot->setTag(kDone);
    spot->setOpacity(255);
    spot->runAction(RotateBy::create(0.3f, 360));
    ++progress;
    if (progress < 4) stone->setTexture("BS_stone" + std::to_string(progress + 1) + ".png");
    break;
  }
  if (progress == 4) {
    probe->setPosition(kProbePark);
    ToolDoneAction();
  }
}

void BackSpa::onTouchEnded(Touch* touch) {
  Vec2 p = convertToNodeSpace(touch->getLocation());
  char line[64];
  std::snprintf(line, sizeof line, "Vec2(%.0f,%.0f)", p.x, p.y);
  logLine(line);
  // A finished step has already cleared inUse and sent the tool home, so the release that follows
  // must not do it again.
  if (!inUse || touch->id != fingerId_) return;
  touchX = p.x;
  touchY = p.y;

  inUse = 0;
  // Touches stay off until the callback in returnTool, so that nothing can be picked while this
  // tool is on its way back.
  touchListener->setEnabled(false);
  stopAllSounds();
  eraser->setPosition(kParked);
  returnTool(false);
  switch (selectedTool) {
    case kShower1:
    case kShower2:
      stopEffectTool(showerEffect, showerProbe);
      break;
    case kDrier:
      stopEffectTool(drierEffect, probe);
      break;
    case kStones:
      for (int k = 1; k <= 4; ++k) {
        if (stoneSpots[k]->getTag() == kDone) continue;
        // Takes back the preview; the same spot is offered again at the next pick.
        stoneSpots[k]->setOpacity(0);
        break;
      }
      break;
    default:
      break;
  }
}

// --- finishing ----------------------------------------------------------------------------

void BackSpa::returnTool(bool unlockNext) {
  const int tool = selectedTool;
  // Copied now because ToolDoneAction raises stepCount right after this call, while the callback
  // runs half a second later and must see the old number.
  const int finishedBefore = stepCount;
  handTools[tool]->runAction(
      Sequence::create({MoveTo::create(kReturnTime, {startX, startY}), Hide::create()}));
  // Waits as long as the tool in hand travels, so the panel tool appears when the other one hides.
  panelTools[tool]->runAction(
      Sequence::create({DelayTime::create(kReturnTime), Show::create(),
                        CallFunc::create([this, tool, finishedBefore, unlockNext] {
                          touchListener->setEnabled(true);
                          if (!unlockNext) return;
                          // The third towel pass unlocks nothing: the group change brings the
                          // stones, and the next number, the cream, is long done.
                          if (tool <= kTowel2 && finishedBefore != 8)
                            panelTools[tool + 1]->setOpacity(kAvailable);
                          else if (tool == kDrier)
                            panelTools[kTowel2]->setOpacity(kAvailable);
                        })}));
}

void BackSpa::SetToolPlist() {
  particleSound();
  RefPtr<ParticleSystem> sparkle = ParticleSystem::create("ToolComplate.plist");
  sparkle->setPosition({424, 356});
  sparkle->setAutoRemoveOnFinish(true);
  addChild(sparkle, 0);
}

// The finger is usually still down here, and clearing inUse makes the rest of the drag do nothing.
// Both returnTool and changeGroup must see stepCount before it goes up: the first towel pass ends
// with stepCount at 2, which brings in the second group.
void BackSpa::ToolDoneAction() {
  stopAllSounds();
  SetToolPlist();
  appriciation();

  eraser->setPosition(kParked);
  snapshotTaken = 0;
  for (int i = 1; i <= kCheckPoints; ++i) checkPoints[i]->setTag(kNotYet);
  for (int i = 1; i <= kDrops; ++i) drops[i]->setTag(kNotYet);

  inUse = 0;
  progress = 0;
  touchListener->setEnabled(false);

  // Locks the tool just used. The second towel is unlocked again after the drier for its other
  // pass.
  panelTools[selectedTool]->setOpacity(kDimmed);
  if (selectedTool == kBrush1) companions[1]->setOpacity(kDimmed);
  if (selectedTool == kBrush2) companions[2]->setOpacity(kDimmed);

  returnTool(true);
  changeGroup(stepCount);
  ++stepCount;
}

// The delays chain the movements: the tool is home after 0.5 seconds, the old group leaves from 2
// to 2.5, and the new one rises from 3 to 3.5.
void BackSpa::changeGroup(int finishedBefore) {
  auto leave = [](Node* n) {
    n->runAction(after(2, MoveTo::create(0.5f, {n->getPositionX(), kGroupOut})));
  };
  auto rise = [](Node* n) { n->runAction(after(3, MoveBy::create(0.5f, {0, kGroupRise}))); };
  auto entrySoon = [this] {
    runAction(after(3, CallFunc::create([] { playSound("entry.mp3"); })));
  };

  switch (finishedBefore) {
    case 2:  // the first towel pass: brush 2, shower and towel come up
      for (int i : {kBrush1, kShower1, kTowel1}) leave(panelTools[i]);
      companions[1]->runAction(after(2, MoveBy::create(0.5f, {0, -kGroupRise})));
      for (int i : {kBrush2, kShower2, kTowel2}) rise(panelTools[i]);
      rise(companions[2]);
      entrySoon();
      break;
    case 5:  // the second towel pass: the cream and the drier, and the towel comes back
      for (int i : {kBrush2, kShower2, kTowel2}) leave(panelTools[i]);
      companions[2]->runAction(after(2, MoveBy::create(0.5f, {0, -kGroupRise})));
      for (int i : {kCream, kDrier}) rise(panelTools[i]);
      // The towel has just left to -800, not to its first height of -780 plus the panel offset, so
      // a MoveBy of 800 would miss its place. MoveTo names the place directly.
      panelTools[kTowel2]->runAction(after(3, MoveTo::create(0.5f, {640, 20 + panelOffset()})));
      entrySoon();
      break;
    case 8:  // the third towel pass: only the stones remain
      for (int i : {kTowel2, kCream, kDrier}) {
        panelTools[i]->setOpacity(kDimmed);
        leave(panelTools[i]);
      }
      // FadeIn ends at full opacity, which is kAvailable, so the stones unlock only once they have
      // arrived.
      panelTools[kStones]->runAction(after(
          3, Sequence::create({MoveBy::create(0.5f, {0, kGroupRise}), FadeIn::create(0.01f)})));
      entrySoon();
      break;
    case 9:  // the stones: the level is done
      leave(panelTools[kStones]);
      runAction(after(1, CallFunc::create([this] {
                        touchListener->setEnabled(true);
                        overlay->ViewComplete();
                      })));
      break;
    default:
      break;
  }
}
