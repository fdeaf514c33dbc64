/*
 * Runs the henna scene as a chain of tools in which an icon's opacity decides what may be taken:
 * 255 is ready, 150 is dimmed. A touch on the ready icon puts its tool in the hand, and drag moves
 * then carry the tool and an unseen probe along and do one small step of its work. A step that
 * finds the work complete sends the tool home and readies the next icon; lifting the finger
 * earlier only puts the tool back, with its progress kept. After the shower the layer switches to
 * the Ornament scene.
 */
#include "scenes/styling/MehndiView.h"

#include <cmath>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/loop/game_loop.h"
#include "engine/render/erase_stroke.h"
#include "scenes/styling/Ornament.h"
#include "scenes/styling/henna_layout.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// Idle tools and the probe wait here, far outside the picture, instead of being hidden. The
// probe's box then holds no guide point and its position lies in no zone until a tool moves it.
constexpr Vec2 kParked{999999, 999999};
// Numbered from 1, as in the picture names, so arrays are read at tool - 1 and 0 stays free for
// kNoTool.
constexpr int kCone = 1, kDrier = 2, kLemon = 3, kShower = 4;
// The cone is done once this few guide points are left.
constexpr std::size_t kConePointsLeft = 6;

// Panel homes of the four tools, before the screen's extra height is taken off.
constexpr Vec2 kIconAt[MehndiView::kToolCount] = {{100, 100}, {290, 100}, {462, 100}, {658, 100}};

// Where the in-hand tool and the probe sit relative to the finger; the cone stamps its paste
// at its tip and the probe follows the last stamp.
struct ToolOffsets {
  Vec2 inHand, probe;
};
// With the drier and the finger at (300, 400), the tool is drawn at (350, 450) and the probe goes
// to (460, 520), which is inside the hand's zone.
constexpr ToolOffsets kOffsets[MehndiView::kToolCount] = {
    {{40, -80}, {-20, 85}}, {{50, 50}, {160, 120}}, {{0, 60}, {0, 60}}, {{5, 70}, {0, 120}}};
// The drier and the shower come into the hand a little above the finger.
constexpr Vec2 kTakenAbove{0, 70};

// The points the cone has to pass: along the thumb and each finger, round the back of the
// hand and spiralling into its middle.
const Vec2 kHandGuide[] = {
    {141, 519}, {176, 477}, {208, 417}, {304, 741}, {308, 676}, {315, 572}, {389, 750}, {394, 677},
    {389, 586}, {464, 720}, {461, 644}, {449, 558}, {525, 639}, {521, 571}, {515, 489}, {233, 365},
    {262, 321}, {305, 279}, {315, 234}, {378, 225}, {446, 227}, {447, 277}, {464, 325}, {480, 381},
    {501, 448}, {453, 494}, {401, 504}, {321, 514}, {287, 466}, {267, 407}, {286, 349}, {309, 293},
    {363, 261}, {416, 284}, {446, 355}, {451, 429}, {454, 457}, {393, 475}, {326, 482}, {316, 425},
    {317, 352}, {360, 325}, {403, 350}, {415, 402}, {379, 445}, {353, 393}, {375, 400}};
// Over the toes and in bands across each foot, from the toes up to the ankle.
const Vec2 kFootGuide[] = {
    {62, 399},  {79, 442},  {84, 361},  {103, 431}, {114, 346}, {136, 416}, {150, 321}, {174, 397},
    {240, 324}, {258, 398}, {95, 489},  {133, 470}, {191, 451}, {261, 445}, {103, 513}, {152, 499},
    {201, 489}, {256, 495}, {111, 549}, {144, 536}, {193, 528}, {250, 523}, {128, 587}, {179, 573},
    {243, 571}, {127, 626}, {182, 611}, {245, 612}, {142, 668}, {196, 669}, {260, 665}, {150, 705},
    {206, 712}, {276, 713}, {135, 762}, {182, 776}, {248, 772}, {126, 802}, {174, 808}, {238, 807},
    {119, 843}, {172, 848}, {231, 847}, {501, 861}, {554, 858}, {621, 841}, {494, 825}, {551, 813},
    {607, 802}, {485, 764}, {541, 756}, {603, 744}, {463, 716}, {530, 704}, {599, 704}, {479, 643},
    {542, 650}, {602, 655}, {481, 591}, {539, 593}, {479, 523}, {550, 530}, {612, 538}, {479, 476},
    {531, 479}, {589, 486}, {640, 491}, {471, 416}, {523, 409}, {572, 417}, {622, 439}, {650, 456},
    {490, 352}, {575, 374}, {584, 326}, {604, 413}, {620, 361}, {638, 423}, {650, 377}, {667, 419}};

}  // namespace

