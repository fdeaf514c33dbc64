#include "engine/render/erase_stroke.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace engine {
namespace {

// How far the stamp's picture reaches from its position, whatever its rotation.
float stampReach(const Sprite& stamp, float scale) {
  Size s = stamp.getContentSize();
  Vec2 a = stamp.getAnchorPointInPoints();
  float dx = std::max(a.x, s.width - a.x), dy = std::max(a.y, s.height - a.y);
  return std::sqrt(dx * dx + dy * dy) * std::fabs(scale) + 1.0f;
}

// Narrows [t0, t1] to where p + d t stays within [lo, hi] on one axis; false when empty.
bool clipAxis(float p, float d, float lo, float hi, double& t0, double& t1) {
  if (d == 0) return p >= lo && p <= hi;
  double a = (lo - p) / static_cast<double>(d), b = (hi - p) / static_cast<double>(d);
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

}  // namespace

int stampAlongPath(RenderTexture& target, Sprite& stamp, Vec2 from, Vec2 to,
                   const StrokeStyle& style) {
  Vec2 delta = to - from;
  float l = delta.length();
  if (!(l > 0) || !std::isfinite(l) || !(style.spacing > 0) || !std::isfinite(style.spacing))
    return 0;

  // Only the part of the path whose stamps can reach the picture is walked, so a wild
  // touch far off the screen costs nothing; the stamps keep their places on the path.
  float reach = stampReach(stamp, style.scale);
  Vec2 start = from + style.offset;
  Vec2 dir = delta / l;
  double t0 = 0, t1 = l;
  if (!clipAxis(start.x, dir.x, -reach, target.getPixelWidth() + reach, t0, t1) ||
      !clipAxis(start.y, dir.y, -reach, target.getPixelHeight() + reach, t0, t1))
    return 0;

  const Vec2 oldPos = stamp.getPosition();
  const float oldSx = stamp.getScaleX(), oldSy = stamp.getScaleY(), oldRot = stamp.getRotation();
  const bool wasDrawing = target.isDrawing();
  if (!wasDrawing) target.begin();
  stamp.setScale(style.scale);
  int drawn = 0;
  const double spacing = style.spacing;
  for (double k = std::max(0.0, std::ceil(t0 / spacing));; k += 1) {
    double t = k * spacing;
    if (!(t < l) || t > t1) break;
    float f = static_cast<float>(t / l);
    stamp.setPosition(from + delta * f + style.offset);
    if (style.rotation) stamp.setRotation(style.rotation());
    target.visit(&stamp);
    ++drawn;
  }
  if (!wasDrawing) target.end();
  stamp.setPosition(oldPos);
  stamp.setScale(oldSx, oldSy);
  stamp.setRotation(oldRot);
  return drawn;
}

std::function<float()> randomWholeDegrees(uint32_t span, float base) {
  if (span == 0) span = 1;
  return [span, base] { return base + static_cast<float>(randomU32() % span); };
}

RefPtr<Sprite> createEraser(const std::string& picture) {
  RefPtr<Sprite> s = Sprite::create(picture);
  s->setBlendFunc(BlendFunc::eraser());
  return s;
}

}  // namespace engine
