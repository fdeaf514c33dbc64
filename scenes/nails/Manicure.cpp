#include "scenes/nails/Manicure.h"

#include <cstdio>
#include <functional>
#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/core/game_loop.h"
#include "engine/core/random.h"
#include "engine/render/animation.h"
#include "engine/render/erase_stroke.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

constexpr Vec2 kParked{999999, 999999};
constexpr float kScreenWidth = 768;

struct ToolSetup {
  const char* panel;
  const char* inHand;
  Vec2 home;  // before subtracting iDiffY
  float inHandRotation;
};
const ToolSetup kTools[Manicure::kToolCount] = {
    {"MCsoap.png", "MCsoapUse.png", {135, 105}, 0},
    {"SVtool2.png", "SVuseTool2.png", {384, 100}, 0},
    {"SVtool3.png", "SVuseTool3.png", {640, 100}, 0},
    {"BS_tubetoool.png", "BS_tubeUsetool.png", {234, 102}, 90},
    {"PCuseTool5.png", "PCuseTool5.png", {165, 140}, 20},
    {"SVtool2.png", "SVuseTool2.png", {384, 100}, 0},
    {"SVtool3.png", "SVuseTool3.png", {640, 100}, 0},
    {"MCtool2.png", "MCuseTool2.png", {534, 100}, 90},
    {"MCtool1.png", "MCuseTool1.png", {234, 100}, 0},
    {"MCtool3.png", "MCtool3.png", {534, 130}, 0},
};

// Where the in-hand tool and the probe sit relative to the finger, per tool index.
struct Offsets {
  Vec2 hand, probe;
};
const Offsets kOffsets[Manicure::kToolCount] = {
    {{0, 60}, {0, 60}},       {{5, 70}, {0, 120}}, {{0, 60}, {0, 60}},  {{-25, 15}, {-90, 50}},
    {{-5, 75}, {0, 127}},     {{5, 70}, {0, 120}}, {{0, 60}, {0, 100}}, {{40, 100}, {65, 170}},
    {{60, -80}, {-20, -145}}, {{0, 60}, {0, 80}},
};
const Offsets kBrushOffsets{{0, 75}, {0, 135}};

const Vec2 kCutNails[10] = {{132, 452},    {325, 199},    {409, 203},    {490, 221},
                            {553, 319},    {139, 441000}, {317, 200000}, {414, 194000},
                            {491, 231000}, {560, 316000}};
const Vec2 kHairs[5] = {{551, 462}, {485, 430}, {420, 404}, {332, 415}, {212, 570}};
const Vec2 kWounds[4] = {{403, 796}, {314, 691}, {475, 684}, {448, 526}};
const Vec2 kFish[4] = {{317, 529}, {306, 388}, {470, 566}, {460, 408}};

// Over the back of the hand (rows from the wrist down to the knuckles), the thumb and the
// four fingers down to their nails. Four places are lathered twice.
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
                           {520, 832},
                           {300, 790},
                           {352, 796},
                           {516, 786},
                           {262, 742},
                           {312, 744},
                           {360, 740},
                           {458, 742},
                           {512, 746},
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
                           {548, 440},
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

const float kBottleX[4] = {130, 296, 472, 638};

constexpr float kMaxRandom = 4294967295.0f;
float randomUnit() { return static_cast<float>(randomU32()) / kMaxRandom; }

std::string numbered(const char* pattern, int k) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, k);
  return buf;
}

bool meets(Node* probe, Node* item) {
  return probe->getBoundingBox().intersectsRect(item->getBoundingBox());
}
bool covers(Node* probe, Node* item) {
  return probe->getBoundingBox().containsPoint(item->getPosition());
}

void stopEffect(int id) { AudioEngine::get().stopEffect(static_cast<unsigned>(id)); }

}  // namespace

RefPtr<Scene> Manicure::createScene() { return sceneWithLayer<Manicure>(); }

