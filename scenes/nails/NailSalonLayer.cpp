/*
 * Takes the player through a chain of drag tasks in which finishing one tool unlocks the next. A
 * touch picks a panel tool, each move places its in-hand picture and the probe and then tests the
 * items under the probe, and enough hits lead to completeTool, which sends the tool home and
 * enables its successor or calls NextTool. The shared tools are used in the order 0, 1, 2, 3, 7,
 * 4, 5, 6. Much of the state sits in the sprites: panel opacity 255 means pickable and 150 not,
 * while bubble and drop opacity and the tags record which items are done.
 */
#include "scenes/nails/NailSalonLayer.h"

#include <cstdio>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/render/animation.h"
#include "engine/render/erase_stroke.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// As a float this rounds to 2^32, and so does the largest 32-bit random value, so randomUnit runs
// from 0 to 1 with both ends possible.
constexpr float kMaxRandom = 4294967295.0f;
float randomUnit() { return static_cast<float>(randomU32()) / kMaxRandom; }

}  // namespace

bool probeMeets(Node* probe, Node* item) {
  return probe->getBoundingBox().intersectsRect(item->getBoundingBox());
}
bool probeCovers(Node* probe, Node* item) {
  return probe->getBoundingBox().containsPoint(item->getPosition());
}

std::string NailSalonLayer::numbered(const char* pattern, int k) {
  // A name longer than 63 characters is cut off here, not written past the buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, k);
  return buf;
}

void NailSalonLayer::stopEffect(int id) {
  AudioEngine::get().stopEffect(static_cast<unsigned>(id));
}

// The row number is the tool index used throughout. Rows 1 and 5, and rows 2 and 6, share pictures
// and homes; this works because phase 1 slides tools 1 and 2 out before phase 2 brings 5 and 6 in.
const NailSalonLayer::Tool NailSalonLayer::kCareTools[7] = {
    {"MCsoap.png", "MCsoapUse.png", {135, 105}, 0},
    {"SVtool2.png", "SVuseTool2.png", {384, 100}, 0},
    {"SVtool3.png", "SVuseTool3.png", {640, 100}, 0},
    {"BS_tubetoool.png", "BS_tubeUsetool.png", {234, 102}, 90},
    {"PCuseTool5.png", "PCuseTool5.png", {165, 140}, 20},
    {"SVtool2.png", "SVuseTool2.png", {384, 100}, 0},
    {"SVtool3.png", "SVuseTool3.png", {640, 100}, 0},
};

// A scene's own table starts at tool 7, so index 9 reads ownTools[2]. The loops run up to the
// length of the offsets table, which therefore must not exceed 7 plus the number of own tools.
const NailSalonLayer::Tool& NailSalonLayer::tool(int i) const {
  return i < 7 ? kCareTools[i] : setup_.ownTools[i - 7];
}

