/*
 * Sets up the leg scene and runs its tattoo step; the position tables and tool offsets go to
 * NailSalonLayer through the constructor. Choosing a design lays a snapshot with the light outline
 * over the leg, puts the finished picture beneath it and loads that design's guide points.
 * Dragging the machine rubs the snapshot away and removes the points it passes, and when few
 * enough are left the rest of the cover is cleared. What lies on the leg shares one vertical
 * offset, set at the top of addSceneSprites, and the guide points have to be shifted to agree with
 * it.
 */
#include "scenes/nails/Pedicure.h"

#include <span>
#include <string>

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "app/screen_setup.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio.h"
#include "ui/CommonClass.h"

using namespace engine;

namespace {

// The pedicure's own tools: the razor and the tattoo machine.
const NailSalonLayer::Tool kOwnTools[2] = {
    {"razer tool.png", "razer use.png", {534, 100}, 45},
    {"PVTatooTool.png", "PVTatooUseTool.png", {384, 100}, 0},
};
// Where the in-hand tool and the probe sit relative to the finger, per tool index. The
// machine's probe runs 190 to the left of the finger, so the player sees the needle's trail.
const NailSalonLayer::Offsets kOffsets[Pedicure::kToolCount] = {
    {{0, 60}, {0, 60}},     {{5, 70}, {0, 120}},  {{0, 60}, {0, 100}},
    {{-25, 15}, {-90, 50}}, {{-5, 75}, {0, 127}}, {{5, 70}, {0, 120}},
    {{0, 60}, {0, 100}},    {{30, 35}, {80, 85}}, {{-50, 50}, {-190, -50}},
};

// Positions on the leg are for a leg offset of 0; the scene adds the offset.
// Over the lower leg and the foot, in rows from the top of the calf down to the sole.
const Vec2 kBubbles[106] = {
    {499, 658}, {504, 612}, {511, 582}, {508, 565}, {479, 572}, {423, 609}, {369, 571}, {404, 580},
    {425, 541}, {390, 532}, {358, 498}, {407, 506}, {453, 500}, {486, 494}, {474, 464}, {428, 469},
    {379, 460}, {348, 458}, {317, 430}, {361, 430}, {411, 421}, {443, 424}, {494, 432}, {473, 389},
    {422, 382}, {389, 389}, {341, 394}, {294, 386}, {283, 346}, {316, 354}, {362, 355}, {411, 346},
    {443, 348}, {495, 356}, {472, 315}, {422, 307}, {389, 313}, {340, 319}, {295, 312}, {262, 307},
    {229, 279}, {277, 281}, {324, 272}, {357, 272}, {410, 281}, {450, 279}, {465, 232}, {434, 237},
    {381, 244}, {340, 238}, {304, 232}, {251, 240}, {213, 243}, {173, 235}, {142, 196}, {195, 205},
    {234, 204}, {273, 196}, {326, 199}, {360, 207}, {405, 202}, {454, 195}, {464, 165}, {430, 170},
    {387, 162}, {336, 159}, {303, 168}, {255, 168}, {208, 159}, {176, 161}, {122, 170}, {84, 165},
    {62, 120},  {99, 126},  {151, 132}, {193, 124}, {229, 120}, {283, 129}, {318, 131}, {360, 122},
    {412, 122}, {444, 131}, {493, 128}, {474, 83},  {422, 88},  {388, 95},  {343, 88},  {293, 83},
    {262, 91},  {209, 94},  {168, 85},  {132, 85},  {79, 94},   {150, 54},  {194, 46},  {228, 49},
    {282, 57},  {320, 51},  {359, 37},  {412, 52},  {445, 57},  {391, 632}, {428, 658}, {479, 680},
    {448, 674}, {514, 686}};
const Vec2 kDrops[18] = {{422, 477}, {438, 640}, {517, 644}, {484, 572}, {413, 552}, {461, 500},
                         {398, 420}, {440, 380}, {372, 294}, {343, 165}, {295, 86},  {365, 514},
                         {299, 372}, {245, 270}, {229, 212}, {175, 210}, {128, 170}, {319, 381}};
// Paired by index with kHairPicture: the fifth hair, at (377, 280), gets picture 5. The loop in
// addSceneSprites counts to a literal 20, so both tables and that loop change together.
const Vec2 kHairs[20] = {{338, 492}, {439, 540}, {470, 454}, {388, 444}, {377, 280},
                         {275, 364}, {296, 407}, {314, 369}, {364, 523}, {444, 390},
                         {404, 557}, {421, 357}, {374, 350}, {335, 442}, {252, 313},
                         {403, 502}, {433, 424}, {474, 518}, {432, 478}, {406, 316}};
const int kHairPicture[20] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
// Used twice, once for the wounds and once for the cream blobs, so wounds[i] and creamBlobs[i] lie
// on the same spot.
const Vec2 kWounds[4] = {{433, 627}, {400, 388}, {344, 196}, {230, 276}};

// The designs' guide points, for a leg offset of 150, each in the order a player traces it
// (tools/tattoo_designs.py draws the pictures through them). Designs 2, 3, 4, 6, 7 and 10
// begin with a point in the design panel's column, which the tolerance lets a tattoo skip.
const Vec2 kDesign1[40] = {
    {445, 689}, {472, 675}, {428, 669}, {462, 663}, {481, 655}, {411, 657}, {485, 627}, {487, 599},
    {486, 570}, {482, 541}, {474, 512}, {462, 492}, {448, 478}, {431, 471}, {414, 471}, {398, 480},
    {385, 500}, {378, 529}, {377, 561}, {382, 594}, {392, 622}, {397, 632}, {401, 641}, {406, 649},
    {438, 626}, {447, 610}, {455, 591}, {460, 572}, {462, 552}, {458, 532}, {449, 516}, {437, 508},
    {424, 508}, {412, 515}, {404, 530}, {403, 545}, {406, 560}, {412, 576}, {420, 592}, {429, 608}};
const Vec2 kDesign2[32] = {
    {75, 501},  {410, 506}, {403, 520}, {399, 537}, {396, 554}, {396, 573}, {397, 592}, {400, 612},
    {405, 632}, {413, 652}, {422, 671}, {434, 688}, {447, 705}, {463, 720}, {468, 702}, {471, 684},
    {473, 665}, {473, 645}, {472, 626}, {470, 607}, {466, 588}, {461, 569}, {454, 552}, {446, 535},
    {436, 519}, {417, 496}, {412, 490}, {408, 485}, {404, 480}, {399, 474}, {394, 468}, {390, 463}};
const Vec2 kDesign3[46] = {
    {99, 357},  {372, 424}, {366, 435}, {365, 444}, {368, 452}, {374, 458}, {383, 465}, {393, 471},
    {404, 476}, {415, 483}, {426, 490}, {435, 497}, {442, 506}, {446, 517}, {446, 529}, {442, 544},
    {433, 559}, {424, 571}, {414, 581}, {405, 589}, {396, 596}, {389, 602}, {384, 609}, {381, 616},
    {381, 625}, {384, 635}, {392, 648}, {404, 659}, {417, 664}, {430, 668}, {440, 672}, {446, 680},
    {448, 679}, {457, 681}, {464, 685}, {467, 690}, {468, 697}, {464, 702}, {458, 707}, {450, 709},
    {441, 708}, {434, 705}, {428, 701}, {426, 695}, {428, 688}, {432, 683}};
const Vec2 kDesign4[33] = {{62, 174},  {422, 656}, {431, 659}, {437, 667}, {437, 677}, {431, 685},
                           {422, 688}, {413, 685}, {407, 677}, {407, 667}, {413, 659}, {422, 655},
                           {422, 629}, {422, 602}, {422, 576}, {422, 550}, {422, 524}, {422, 498},
                           {422, 471}, {422, 445}, {407, 444}, {395, 452}, {385, 464}, {378, 480},
                           {374, 502}, {470, 502}, {466, 480}, {459, 464}, {449, 452}, {437, 444},
                           {394, 626}, {422, 626}, {450, 626}};
const Vec2 kDesign5[27] = {{438, 676}, {431, 674}, {416, 668}, {402, 657}, {389, 641}, {380, 622},
                           {373, 601}, {370, 578}, {371, 555}, {374, 532}, {382, 512}, {392, 493},
                           {404, 479}, {419, 468}, {434, 463}, {450, 462}, {452, 472}, {441, 484},
                           {432, 501}, {426, 521}, {421, 544}, {420, 569}, {421, 594}, {426, 617},
                           {432, 637}, {441, 654}, {452, 666}};
const Vec2 kDesign6[30] = {{61, 423},  {420, 568}, {401, 593}, {385, 603}, {372, 600}, {366, 587},
                           {366, 566}, {376, 540}, {372, 534}, {366, 502}, {372, 478}, {386, 466},
                           {403, 471}, {420, 500}, {428, 500}, {445, 471}, {462, 466}, {476, 478},
                           {482, 502}, {476, 534}, {472, 540}, {482, 566}, {482, 587}, {476, 600},
                           {463, 603}, {447, 593}, {428, 568}, {424, 500}, {424, 530}, {424, 560}};
const Vec2 kDesign7[27] = {{73, 283},  {394, 612}, {390, 582}, {400, 564}, {420, 558}, {440, 564},
                           {452, 582}, {448, 612}, {456, 652}, {437, 628}, {420, 654}, {403, 628},
                           {384, 652}, {420, 554}, {420, 535}, {420, 516}, {420, 498}, {420, 479},
                           {420, 460}, {420, 441}, {420, 466}, {438, 476}, {452, 495}, {462, 518},
                           {464, 542}, {442, 530}, {427, 506}};
const Vec2 kDesign8[28] = {{430, 669}, {442, 662}, {442, 646}, {440, 630}, {440, 612}, {473, 612},
                           {473, 598}, {446, 596}, {446, 566}, {443, 536}, {438, 506}, {430, 467},
                           {422, 506}, {417, 536}, {414, 566}, {414, 596}, {364, 598}, {364, 612},
                           {420, 612}, {420, 630}, {418, 646}, {418, 662}, {430, 588}, {430, 570},
                           {430, 553}, {430, 535}, {430, 518}, {430, 500}};
const Vec2 kDesign9[22] = {{366, 537}, {369, 574}, {388, 576}, {385, 545}, {394, 597}, {393, 572},
                           {402, 556}, {410, 566}, {418, 560}, {433, 565}, {446, 576}, {433, 586},
                           {428, 598}, {430, 609}, {438, 615}, {451, 610}, {460, 617}, {469, 616},
                           {474, 608}, {473, 598}, {462, 588}, {447, 577}};
const Vec2 kDesign10[30] = {{61, 159},  {436, 520}, {427, 529}, {416, 539}, {405, 549}, {395, 561},
                            {386, 573}, {379, 586}, {377, 600}, {380, 614}, {386, 625}, {396, 631},
                            {407, 632}, {418, 630}, {428, 622}, {436, 610}, {444, 622}, {454, 630},
                            {465, 632}, {476, 631}, {486, 625}, {492, 614}, {495, 600}, {493, 588},
                            {488, 576}, {481, 565}, {472, 555}, {463, 545}, {453, 536}, {444, 528}};
// Indexed by design number less 1, so the order must match the numbers in the picture names and
// the button tags. The tables differ in length, from 22 points to 46, and each span carries its
// own.
const std::span<const Vec2> kDesigns[Pedicure::kDesignCount] = {
    kDesign1, kDesign2, kDesign3, kDesign4, kDesign5,
    kDesign6, kDesign7, kDesign8, kDesign9, kDesign10};

// One place serves all ten designs, because choosing a design changes only the sprite's texture.
// It is for a leg offset of 0, unlike the guide points.
constexpr Vec2 kTattooAt{409, 423};
// Must equal the larger leg offset set in addSceneSprites: the guide points were taken with the
// leg raised by that much and are lowered by this when it is not.
constexpr float kLowLegShift = 150;

// Runs as the argument of the base constructor, before any member of Pedicure exists, so it may
// use only constants and no scene state.
NailSalonLayer::Setup pedicureSetup() {
  return {.ownTools = kOwnTools,
          .offsets = kOffsets,
          .bubbles = kBubbles,
          .bubblePulse = {1.25f, 1.4f},
          .drops = kDrops,
          .panelTop = 166,
          .maskStampY = 120,
          .rinseScale = 2.2f,
          .finishAt = {{301, 373}, {437, 480}},
          .hairRemover = {22, {"razer use.png"}, "curler_swipe.mp3"}};
}

}  // namespace