bool Manicure::init() {
  if (!Layer::init()) return false;

  toolIndex = kNoTool;
  progress = 0;
  selectedColor = 0;
  lastSnapshotColor = 0;
  snapshotFlag = true;

  RefPtr<CommonClass> common = CommonClass::create();
  addChild(common, 1100);
  overlay = common.get();

  // Beneath the cover texture, in drawing order.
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
  for (Vec2 p : kWounds) wounds.push_back(createSprite(this, "MCinjury.png", p));
  for (Vec2 p : kWounds) {
    Sprite* blob = createSprite(this, "BS_tube_mask.png", p);
    blob->setOpacity(0);
    creamBlobs.push_back(blob);
  }
  for (int i = 0; i < 4; ++i) {
    fish[i] = createSprite(this, "PCfish1.png", kFish[i]);
    fish[i]->setVisible(false);
    if (i >= 2) fish[i]->setFlippedX(true);
    fish[i]->runAction(RepeatForever::create(Animate::create(
        Animation::createWithPictures({"PCfish1.png", "PCfish2.png", "PCfish1.png"}, 0.2f))));
  }
  bowlWater = createSprite(this, "MCBowlWater.png", {397, 532});
  bowlWater->setVisible(false);
  handMask = createSprite(this, "MChandMask.png", {348, 546});
  handMask->setVisible(false);
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(2.2f);

  RefPtr<RenderTexture> cover = RenderTexture::create(768, 1024);
  cover->setPosition({384, 512});
  addChild(cover, 0);
  coverTexture = cover.get();

  addBubbles();
  addWaterDrops();

  Sprite* panel = createSprite(this, "MVpanel1.png", {384, 161 - iDiffY});
  panel->setAnchorPoint({0.5f, 1});

  for (int i = 0; i < kToolCount; ++i) {
    const ToolSetup& t = kTools[i];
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
  for (int i = 0; i < kToolCount; ++i) {
    Sprite* tool = panelTools[i];
    tool->setPosition({tool->getPositionX() + kScreenWidth, toolHomes[i].y});
    tool->setOpacity(150);
  }

  nailBrush = createSprite(this, "MCColorBrush1.png", {130, 12500}, 50);
  nailBrush->setRotation(130);
  for (int k = 0; k < 4; ++k) {
    colorBottles[k] = createSprite(this, numbered("MCColor%d.png", k + 1),
                                   {kScreenWidth + kBottleX[k], 125 - iDiffY});
    colorCaps[k] = createSprite(colorBottles[k], "MCColorCap.png", {45, 150});
  }

  hintHand = createSprite(this, "commonHint.png", kParked, 100);
  hintHand->setAnchorPoint({0.24f, 0.96f});

  NextTool(0);

  // A touch the system takes away is a release: the tool goes back to the panel.
  touchListener = addDragListener(this, &Manicure::onTouchBegan, &Manicure::onTouchMoved,
                                  &Manicure::onTouchEnded);

  setScale(iSx, iSy);
  return true;
}

void Manicure::addBubbles() {
  for (Vec2 p : kBubbles) {
    Sprite* b = createSprite(this, "MCsoapBubble.png", p);
    b->setOpacity(0);
    float d1 = 0.7f + 0.5f * randomUnit();
    float d2 = 0.7f + 0.5f * randomUnit();
    b->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(d1, 1.15f), ScaleTo::create(d2, 1.3f)})));
    bubbles.push_back(b);
  }
}

void Manicure::addWaterDrops() {
  for (Vec2 p : kDrops) {
    float r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
    waterDrops.push_back(createWaterDrop(this, p, 1.5f + 2 * r3, 0.7f + 0.3f * r2, 1 + r1));
  }
}

