#pragma once
/// Render textures: pictures that nodes are drawn into, shown as nodes themselves.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

/// A picture of a size in design units (one pixel per unit) that nodes are drawn into, with
/// its origin at the bottom-left corner and y up. As a node it shows its picture, centred on
/// its position (anchor 0.5, 0.5).
class RenderTexture : public Node {
 public:
  /// A transparent render texture; sides are limited to kMaxPictureSide.
  static RefPtr<RenderTexture> create(int width, int height);
  RenderTexture(int width, int height);
  ~RenderTexture() override;
  const char* kind() const override { return "RenderTexture"; }

  int getPixelWidth() const { return width_; }
  int getPixelHeight() const { return height_; }

  /// Starts a drawing pass that keeps the current picture.
  void begin();
  /// Starts a drawing pass on a picture cleared to a straight colour (channels 0 to 1).
  void beginWithClear(float r, float g, float b, float a);
  /// Ends the drawing pass.
  void end();
  bool isDrawing() const { return drawing_; }
  /// Draws a node and its subtree with the node's own transform (its position is in this
  /// picture's pixels, from the bottom-left). The node may belong to no scene.
  void visit(Node* node);
  /// Draws one node now: begin(), visit(node), end().
  void renderNode(Node* node);
  /// Sets every pixel to a straight colour (channels 0 to 1).
  void clear(float r, float g, float b, float a);

  /// The live picture (premultiplied, rows from the top).
  Texture* getTexture() const { return texture_.get(); }
  /// A copy of the current picture.
  RefPtr<Texture> snapshot() const;
  /// Alpha at (x, y) in pixels from the bottom-left; 0 outside the picture.
  uint8_t alphaAt(int x, int y) const;
  /// Premultiplied pixel at (x, y) from the bottom-left; transparent outside.
  Color4B pixelAt(int x, int y) const;

  /// Writes the picture as PNG into the writable folder under a bare file name, through a
  /// temporary name and a rename. False (and a log line) when the name is not a plain file
  /// name or the file cannot be written.
  bool saveToFile(const std::string& fileName);

  /// Blend function used when the picture is shown as a node.
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }
  void draw(Renderer& r, const Affine& world) override;
  bool drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                 bool& replaces) const override;
  std::string describe() const override;

 private:
  int width_ = 0, height_ = 0;
  RefPtr<Texture> texture_;
  std::unique_ptr<Renderer> renderer_;
  Frame frame_;
  bool drawing_ = false;
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace engine