Pedicure::Pedicure() : NailSalonLayer(pedicureSetup()) {}

RefPtr<Scene> Pedicure::createScene() { return sceneWithLayer<Pedicure>(); }

// Sprites are created from back to front: the tattoo lies over the leg, the dirt over the tattoo,
// then hairs, wounds and cream blobs.
void Pedicure::addSceneSprites() {
  // Has to come first, since onLeg copies the offset when it is made. A difference of 101 gives 0,
  // while exactly 100 still gives 150 and puts a wound listed at y 276 at 426.
  legOffset = iDiffY > 100 ? 0 : 150;
  const float o = static_cast<float>(legOffset);
  auto onLeg = [o](Vec2 p) { return Vec2{p.x, p.y + o}; };

  // The backdrop rises with the leg only where there is no room below it; at exactly 100 the
  // leg is raised and the backdrop is not.
  background = createSprite(this, "PCbg.jpg", {384, iDiffY < 100 ? 612.0f : 512.0f});
  background->setScaleY(bgS);
  backgroundItem = createSprite(this, "bgiteam.png", onLeg({224, 100}));
  pillow = createSprite(this, "PCPillow.png", onLeg({613, 456}));
  leg = createSprite(this, "PCleg.png", onLeg({400, 10}));
  // With this anchor the position names the middle of the leg's lower edge, which is (400, 160)
  // when the leg is raised.
  leg->setAnchorPoint({0.5f, 0});
  tattoo = createSprite(this, "PVLightTatto1.png", onLeg(kTattooAt));
  // Hidden through opacity until TatooVisit sets it to 255; the outline of design 1 loaded here is
  // only a placeholder picture.
  tattoo->setOpacity(0);
  legDust = createSprite(this, "PCLegDust.png", onLeg({376, 390}));
  // A second pointer to the same sprite: what the base layer does through soapClears happens to
  // the dirt on the leg.
  soapClears = legDust;
  for (int i = 0; i < 20; ++i)
    hairs.push_back(
        createSprite(this, numbered("PChairDirt%d.png", kHairPicture[i]), onLeg(kHairs[i])));
  for (Vec2 p : kWounds) wounds.push_back(createSprite(this, "MCinjury.png", onLeg(p)));
  // A separate loop, so that every blob is created after all the wounds and no wound is drawn over
  // the cream.
  for (Vec2 p : kWounds) {
    Sprite* blob = createSprite(this, "BS_tube_mask.png", onLeg(p));
    blob->setOpacity(0);
    creamBlobs.push_back(blob);
  }
  legMask = createSprite(this, "PCLegMask.png", onLeg({338, 397}));
  legMask->setVisible(false);
}

