/*
 * Adds the steps particular to one hand to the shared nail salon layer: cutting nails, soaking the
 * hand in a tub with fish and painting the nails. The tables at the top go to the base class
 * through the constructor, while the methods build the sprites and handle clipper 8, tub 9 and the
 * colour brush. NextTool(3) brings in clipper and tub; the end of the soak calls NextTool(4),
 * which brings the colour bottles. Painting lays a snapshot of the bare nails over the new colour
 * and rubs that cover away.
 */
#include "scenes/nails/Manicure.h"

#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/render/animation.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// The manicure's own tools: plucker, clipper and fish-bowl tub.
const NailSalonLayer::Tool kOwnTools[3] = {
    {"MCtool2.png", "MCuseTool2.png", {534, 100}, 90},
    {"MCtool1.png", "MCuseTool1.png", {234, 100}, 0},
    {"MCtool3.png", "MCtool3.png", {534, 130}, 0},
};
// Where the in-hand tool and the probe sit relative to the finger, per tool index.
const NailSalonLayer::Offsets kOffsets[Manicure::kToolCount] = {
    {{0, 60}, {0, 60}},       {{5, 70}, {0, 120}}, {{0, 60}, {0, 60}},  {{-25, 15}, {-90, 50}},
    {{-5, 75}, {0, 127}},     {{5, 70}, {0, 120}}, {{0, 60}, {0, 100}}, {{40, 100}, {65, 170}},
    {{60, -80}, {-20, -145}}, {{0, 60}, {0, 80}},
};
// dragOther passes the same (0, 135) to eraseStroke, so the cover is rubbed away where the probe
// looks for spots; change both together.
const Vec2 kBrushHand{0, 75}, kBrushProbe{0, 135};

// Pieces 0 to 4 lie on the nails; the y values of the other five put them far outside the screen,
// and the clipper's count in dragOther leaves those five out.
const Vec2 kCutNails[10] = {{132, 452},    {325, 199},    {409, 203},    {490, 221},
                            {553, 319},    {139, 441000}, {317, 200000}, {414, 194000},
                            {491, 231000}, {560, 316000}};
const Vec2 kHairs[5] = {{551, 462}, {485, 430}, {420, 404}, {332, 415}, {212, 570}};
// Used twice in addSceneSprites, for wounds and creamBlobs, so that the same index means the same
// spot in both.
const Vec2 kWounds[4] = {{403, 796}, {314, 691}, {475, 684}, {448, 526}};
const Vec2 kFish[4] = {{317, 529}, {306, 388}, {470, 566}, {460, 408}};

// Over the back of the hand (rows from the wrist down to the knuckles), the thumb and the
// four fingers down to their nails, each inside the hand's outline. Four places are lathered
// twice.
const Vec2 kBubbles[66] = {{343, 890},
                           {379, 882},
                           {424, 877},
                           {476, 876},
                           {473, 838},
                           {425, 837},
                           // back of the hand
                           {378, 840},
                           {332, 846},
                           {290, 828},
                           {300, 790},
                           {352, 796},
                           {276, 742},
                           {312, 744},
                           {360, 740},
                           {458, 742},
                           {250, 690},
                           {300, 692},
                           {352, 690},
                           {405, 688},
                           {455, 690},
                           {508, 694},
                           {240, 640},
                           {290, 642},
                           {329, 628},
                           {329, 628},
                           {380, 636},
                           {430, 640},
                           {480, 638},
                           {526, 642},
                           {280, 590},
                           {340, 584},
                           {392, 584},
                           {448, 586},
                           {502, 590},
                           {300, 540},
                           {352, 546},
                           {488, 540},
                           {535, 545},
                           // thumb
                           {228, 602},
                           {205, 556},
                           {186, 512},
                           {176, 494},
                           // index, middle, ring and little finger
                           {330, 480},
                           {331, 410},
                           {332, 342},
                           {332, 342},
                           {329, 260},
                           {329, 260},
                           {411, 462},
                           {413, 392},
                           {413, 322},
                           {413, 252},
                           {413, 252},
                           {486, 478},
                           {490, 404},
                           {492, 330},
                           {490, 262},
                           {548, 440},
                           {552, 392},
                           {554, 350},
                           //
                           {409, 739},
                           {473, 792},
                           {404, 783},
                           {433, 780},
                           {408, 516},
                           {438, 522}};

