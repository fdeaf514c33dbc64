#pragma once
/// Sprites: nodes that show a picture or part of one.
#include <string>

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

/// A picture on a node. Anchors at its centre; its content size is its texture rectangle's.
class Sprite : public Node {
 public:
  /// A sprite of a picture file found through the search folders (placeholder if missing).
  static RefPtr<Sprite> create(const std::string& file);
  /// A sprite with no picture.
  static RefPtr<Sprite> create();
  static RefPtr<Sprite> createWithTexture(Texture* tex);
  static RefPtr<Sprite> createWithTexture(Texture* tex, const Rect& rect);
  Sprite();
  const char* kind() const override { return "Sprite"; }

  /// Changes the picture; the texture rectangle and content size become the new picture's.
  void setTexture(const std::string& file);
  void setTexture(Texture* tex);
  Texture* getTexture() const { return texture_.get(); }
  /// The file the picture came from ("" for made pictures).
  const std::string& getFileName() const { return file_; }
  /// The part of the picture shown, in its pixels from the top-left; the content size
  /// follows. Parts outside the picture repeat its edge pixels.
  void setTextureRect(const Rect& r);
  const Rect& getTextureRect() const { return rect_; }
  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(Renderer& r, const Affine& world) override;
  bool drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                 bool& replaces) const override;
  /// `pic="FILE"` for dumps.
  std::string describe() const override;
  std::string pictureName() const override { return file_; }

 protected:
  RefPtr<Texture> texture_;
  std::string file_;
  Rect rect_;
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_ = BlendFunc::normal();
};

/// A layer filled with one colour (its alpha is the layer's opacity); window-sized by default.
class ColorLayer : public Layer {
 public:
  static RefPtr<ColorLayer> create(Color4B color);
  static RefPtr<ColorLayer> create(Color4B color, float width, float height);
  const char* kind() const override { return "Layer"; }
  void draw(Renderer& r, const Affine& world) override;
  bool drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                 bool& replaces) const override;
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }

 private:
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace engine