void Pedicure::addSceneControls() {
  // Waits off the left edge at x -420; NextTool moves it by 500 to x 80 when the tattoo phase
  // begins.
  tattooPanel = createSprite(this, "PVTatooPanel.png", {-420, 400});
  Size panel = tattooPanel->getContentSize();
  RefPtr<ScrollView> list = ScrollView::create();
  list->setContentSize({panel.width, 0.974f * panel.height});
  list->setPosition({0, 9});
  list->setDirection(ScrollView::Direction::Vertical);
  list->setBounceEnabled(false);
  list->setTouchEnabled(true);
  // The inner container is about 2.4 times as high as the visible part (2.35 / 0.974), and that
  // surplus is what scrolls.
  list->setInnerContainerSize({panel.width, 2.35f * panel.height});
  list->setScrollBarEnabled(false);
  list->setSwallowTouches(false);
  tattooPanel->addChild(list);
  designList = list.get();
  designList->scrollToTop(0.005f, false);
  for (int d = 1; d <= kDesignCount; ++d) {
    RefPtr<Button> b = Button::create(numbered("PVTatooThumb%d.png", d));
    b->setTouchEnabled(true);
    // The tag carries the design number, 1 to 10, and is the only thing MainItemSelect reads to
    // learn which design was tapped.
    b->setTag(d);
    b->addTouchEventListener(
        [this](Button* sender, TouchEventType type) { MainItemSelect(sender, type); });
    // Counted up from the bottom of the inner container: design 1 stands at 1520 and design 10 at
    // 1520 - 160 * 9 = 80. More designs would need a taller container and a higher start.
    b->setPosition({designList->getContentSize().width / 2, 1520.0f - 160.0f * (d - 1)});
    b->setZoomScale(0);
    b->setSwallowTouches(false);
    designList->addChild(b);
    designButtons[d - 1] = b.get();
  }
}

