#pragma once
/// Pictures in memory (premultiplied RGBA8) and the cache that loads each file once.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

/// Side of the magenta square shown in place of a missing or broken picture.
constexpr int kPlaceholderSize = 64;

/// A picture: width x height pixels, rows from the top, each pixel R, G, B, A bytes with
/// the colour premultiplied by alpha.
class Texture : public Ref {
 public:
  /// An empty (transparent) picture.
  static RefPtr<Texture> create(int width, int height);
  /// Takes straight (not premultiplied) RGBA8 pixels and premultiplies them.
  static RefPtr<Texture> createFromStraightRGBA(int width, int height, const uint8_t* rgba);
  /// Decodes PNG or JPEG bytes; nullptr when they are not a picture.
  static RefPtr<Texture> decode(const std::string& bytes);
  /// The magenta placeholder.
  static RefPtr<Texture> placeholder();

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  /// Premultiplied RGBA8, row-major from the top row.
  const uint8_t* data() const { return pixels_.data(); }
  /// Bytes held (width x height x 4 for a usable picture).
  std::size_t byteSize() const { return pixels_.size(); }
  /// Writable pixels; asking for them marks the picture as changed.
  uint8_t* mutableData() {
    contentChanged();
    return pixels_.data();
  }
  std::vector<uint8_t>& pixels() {
    contentChanged();
    return pixels_;
  }
  /// Marks the picture as changed (for writers that kept a pointer from mutableData()).
  void contentChanged() {
    analysed_ = false;
    revision_ = nextRevision();
  }
  /// Changes whenever the pixels may have changed; no two pictures ever share a value, so
  /// whatever is worked out from the pixels can be kept under it.
  uint64_t revision() const { return revision_; }
  /// The file name it was loaded from ("" for made ones).
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  bool isPlaceholder() const { return placeholder_; }

  /// Columns [x0, x1) of a row that hold any pixel other than (0, 0, 0, 0) (x0 == x1: none).
  struct RowSpan {
    int x0 = 0, x1 = 0;
  };
  /// Per-row visible spans, worked out when first asked after a change.
  const std::vector<RowSpan>& rowSpans() const;
  /// True when every pixel has alpha 255.
  bool isOpaque() const;

 private:
  void analyse() const;
  static uint64_t nextRevision();

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::string name_;
  bool placeholder_ = false;
  uint64_t revision_ = nextRevision();
  mutable bool analysed_ = false;
  mutable bool opaque_ = false;
  mutable std::vector<RowSpan> spans_;
};

/// Loads pictures by bare name through the search folders, once per name.
class TextureCache {
 public:
  static TextureCache& get();
  /// The picture for a name; a missing or broken file gives the placeholder and one log line.
  Texture* addImage(const std::string& name);
  /// True when the name is cached (placeholder or not).
  bool contains(const std::string& name) const { return cache_.count(name) != 0; }
  /// Forgets every picture: the next addImage reads the file again.
  void removeAllTextures();
  /// Forgets pictures that nothing else holds.
  void removeUnusedTextures();
  void removeTextureForKey(const std::string& name);
  std::size_t size() const { return cache_.size(); }

 private:
  std::map<std::string, RefPtr<Texture>> cache_;
};

}  // namespace engine
