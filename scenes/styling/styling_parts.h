#pragma once
// What the make-up and dress-up levels share: the made-up face of the look record (the
// make-up level paints on it, the dress-up level shows it small on the girl's head, so the
// same pictures must land in the same places), the numbered pictures and the pair of
// sparkle emitters that greets each item put on.
#include <array>
#include <optional>
#include <string>

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"

/// The sprites of one made-up face.
struct MadeUpFace {
  static constexpr int kCategories = 10;
  engine::Sprite* eyeWhite = nullptr;
  /// Index 0 the bare face, index c the layer of make-up category c.
  std::array<engine::Sprite*, kCategories + 1> parts{};
};

/// A picture of a family numbered by category and item, such as "MVuse%d%d.png" (a family
/// with one number takes the first).
std::string itemPicture(const char* family, int category, int item);
/// "MVuse<category><item>.png", the picture of one make-up item on the face.
std::string makeUpPicture(int category, int item);

/// Adds the eye white, the bare face `bareFace` and the ten make-up layers (each wearing its
/// `SetItem` value) to `parent` at z 0, in their drawing order.
MadeUpFace addMadeUpFace(engine::Node* parent, const std::string& bareFace);

/// Whether a category button's touch event switches the category, with the press effect and
/// tap sound when it does: only a release, on a button whose press effect is over, naming
/// another category than `current`, while no popup (tag 1010) is open on `layer` and the
/// item `list` is at rest (a second slide would start from a displaced place).
bool acceptCategoryTap(engine::Node* layer, engine::Button* sender, engine::TouchEventType type,
                       int current, engine::Node* list);

/// A new plain (window-sized) layer added to `parent` at z 0.
engine::Layer* addPlainLayer(engine::Node* parent);

using SparklePair = std::array<engine::ParticleSystem*, 2>;
/// Two "toolCompletemakeup.plist" emitters on `parent` at z 100000, parked out of sight.
SparklePair addSparklePair(engine::Node* parent);
/// Parks both emitters, brings the first to `first` and the second to `second` (without one
/// it stays parked and plays out of sight), restarts both, praises and plays a particle sound.
void playSparklePair(const SparklePair& pair, engine::Vec2 first,
                     std::optional<engine::Vec2> second);