const Vec2 kDrops[22] = {{341, 901}, {403, 872}, {475, 865}, {455, 784}, {383, 794}, {336, 744},
                         {278, 646}, {401, 618}, {514, 620}, {523, 532}, {406, 510}, {349, 495},
                         {218, 550}, {175, 493}, {335, 386}, {330, 288}, {413, 390}, {404, 282},
                         {490, 415}, {490, 309}, {546, 477}, {556, 403}};

// Two spots on each nail, thumb first.
const Vec2 kPaintSpots[10] = {{156, 478}, {132, 452}, {326, 232}, {325, 200}, {408, 229},
                              {412, 195}, {486, 258}, {492, 223}, {556, 346}, {558, 315}};

// addSceneControls adds kScreenWidth to these, so the bottles start out of view to the right until
// NextTool(4) slides them in.
const float kBottleX[4] = {130, 296, 472, 638};

NailSalonLayer::Setup manicureSetup() {
  return {.ownTools = kOwnTools,
          .offsets = kOffsets,
          .bubbles = kBubbles,
          .bubblePulse = {1.15f, 1.3f},
          .drops = kDrops,
          .panelTop = 161,
          .maskStampY = 127,
          .rinseScale = 1.5f,
          .finishAt = {{401, 620}},
          .hairRemover = {10, {"MCuseTool21.png", "MCuseTool2.png"}, "pluckerPick.mp3"}};
}

}  // namespace

Manicure::Manicure() : NailSalonLayer(manicureSetup()) {}

RefPtr<Scene> Manicure::createScene() { return sceneWithLayer<Manicure>(); }

void Manicure::addSceneSprites() {
  // Colours count from 1, so 0 differs from whatever is picked first and that pick takes a
  // snapshot.
  selectedColor = 0;
  lastSnapshotColor = 0;

  background = createSprite(this, "MCbg.jpg", {384, 512});
  background->setScaleY(bgS);
  bowlRim = createSprite(this, "MCBowlUp.png", {383, 549});
  bowlRim->setVisible(false);
  hand = createSprite(this, "MChand.png", {349, 194});
  hand->setAnchorPoint({0.5f, 0});
  cloth = createSprite(this, "cloth.png", {424, 1200}, 2);
  nailOverlay = createSprite(this, "HMNail2.png", {346, 337});
  nailOverlay->setFlippedY(true);
  nailColor = createSprite(this, "MCNailColor1.png", {347, 339});
  nailColor->setVisible(false);
  for (int i = 0; i < 10; ++i) {
    Sprite* piece = createSprite(this, numbered("MCcutNail%d.png", i + 1), kCutNails[i]);
    if (i < 5) piece->setFlippedY(true);
    cutNails.push_back(piece);
  }
  for (int i = 0; i < 5; ++i)
    hairs.push_back(createSprite(this, i == 0 ? "PChairDirt1.png" : "PChairDirt3.png", kHairs[i]));
  handDirt = createSprite(this, "MChandDirt.png", {346, 590});
  soapClears = handDirt;
  for (Vec2 p : kWounds) wounds.push_back(createSprite(this, "MCinjury.png", p));
  for (Vec2 p : kWounds) {
    Sprite* blob = createSprite(this, "BS_tube_mask.png", p);
    blob->setOpacity(0);
    creamBlobs.push_back(blob);
  }
  for (int i = 0; i < 4; ++i) {
    fish[i] = createSprite(this, "PCfish1.png", kFish[i]);
    fish[i]->setVisible(false);
    // Fish 2 and 3 are mirrored to match fishAction, which sends them left first.
    if (i >= 2) fish[i]->setFlippedX(true);
    fish[i]->runAction(RepeatForever::create(Animate::create(
        Animation::createWithPictures({"PCfish1.png", "PCfish2.png", "PCfish1.png"}, 0.2f))));
  }
  // Made after the hand and the fish and so drawn over them, while bowlRim, made before the hand,
  // lies behind: the hand appears to dip into the bowl.
  bowlWater = createSprite(this, "MCBowlWater.png", {397, 532});
  bowlWater->setVisible(false);
  handMask = createSprite(this, "MChandMask.png", {348, 546});
  handMask->setVisible(false);
}