bool NailSalonLayer::init() {
  if (!Layer::init()) return false;

  toolIndex = kNoTool;
  progress = 0;
  snapshotFlag = true;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1100);
  overlay = common.get();

  addSceneSprites();
  // The probe's scale sets how far a tool reaches, since both hit tests use its bounding box. It
  // stays at 2.2 until phase 2 lowers it to 1.6.
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(2.2f);

  // Everything created so far lies beneath the cover texture, everything after it above.
  RefPtr<RenderTexture> cover = RenderTexture::create(768, 1024);
  cover->setPosition({384, 512});
  addChild(cover, 0);
  coverTexture = cover.get();

  addBubbles();
  addWaterDrops();

  Sprite* panel = createSprite(this, "MVpanel1.png", {384, setup_.panelTop - iDiffY});
  panel->setAnchorPoint({0.5f, 1});

  // Each pass appends one entry to toolHomes, panelTools and inHandTools, so a single index
  // addresses the same tool in all three. Keep the three pushes together.
  for (int i = 0; i < toolCount(); ++i) {
    const Tool& t = tool(i);
    Vec2 home{t.home.x, t.home.y - iDiffY};
    toolHomes.push_back(home);
    Sprite* tool = createSprite(this, t.panel, home);
    panelTools.push_back(tool);
    if (i == 0) soapPlate = createSprite(tool, "MCsoapPlate.png", {70, 35}, -1);
    if (i == 4) tool4Cup = createSprite(tool, "MCtool5.png", {10, 60}, -1);
    Sprite* held = createSprite(this, t.inHand, kParked, 10);
    held->setRotation(t.inHandRotation);
    Size s = held->getContentSize();
    if (i == 0) {
      RefPtr<ParticleSystem> foam = ParticleSystem::create("soapBubbles.plist");
      foam->setPosition({s.width / 2, s.height / 2});
      held->addChild(foam, -1);
    }
    if (i == 1 || i == 5) {
      RefPtr<ParticleSystem> water = ParticleSystem::create("showerParticle.plist");
      water->setPosition({0.43f * s.width, 0.84f * s.height});
      water->setRotation(-10);
      water->setPositionType(PositionType::Grouped);
      held->addChild(water, -1);
      if (i == 5) secondShowerEffect = water.get();
    }
    inHandTools.push_back(held);
  }
  // The tools wait one screen width to the right, dimmed to 150 so that pickTool refuses them.
  // Tool 0, with home x 135, waits at 903, and slideIn's move of -768 brings it back to 135.
  // toolHomes keeps the on-screen place.
  for (int i = 0; i < toolCount(); ++i) {
    Sprite* tool = panelTools[i];
    tool->setPosition({tool->getPositionX() + kScreenWidth, toolHomes[i].y});
    tool->setOpacity(150);
  }

  addSceneControls();

  hintHand = createSprite(this, "commonHint.png", kParked, 100);
  hintHand->setAnchorPoint({0.24f, 0.96f});

  // The first phase slides entries of panelTools, so it has to come after the loops that create
  // and offset them.
  NextTool(0);

  // A touch the system takes away is a release: the tool goes back to the panel.
  touchListener = addDragListener(this, &NailSalonLayer::onTouchBegan,
                                  &NailSalonLayer::onTouchMoved, &NailSalonLayer::onTouchEnded);

  setScale(iSx, iSy);
  return true;
}

void NailSalonLayer::addBubbles() {
  const float lift = itemLift();
  for (Vec2 p : setup_.bubbles) {
    // Opacity 0 means not lathered yet; the soap looks for 0 and the shower for 255.
    Sprite* b = createSprite(this, "MCsoapBubble.png", {p.x, p.y + lift});
    b->setOpacity(0);
    // Each half of the pulse gets its own length of 0.7 to 1.2 seconds, so the bubbles don't swell
    // in step. A random 0.4 gives 0.9 seconds.
    float d1 = 0.7f + 0.5f * randomUnit();
    float d2 = 0.7f + 0.5f * randomUnit();
    b->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(d1, setup_.bubblePulse[0]), ScaleTo::create(d2, setup_.bubblePulse[1])})));
    bubbles.push_back(b);
  }
}

void NailSalonLayer::addWaterDrops() {
  const float lift = itemLift();
  for (Vec2 p : setup_.drops) {
    float r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
    waterDrops.push_back(
        createWaterDrop(this, {p.x, p.y + lift}, 1.5f + 2 * r3, 0.7f + 0.3f * r2, 1 + r1));
  }
}

// --- phases ---------------------------------------------------------------------------

void NailSalonLayer::slideIn(Node* n, bool lead) {
  // The lead tool reaches 255 after its slide has ended, so it can't be picked on the way in. The
  // others stay dimmed until the completion of the tool before them raises them.
  if (lead)
    n->runAction(
        Sequence::create({MoveBy::create(0.5f, {-kScreenWidth, 0}), FadeTo::create(0.01f, 255)}));
  else
    n->runAction(MoveBy::create(0.5f, {-kScreenWidth, 0}));
}

void NailSalonLayer::slideOut(Node* n) { n->runAction(MoveBy::create(0.5f, {-kScreenWidth, 0})); }

// Tool 7 arrives with the cream tube in phase 1 and is therefore used before tools 4 to 6. The
// moves are relative, so each tool must slide in once and out once to pass from right to left
// through its home.
bool NailSalonLayer::sharedPhase(int phase) {
  switch (phase) {
    case 0:
      slideIn(panelTools[0], true);
      slideIn(panelTools[1], false);
      slideIn(panelTools[2], false);
      return true;
    case 1:
      for (int i : {0, 1, 2}) slideOut(panelTools[i]);
      slideIn(panelTools[3], true);
      slideIn(panelTools[7], false);
      return true;
    case 2:
      slideOut(panelTools[3]);
      slideOut(panelTools[7]);
      slideIn(panelTools[4], true);
      slideIn(panelTools[5], false);
      slideIn(panelTools[6], false);
      // Makes the first pick of the mask brush draw the old look into the cover texture.
      snapshotFlag = true;
      probe->setScale(1.6f);
      // These are the same scale, span and base that the mask brush and masking pass to
      // eraseStroke. Change them together, or the footprints prepared here won't be the ones the
      // strokes use.
      prepareErasers({{1.6f, 201, 50}, {setup_.rinseScale, 361, 0}});
      return true;
    default:
      return false;
  }
}

