#pragma once
/// One finger on the screen, in design units (origin bottom left, y up).
#include "engine/base/math.h"

namespace engine {

/// A touch as listeners see it.
struct Touch {
  int id = 0;
  Vec2 location;          ///< current point, design units
  Vec2 previousLocation;  ///< point of the previous event of this touch
  Vec2 startLocation;     ///< point where the touch began
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
  /// Movement since the previous event.
  Vec2 getDelta() const { return location - previousLocation; }
};

/// Touch phases.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
