/*
 * Turns a node tree into a depth-ordered list of draws and carries them out on the CPU, with the
 * raster functions doing the pixel work. renderSubtree collects, sorts and culls the items, then
 * each node's draw calls back into drawTexture, drawTextureBatch or fillQuad under its own clip.
 * Two kinds of work are put off: the clear owed by renderScene and the queued batches. Whatever
 * draws, reads the target or changes it must settle these first, so that pixels land in call
 * order. Drawing is only possible between begin and end, while a target is set.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/node.h"
#include "engine/render/raster.h"
#include "engine/render/texture.h"

namespace engine {

void Frame::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // One memset can only write a single repeated byte, so opaque black (0, 0, 0, 255) takes the
  // row-copy path below.
  if (r == g && g == b && b == a) {
    std::memset(pixels.data(), r, pixels.size());
    return;
  }
  // Fill one row, then copy it down.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // A zero width or a buffer shorter than one row would make the first memcpy write out of bounds.
  if (row == 0 || pixels.size() < row) return;
  const uint8_t px[4] = {r, g, b, a};
  for (std::size_t i = 0; i < row; i += 4) std::memcpy(&pixels[i], px, 4);
  for (std::size_t off = row; off + row <= pixels.size(); off += row)
    std::memcpy(&pixels[off], pixels.data(), row);
}

namespace {

// Texel space (rows from the top) to a quad's own space (y up).
Affine textureToQuad(const Rect& texRect, Size size, bool flipX, bool flipY) {
  // Example: 50 texels from minX 10 on a quad 100 wide give kx 2 and tx -20, so texel 10 lands on
  // 0 and texel 60 on 100. Flipped, a is -2 and tx 120, which swaps the two ends. Vertically the
  // unflipped case has the negative scale, because texel rows run down while y runs up.
  float kx = size.width / texRect.size.width, ky = size.height / texRect.size.height;
  Affine local;
  local.a = flipX ? -kx : kx;
  local.tx = flipX ? size.width + texRect.minX() * kx : -texRect.minX() * kx;
  local.d = flipY ? ky : -ky;
  local.ty = flipY ? -texRect.minY() * ky : size.height + texRect.minY() * ky;
  return local;
}

}  // namespace

Renderer::Renderer()
    : scratch_(std::make_unique<raster::Scratch>()),
      resampled_(std::make_unique<raster::ResampleCache>()) {}
Renderer::~Renderer() = default;

Affine Renderer::exactFitView(Size design, int w, int h) {
  // A 200 x 100 design on a 400 x 300 frame scales by 2 and -3 with an offset of 300, so y 0 maps
  // to the bottom edge and y 100 to the top. A design side that is not positive falls back to
  // scale 1.
  float sx = design.width > 0 ? w / design.width : 1.0f;
  float sy = design.height > 0 ? h / design.height : 1.0f;
  return {sx, 0, 0, -sy, 0, static_cast<float>(h)};
}

void Renderer::renderScene(Node* root, Frame& frame, Size designSize) {
  begin(&frame, exactFitView(designSize, frame.width, frame.height));
  // Both flags must be set after begin(), which resets them. With a null root, end() still pays
  // the clear, so the frame comes out black.
  clearPending_ = true;  // to opaque black
  keepSamples_ = true;
  resampled_->nextFrame();
  if (root) renderSubtree(root, Affine::identity());
  end();
}

void Renderer::begin(Frame* target, const Affine& view) {
  // Batches still queued belong to the previous target and view, so they are drawn before target_
  // changes.
  flushBatches();
  target_ = target;
  view_ = view;
  clips_.clear();
  clearPending_ = false;
  keepSamples_ = false;
  touched_ = {};
}

// Keeps one half-open span, not a set: rows 10..20 and then 40..50 become 10..50, gap included. An
// empty span is replaced rather than merged, or its zeros would pull the start up to row 0.
void Renderer::touch(int y0, int y1) const {
  if (y0 >= y1) return;
  if (touched_.y0 >= touched_.y1) {
    touched_ = {y0, y1};
  } else {
    touched_ = {std::min(touched_.y0, y0), std::max(touched_.y1, y1)};
  }
}

void Renderer::end() {
  settleClear();
  flushBatches();
  // Only now may the target go, since flushBatches drops queued quads when there is none.
  target_ = nullptr;
  clips_.clear();
}

Frame* Renderer::target() const {
  // A clear left owed here would later wipe whatever the caller writes directly, and waiting
  // batches would land on top of it.
  settleClear();
  flushBatches();
  return target_;
}

void Renderer::settleClear() const {
  if (!clearPending_) return;
  clearPending_ = false;
  if (target_) {
    target_->clear(0, 0, 0, 255);
    touch(0, target_->height);
  }
}

bool Renderer::clipIsWholeFrame() const {
  Clip c = currentClip();
  return target_ && c.x0 == 0 && c.y0 == 0 && c.x1 == target_->width && c.y1 == target_->height;
}

Renderer::Clip Renderer::currentClip() const {
  Clip c{0, 0, target_ ? target_->width : 0, target_ ? target_->height : 0};
  if (!clips_.empty()) {
    // Looking at the innermost clip is enough, because each clip pushed was already intersected
    // with the ones outside it. The result may be empty (x0 >= x1 or y0 >= y1), which callers have
    // to allow for.
    const Clip& t = clips_.back();
    c = {std::max(c.x0, t.x0), std::max(c.y0, t.y0), std::min(c.x1, t.x1), std::min(c.y1, t.y1)};
  }
  return c;
}

Renderer::Clip Renderer::clipFor(Size size, const Affine& world) const {
  // A turned clip keeps to the pixel box of the turned rectangle (exact for quarter turns).
  Rect box = (view_ * world).applyRect({0, 0, size.width, size.height});
  raster::PixelRect px = raster::pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  Clip outer = currentClip();
  return {std::max(outer.x0, px.x0), std::max(outer.y0, px.y0), std::min(outer.x1, px.x1),
          std::min(outer.y1, px.y1)};
}

void Renderer::pushClip(Size size, const Affine& world) { clips_.push_back(clipFor(size, world)); }

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Renderer::collect(Node* node, const Affine& parentWorld, float globalZ, const Clip& clip,
                       std::vector<DrawItem>& out) {
  if (!node->isVisible()) return;
  // Zero means "inherit": under a parent at 5, a child with 0 sorts at 5 and a child with -1 at
  // -1. A child therefore cannot ask for 0 beneath a non-zero parent.
  float mine = node->getGlobalZOrder() != 0 ? node->getGlobalZOrder() : globalZ;
  Affine world = parentWorld * node->getNodeToParentTransform();
  Clip inner = clip;
  if (node->clipsChildren()) {
    // clipFor intersects with the top of clips_, so the inherited clip is put there just for this
    // call.
    clips_.push_back(clip);
    inner = clipFor(node->getContentSize(), world);
    clips_.pop_back();
  }
  const auto& kids = node->getChildren();
  std::size_t i = 0;
  // Only the leading run of negative children goes before the node, so this relies on the children
  // being ordered by local z.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    collect(kids[i].get(), world, mine, inner, out);
  // The node gets the inner clip too, so a clipping node also confines its own drawing.
  out.push_back({mine, node, world, inner});
  for (; i < kids.size(); ++i) collect(kids[i].get(), world, mine, inner, out);
}

void Renderer::renderSubtree(Node* node, const Affine& parentWorld) {
  if (!node || !target_) return;
  if (lists_.size() <= depth_) lists_.resize(depth_ + 1);
  std::vector<DrawItem> items;
  // The list is moved out rather than referenced, because a draw may call renderSubtree again, and
  // growing lists_ would invalidate a reference into it.
  items.swap(lists_[depth_]);
  items.clear();
  collect(node, parentWorld, node->getGlobalZOrder(), currentClip(), items);
  bool sorted = true;
  for (std::size_t k = 1; k < items.size() && sorted; ++k)
    sorted = items[k - 1].globalZ <= items[k].globalZ;
  // The sort must be stable: items of equal global z have to keep the tree order that collect gave
  // them.
  if (!sorted)
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
  // Must follow the sort, as it takes position in the list for drawing order.
  occlude(items);
  // Keep everything alive while drawing, whatever a draw call does to the tree.
  for (auto& it : items) it.node->retain();
  std::size_t clipDepth = clips_.size();
  ++depth_;
  for (auto& it : items) {
    // A hidden node's draw is not called at all, so draw must not be relied on for side effects.
    if (it.hidden || it.clip.x0 >= it.clip.x1 || it.clip.y0 >= it.clip.y1) continue;
    clips_.push_back(it.clip);
    it.node->draw(*this, it.world);
    // Drops any clips the draw pushed and did not pop.
    clips_.resize(clipDepth);
  }
  --depth_;
  flushBatches();  // while the nodes, and so their pictures, are still held
  for (auto& it : items) it.node->release();
  // depth_ is back at this call's level, so the list returns to its own slot with its capacity for
  // the next frame.
  items.swap(lists_[depth_]);
}

void Renderer::occlude(std::vector<DrawItem>& items) const {
  // From the last item back: the rectangles that items drawn later replace. Drawing under
  // one of them, whatever it does to those pixels, is overwritten, so it is left out. A few
  // of the largest rectangles are kept; full-screen backdrops are what matters.
  constexpr int kKept = 4;
  Clip covers[kKept];
  long long areas[kKept] = {};
  int n = 0;
  for (std::size_t k = items.size(); k-- > 0;) {
    DrawItem& it = items[k];
    Clip c = it.clip;
    if (c.x0 >= c.x1 || c.y0 >= c.y1) continue;
    Rect px;
    bool replaces = false;
    if (it.node->drawnArea(*this, it.world, px, replaces)) {
      c = {std::max(c.x0, int(px.minX())), std::max(c.y0, int(px.minY())),
           std::min(c.x1, int(px.maxX())), std::min(c.y1, int(px.maxY()))};
      if (c.x0 >= c.x1 || c.y0 >= c.y1) continue;  // draws nothing in its clip
    } else {
      // With no area reported, the item may draw anywhere in its clip: it is hidden only if that
      // whole clip is covered, and it never covers others.
      replaces = false;
    }
    // A single cover must contain the whole rectangle; two covers that hide it only together do
    // not count.
    for (int i = 0; i < n && !it.hidden; ++i)
      it.hidden = covers[i].x0 <= c.x0 && covers[i].y0 <= c.y0 && covers[i].x1 >= c.x1 &&
                  covers[i].y1 >= c.y1;
    // A hidden item adds nothing as a cover, since the one hiding it already contains its
    // rectangle.
    if (it.hidden || !replaces) continue;
    const long long area = static_cast<long long>(c.x1 - c.x0) * (c.y1 - c.y0);
    int slot = n;
    if (n < kKept) {
      ++n;
    } else {
      // When full, the smallest cover gives way to a larger one: with areas 100, 80, 60 and 40, a
      // new 50 replaces the 40, while a 30 is ignored.
      slot = 0;
      for (int i = 1; i < n; ++i)
        if (areas[i] < areas[slot]) slot = i;
      if (area <= areas[slot]) continue;
    }
    covers[slot] = c;
    areas[slot] = area;
  }
}

bool Renderer::quadArea(const Texture* tex, const Rect& texRect, Size size, const Affine& world,
                        Color4B tint, BlendFunc blend, bool flipX, bool flipY, Rect& pixels,
                        bool& replaces) const {
  // Written as !(x > 0) so that NaN sizes are rejected too; the determinant test below does the
  // same for collapsed transforms.
  if (!target_ || !(size.width > 0) || !(size.height > 0)) return false;
  Rect src = texRect;
  Affine m = view_ * world;
  if (tex) {
    if (!raster::drawable(*tex, texRect)) return false;
    m = m * textureToQuad(texRect, size, flipX, flipY);
  } else {
    src = {0, 0, size.width, size.height};
  }
  if (!(std::fabs(m.a * m.d - m.b * m.c) > 1e-12f)) return false;
  Rect box = m.applyRect(src);
  raster::PixelRect a = raster::pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  if (a.empty()) return false;
  pixels = {float(a.x0), float(a.y0), float(a.x1 - a.x0), float(a.y1 - a.y0)};
  const raster::Blend b = raster::resolveBlend(blend);
  // A turned quad leaves the corners of its pixel box untouched, so only an upright one can
  // replace all of it.
  const bool upright = raster::isUpright(m);
  if (tex) {
    replaces = upright && b.op == raster::BlendOp::Over &&
               raster::Modulate::fromTint(tint).identity && tex->isOpaque();
  } else {
    replaces = upright && b.op == raster::BlendOp::Over && tint.a == 255;
  }
  return true;
}

bool Renderer::beginQuad(bool covers, const Rect& box, const Clip& c) {
  // The clear has to come before the quad's pixels. It is skipped only for a covering quad, which
  // the caller must then really draw.
  if (clearPending_) {
    if (covers)
      clearPending_ = false;
    else
      settleClear();
  }
  raster::PixelRect clip{c.x0, c.y0, c.x1, c.y1};
  raster::PixelRect area =
      raster::pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY()).intersect(clip);
  if (area.empty()) return false;
  touch(area.y0, area.y1);
  return true;
}

void Renderer::drawTexture(const Texture& tex, const Rect& texRect, Size size, const Affine& world,
                           Color4B tint, BlendFunc blend, bool flipX, bool flipY) {
  if (!target_ || size.width <= 0 || size.height <= 0 || !raster::drawable(tex, texRect)) return;
  // Returning here leaves an owed clear pending. Generic blends go on, as they may change the
  // frame even from a transparent source.
  if (tint.a == 0) {
    raster::Blend b = raster::resolveBlend(blend);
    if (b.op != raster::BlendOp::Generic) return;
  }
  // Quads queued earlier must end up beneath this one.
  flushBatches();
  Affine m = view_ * world * textureToQuad(texRect, size, flipX, flipY);
  Clip c = currentClip();
  raster::PixelRect clip{c.x0, c.y0, c.x1, c.y1};
  raster::Modulate mod = raster::Modulate::fromTint(tint);
  raster::Blend b = raster::resolveBlend(blend);
  bool covers = clearPending_ && clipIsWholeFrame() &&
                raster::coversAndReplaces(clip, tex, texRect, m, mod, b);
  if (!beginQuad(covers, m.applyRect(texRect), c)) return;
  if (keepSamples_)
    raster::drawTexturedQuad(*target_, clip, tex, texRect, m, mod, b, *scratch_, *resampled_);
  else
    raster::drawTexturedQuad(*target_, clip, tex, texRect, m, mod, b, *scratch_);
}

void Renderer::drawTextureBatch(const Texture& tex, const Rect& texRect,
                                const std::vector<BatchItem>& items, BlendFunc blend) {
  if (!target_ || !raster::drawable(tex, texRect)) return;
  const raster::Blend b = raster::resolveBlend(blend);
  Clip c = currentClip();
  raster::PixelRect clip{c.x0, c.y0, c.x1, c.y1};
  const std::size_t first = batch_.size();
  for (const BatchItem& it : items) {
    if (it.size.width <= 0 || it.size.height <= 0) continue;
    if (it.tint.a == 0 && b.op != raster::BlendOp::Generic) continue;
    Affine m = view_ * it.world * textureToQuad(texRect, it.size, false, false);
    raster::Modulate mod = raster::Modulate::fromTint(it.tint);
    // As drawTexture: the first quad drawn settles the clear still owed.
    bool covers = clearPending_ && clipIsWholeFrame() &&
                  raster::coversAndReplaces(clip, tex, texRect, m, mod, b);
    // Rows are marked now although the pixels are written at the flush, so touchedRows() already
    // counts queued quads.
    if (!beginQuad(covers, m.applyRect(texRect), c)) continue;
    batch_.push_back({m, mod});
  }
  const std::size_t count = batch_.size() - first;
  if (count == 0) return;
  if (!runs_.empty()) {
    raster::BatchRun& last = runs_.back();
    // A run grows only if picture, rectangle, blend and clip all match and its quads are
    // contiguous: a run of 3 from index 0 followed by 2 quads at index 3 becomes one run of 5.
    if (last.tex == &tex && last.texRect == texRect && last.blend == b && last.clip == clip &&
        last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  // The clip is stored with the run, so popping it before the flush does no harm.
  runs_.push_back({&tex, texRect, b, clip, first, count});
}

void Renderer::flushBatches() const {
  if (runs_.empty()) return;
  if (target_) raster::drawTexturedRuns(*target_, runs_, batch_, *scratch_);
  runs_.clear();
  batch_.clear();
}

void Renderer::fillQuad(Size size, const Affine& world, Color4B color, BlendFunc blend) {
  if (!target_) return;
  uint32_t a = color.a;
  auto pm = [&](uint32_t c) {
    // Rounded c * a / 255 without a division: for c 200 and a 128, x is 25728, and (25728 + 100)
    // >> 8 gives 100.
    uint32_t x = c * a + 128;
    return (x + (x >> 8)) >> 8;
  };
  uint32_t px = pm(color.r) | (pm(color.g) << 8) | (pm(color.b) << 16) | (a << 24);
  flushBatches();
  Clip c = currentClip();
  raster::PixelRect clip{c.x0, c.y0, c.x1, c.y1};
  raster::Blend b = raster::resolveBlend(blend);
  Affine m = view_ * world;
  bool covers = clearPending_ && clipIsWholeFrame() &&
                raster::fillCoversAndReplaces(clip, size.width, size.height, m, px, b);
  if (!beginQuad(covers, m.applyRect({0, 0, size.width, size.height}), c)) return;
  raster::fillQuad(*target_, clip, size.width, size.height, m, px, b);
}

}  // namespace engine
