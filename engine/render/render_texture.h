#pragma once
/// Render textures: pictures that nodes are drawn into, shown as nodes themselves.
#include <future>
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

  /// What a save in the background gives once it is done.
  struct BackgroundSave {
    bool saved = false;
    std::string path;         // where it was (or would have been) written
    std::string error;        // why it was not, for the game thread to log
    RefPtr<Texture> written;  // when saved: the picture decoded back from the bytes written
  };
  /// As saveToFile, but only the copy of the pixels is made now: encoding the PNG (tens of
  /// milliseconds for a screen-sized picture), writing it through a temporary name and a
  /// rename, and decoding the written bytes back happen on a worker thread, so that the
  /// frame that takes the picture stays short. Later drawing into this picture does not
  /// reach the file. The last copy of the future waits for the worker when it goes, so the
  /// file is never left half written by a scene that goes away meanwhile.
  std::shared_future<BackgroundSave> saveToFileInBackground(const std::string& fileName);
  /// True while a background save is still being encoded or written.
  static bool savingInBackground();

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