void Manicure::NextTool(int phase) {
  auto slideIn = [](Node* n, bool lead) {
    if (lead)
      n->runAction(
          Sequence::create({MoveBy::create(0.5f, {-kScreenWidth, 0}), FadeTo::create(0.01f, 255)}));
    else
      n->runAction(MoveBy::create(0.5f, {-kScreenWidth, 0}));
  };
  auto slideOut = [](Node* n) { n->runAction(MoveBy::create(0.5f, {-kScreenWidth, 0})); };
  switch (phase) {
    case 0:
      slideIn(panelTools[0], true);
      slideIn(panelTools[1], false);
      slideIn(panelTools[2], false);
      break;
    case 1:
      for (int i : {0, 1, 2}) slideOut(panelTools[i]);
      slideIn(panelTools[3], true);
      slideIn(panelTools[7], false);
      break;
    case 2:
      slideOut(panelTools[3]);
      slideOut(panelTools[7]);
      slideIn(panelTools[4], true);
      slideIn(panelTools[5], false);
      slideIn(panelTools[6], false);
      snapshotFlag = true;
      probe->setScale(1.6f);
      prepareErasers({{1.6f, 201, 50}, {1.5f, 361, 0}});
      break;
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

void Manicure::prepareErasers(std::vector<EraserLook> looks) {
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

void Manicure::touchStop(float seconds) { pauseTouches(this, touchListener, seconds); }

void Manicure::storeTouch(Touch* touch) {
  touchLocation = convertToNodeSpace(touch->getLocation());
}

// --- picking --------------------------------------------------------------------------

bool Manicure::onTouchBegan(Touch* touch) {
  storeTouch(touch);
  lastStampPoint = touchLocation;
  for (int i = 0; i < kToolCount; ++i) {
    Sprite* tool = panelTools[i];
    if (tool->getBoundingBox().containsPoint(touchLocation) && tool->getOpacity() == 255 &&
        tool->isVisible()) {
      playSound("tap button.mp3");
      toolIndex = i;
      if (i == 0 || i == 4)
        tool->setOpacity(0);  // the soap plate and the cup stay on the panel
      else
        tool->setVisible(false);
      if (i == 1 || i == 5)
        onSound = static_cast<int>(AudioEngine::get().playEffect("Shower.mp3", true, 1, 0, 1));
      if ((i == 4 || i == 5) && snapshotFlag) drawSnapshot(i);
      return true;
    }
    if (i >= 1 && i <= 4 && toolIndex == kNoTool &&
        colorBottles[i - 1]->getBoundingBox().containsPoint(touchLocation) &&
        colorCaps[i - 1]->isVisible()) {
      pickColor(i);
      return true;
    }
  }
  return true;
}

void Manicure::drawSnapshot(int tool) {
  snapshotFlag = false;
  setScale(1);
  coverTexture->begin();
  if (tool == 4) {
    for (Node* n : {static_cast<Node*>(background), static_cast<Node*>(hand),
                    static_cast<Node*>(nailOverlay)})
      coverTexture->visit(n);
    for (int i = 0; i < 5; ++i) coverTexture->visit(cutNails[i]);
    coverTexture->visit(handDirt);
  } else {
    coverTexture->visit(handMask);
  }
  coverTexture->end();
  setScale(iSx, iSy);
  if (tool == 4) {
    handDirt->setVisible(false);
    handMask->setVisible(true);
  } else {
    handMask->setVisible(false);
  }
}

void Manicure::pickColor(int k) {
  bottlePosition = colorBottles[k - 1]->getPosition();
  playSound("tap button.mp3");
  toolIndex = kNailBrush;
  selectedColor = k;
  colorCaps[k - 1]->setVisible(false);
  nailBrush->setTexture(numbered("MCColorBrush%d.png", k));
  if (k == lastSnapshotColor) return;  // the same colour keeps its cover and its spots
  lastSnapshotColor = k;
  nailColor->setTexture(numbered("MCNailColor%d.png", k));
  setScale(1);
  coverTexture->begin();
  coverTexture->visit(background);
  coverTexture->visit(hand);
  coverTexture->visit(nailOverlay);
  coverTexture->end();
  setScale(iSx, iSy);
  nailColor->setVisible(true);
  paintSpots.assign(std::begin(kPaintSpots), std::end(kPaintSpots));
}

// --- releasing ------------------------------------------------------------------------

void Manicure::onTouchEnded(Touch* touch) {
  storeTouch(touch);
  stopSoundRepeat();
  if (toolIndex == kNoTool) return;
  hintHand->setVisible(false);
  stopEffect(onSound);
  touchStop(0.32f);
  int i = toolIndex;
  toolIndex = kNoTool;
  if (i == kNailBrush) {
    int k = selectedColor;
    nailBrush->runAction(
        Sequence::create({MoveTo::create(0.3f, bottlePosition), Place::create(kParked),
                          CallFunc::create([this, k] { colorCaps[k - 1]->setVisible(true); })}));
    return;
  }
  inHandTools[i]->runAction(Sequence::create(
      {MoveTo::create(0.3f, toolHomes[i]), Place::create(kParked), CallFunc::create([this, i] {
         panelTools[i]->setVisible(true);
         if (i == 0 || i == 4) panelTools[i]->setOpacity(255);
       })}));
}

// --- dragging -------------------------------------------------------------------------

void Manicure::moveTool(int tool, Vec2 at) {
  const Offsets& o = tool == kNailBrush ? kBrushOffsets : kOffsets[tool];
  Sprite* held = tool == kNailBrush ? nailBrush : inHandTools[tool];
  held->setPosition(at + o.hand);
  probe->setPosition(at + o.probe);
}

void Manicure::eraseStroke(float scale, float offsetY, uint32_t turnSpan, float turnBase) {
  RefPtr<Sprite> eraser = createEraser("BurnSprite.png");
  StrokeStyle style;
  style.spacing = 1;
  style.offset = {0, offsetY};
  style.scale = scale;
  style.rotation = randomWholeDegrees(turnSpan, turnBase);
  stampAlongPath(*coverTexture, *eraser, lastStampPoint, currentPoint, style);
  lastStampPoint = currentPoint;
}

bool Manicure::stepNMinus5(int n) {
  int before = progress;
  ++progress;
  return before >= n - 5;
}

void Manicure::onTouchMoved(Touch* touch) {
  storeTouch(touch);
  currentPoint = touchLocation;
  const int tool = toolIndex;
  if (tool == kNoTool) return;
  if (tool != kNailBrush && (tool < 0 || tool >= kToolCount)) return;
  moveTool(tool, touchLocation);

  switch (tool) {
    case 0:  // soap: lather one bubble per move
      for (Sprite* b : bubbles) {
        if (b->getOpacity() != 0 || !meets(probe, b)) continue;
        b->setOpacity(255);
        hintHand->setVisible(false);
        playSoundRepeat(this, "soapRub.mp3", 1.37f);
        if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(0);
        break;
      }
      break;
    case 1:  // shower: rinse one bubble; drops appear where it passes, uncounted
      for (std::size_t j = 0; j < bubbles.size(); ++j) {
        Sprite* b = bubbles[j];
        if (b->getOpacity() == 255 && meets(probe, b)) {
          b->setOpacity(0);
          hintHand->setVisible(false);
          if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(1);
          break;
        }
        if (j < waterDrops.size()) {
          Sprite* d = waterDrops[j];
          if (d->getOpacity() == 0 && meets(probe, d)) d->setOpacity(255);
        }
      }
      break;
    case 2:  // towel
      for (Sprite* d : waterDrops) {
        if (d->getOpacity() != 255 || !meets(probe, d)) continue;
        playSoundRepeat(this, "towel rub.mp3", 0.78f);
        d->setOpacity(0);
        hintHand->setVisible(false);
        if (stepNMinus5(static_cast<int>(waterDrops.size()))) completeTool(2);
        break;
      }
      break;
    case 3:  // cream tube
      for (std::size_t j = 0; j < wounds.size(); ++j) {
        Sprite* blob = creamBlobs[j];
        if (blob->getTag() == 10 || !covers(probe, wounds[j])) continue;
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
    case 4:  // mask brush: the cover (the dirty hand) is wiped away to the mask
      eraseStroke(1.6f, 127, 201, 50);
      for (Sprite* b : bubbles) {
        if (b->getTag() == 10 || !meets(probe, b)) continue;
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
        if (d->getOpacity() != 0 || !covers(probe, d)) continue;
        d->setOpacity(255);
        break;
      }
      break;
    case 6:  // second towel
      for (Sprite* d : waterDrops) {
        if (d->getOpacity() != 255 || !covers(probe, d)) continue;
        playSoundRepeat(this, "towel rub.mp3", 0.78f);
        d->setOpacity(0);
        hintHand->setVisible(false);
        if (stepNMinus5(static_cast<int>(waterDrops.size()))) completeTool(6);
        break;
      }
      break;
    case 7:  // plucker
      for (Sprite* hair : hairs) {
        if (hair->getTag() == 10 || !covers(probe, hair)) continue;
        hair->setTag(10);
        hair->runAction(
            Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.8f, {0, -1024})}));
        inHandTools[7]->runAction(Animate::create(
            Animation::createWithPictures({"MCuseTool21.png", "MCuseTool2.png"}, 0.2f)));
        playSound("pluckerPick.mp3");
        hintHand->setVisible(false);
        if (++progress >= static_cast<int>(hairs.size())) completeTool(7);
        break;
      }
      break;
    case 8:  // nail clipper: only the first five pieces lie where it can reach them
      for (Sprite* piece : cutNails) {
        if (piece->getTag() == 10 || !covers(probe, piece)) continue;
        piece->setTag(10);
        piece->runAction(
            Sequence::create({DelayTime::create(0.1f), JumpBy::create(0.3f, {0, 0}, 25, 1),
                              MoveBy::create(0.8f, {0, -1024})}));
        inHandTools[8]->runAction(Animate::create(
            Animation::createWithPictures({"MCuseTool11.png", "MCuseTool1.png"}, 0.2f)));
        playSound("NailCutter.mp3");
        hintHand->setVisible(false);
        if (++progress >= static_cast<int>(cutNails.size()) - 5) completeTool(8);
        break;
      }
      break;
    case 9:  // the tub goes over the hand
      if (inHandTools[9]->getPositionY() > 435) completeTool(9);
      break;
    case kNailBrush: {
      eraseStroke(1, 135, 201, 50);
      bool painted = false;
      Rect box = probe->getBoundingBox();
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

void Manicure::masking() {
  eraseStroke(1.5f, 120, 361, 0);
  for (Sprite* b : bubbles) {
    if (b->getTag() == 20 || !meets(probe, b)) continue;
    b->setTag(20);
    hintHand->setVisible(false);
    if (stepNMinus5(static_cast<int>(bubbles.size()))) completeTool(5);
    break;
  }
}

// --- completing -----------------------------------------------------------------------

void Manicure::completionEffect() { FinishEffect(this, {401, 620}); }

void Manicure::completeTask(Sprite* tool, Vec2 returnTo, std::function<void()> closure,
                            bool effect) {
  if (effect) completionEffect();
  progress = 0;
  toolIndex = kNoTool;
  tool->runAction(Sequence::create({MoveTo::create(0.3f, returnTo), Place::create(kParked),
                                    CallFunc::create(std::move(closure))}));
}

void Manicure::completeTool(int tool) {
  switch (tool) {
    case 0:
      stopSoundRepeat();
      completeTask(inHandTools[0], toolHomes[0], [this] {
        panelTools[0]->setVisible(true);
        panelTools[0]->setOpacity(150);
        soapPlate->setOpacity(150);
        panelTools[1]->setOpacity(255);
      });
      handDirt->setVisible(false);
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
      panelTools[6]->setOpacity(255);
      if (secondShowerEffect) secondShowerEffect->setVisible(false);
      for (Sprite* d : waterDrops) d->setOpacity(255);
      break;
    case 6: {
      stopEffect(onSound);
      Sprite* panelTool = panelTools[6];
      panelTool->setOpacity(150);
      for (Sprite* d : waterDrops) d->setOpacity(0);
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
        runAction(
            Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { NextTool(2); })}));
      });
      break;
    case 8:
      touchStop(0.5f);
      completeTask(inHandTools[8], toolHomes[8], [this] {
        panelTools[8]->setVisible(true);
        panelTools[8]->setOpacity(150);
        panelTools[9]->setOpacity(255);
      });
      break;
    case 9:
      // The tub stays on the hand: no trip back, the soak brings the effect.
      progress = 0;
      toolIndex = kNoTool;
      touchStop(0.5f);
      panelTools[9]->setVisible(true);
      panelTools[9]->setOpacity(150);
      inHandTools[9]->setPosition(kParked);
      fishAction();
      playSound("put sound.mp3");
      break;
    case kNailBrush: {
      coverTexture->clear(0, 0, 0, 0);
      stopEffect(onSound);
      touchStop(0.32f);
      int k = selectedColor;
      completeTask(nailBrush, bottlePosition, [this, k] {
        colorCaps[k - 1]->setVisible(true);
        runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([this] {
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

void Manicure::CheckCream() {
  for (Sprite* w : wounds) w->setVisible(false);
  for (Sprite* blob : creamBlobs) blob->runAction(FadeOut::create(0.3f));
  inHandTools[3]->runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([this] {
                                                completionEffect();
                                                panelTools[7]->setOpacity(255);
                                              })}));
}

void Manicure::fishAction() {
  for (int i = 0; i < 4; ++i) {
    float dx = i < 2 ? 10.0f : -10.0f;
    fish[i]->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(1, {dx, 0}), DelayTime::create(1), MoveBy::create(1, {-dx, 0})})));
  }
  bowlWater->setVisible(true);
  bowlRim->setVisible(true);
  for (Sprite* f : fish) f->setVisible(true);
  runAction(Sequence::create({DelayTime::create(5.0f), CallFunc::create([this] {
                                completionEffect();
                                bowlWater->setVisible(false);
                                bowlRim->setVisible(false);
                                for (Sprite* f : fish) f->setVisible(false);
                                NextTool(4);
                              })}));
}
