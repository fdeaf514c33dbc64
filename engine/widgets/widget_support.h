#pragma once
/// Helpers the widgets share: visibility and clipping tests, and the pictures they show.
#include <string>

#include "engine/base/math.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite;

/// True when the node and every ancestor are visible (a hidden ancestor hides the widget).
bool isShownInTree(const Node* node);
/// True when the world point lies inside the content rectangle of every ancestor that clips
/// its children, so that a widget scrolled out of its view takes no touch.
bool insideClippingAncestors(const Node* node, Vec2 world);
/// True when the world point lies inside the node's content rectangle (tested in the node's
/// own space, so scaled and turned parents are honoured) and inside its clipping ancestors.
bool hitsContent(const Node* node, Vec2 world);
/// The nearest ancestor of a given kind, or nullptr.
template <class T>
T* findAncestor(const Node* node) {
  for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
    if (auto* t = dynamic_cast<T*>(p)) return t;
  return nullptr;
}

/// A picture shown by a widget: a texture, the part of it shown and the file it came from.
struct WidgetPicture {
  RefPtr<Texture> texture;
  Rect rect;
  std::string file;
  bool flipX = false, flipY = false;

  /// The picture of a file through the texture cache; "" gives no picture.
  static WidgetPicture fromFile(const std::string& file);
  static WidgetPicture fromTexture(Texture* tex);
  /// The picture a sprite shows (its texture, rectangle and flips).
  static WidgetPicture fromSprite(const Sprite* sprite);
  bool empty() const { return !texture; }
  Size size() const { return rect.size; }
  /// Draws the picture at its own size, centred in a box of `box` units whose bottom-left
  /// corner is the origin of `world`.
  void draw(Renderer& r, const Affine& world, Size box, Color4B tint) const;
};

/// The tint a node's colour and opacity give its picture.
inline Color4B tintOf(const Node& n) {
  Color3B c = n.getColor();
  return {c.r, c.g, c.b, n.getOpacity()};
}

}  // namespace engine