// Works as a queue: a look stays at the front, and is taken up again next frame, as long as
// prepareEraserFootprints returns more than 0. The scheduled step removes itself once the queue is
// empty.
void NailSalonLayer::prepareErasers(std::vector<EraserLook> looks) {
  pendingErasers.insert(pendingErasers.end(), looks.begin(), looks.end());
  // While the tools slide in; a fast first stroke then costs no more than later ones.
  schedule(
      [this](float) {
        RefPtr<Sprite> eraser = createEraser("BurnSprite.png");
        int budget = 16;
        while (!pendingErasers.empty()) {
          const EraserLook& look = pendingErasers.front();
          if (prepareEraserFootprints(*eraser, look.scale, look.span, look.base, budget) > 0)
            return;
          pendingErasers.erase(pendingErasers.begin());
          budget = 0;  // the next look starts in the next frame
        }
        unschedule("prepareErasers");
      },
      0, "prepareErasers");
}

void NailSalonLayer::touchStop(float seconds) { pauseTouches(this, touchListener, seconds); }

// Stores the finger in the layer's own coordinates, the space of the tool homes, probe and items,
// so the layer's iSx and iSy scale doesn't upset the hit tests.
void NailSalonLayer::storeTouch(Touch* touch) {
  touchLocation = convertToNodeSpace(touch->getLocation());
}

// --- picking --------------------------------------------------------------------------

bool NailSalonLayer::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  // Without this the first erase of a new drag would run in a line from where the previous stroke
  // ended.
  lastStampPoint = touchLocation;
  for (int i = 0; i < toolCount(); ++i)
    if (pickTool(i) || pickOther(i)) return true;
  // The touch is claimed even when nothing was picked; its moves and release then stop at the
  // kNoTool checks.
  return true;
}

// The visibility test matters because a held tool other than 0 and 4 is hidden but keeps opacity
// 255. Waiting and used tools fail on opacity instead.
bool NailSalonLayer::pickTool(int i) {
  Sprite* tool = panelTools[i];
  if (!tool->getBoundingBox().containsPoint(touchLocation) || tool->getOpacity() != 255 ||
      !tool->isVisible())
    return false;
  playSound("tap button.mp3");
  toolIndex = i;
  if (i == 0 || i == 4)
    tool->setOpacity(0);  // the soap plate and the cup stay on the panel
  else
    tool->setVisible(false);
  if (i == 1 || i == 5)
    onSound = static_cast<int>(AudioEngine::get().playEffect("Shower.mp3", true, 1, 0, 1));
  onToolPicked(i);
  // maskSnapshot clears the flag, so putting the tool down and picking it up again doesn't draw
  // the cover afresh over areas already wiped.
  if ((i == 4 || i == 5) && snapshotFlag) drawSnapshot(i);
  return true;
}

// The cover texture is a child of the layer and is scaled with it on screen. Drawing the nodes at
// the layer's scale too would apply iSx and iSy twice, so the scale is 1 while drawing and
// restored afterwards.
void NailSalonLayer::snapshot(std::initializer_list<Node*> nodes) {
  setScale(1);
  coverTexture->begin();
  for (Node* n : nodes) coverTexture->visit(n);
  coverTexture->end();
  setScale(iSx, iSy);
}

void NailSalonLayer::maskSnapshot(int tool, std::initializer_list<Node*> oldLook, Sprite* mask) {
  snapshotFlag = false;
  if (tool == 4)
    snapshot(oldLook);
  else
    snapshot({mask});
  // Has to follow the snapshot: tool 5 draws the mask while it is still visible, and tool 4 draws
  // the old look before the mask appears.
  mask->setVisible(tool == 4);
}

// --- releasing ------------------------------------------------------------------------

