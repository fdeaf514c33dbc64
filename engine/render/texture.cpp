#include "engine/render/texture.h"

#include <atomic>

#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"

namespace engine {

uint64_t Texture::nextRevision() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

RefPtr<Texture> Texture::create(int width, int height) {
  RefPtr<Texture> t(new Texture());
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  t->width_ = width;
  t->height_ = height;
  t->pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return t;
}

RefPtr<Texture> Texture::createFromStraightRGBA(int width, int height, const uint8_t* rgba) {
  RefPtr<Texture> t = create(width, height);
  if (!rgba) return t;
  uint8_t* out = t->pixels_.data();
  for (std::size_t i = 0; i < t->pixels_.size(); i += 4) {
    uint8_t a = rgba[i + 3];
    out[i + 0] = premultiplyChannel(rgba[i + 0], a);
    out[i + 1] = premultiplyChannel(rgba[i + 1], a);
    out[i + 2] = premultiplyChannel(rgba[i + 2], a);
    out[i + 3] = a;
  }
  return t;
}

RefPtr<Texture> Texture::decode(const std::string& bytes) {
  auto img = decodeImage(bytes);
  if (!img) return nullptr;
  return createFromStraightRGBA(img->width, img->height, img->rgba.data());
}

RefPtr<Texture> Texture::placeholder() {
  RefPtr<Texture> t = create(kPlaceholderSize, kPlaceholderSize);
  uint8_t* p = t->pixels_.data();
  for (std::size_t i = 0; i < t->pixels_.size(); i += 4) {
    p[i + 0] = 255;
    p[i + 1] = 0;
    p[i + 2] = 255;
    p[i + 3] = 255;
  }
  t->placeholder_ = true;
  return t;
}

void Texture::analyse() const {
  spans_.assign(static_cast<std::size_t>(height_), RowSpan{});
  bool opaque = true;
  const uint8_t* p = pixels_.data();
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = p + static_cast<std::size_t>(y) * width_ * 4;
    auto blank = [&](int x) {
      const uint8_t* q = row + x * 4;
      return (q[0] | q[1] | q[2] | q[3]) == 0;
    };
    int x0 = 0;
    while (x0 < width_ && blank(x0)) ++x0;
    int x1 = width_;
    while (x1 > x0 && blank(x1 - 1)) --x1;
    spans_[static_cast<std::size_t>(y)] = {x0, x1};
    if (opaque) {
      if (x0 != 0 || x1 != width_) {
        opaque = false;
      } else {
        for (int x = 0; x < width_; ++x)
          if (row[x * 4 + 3] != 255) {
            opaque = false;
            break;
          }
      }
    }
  }
  opaque_ = opaque;
  analysed_ = true;
}

const std::vector<Texture::RowSpan>& Texture::rowSpans() const {
  if (!analysed_ || spans_.size() != static_cast<std::size_t>(height_)) analyse();
  return spans_;
}

bool Texture::isOpaque() const {
  if (!analysed_ || spans_.size() != static_cast<std::size_t>(height_)) analyse();
  return opaque_;
}

// --- cache -------------------------------------------------------------------------------

TextureCache& TextureCache::get() {
  static TextureCache* c = new TextureCache();
  return *c;
}

Texture* TextureCache::addImage(const std::string& name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second.get();
  RefPtr<Texture> tex;
  auto bytes = Files::get().readAsset(name);
  if (!bytes) {
    logOnce("picture:" + name, "missing picture: \"" + name + "\" (showing a placeholder)");
  } else {
    tex = Texture::decode(*bytes);
    if (!tex)
      logOnce("picture:" + name, "broken picture: \"" + name + "\" (showing a placeholder)");
  }
  if (!tex) tex = Texture::placeholder();
  tex->setName(name);
  Texture* raw = tex.get();
  cache_[name] = tex;
  return raw;
}

void TextureCache::removeAllTextures() { cache_.clear(); }

void TextureCache::removeUnusedTextures() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->referenceCount() <= 1) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& name) { cache_.erase(name); }

}  // namespace engine