RefPtr<Scene> MehndiView::createScene() { return sceneWithLayer<MehndiView>(); }

// The order matters: the pictures must exist before the cover is painted from them, and their
// opacities are set for that painting and put back right after it.
bool MehndiView::init() {
  if (!Layer::init()) return false;
  const bool hands = isHandMehndi;

  addOverlayAndLimb(hands);
  paste = addHennaDesign(this, hands, "HMGmehndi%d.png", "LMmehndi%d.png", SelectedMehndi);
  finalDesign = addHennaDesign(this, hands, "HMRmehndi%d.png", "LMRmehndi%d.png", SelectedMehndi);
  // The hand's nails lie over the cover picture; the feet's are part of it.
  nails = addHennaNails(this, hands, hands ? 2 : 0);
  // Faint only while the cover is painted; the paste goes back to 255 afterwards.
  paste->setOpacity(40);
  // The hand's nails sit at z 2, above the cover, so they are kept out of the cover picture
  // itself.
  if (hands) nails->setOpacity(0);
  finalDesign->setOpacity(0);
  dryingCount = 0;
  tool3Count = 0;

  // Scaled by 2 like the cone's eraser stamps. The cone tests the probe's bounding box against the
  // guide points, while the other tools test only its position against the zones.
  probe = createSprite(this, "BurnSprite.png", kParked, -100);
  probe->setScale(2);
  Size win = GameLoop::get().getWinSize();
  RefPtr<RenderTexture> cover =
      RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  cover->setPosition({win.width / 2, win.height / 2});
  addChild(cover, 0);
  // The raw pointer stays valid because the layer holds the cover as its child.
  coverTexture = cover.get();
  // Added after the cover and not painted into it, so cone strokes never wipe the cloth away.
  cloth = addHennaCloth(this, hands);

  // The cover: the limb with the design shown faintly, over the full-strength paste that
  // each cone stroke uncovers. Taken before the layer is scaled, in the layer's own units.
  coverTexture->begin();
  coverTexture->visit(background);
  // The feet have no shadow picture, so the pointer is null there.
  if (shadow) coverTexture->visit(shadow);
  coverTexture->visit(limb);
  coverTexture->visit(paste);
  coverTexture->visit(nails);
  coverTexture->end();
  paste->setOpacity(255);
  nails->setOpacity(255);

  panel = createSprite(this, "HMPenal.png", {384, 106 - iDiffY});
  for (int k = 1; k <= kToolCount; ++k) {
    icons[k - 1] = createSprite(this, numberedName("HMPanelTool%d.png", k), iconHome(k));
    icons[k - 1]->setOpacity(k == kCone ? 255 : 150);
  }
  for (int k = 1; k <= kToolCount; ++k)
    inHandTools[k - 1] = createSprite(this, numberedName("HMTool%d.png", k), kParked, 5);
  inHandTools[kCone - 1]->setFlippedY(true);

  Sprite* shower = inHandTools[kShower - 1];
  Size ss = shower->getContentSize();
  // A child of the shower sprite, placed by fractions of its picture size, so the spray follows
  // the tool without being moved itself.
  RefPtr<ParticleSystem> spray = ParticleSystem::create("showerParticle.plist");
  spray->setPosition({0.43f * ss.width, 0.84f * ss.height});
  spray->setRotation(-10);
  spray->setPositionType(PositionType::Grouped);
  shower->addChild(spray, -1);
  showerSpray = spray.get();
  RefPtr<ParticleSystem> blow = ParticleSystem::create("drier.plist");
  blow->setPosition({230, 190});
  blow->setRotation(90);
  blow->setScale(0.7f);
  inHandTools[kDrier - 1]->addChild(blow);
  drierBlow = blow.get();

  DummyPushBack();
  if (hands) {
    // The same box twice lets inZone test two zones without asking whether this is the hand. It
    // spans x 195 to 525 and y 250 to 770.
    zones = {Rect{195, 250, 330, 520}, Rect{195, 250, 330, 520}};
  } else {
    // One zone for each foot, with a gap between them from x 282 to 474 where rubbing does not
    // count.
    zones = {Rect{92, 300, 190, 570}, Rect{474, 300, 190, 570}};
  }
  // A touch the system takes away is a release: a held tool goes back to the panel.
  touchListener = addDragListener(this, &MehndiView::onTouchBegan, &MehndiView::onTouchMoved,
                                  &MehndiView::onTouchEnded);

  // Touch points are converted into the layer's own units by storeTouch, so the coordinates above
  // hold at whatever scale is set here.
  setScale(iSx, iSy);
  return true;
}