// sharedPhase answers true for a phase it has dealt with itself, which leaves only the tattoo
// phase to handle here.
void Pedicure::NextTool(int phase) {
  if (sharedPhase(phase)) return;
  if (phase != 3) return;
  for (int i : {4, 5, 6}) slideOut(panelTools[i]);
  // The machine stays dimmed until a design is chosen.
  slideIn(panelTools[kTattooMachine], false);
  // A relative move, so it reaches the right place only from the panel's starting position; phase
  // 3 is meant to be entered once.
  tattooPanel->runAction(MoveBy::create(0.5f, {500, 0}));
  // The same three numbers are passed to eraseStroke in dragOther; keep the two calls in step.
  prepareErasers({{0.5f, 201, 50}});
}

// --- picking --------------------------------------------------------------------------

void Pedicure::onToolPicked(int i) {
  if (i != kTattooMachine) return;
  // The sound loops, so its id is kept in onSound for completeOther to stop it.
  onSound = static_cast<int>(AudioEngine::get().playEffect("TatooMachine.mp3", true, 1, 0, 1));
  // dragOther tests guide points against the probe's bounding box, which scales with the probe, so
  // this scale also decides how close a stroke must pass.
  probe->setScale(1);
}

// Only the leg goes into this picture, with legMask as its mask. The tattoo's cover is made
// separately in TatooVisit.
void Pedicure::drawSnapshot(int tool) { maskSnapshot(tool, {leg}, legMask); }

