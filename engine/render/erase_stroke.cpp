#include "engine/render/erase_stroke.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/node_runtime.h"
#include "engine/core/random.h"
#include "engine/render/raster.h"

namespace engine {
namespace {

// How far the stamp's picture reaches from its position, whatever its rotation: rotation
// turns about the anchor, so the farthest corner under scale and skew bounds it. One pixel
// more covers the renderer's filtering at the edge.
float stampReach(Sprite& stamp) {
  const Vec2 pos = stamp.getPosition();
  const float rot = stamp.getRotation();
  stamp.setPosition({0, 0});
  stamp.setRotation(0);
  Affine m = stamp.getNodeToParentTransform();
  stamp.setPosition(pos);
  stamp.setRotation(rot);
  Size s = stamp.getContentSize();
  float far = 0;
  for (Vec2 c : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{0, s.height}, Vec2{s.width, s.height}})
    far = std::max(far, m.apply(c).length());
  return far + 1.0f;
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

// --- eraser footprints --------------------------------------------------------------------

// Bigger stamps are drawn one by one rather than kept.
constexpr float kMaxFootprintReach = 512;

// Everything of a stamp's look that shapes its alpha, its position aside. The picture is
// known by its revision, which no other picture and no later content of it ever shares.
struct LookKey {
  uint64_t picture;
  std::array<float, 13> f;  // rect x y w h, size w h, anchor x y, scale x y, rotation, skew x y
  uint8_t opacity;
  bool flipX, flipY;
  bool operator<(const LookKey& o) const {
    return std::tie(picture, f, opacity, flipX, flipY) <
           std::tie(o.picture, o.f, o.opacity, o.flipX, o.flipY);
  }
};

LookKey keyOf(const Sprite& s) {
  const Rect& r = s.getTextureRect();
  Size z = s.getContentSize();
  Vec2 a = s.getAnchorPoint();
  return {s.getTexture() ? s.getTexture()->revision() : 0,
          {r.origin.x, r.origin.y, r.size.width, r.size.height, z.width, z.height, a.x, a.y,
           s.getScaleX(), s.getScaleY(), s.getRotation(), s.getSkewX(), s.getSkewY()},
          s.getOpacity(),
          s.isFlippedX(),
          s.isFlippedY()};
}

// The stamp's alpha on a square of side 2 c + 1 pixels whose middle pixel holds its
// position, kept as one run of non-zero values per row (rows from the top). Each value is held
// as an eraser pixel (the alpha in the top byte), which the renderer's row kernel applies.
struct Footprint {
  int centre = 0, side = 0;
  struct Row {
    int x0 = 0, x1 = 0;
    uint32_t offset = 0;
  };
  std::vector<Row> rows;
  std::vector<uint32_t> alpha;
  std::size_t bytes() const {
    return alpha.size() * sizeof(uint32_t) + rows.size() * sizeof(Row) + sizeof(*this);
  }
};

struct FootprintStore {
  std::map<LookKey, Footprint> byLook;
  std::size_t bytes = 0;
  Renderer renderer;
  Frame scratch;
};

FootprintStore& store() {
  static FootprintStore* s = [] {
    // Footprints belong to the scene that strokes: they go with it.
    NodeRuntime::addSceneReleasedStep(clearEraserFootprints);
    return new FootprintStore();
  }();
  return *s;
}

bool takesFootprints(const Sprite& stamp, float reach) {
  return stamp.getBlendFunc() == BlendFunc::eraser() && stamp.getChildrenCount() == 0 &&
         stamp.getTexture() && stamp.isVisible() && reach <= kMaxFootprintReach;
}

const Footprint* findFootprint(const Sprite& stamp) {
  FootprintStore& st = store();
  auto it = st.byLook.find(keyOf(stamp));
  return it == st.byLook.end() ? nullptr : &it->second;
}

const Footprint& footprintOf(Sprite& stamp, float reach) {
  if (const Footprint* known = findFootprint(stamp)) return *known;
  FootprintStore& st = store();
  LookKey key = keyOf(stamp);

  Footprint fp;
  fp.centre = static_cast<int>(std::ceil(reach));
  fp.side = 2 * fp.centre + 1;
  const int n = fp.side;
  // The renderer's own eraser cuts the stamp out of opaque pixels: 255 minus what is left
  // is exactly what it would take away from a fully opaque picture.
  st.scratch.resize(n, n);
  st.scratch.clear(0, 0, 0, 255);
  const Vec2 pos = stamp.getPosition();
  stamp.setPosition({fp.centre + 0.5f, fp.centre + 0.5f});
  st.renderer.begin(&st.scratch, {1, 0, 0, -1, 0, static_cast<float>(n)});
  st.renderer.renderSubtree(&stamp, Affine::identity());
  st.renderer.end();
  stamp.setPosition(pos);

  fp.rows.resize(n);
  uint32_t total = 0;
  for (int y = 0; y < n; ++y) {
    const uint8_t* row = st.scratch.at(0, y);
    int x0 = 0, x1 = n;
    while (x0 < n && row[x0 * 4 + 3] == 255) ++x0;
    while (x1 > x0 && row[(x1 - 1) * 4 + 3] == 255) --x1;
    fp.rows[y] = {x0, x1, total};
    total += static_cast<uint32_t>(x1 - x0);
  }
  fp.alpha.resize(total);
  for (int y = 0; y < n; ++y) {
    const Footprint::Row& r = fp.rows[y];
    const uint8_t* src = st.scratch.at(r.x0, y) + 3;
    uint32_t* out = fp.alpha.data() + r.offset;
    for (int x = 0, w = r.x1 - r.x0; x < w; ++x) out[x] = uint32_t(255 - src[x * 4]) << 24;
  }

  if (st.bytes + fp.bytes() > kMaxFootprintBytes) {
    st.byLook.clear();
    st.bytes = 0;
  }
  st.bytes += fp.bytes();
  return st.byLook.emplace(key, std::move(fp)).first->second;
}

// Multiplies the target by one minus the footprint, its middle pixel on the pixel that
// holds `at`.
void applyFootprint(RenderTexture& target, const Footprint& fp, Vec2 at) {
  const int w = target.getPixelWidth(), h = target.getPixelHeight();
  const int px = static_cast<int>(std::floor(at.x)), py = static_cast<int>(std::floor(at.y));
  Texture* picture = target.getTexture();
  uint8_t* pixels = picture->pixelsToChange().data();
  const raster::Blend eraser = raster::resolveBlend(BlendFunc::eraser());
  // Rows from the top that the stamp covers, for the picture's analysis.
  picture->rowsChanged(h - 1 - (fp.side - 1 + py - fp.centre), h - (py - fp.centre));
  for (int row = 0; row < fp.side; ++row) {
    const Footprint::Row& r = fp.rows[row];
    if (r.x0 >= r.x1) continue;
    const int ty = fp.side - 1 - row + py - fp.centre;  // from the bottom
    if (ty < 0 || ty >= h) continue;
    const int tx0 = r.x0 + px - fp.centre;
    const int lo = std::max(tx0, 0), hi = std::min(r.x1 + px - fp.centre, w);
    if (lo >= hi) continue;
    uint8_t* d = pixels + (static_cast<std::size_t>(h - 1 - ty) * w + lo) * 4;
    raster::blendRow(d, fp.alpha.data() + r.offset + (lo - tx0), hi - lo, raster::Modulate{},
                     eraser);
  }
}

}  // namespace

int stampAlongPath(RenderTexture& target, Sprite& stamp, Vec2 from, Vec2 to,
                   const StrokeStyle& style) {
  Vec2 delta = to - from;
  float l = delta.length();
  if (!(l > 0) || !std::isfinite(l) || !(style.spacing > 0) || !std::isfinite(style.spacing) ||
      !std::isfinite(style.scale) || !std::isfinite(style.offset.x) ||
      !std::isfinite(style.offset.y))
    return 0;

  const Vec2 oldPos = stamp.getPosition();
  const float oldSx = stamp.getScaleX(), oldSy = stamp.getScaleY(), oldRot = stamp.getRotation();
  stamp.setScale(style.scale);

  // Only the part of the path whose stamps can reach the picture is walked, so a wild
  // touch far off the screen costs nothing; the stamps keep their places on the path.
  const float reach = stampReach(stamp);
  const Vec2 start = from + style.offset;
  const Vec2 dir = delta / l;
  double t0 = 0, t1 = l;
  int drawn = 0;
  if (clipAxis(start.x, dir.x, -reach, target.getPixelWidth() + reach, t0, t1) &&
      clipAxis(start.y, dir.y, -reach, target.getPixelHeight() + reach, t0, t1)) {
    const bool footprints = takesFootprints(stamp, reach);
    const bool wasDrawing = target.isDrawing();
    if (!wasDrawing) target.begin();
    const double spacing = style.spacing;
    for (double k = std::max(0.0, std::ceil(t0 / spacing));; k += 1) {
      double t = k * spacing;
      if (!(t < l) || t > t1) break;
      Vec2 at = from + delta * static_cast<float>(t / l) + style.offset;
      if (style.rotation) stamp.setRotation(style.rotation());
      if (footprints) {
        applyFootprint(target, footprintOf(stamp, reach), at);
      } else {
        stamp.setPosition(at);
        target.visit(&stamp);
      }
      ++drawn;
    }
    if (!wasDrawing) target.end();
  }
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

int prepareEraserFootprints(Sprite& eraser, float scale, uint32_t span, float base, int budget) {
  const float oldSx = eraser.getScaleX(), oldSy = eraser.getScaleY(), oldRot = eraser.getRotation();
  eraser.setScale(scale);
  const float reach = stampReach(eraser);
  int missing = 0;
  if (std::isfinite(scale) && takesFootprints(eraser, reach)) {
    for (uint32_t i = 0; i < span; ++i) {
      eraser.setRotation(base + static_cast<float>(i));
      if (findFootprint(eraser)) continue;
      if (budget > 0) {
        footprintOf(eraser, reach);
        --budget;
      } else {
        ++missing;
      }
    }
  }
  eraser.setScale(oldSx, oldSy);
  eraser.setRotation(oldRot);
  return missing;
}

std::size_t eraserFootprintCount() { return store().byLook.size(); }
std::size_t eraserFootprintBytes() { return store().bytes; }
void clearEraserFootprints() {
  store().byLook.clear();
  store().bytes = 0;
}

}  // namespace engine
