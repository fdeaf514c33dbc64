/*
 * Creates sprites, layers and emitters under a node the caller supplies and hands back plain
 * pointers, which serve only while that node tree keeps the objects. The face takes its pictures
 * from the global `SetItem` at the moment it is built, so a later change there does not reach
 * sprites already made. The sparkle emitters are added once, out of view, and are then replayed by
 * moving and restarting them.
 */
#include "scenes/styling/styling_parts.h"

#include <cstdio>

#include "app/globals.h"
#include "app/scene_helpers.h"

using namespace engine;

namespace {

constexpr Vec2 kParked{999999, 999999};

// The face, in drawing order: the eye white and the lenses lie under the bare face, which
// leaves the eyes open; every other category lies over it. Category 0 is the bare face,
// -1 the eye white.
struct FacePart {
  int category;
  Vec2 position;
};
const FacePart kFaceParts[] = {
    {-1, {349, 734}}, {2, {350, 734}}, {0, {392, 478}}, {5, {350, 741}},
    {4, {349, 738}},  {6, {350, 591}}, {8, {342, 388}}, {7, {352, 631}},
    {1, {392, 600}},  {3, {350, 613}}, {9, {350, 751}}, {10, {426, 664}},
};

}  // namespace

// `family` is itself the printf format, so it may hold at most two conversions, both for ints; a
// result over 47 characters is cut.
std::string itemPicture(const char* family, int category, int item) {
  char buf[48];
  std::snprintf(buf, sizeof buf, family, category, item);
  return buf;
}

std::string makeUpPicture(int category, int item) {
  return itemPicture("MVuse%d%d.png", category, item);
}

MadeUpFace addMadeUpFace(Node* parent, const std::string& bareFace) {
  MadeUpFace face;
  for (const FacePart& p : kFaceParts) {
    if (p.category == -1) {
      face.eyeWhite = createSprite(parent, "MVeyeWhite.png", p.position);
    } else if (p.category == 0) {
      face.parts[0] = createSprite(parent, bareFace, p.position);
    } else {
      face.parts[p.category] =
          createSprite(parent, makeUpPicture(p.category, SetItem[p.category]), p.position);
    }
  }
  return face;
}

bool acceptCategoryTap(Node* layer, Button* sender, TouchEventType type, int current, Node* list) {
  if (type != TouchEventType::Ended) return false;
  if (sender->getNumberOfRunningActions() != 0 || layer->getChildByTag(1010) ||
      sender->getTag() == current || list->getNumberOfRunningActions() != 0)
    return false;
  SimpleEffect(sender);
  tapSound();
  return true;
}

Layer* addPlainLayer(Node* parent) {
  RefPtr<Layer> layer = Layer::create();
  parent->addChild(layer);
  return layer.get();
}

SparklePair addSparklePair(Node* parent) {
  SparklePair pair{};
  for (auto& s : pair) {
    RefPtr<ParticleSystem> e = ParticleSystem::create("toolCompletemakeup.plist");
    parent->addChild(e, 100000);
    e->setPosition(kParked);
    s = e.get();
  }
  return pair;
}

void playSparklePair(const SparklePair& pair, Vec2 first, std::optional<Vec2> second) {
  // Parking both first keeps the second emitter from replaying at the place an earlier call gave
  // it when this call has no `second`.
  for (ParticleSystem* s : pair) s->setPosition(kParked);
  pair[0]->setPosition(first);
  if (second) pair[1]->setPosition(*second);
  for (ParticleSystem* s : pair) s->resetSystem();
  appriciation();
  particleSound();
}