void Manicure::addSceneControls() {
  // Kept far above the screen until a colour is picked and moveOther brings it to the finger.
  nailBrush = createSprite(this, "MCColorBrush1.png", {130, 12500}, 50);
  nailBrush->setRotation(130);
  for (int k = 0; k < 4; ++k) {
    colorBottles[k] = createSprite(this, numbered("MCColor%d.png", k + 1),
                                   {kScreenWidth + kBottleX[k], 125 - iDiffY});
    // The cap is a child of its bottle and slides with it; while hidden, it marks that the
    // bottle's brush is out.
    colorCaps[k] = createSprite(colorBottles[k], "MCColorCap.png", {45, 150});
  }
}

void Manicure::NextTool(int phase) {
  if (sharedPhase(phase)) return;
  switch (phase) {
    case 3:
      for (int i : {4, 5, 6}) slideOut(panelTools[i]);
      slideIn(panelTools[8], true);
      slideIn(panelTools[9], false);
      break;
    case 4:
      slideOut(panelTools[8]);
      slideOut(panelTools[9]);
      for (Sprite* b : colorBottles) slideIn(b, false);
      prepareErasers({{1.0f, 201, 50}});
      break;
    default:
      break;
  }
}

// --- picking --------------------------------------------------------------------------

bool Manicure::pickOther(int i) {
  // The range test must come first, since i - 1 indexes four bottles. The cap test keeps a bottle
  // closed to picking until its brush has flown back and the cap is shown again.
  if (i >= 1 && i <= 4 && toolIndex == kNoTool &&
      colorBottles[i - 1]->getBoundingBox().containsPoint(touchLocation) &&
      colorCaps[i - 1]->isVisible()) {
    pickColor(i);
    return true;
  }
  return false;
}

void Manicure::drawSnapshot(int tool) {
  std::initializer_list<Node*> oldLook = {background,  hand,        nailOverlay,
                                          cutNails[0], cutNails[1], cutNails[2],
                                          cutNails[3], cutNails[4], handDirt};
  maskSnapshot(tool, oldLook, handMask);
  // Hidden after the snapshot call, so the old look still shows the dirt and the new one beneath
  // it does not.
  if (tool == 4) handDirt->setVisible(false);
}

void Manicure::pickColor(int k) {
  // Remembered as the place the brush flies back to, in returnOther as well as in completeOther.
  bottlePosition = colorBottles[k - 1]->getPosition();
  playSound("tap button.mp3");
  toolIndex = kNailBrush;
  selectedColor = k;
  colorCaps[k - 1]->setVisible(false);
  nailBrush->setTexture(numbered("MCColorBrush%d.png", k));
  if (k == lastSnapshotColor) return;  // the same colour keeps its cover and its spots
  // Just the last colour is remembered: 2 and then 2 again continues the same painting, but 2, 3,
  // 2 starts afresh three times.
  lastSnapshotColor = k;
  nailColor->setTexture(numbered("MCNailColor%d.png", k));
  // nailColor is left out of the list, so the cover shows bare nails even when another colour was
  // on them. It is made visible afterwards, to come through where the brush rubs.
  snapshot({background, hand, nailOverlay});
  nailColor->setVisible(true);
  // All ten spots return, even if the previous colour was half finished, so the new one has to
  // reach every nail.
  paintSpots.assign(std::begin(kPaintSpots), std::end(kPaintSpots));
}

// --- releasing ------------------------------------------------------------------------

bool Manicure::returnOther(int tool) {
  if (tool != kNailBrush) return false;
  // Copied because selectedColor may change during the 0.3 second flight, and the cap that comes
  // back must be the old bottle's.
  int k = selectedColor;
  nailBrush->runAction(
      Sequence::create({MoveTo::create(0.3f, bottlePosition), Place::create(kParked),
                        CallFunc::create([this, k] { colorCaps[k - 1]->setVisible(true); })}));
  return true;
}

// --- dragging -------------------------------------------------------------------------

bool Manicure::moveOther(int tool, Vec2 at) {
  if (tool != kNailBrush) return false;
  // With the finger at (300, 200) the brush sits at (300, 275) and the probe at (300, 335).
  nailBrush->setPosition(at + kBrushHand);
  probe->setPosition(at + kBrushProbe);
  return true;
}