void NailSalonLayer::onTouchEnded(Touch* touch) {
  storeTouch(touch);
  stopSoundRepeat();
  // completeTask has already reset the index if the task finished during this drag, and is
  // bringing the tool home itself.
  if (toolIndex == kNoTool) return;
  hintHand->setVisible(false);
  stopEffect(onSound);
  // Slightly longer than the 0.3 second trip home, so nothing can be picked before the tool is
  // back.
  touchStop(0.32f);
  int i = toolIndex;
  toolIndex = kNoTool;
  if (returnOther(i) || i < 0 || i >= toolCount()) return;
  // Progress is left as it is, so a task continues at the next pick. Tools 0 and 4 also need their
  // opacity back, because pickTool made them transparent instead of hiding them.
  inHandTools[i]->runAction(Sequence::create(
      {MoveTo::create(0.3f, toolHomes[i]), Place::create(kParked), CallFunc::create([this, i] {
         panelTools[i]->setVisible(true);
         if (i == 0 || i == 4) panelTools[i]->setOpacity(255);
       })}));
}

// --- dragging -------------------------------------------------------------------------

bool NailSalonLayer::moveTool(int tool, Vec2 at) {
  // Indexes outside the table, such as the manicure's kNailBrush of 50, belong to the scene and
  // must not reach the offsets.
  if (tool < 0 || tool >= toolCount()) return moveOther(tool, at);
  const Offsets& o = setup_.offsets[tool];
  inHandTools[tool]->setPosition(at + o.hand);
  probe->setPosition(at + o.probe);
  return true;
}

void NailSalonLayer::eraseStroke(float scale, Vec2 offset, uint32_t turnSpan, float turnBase) {
  RefPtr<Sprite> eraser = createEraser("BurnSprite.png");
  StrokeStyle style;
  style.spacing = 1;
  style.offset = offset;
  style.scale = scale;
  // One random turn serves the whole stroke: span 201 with base 50 gives 50 to 250 degrees, span
  // 361 with base 0 gives 0 to 360.
  style.rotation = randomWholeDegrees(turnSpan, turnBase);
  stampAlongPath(*coverTexture, *eraser, lastStampPoint, currentPoint, style);
  lastStampPoint = currentPoint;
}

// Compares the count before this step, so a task ends at item n - 4. With 12 items the eighth hit
// finds 7 counted and returns true; with 5 or fewer the first hit does. completeTool brings the
// remaining items to their final state.
bool NailSalonLayer::stepNMinus5(int n) {
  int before = progress;
  ++progress;
  return before >= n - 5;
}

