#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/render/image_io.h"

namespace engine {
namespace {

uint8_t unit(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

bool isPlainFileName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos && n.find('\0') == std::string::npos;
}

}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
  return RefPtr<RenderTexture>(new RenderTexture(width, height));
}

RenderTexture::RenderTexture(int width, int height) : renderer_(std::make_unique<Renderer>()) {
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    logLine("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
            " limited to 0.." + std::to_string(kMaxPictureSide));
  width_ = std::clamp(width, 0, kMaxPictureSide);
  height_ = std::clamp(height, 0, kMaxPictureSide);
  texture_ = Texture::create(width_, height_);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize({static_cast<float>(width_), static_cast<float>(height_)});
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  clear(r, g, b, a);
  drawing_ = true;
}

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::visit(Node* node) {
  if (!node || width_ == 0 || height_ == 0) return;
  // Draw straight into the picture's own pixels: lend them to the frame for the pass.
  frame_.width = width_;
  frame_.height = height_;
  frame_.pixels.swap(texture_->pixelsToChange());
  renderer_->begin(&frame_, {1, 0, 0, -1, 0, static_cast<float>(height_)});
  renderer_->renderSubtree(node, Affine::identity());
  renderer_->end();
  frame_.pixels.swap(texture_->pixelsToChange());
  // Only the rows drawn on are worked out again when the picture is next shown.
  Renderer::Rows rows = renderer_->touchedRows();
  texture_->rowsChanged(rows.y0, rows.y1);
}

void RenderTexture::renderNode(Node* node) {
  bool was = drawing_;
  begin();
  visit(node);
  drawing_ = was;
}

void RenderTexture::clear(float r, float g, float b, float a) {
  uint8_t A = unit(a);
  uint8_t px[4] = {premultiplyChannel(unit(r), A), premultiplyChannel(unit(g), A),
                   premultiplyChannel(unit(b), A), A};
  auto& p = texture_->pixels();
  for (std::size_t i = 0; i + 4 <= p.size(); i += 4) std::copy(px, px + 4, &p[i]);
}

RefPtr<Texture> RenderTexture::snapshot() const {
  RefPtr<Texture> t = Texture::create(width_, height_);
  std::copy(texture_->data(), texture_->data() + texture_->byteSize(), t->mutableData());
  return t;
}

uint8_t RenderTexture::alphaAt(int x, int y) const { return pixelAt(x, y).a; }

Color4B RenderTexture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p =
      texture_->data() + (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  if (!isPlainFileName(fileName)) {
    logLine("RenderTexture: not saving to \"" + fileName + "\": not a plain file name");
    return false;
  }
  std::string path = Files::get().getWritablePath() + "/" + fileName;
  if (!savePng(path, width_, height_, texture_->data())) {
    logLine("RenderTexture: cannot write " + path);
    return false;
  }
  return true;
}

void RenderTexture::draw(Renderer& r, const Affine& world) {
  Color3B c = getColor();
  r.drawTexture(*texture_, {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
                getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()), blend_, false,
                false);
}

bool RenderTexture::drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                              bool& replaces) const {
  Color3B c = getColor();
  return r.quadArea(texture_.get(), {0, 0, static_cast<float>(width_), static_cast<float>(height_)},
                    getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()), blend_, false,
                    false, pixels, replaces);
}

std::string RenderTexture::describe() const {
  return "pixels=" + std::to_string(width_) + "x" + std::to_string(height_);
}

}  // namespace engine