// --- the tattoo -----------------------------------------------------------------------

void Pedicure::MainItemSelect(Button* sender, TouchEventType type) {
  // Only a touch that ends on the button, and none while its press effect still runs.
  if (type != TouchEventType::Ended || sender->getNumberOfRunningActions() > 0) return;
  int d = sender->getTag();
  if (d < 1 || d > kDesignCount) return;
  // The effect runs as an action on the button, which is what the check above looks for, so a
  // quick second tap is ignored until it ends.
  SimpleEffect(sender);
  tapSound();
  TatooVisit(d);
  // Full opacity is what makes the machine pickable; it was dimmed when it slid in and is dimmed
  // again after a finished tattoo.
  panelTools[kTattooMachine]->setOpacity(255);
  designSinceDone_ = true;
}

void Pedicure::TatooVisit(int design) {
  // Checked here as well because the method is public and the number indexes kDesigns below.
  if (design < 1 || design > kDesignCount) return;
  tattoo->setTexture(numbered("PVLightTatto%d.png", design));
  tattoo->setOpacity(255);
  // The cover shows the leg with the light outline; the finished design waits beneath.
  snapshot({leg, tattoo});
  // Must follow the snapshot: swapped earlier, the finished design would already be on the cover
  // and there would be nothing to reveal.
  tattoo->setTexture(numbered("PVTatoo%d.png", design));
  std::span<const Vec2> points = kDesigns[design - 1];
  // Replaces whatever was left of an earlier design, so changing designs halfway starts the
  // tracing count afresh.
  guidePoints.assign(points.begin(), points.end());
  // The same test as for legOffset, with 100 itself on the raised side. On a taller screen the
  // first point of design 1 moves from (445, 689) to (445, 539).
  if (iDiffY > 100)
    for (Vec2& p : guidePoints) p.y -= kLowLegShift;
}

// Rubs the cover along the stroke and strikes off the guide points under the probe. The points may
// be hit in any order. With no design chosen the list is empty, and as the completion check sits
// inside the hit branch, an empty list cannot finish the tool.
void Pedicure::dragOther(int tool) {
  if (tool != kTattooMachine) return;
  eraseStroke(0.5f, kOffsets[kTattooMachine].probe, 201, 50);
  Rect box = probe->getBoundingBox();
  for (auto it = guidePoints.begin(); it != guidePoints.end();) {
    if (!box.containsPoint(*it)) {
      ++it;
      continue;
    }
    // erase returns the iterator of the next point, so only the miss branch advances; advancing
    // here too would skip a point.
    it = guidePoints.erase(it);
    hintHand->setVisible(false);
    // Design 1 has 40 points and is done at the 37th hit. The return leaves the loop as soon as
    // the tool is finished, and the last few points stay in the list until the next design
    // replaces them.
    if (static_cast<int>(guidePoints.size()) <= kGuideTolerance) {
      completeTool(kTattooMachine);
      return;
    }
  }
}

void Pedicure::completeOther(int tool) {
  if (tool != kTattooMachine) return;
  stopEffect(onSound);
  touchStop(2);
  FinishEffect(this, tattoo->getPosition());
  // Wipes what remains of the cover to transparent, so parts the player never rubbed show the
  // finished design too.
  coverTexture->clear(0, 0, 0, 0);
  hintHand->setVisible(false);
  touchStop(0.32f);
  // Cleared before the machine flies home, so that a design tapped during the flight sets it again
  // and the callback below can tell.
  designSinceDone_ = false;
  completeTask(
      inHandTools[kTattooMachine], toolHomes[kTattooMachine],
      [this] {
        Sprite* machine = panelTools[kTattooMachine];
        // A design chosen while the machine flew back has enabled it again.
        if (!designSinceDone_) machine->setOpacity(150);
        machine->setVisible(true);
        // A next button at scale 0 has not been shown yet, so this reports the level complete for
        // the first tattoo and not again for later ones once the button is out.
        if (overlay->nextButton->getScaleX() == 0 && overlay->nextButton->getScaleY() == 0)
          overlay->ViewComplete();
      },
      false);
}
