#pragma once
/// Strokes into render textures: one stamp per step of path length, drawn at once. With an
/// eraser stamp (blend zero, one minus source alpha) a stroke cuts its trail out of the
/// picture, which is how a finger wipes a cover picture away.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

namespace engine {

/// How a stroke places its stamps.
struct StrokeStyle {
  /// Distance between two stamps along the path, in design units (above 0).
  float spacing = 1;
  /// Added to every point of the path before stamping.
  Vec2 offset;
  /// The stamp's scale (both axes).
  float scale = 1;
  /// Gives the rotation in degrees of each stamp in turn; empty keeps the stamp's own.
  std::function<float()> rotation;
};

/// Stamps `stamp` into `target` along the segment from `from` to `to` (points in the
/// texture's pixels from its bottom-left, which for a window-sized texture at the window
/// centre are the layer's units): with l = |to - from|, one stamp at
/// from + (t / l) (to - from) + offset for t = 0, spacing, 2 spacing, ... while t < l, so a
/// segment of length 0 draws nothing and the end point is left for the next segment. Each
/// stamp gets the style's scale and the rotation rule's next value, and keeps the sprite's
/// picture, blend, opacity, anchor, flips and skew. The pass keeps the picture (no
/// clearing) and is drawn at once. Stamps that cannot touch the picture are skipped
/// without asking for a rotation. Returns the number of stamps drawn. The sprite's
/// position, scale and rotation are put back afterwards.
///
/// Eraser stamps without children take a fast path: the footprint of the stamp (the alpha
/// of the picture under its scale, rotation and skew, sampled by the renderer) is worked out
/// once per look and kept, and each stamp multiplies the picture by one minus that alpha
/// with its centre on the nearest pixel centre (at most half a pixel from the exact point).
/// Rules that repeat whole degrees therefore reuse their footprints. Other stamps are drawn
/// through the renderer one by one.
int stampAlongPath(RenderTexture& target, Sprite& stamp, Vec2 from, Vec2 to,
                   const StrokeStyle& style);

/// A rotation rule: base + (r mod span) whole degrees, r a fresh value of the engine's
/// random source for each stamp (span 0 counts as 1).
std::function<float()> randomWholeDegrees(uint32_t span, float base = 0);

/// A sprite of `picture` that erases where it is opaque: blend (zero, one minus source
/// alpha).
RefPtr<Sprite> createEraser(const std::string& picture);

/// Works eraser footprints out ahead of a stroke, so that its first stamps cost no more than
/// later ones: those of `eraser` at `scale` and the rotations base, base + 1, ...,
/// base + span - 1, at most `budget` missing ones per call. Returns how many are still
/// missing (0 as well for a stamp that does not take the fast path).
int prepareEraserFootprints(Sprite& eraser, float scale, uint32_t span, float base, int budget);

/// Eraser footprints kept for reuse, and the bytes they hold. The store empties itself when
/// it would pass kMaxFootprintBytes.
std::size_t eraserFootprintCount();
std::size_t eraserFootprintBytes();
void clearEraserFootprints();
constexpr std::size_t kMaxFootprintBytes = 32u << 20;

}  // namespace engine