void Manicure::dragOther(int tool) {
  switch (tool) {
    case 8:  // nail clipper: only the first five pieces lie where it can reach them
      for (Sprite* piece : cutNails) {
        // Tag 10 marks a piece as cut, so it is not counted again while it still lies under the
        // probe.
        if (piece->getTag() == 10 || !probeCovers(probe, piece)) continue;
        piece->setTag(10);
        piece->runAction(
            Sequence::create({DelayTime::create(0.1f), JumpBy::create(0.3f, {0, 0}, 25, 1),
                              MoveBy::create(0.8f, {0, -1024})}));
        inHandTools[8]->runAction(Animate::create(
            Animation::createWithPictures({"MCuseTool11.png", "MCuseTool1.png"}, 0.2f)));
        playSound("NailCutter.mp3");
        hintHand->setVisible(false);
        // Ten pieces less the five out of reach: the fifth cut makes progress 5 and completes the
        // step.
        if (++progress >= static_cast<int>(cutNails.size()) - 5) completeTool(8);
        // Ends the loop after one cut; another piece under the probe waits for the next move.
        break;
      }
      break;
    case 9:  // the tub goes over the hand
      // The tub sits 60 above the finger by kOffsets[9], so the finger has to pass y 375.
      if (inHandTools[9]->getPositionY() > 435) completeTool(9);
      break;
    case kNailBrush: {
      eraseStroke(1, {0, 135}, 201, 50);
      bool painted = false;
      Rect box = probe->getBoundingBox();
      // erase returns the spot after the removed one, so the iterator is advanced by hand only for
      // spots left in place.
      for (auto it = paintSpots.begin(); it != paintSpots.end();) {
        if (!box.containsPoint(*it)) {
          ++it;
          continue;
        }
        playSoundRepeat(this, "Mask Spread.mp3", 1.1f);
        it = paintSpots.erase(it);
        painted = true;
      }
      // Only the stroke that paints the last spot completes, so the colour already on the
      // nails, picked again, cannot complete a second time.
      if (painted) hintHand->setVisible(false);
      if (painted && paintSpots.empty()) completeTool(kNailBrush);
      break;
    }
    default:
      break;
  }
}

// --- completing -----------------------------------------------------------------------

void Manicure::completeOther(int tool) {
  switch (tool) {
    case 8:
      touchStop(0.5f);
      // The callback passes the turn on: the clipper is dimmed to 150 and the tub raised to 255.
      completeTask(inHandTools[8], toolHomes[8], [this] {
        panelTools[8]->setVisible(true);
        panelTools[8]->setOpacity(150);
        panelTools[9]->setOpacity(255);
      });
      break;
    case 9:
      // The tub stays on the hand: no trip back, the soak brings the effect.
      progress = 0;
      // Set by hand, since this case does not go through completeTask.
      toolIndex = kNoTool;
      touchStop(0.5f);
      panelTools[9]->setVisible(true);
      panelTools[9]->setOpacity(150);
      inHandTools[9]->setPosition(kParked);
      fishAction();
      playSound("put sound.mp3");
      break;
    case kNailBrush: {
      // Reaching all ten spots can leave bits of cover between them, so the rest is wiped at once.
      coverTexture->clear(0, 0, 0, 0);
      stopEffect(onSound);
      touchStop(0.32f);
      int k = selectedColor;
      completeTask(nailBrush, bottlePosition, [this, k] {
        colorCaps[k - 1]->setVisible(true);
        runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] {
                                      // A repaint in another colour completes again; once the next
                                      // button has left scale zero, ViewComplete is not called a
                                      // second time.
                                      if (overlay->nextButton->getScaleX() == 0 &&
                                          overlay->nextButton->getScaleY() == 0)
                                        overlay->ViewComplete();
                                    })}));
      });
      break;
    }
    default:
      break;
  }
}

void Manicure::fishAction() {
  for (int i = 0; i < 4; ++i) {
    // Fish 0 and 1 swing right and back, 2 and 3 left and back; a round takes three seconds and
    // ends where it began.
    float dx = i < 2 ? 10.0f : -10.0f;
    fish[i]->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(1, {dx, 0}), DelayTime::create(1), MoveBy::create(1, {-dx, 0})})));
  }
  bowlWater->setVisible(true);
  bowlRim->setVisible(true);
  for (Sprite* f : fish) f->setVisible(true);
  // No touch ends the soak: after five seconds this hides the bowl and opens the colour phase. The
  // fish keep their looping actions while hidden.
  runAction(Sequence::create({DelayTime::create(5.0f), CallFunc::create([this] {
                                completionEffect();
                                bowlWater->setVisible(false);
                                bowlRim->setVisible(false);
                                for (Sprite* f : fish) f->setVisible(false);
                                NextTool(4);
                              })}));
}
