#pragma once
/// The CPU renderer: draws node trees into premultiplied RGBA8 frames.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Node;
class Texture;
namespace raster {
struct Scratch;
struct ResampleCache;
struct BatchQuad;
struct BatchRun;
}  // namespace raster

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };

/// Source and destination factors, as a GPU would apply them to premultiplied pixels.
struct BlendFunc {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  /// Normal drawing of premultiplied pictures.
  static constexpr BlendFunc normal() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
  static constexpr BlendFunc alpha() {
    return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
  }
  static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  /// Cuts the source's alpha out of the destination.
  static constexpr BlendFunc eraser() { return {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}; }
};

/// A pixel buffer: width x height, rows from the top, premultiplied R, G, B, A bytes.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  }
  void clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
  uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 4];
  }
};

/// Draws into a frame. World (design) coordinates have y up; `view` maps them to the
/// frame's pixels (y down).
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws a whole scene into the frame with the exact-fit mapping of `designSize`. Large
  /// upright pictures drawn as in the scene's frame before reuse their samples.
  void renderScene(Node* root, Frame& frame, Size designSize);
  /// Starts drawing into `target` with a world-to-pixel mapping.
  void begin(Frame* target, const Affine& view);
  void end();
  /// Draws a node and its subtree, `parentWorld` being the node's parent-to-world transform.
  void renderSubtree(Node* node, const Affine& parentWorld);

  /// Draws part of a texture (texRect in texture pixels, y down from its top row) as a quad
  /// of `size` design units whose bottom-left is the origin of `world`.
  void drawTexture(const Texture& tex, const Rect& texRect, Size size, const Affine& world,
                   Color4B tint, BlendFunc blend, bool flipX, bool flipY);
  /// One quad of drawTextureBatch: a quad of `size` design units under `world`, tinted.
  struct BatchItem {
    Size size;
    Affine world;
    Color4B tint;
  };
  /// Draws quads of one picture (all of texRect, unflipped) in order, each as drawTexture
  /// would, as one batch (see raster::drawTexturedQuads). Consecutive batches are drawn
  /// together when the next other drawing, target(), the end of renderSubtree or end() comes,
  /// so the picture must live until then (a node's own picture does).
  void drawTextureBatch(const Texture& tex, const Rect& texRect,
                        const std::vector<BatchItem>& items, BlendFunc blend);
  /// Fills a quad of `size` under `world` with a colour (straight alpha in `color.a`).
  void fillQuad(Size size, const Affine& world, Color4B color, BlendFunc blend);
  /// The pixels a drawTexture or fillQuad call (tex nullptr) with these arguments would
  /// stay within, as Node::drawnArea gives them, and whether it would replace them all. False
  /// when it would draw nothing.
  bool quadArea(const Texture* tex, const Rect& texRect, Size size, const Affine& world,
                Color4B tint, BlendFunc blend, bool flipX, bool flipY, Rect& pixels,
                bool& replaces) const;
  /// Restricts drawing to a node's content rectangle (clips nest).
  void pushClip(Size size, const Affine& world);
  void popClip();

  const Affine& view() const { return view_; }
  /// The rows [y0, y1) (from the top) that drawing may have changed since begin(); y0 >= y1
  /// when nothing was drawn.
  struct Rows {
    int y0 = 0, y1 = 0;
  };
  Rows touchedRows() const { return touched_; }
  /// The frame being drawn into (ready for direct writes).
  Frame* target() const;

  /// The world-to-pixel mapping that stretches `designSize` over a frame (exact fit, y up).
  static Affine exactFitView(Size designSize, int frameWidth, int frameHeight);

 private:
  struct Clip {
    int x0, y0, x1, y1;
  };
  Clip currentClip() const;
  Clip clipFor(Size size, const Affine& world) const;
  struct DrawItem {
    float globalZ;
    Node* node;
    Affine world;
    Clip clip;
    bool hidden = false;  // covered by a later item that replaces all it could draw
  };
  /// Marks the items whose drawing later items replace entirely.
  void occlude(std::vector<DrawItem>& items) const;
  void collect(Node* node, const Affine& parentWorld, float globalZ, const Clip& clip,
               std::vector<DrawItem>& out);
  /// Clears the frame if renderScene's clearing is still owed.
  void settleClear() const;
  bool clipIsWholeFrame() const;

  void touch(int y0, int y1) const;
  /// Before a quad whose pixel box is `box` is drawn within `clip`: pays the clear still
  /// owed unless `covers` (the quad replaces the whole frame), then marks the rows it
  /// reaches. False when it reaches none.
  bool beginQuad(bool covers, const Rect& box, const Clip& clip);

  Frame* target_ = nullptr;
  mutable Rows touched_;
  // renderScene's clear is put off until something needs the frame: an opaque picture that
  // covers it all makes the clear unnecessary.
  mutable bool clearPending_ = false;
  // Draw lists per nesting level of renderSubtree, kept to avoid allocating every frame.
  std::vector<std::vector<DrawItem>> lists_;
  std::size_t depth_ = 0;
  Affine view_;
  std::vector<Clip> clips_;
  std::unique_ptr<raster::Scratch> scratch_;
  // Batches not drawn yet, so that those of many emitters are shared out between threads as
  // one (see drawTextureBatch): their quads and their runs of one picture each.
  mutable std::vector<raster::BatchQuad> batch_;
  mutable std::vector<raster::BatchRun> runs_;
  /// Draws the batches still waiting.
  void flushBatches() const;
  // Scenes drawn frame after frame keep the samples of their large upright pictures.
  std::unique_ptr<raster::ResampleCache> resampled_;
  bool keepSamples_ = false;
};

}  // namespace engine
