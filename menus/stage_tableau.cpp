#include "menus/stage_tableau.h"

#include "app/globals.h"
#include "app/scene_helpers.h"
#include "engine/actions/actions.h"

using namespace engine;

const Vec2 kStagePiecePlaces[5][3] = {
    {}, {{384, 512}}, {{366, 284}}, {{453, 441}, {134, 452}, {707, 457}}, {{323, 466}},
};

std::string stagePicture(int category, int item) {
  return "CDuse" + std::to_string(category) + std::to_string(item) + ".png";
}

std::vector<Sprite*> StageTableau::pieces(int category) const {
  switch (category) {
    case kStageBackdrop:
      return {backdrop};
    case kStageLowerPiece:
      return {lowerPiece};
    case kStageStanding:
      return {standing.begin(), standing.end()};
    case kStageCentre:
      return {centrePiece};
    default:
      return {};
  }
}

namespace {
struct FixedPiece {
  const char* picture;
  Vec2 pos;
};
// The pieces nobody decorates, in drawing order: pedestals, girls, then their closed eyes.
const FixedPiece kPedestalsAndGirls[] = {
    {"CDItem4.png", {617, 421}}, {"CDItem5.png", {382, 422}}, {"CDItem6.png", {147, 422}},
    {"CDchar1.png", {368, 607}}, {"CDchar2.png", {145, 538}}, {"CDchar3.png", {628, 611}},
};
const FixedPiece kEyes[] = {
    {"CDcharEB1.png", {367, 733}}, {"CDcharEB2.png", {141, 737}}, {"CDcharEB3.png", {628, 611}}};
// Waits between blinks of the three girls' eyes.
const float kBlinkWaits[3] = {2.3f, 2.6f, 3.0f};
// The plant and the two star lamps, drawn over the lower piece.
const FixedPiece kFloorLamps[] = {
    {"CDItem1.png", {37, 474}}, {"CDItem2.png", {568, 473}}, {"CDItem3.png", {199, 473}}};
}  // namespace

StageTableau buildStageTableau(Node* layer, const std::array<int, 4>& items) {
  StageTableau t;
  auto piece = [&](int category, int copy) {
    return createSprite(layer, stagePicture(category, items[category - 1]),
                        kStagePiecePlaces[category][copy], 0);
  };
  // The backdrop rises from the centre line; on tall screens it stretches a little more than
  // the floor so that its top still meets the screen's top edge.
  t.backdrop = piece(kStageBackdrop, 0);
  t.backdrop->setAnchorPoint({0.5f, 0});
  if (iDiffY > 100) t.backdrop->setScaleY(bgS * 1.1f);
  t.floor = createSprite(layer, "CDbg.png", {384, 512}, 0);
  t.floor->setAnchorPoint({0.5f, 1.0f});
  t.floor->setScaleY(bgS);

  for (const auto& p : kPedestalsAndGirls) createSprite(layer, p.picture, p.pos, 0);
  for (int i = 0; i < 3; ++i) {
    Sprite* eyes = createSprite(layer, kEyes[i].picture, kEyes[i].pos, 0);
    eyes->setVisible(false);
    eyes->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(kBlinkWaits[i]), Blink::create(0.25f, 1)})));
  }
  t.lowerPiece = piece(kStageLowerPiece, 0);
  t.lowerPiece->setScaleX(1.1f);
  for (const auto& p : kFloorLamps) createSprite(layer, p.picture, p.pos, 0);
  t.centrePiece = piece(kStageCentre, 0);
  for (int copy = 0; copy < 3; ++copy) {
    t.standing[copy] = piece(kStageStanding, copy);
    t.standing[copy]->setAnchorPoint({0.5f, 0});
  }
  return t;
}