// Clearing first makes a repeated call restart the trace rather than double it. The hand has 47
// points and the feet 80, so the cone finishes on the 41st or the 74th point passed.
void MehndiView::DummyPushBack() {
  guidePoints.clear();
  if (isHandMehndi)
    guidePoints.assign(std::begin(kHandGuide), std::end(kHandGuide));
  else
    guidePoints.assign(std::begin(kFootGuide), std::end(kFootGuide));
}

void MehndiView::touchStop(float seconds) { pauseTouches(this, touchListener, seconds); }

Vec2 MehndiView::iconHome(int tool) const {
  Vec2 at = kIconAt[tool - 1];
  return {at.x, at.y - iDiffY};
}

bool MehndiView::inZone(Vec2 p) const {
  return zones[0].containsPoint(p) || zones[1].containsPoint(p);
}

// --- taking and putting down ----------------------------------------------------------

bool MehndiView::onTouchBegan(Touch* touch) {
  // A second finger returns before storeTouch, so it cannot pull the held tool towards itself.
  if (toolInHand != kNoTool && touch->id != heldTouch) return true;
  storeTouch(touch);
  // Starts the cone's stroke here; otherwise the first move would draw a line from the end of the
  // previous stroke.
  strokeFrom = touchLocation;
  for (int k = 1; k <= kToolCount; ++k) {
    Sprite* icon = icons[k - 1];
    // The test is for exactly 255, so both a dimmed icon (150) and the finished cone's (254) are
    // refused.
    if (!icon->getBoundingBox().containsPoint(touchLocation) || toolInHand != kNoTool ||
        icon->getOpacity() != 255)
      continue;
    toolInHand = k;
    heldTouch = touch->id;
    tapSound();
    SimpleEffect(icon);
    icon->setVisible(false);
    // These two appear and sound at once. The cone and the lemon stay parked until the first move
    // places them.
    if (k == kDrier || k == kShower) {
      inHandTools[k - 1]->setPosition(touchLocation + kTakenAbove);
      onSound = static_cast<int>(AudioEngine::get().playEffect(
          k == kDrier ? "drierRub.mp3" : "Shower.mp3", true, 1, 0, 1));
    }
    break;
  }
  return true;
}

void MehndiView::onTouchEnded(Touch* touch) {
  if (toolInHand != kNoTool && touch->id != heldTouch) return;
  storeTouch(touch);
  // Also reached when a step finished under the finger: the tool is already on its way home, so no
  // second flight is started.
  if (toolInHand == kNoTool) return;
  const int t = toolInHand;
  stopSoundRepeat();
  toolInHand = kNoTool;
  // Longer than the 0.25 s flight below, so the icon is back before a tool can be taken again and
  // a new drag does not compete with the running move.
  touchStop(0.3f);
  Sprite* icon = icons[t - 1];
  inHandTools[t - 1]->runAction(
      Sequence::create({MoveTo::create(0.25f, icon->getPosition()), Place::create(kParked),
                        CallFunc::create([icon] { icon->setVisible(true); })}));
}

// --- using ----------------------------------------------------------------------------

void MehndiView::onTouchMoved(Touch* touch) {
  if (toolInHand == kNoTool || touch->id != heldTouch) {
    if (toolInHand == kNoTool) storeTouch(touch);
    return;
  }
  storeTouch(touch);
  const int t = toolInHand;
  inHandTools[t - 1]->setPosition(touchLocation + kOffsets[t - 1].inHand);
  switch (t) {
    case kCone:
      drawWithCone();
      break;
    case kDrier:
      probe->setPosition(touchLocation + kOffsets[t - 1].probe);
      rub(t, dryingCount);
      break;
    case kLemon:
      probe->setPosition(touchLocation + kOffsets[t - 1].probe);
      rub(t, tool3Count);
      break;
    case kShower:
      probe->setPosition(touchLocation + kOffsets[t - 1].probe);
      washWithShower();
      break;
    default:
      break;
  }
}