void NailSalonLayer::onTouchMoved(Touch* touch) {
  storeTouch(touch);
  currentPoint = touchLocation;
  const int tool = toolIndex;
  if (tool == kNoTool) return;
  // Also moves the probe, so it must come before the hit tests below.
  if (!moveTool(tool, touchLocation)) return;

  switch (tool) {
    case 0:  // soap: lather one bubble per move
      for (Sprite* b : bubbles) {
        if (b->getOpacity() != 0 || !probeMeets(probe, b)) continue;
        b->setOpacity(255);
        hintHand->setVisible(false);
        playSoundRepeat(this, "soapRub.mp3", 1.37f);
        if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(0);
        break;
      }
      break;
    case 1:  // shower: rinse one bubble; drops appear where it passes, uncounted
      // The loop ends at the first bubble it rinses, so drops from that index on aren't tested in
      // this move. Drops still hidden at the end are shown by completeTool(1).
      for (std::size_t j = 0; j < bubbles.size(); ++j) {
        Sprite* b = bubbles[j];
        if (b->getOpacity() == 255 && probeMeets(probe, b)) {
          b->setOpacity(0);
          hintHand->setVisible(false);
          if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(1);
          break;
        }
        // A scene may have fewer drops than bubbles: only those it has show.
        if (j < waterDrops.size()) {
          Sprite* d = waterDrops[j];
          if (d->getOpacity() == 0 && probeMeets(probe, d)) d->setOpacity(255);
        }
      }
      break;
    case 2:  // towel: the drops it meets
      dryDrop(2, probeMeets);
      break;
    case 3:  // cream tube
      // Blob j belongs to wound j, so creamBlobs needs at least as many entries as wounds. The tag
      // marks the blob at once, since its fade-in starts 0.2 seconds later and further moves would
      // count it again.
      for (std::size_t j = 0; j < wounds.size(); ++j) {
        Sprite* blob = creamBlobs[j];
        if (blob->getTag() == 10 || !probeCovers(probe, wounds[j])) continue;
        blob->setTag(10);
        blob->runAction(Sequence::create({DelayTime::create(0.2f), FadeIn::create(0.01f)}));
        inHandTools[3]->runAction(
            Sequence::create({ScaleTo::create(0.2f, 1, 0.9f), ScaleTo::create(0.2f, 1)}));
        playSound("cream.mp3");
        hintHand->setVisible(false);
        if (++progress >= static_cast<int>(wounds.size())) completeTool(3);
        break;
      }
      break;
    case 4:  // mask brush: the cover (the old look) is wiped away to the mask
      eraseStroke(1.6f, {0, setup_.maskStampY}, 201, 50);
      // The bubbles, transparent since the first shower, serve here as cells that measure how much
      // has been wiped. Tag 10 marks a cell for the brush and masking uses 20, so the second pass
      // needs no reset.
      for (Sprite* b : bubbles) {
        if (b->getTag() == 10 || !probeMeets(probe, b)) continue;
        b->setTag(10);
        playSoundRepeat(this, "MaskSfx.mp3", 0.46f);
        hintHand->setVisible(false);
        if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(4);
        break;
      }
      break;
    case 5:  // second shower: the cover (the mask) is washed away; drops stay, uncounted
      masking();
      for (Sprite* d : waterDrops) {
        if (d->getOpacity() != 0 || !probeCovers(probe, d)) continue;
        d->setOpacity(255);
        break;
      }
      break;
    case 6:  // second towel: the drops it covers
      dryDrop(6, probeCovers);
      break;
    case 7: {  // the hair remover: every hair, one per move
      const HairRemover& r = setup_.hairRemover;
      // The tag keeps a hair from counting twice while it waits and falls. Unlike the bubble
      // tasks, this one needs every hair.
      for (Sprite* hair : hairs) {
        if (hair->getTag() == r.doneTag || !probeCovers(probe, hair)) continue;
        hair->setTag(r.doneTag);
        hair->runAction(
            Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.8f, {0, -1024})}));
        inHandTools[7]->runAction(Animate::create(Animation::createWithPictures(r.frames, 0.2f)));
        playSound(r.sound);
        hintHand->setVisible(false);
        if (++progress >= static_cast<int>(hairs.size())) completeTool(7);
        break;
      }
      break;
    }
    default:
      dragOther(tool);
      break;
  }
}

void NailSalonLayer::dryDrop(int tool, bool (*hit)(Node* probe, Node* item)) {
  for (Sprite* d : waterDrops) {
    if (d->getOpacity() != 255 || !hit(probe, d)) continue;
    playSoundRepeat(this, "towel rub.mp3", 0.78f);
    d->setOpacity(0);
    hintHand->setVisible(false);
    if (stepNMinus5(static_cast<int>(waterDrops.size()))) completeTool(tool);
    break;
  }
}

void NailSalonLayer::masking() {
  eraseStroke(setup_.rinseScale, {0, 120}, 361, 0);
  for (Sprite* b : bubbles) {
    if (b->getTag() == 20 || !probeMeets(probe, b)) continue;
    b->setTag(20);
    hintHand->setVisible(false);
    if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(5);
    break;
  }
}

// --- completing -----------------------------------------------------------------------

void NailSalonLayer::completionEffect() {
  // One sparkle per place, but the sounds once.
  for (Vec2 at : setup_.finishAt) FinishBurst(this, at);
  particleSound();
  appriciation();
}

// Resetting the index here takes the tool from the finger while the touch is still down, so later
// moves and the release leave it alone. The closure runs once the in-hand picture is parked, which
// is when most panel pictures reappear.
void NailSalonLayer::completeTask(Sprite* tool, Vec2 returnTo, std::function<void()> closure,
                                  bool effect) {
  if (effect) completionEffect();
  progress = 0;
  toolIndex = kNoTool;
  tool->runAction(Sequence::create({MoveTo::create(0.3f, returnTo), Place::create(kParked),
                                    CallFunc::create(std::move(closure))}));
}

