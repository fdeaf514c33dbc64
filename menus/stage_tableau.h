#pragma once
// The contest stage that the title screen, the stage decoration and the contest all show:
// backdrop, floor, pedestals, the three girls with their blinks, and the four decorated
// pieces, each showing one item of its decoration category.
#include <array>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/sprite.h"

/// Decoration categories of the stage: what the player can change.
enum StageCategory {
  kStageBackdrop = 1,
  kStageLowerPiece = 2,
  kStageStanding = 3,
  kStageCentre = 4
};

/// Where the stage sprite of each category stands (copy 0 first; only the standing piece has
/// three copies), indexed by category.
extern const engine::Vec2 kStagePiecePlaces[5][3];

/// The picture of item `item` (1 to 10) of decoration category `category` (1 to 4).
std::string stagePicture(int category, int item);

struct StageTableau {
  engine::Sprite* backdrop = nullptr;
  engine::Sprite* floor = nullptr;
  engine::Sprite* lowerPiece = nullptr;
  engine::Sprite* centrePiece = nullptr;
  std::array<engine::Sprite*, 3> standing{};
  /// The sprites that show category `category`: one, or three for the standing piece.
  std::vector<engine::Sprite*> pieces(int category) const;
};

/// Builds the stage into `layer` at z 0, with item items[c - 1] of each category c: the
/// backdrop and the floor first, then the rest of the tableau in its drawing order.
StageTableau buildStageTableau(engine::Node* layer, const std::array<int, 4>& items);