void MehndiView::drawWithCone() {
  strokeTo = touchLocation;
  const Vec2 tip = kOffsets[kCone - 1].probe;
  float d = std::hypot(strokeTo.x - strokeFrom.x, strokeTo.y - strokeFrom.y);
  // A move of no length stamps nothing, and last / d below would divide by zero.
  if (d > 0) {
    RefPtr<Sprite> eraser = createEraser("BurnSprite.png");
    StrokeStyle style;
    style.spacing = 1;
    style.offset = tip;
    style.scale = 2;
    stampAlongPath(*coverTexture, *eraser, strokeFrom, strokeTo, style);
    // The probe rides on the last stamp: the one at the largest whole distance below d.
    float last = std::ceil(d) - 1;
    // From (100, 100) to (103, 104) d is 5 and last is 4, so the probe goes 0.8 of the way to
    // (102.4, 103.2), plus the tip offset: (82.4, 188.2).
    probe->setPosition(strokeFrom + (strokeTo - strokeFrom) * (last / d) + tip);
  }
  strokeFrom = strokeTo;

  Rect box = probe->getBoundingBox();
  bool passed = false;
  for (auto it = guidePoints.begin(); it != guidePoints.end(); ++it) {
    if (!box.containsPoint(*it)) continue;
    // Erasing invalidates the iterator, so the loop must end here. One move therefore removes at
    // most one point.
    guidePoints.erase(it);
    playSoundRepeat(this, "Mask Spread.mp3", 1.0f);
    passed = true;
    break;
  }
  if (!passed || guidePoints.size() > kConePointsLeft) return;
  guidePoints.clear();
  // 254 looks the same as 255 but no longer passes the test in onTouchBegan.
  icons[kCone - 1]->setOpacity(254);
  // What the cone did not reach shows at full strength too.
  coverTexture->clear(0, 0, 0, 0);
  stepDone(kCone);
}

// Each move inside a zone adds 2, so 125 moves bring the counter to 250 and the next one completes
// the step. Setting kFull then makes later calls return at once.
void MehndiView::rub(int tool, int& counter) {
  if (!inZone(probe->getPosition()) || counter == kFull) return;
  if (counter >= 250) {
    stopSoundRepeat();
    counter = kFull;
    stepDone(tool);
    return;
  }
  counter += 2;
  if (tool == kLemon) playSoundRepeat(this, "MaskSfx.mp3", 0.42f);
}

// Cross-fades by 2 for each move in a zone. After 125 moves the stain is at 250 and the paste at
// 5, so neither value leaves the 0 to 255 range; the next move calls showerDone, which sets the
// exact ends.
void MehndiView::washWithShower() {
  int o = finalDesign->getOpacity();
  if (!inZone(probe->getPosition()) || o == kFull) return;
  if (o >= 250) {
    showerDone();
    return;
  }
  finalDesign->setOpacity(static_cast<uint8_t>(o + 2));
  paste->setOpacity(static_cast<uint8_t>(paste->getOpacity() - 2));
}

// --- finishing ------------------------------------------------------------------------

void MehndiView::finishSparkles() {
  if (isHandMehndi) {
    FinishBurst(this, {155, 372});
  } else {
    FinishBurst(this, {189, 600});
    FinishBurst(this, {550, 600});
  }
  appriciation();
  particleSound();
}

void MehndiView::stepDone(int tool) {
  finishSparkles();
  // Cleared at once so that further moves of the same finger no longer work the tool.
  toolInHand = kNoTool;
  touchListener->setEnabled(false);
  Sprite* icon = icons[tool - 1];
  // Icons count from 0 and tools from 1, so icons[tool] is already the next one: for the drier (2)
  // it is the lemon's.
  Sprite* next = tool < kToolCount ? icons[tool] : nullptr;
  TouchListener* listener = touchListener;
  inHandTools[tool - 1]->runAction(Sequence::create(
      {MoveTo::create(0.2f, icon->getPosition()), Place::create(kParked),
       CallFunc::create([icon, next] {
         icon->setVisible(true);
         icon->setOpacity(150);
         if (next) next->setOpacity(255);
       }),
       DelayTime::create(0.2f), CallFunc::create([listener] { listener->setEnabled(true); })}));
}

// Unlike stepDone this leaves the touch listener disabled, because the scene is replaced two
// seconds later and nothing more may be taken.
void MehndiView::showerDone() {
  stopSoundRepeat();
  finalDesign->setOpacity(255);
  paste->setOpacity(0);
  finishSparkles();
  showerSpray->setVisible(false);
  toolInHand = kNoTool;
  touchListener->setEnabled(false);
  Sprite* icon = icons[kShower - 1];
  inHandTools[kShower - 1]->runAction(Sequence::create(
      {MoveTo::create(0.2f, icon->getPosition()), Place::create(kParked), CallFunc::create([icon] {
         icon->setVisible(true);
         icon->setOpacity(150);
       })}));
  // Runs on the layer, separately from the tool's 0.2 s flight, which leaves time for the sparkles
  // to be seen.
  runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([] {
                                GameLoop::get().replaceScene(Ornament::createScene());
                              })}));
}