void NailSalonLayer::completeTool(int tool) {
  switch (tool) {
    case 0:
      stopSoundRepeat();
      // Dimming the used tool to 150 and raising the next to 255 is what enforces the order of the
      // tools.
      completeTask(inHandTools[0], toolHomes[0], [this] {
        panelTools[0]->setVisible(true);
        panelTools[0]->setOpacity(150);
        soapPlate->setOpacity(150);
        panelTools[1]->setOpacity(255);
      });
      if (soapClears) soapClears->setVisible(false);
      // Lathers the bubbles the early finish skipped, so the shower starts with the full set.
      for (Sprite* b : bubbles) b->setOpacity(255);
      stopEffect(onSound);
      break;
    case 1:
      completeTask(inHandTools[1], toolHomes[1], [this] {
        panelTools[1]->setVisible(true);
        panelTools[1]->setOpacity(150);
        panelTools[2]->setOpacity(255);
      });
      for (Sprite* b : bubbles) b->setOpacity(0);
      // Gives the towel every drop to dry, including those the shower did not pass.
      for (Sprite* d : waterDrops) d->setOpacity(255);
      stopEffect(onSound);
      break;
    case 2:
      completeTask(inHandTools[2], toolHomes[2], [this] {
        panelTools[2]->setVisible(true);
        panelTools[2]->setOpacity(150);
        NextTool(1);
      });
      for (Sprite* d : waterDrops) d->setOpacity(0);
      stopEffect(onSound);
      break;
    case 3:
      // The wounds go and the effect comes with CheckCream.
      completeTask(
          inHandTools[3], toolHomes[3],
          [this] {
            panelTools[3]->setVisible(true);
            panelTools[3]->setOpacity(150);
          },
          false);
      // The last blob appears about 0.2 seconds after its hit, so the half second lets it show
      // before the cream is taken away. Touches are paused for the same time.
      scheduleOnce([this](float) { CheckCream(); }, 0.5f, "CheckCream");
      touchStop(0.5f);
      break;
    case 4:
      completeTask(inHandTools[4], toolHomes[4], [this] {
        panelTools[4]->setVisible(true);
        panelTools[4]->setOpacity(150);
        tool4Cup->setOpacity(150);
        panelTools[5]->setOpacity(255);
      });
      stopEffect(onSound);
      // Removes what is left of the old look, and the flag then lets the second shower draw its
      // own cover from the mask.
      coverTexture->clear(0, 0, 0, 0);
      snapshotFlag = true;
      break;
    case 5:
      stopEffect(onSound);
      coverTexture->clear(0, 0, 0, 0);
      snapshotFlag = true;
      completeTask(inHandTools[5], panelTools[5]->getPosition(),
                   [this] { panelTools[5]->setVisible(true); });
      panelTools[5]->setOpacity(150);
      // The second towel becomes pickable at once, while the shower is still on its way back.
      panelTools[6]->setOpacity(255);
      if (secondShowerEffect) secondShowerEffect->setVisible(false);
      for (Sprite* d : waterDrops) d->setOpacity(255);
      break;
    case 6: {
      stopEffect(onSound);
      Sprite* panelTool = panelTools[6];
      panelTool->setOpacity(150);
      for (Sprite* d : waterDrops) d->setOpacity(0);
      // The delay equals the in-hand towel's 0.3 second trip, so the panel picture returns as the
      // other one is parked.
      runAction(Sequence::create({DelayTime::create(0.3f),
                                  CallFunc::create([panelTool] { panelTool->setVisible(true); })}));
      completeTask(inHandTools[6], panelTool->getPosition(), [this] {
        runAction(
            Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { NextTool(3); })}));
      });
      break;
    }
    case 7:
      touchStop(0.5f);
      completeTask(inHandTools[7], toolHomes[7], [this] {
        panelTools[7]->setVisible(true);
        panelTools[7]->setOpacity(150);
        // The last hair needs 0.2 + 0.8 = 1 second to leave; phase 2 starts 0.3 + 1 = 1.3 seconds
        // after completion, once it has gone.
        runAction(
            Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { NextTool(2); })}));
      });
      break;
    default:
      completeOther(tool);
      break;
  }
}

void NailSalonLayer::CheckCream() {
  for (Sprite* w : wounds) w->setVisible(false);
  for (Sprite* blob : creamBlobs) blob->runAction(FadeOut::create(0.3f));
  // The parked tube merely carries the timer here. Its 0.4 seconds outlast the 0.3 second fade, so
  // the effect and the unlocking of tool 7 come after the cream has vanished.
  inHandTools[3]->runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([this] {
                                                completionEffect();
                                                panelTools[7]->setOpacity(255);
                                              })}));
}
