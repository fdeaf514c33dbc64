/*
 * Holds the visibility and touch tests that widgets share, and the picture they draw. A touch test
 * maps the world point into the node's own space and does the same for each clipping ancestor, so
 * the hidden part of a scrolled widget cannot be hit. A picture without a texture is valid and
 * draws nothing.
 */
#include "engine/widgets/widget_support.h"

#include <cmath>

#include "engine/render/sprite.h"

namespace engine {
namespace {

// A point in a node's content rectangle. A node flattened to nothing (scale 0 on itself or
// an ancestor) contains no point: its inverse transform would send every touch to (0, 0).
bool inContent(const Node* n, Vec2 world) {
  Affine m = n->getNodeToWorldTransform();
  float det = m.a * m.d - m.b * m.c;
  // Written as a negation so that a NaN determinant is rejected too.
  if (!(std::fabs(det) > 1e-12f)) return false;
  Size s = n->getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(m.inverted().apply(world));
}

}  // namespace

bool isShownInTree(const Node* node) {
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  // For null the loop does not run, and the answer is false.
  return node != nullptr;
}

bool insideClippingAncestors(const Node* node, Vec2 world) {
  for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
    if (p->clipsChildren() && !inContent(p, world)) return false;
  }
  return true;
}

bool hitsContent(const Node* node, Vec2 world) {
  return node && inContent(node, world) && insideClippingAncestors(node, world);
}

WidgetPicture WidgetPicture::fromFile(const std::string& file) {
  WidgetPicture p;
  if (file.empty()) return p;
  p = fromTexture(TextureCache::get().addImage(file));
  // Replaces the texture's own name with the path that was asked for.
  p.file = file;
  return p;
}

WidgetPicture WidgetPicture::fromTexture(Texture* tex) {
  WidgetPicture p;
  if (!tex) return p;
  p.texture = tex;
  p.rect = Rect(0, 0, static_cast<float>(tex->getWidth()), static_cast<float>(tex->getHeight()));
  p.file = tex->getName();
  return p;
}

WidgetPicture WidgetPicture::fromSprite(const Sprite* sprite) {
  WidgetPicture p;
  if (!sprite || !sprite->getTexture()) return p;
  p.texture = sprite->getTexture();
  p.rect = sprite->getTextureRect();
  p.file = sprite->getFileName();
  p.flipX = sprite->isFlippedX();
  p.flipY = sprite->isFlippedY();
  return p;
}

void WidgetPicture::draw(Renderer& r, const Affine& world, Size box, Color4B tint) const {
  if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return;
  Affine centre{
      1, 0, 0, 1, (box.width - rect.size.width) * 0.5f, (box.height - rect.size.height) * 0.5f};
  // The offset applies in the box's own units before world: a 140 wide picture in a 160 wide box
  // moves 10 to the right and is not stretched.
  r.drawTexture(*texture, rect, rect.size, world * centre, tint, BlendFunc::normal(), flipX, flipY);
}

}  // namespace engine
