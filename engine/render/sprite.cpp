/*
 * Builds picture and plain-colour nodes and turns their state into renderer calls. Texture changes
 * go through the pointer overload of setTexture, which resets the rectangle and, through
 * setTextureRect, the content size. Colour and opacity stay in the node and are joined into one
 * Color4B at draw time. Each drawnArea passes the renderer the same state as its draw, so the two
 * must change together.
 */
#include "engine/render/sprite.h"

namespace engine {

RefPtr<Sprite> Sprite::create(const std::string& file) {
  RefPtr<Sprite> s(new Sprite());
  s->setTexture(file);
  return s;
}

RefPtr<Sprite> Sprite::create() { return RefPtr<Sprite>(new Sprite()); }

RefPtr<Sprite> Sprite::createWithTexture(Texture* tex) {
  RefPtr<Sprite> s(new Sprite());
  s->setTexture(tex);
  return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* tex, const Rect& rect) {
  RefPtr<Sprite> s(new Sprite());
  s->setTexture(tex);
  // Must follow setTexture, which resets the rectangle to the whole picture.
  s->setTextureRect(rect);
  return s;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& file) {
  // A missing file yields the 64 x 64 placeholder, not null, so the sprite still gets a size.
  setTexture(TextureCache::get().addImage(file));
  file_ = file;
}

void Sprite::setTexture(Texture* tex) {
  // This reference keeps the count above 1, so removeUnusedTextures leaves the picture cached.
  texture_ = tex;
  file_ = tex ? tex->getName() : std::string();
  if (tex) {
    setTextureRect(
        {0, 0, static_cast<float>(tex->getWidth()), static_cast<float>(tex->getHeight())});
  } else {
    setTextureRect({0, 0, 0, 0});
  }
}

void Sprite::setTextureRect(const Rect& r) {
  rect_ = r;
  setContentSize(r.size);
}

void Sprite::draw(Renderer& r, const Affine& world) {
  if (!texture_) return;
  Color3B c = getColor();
  r.drawTexture(*texture_, rect_, getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()),
                blend_, flipX_, flipY_);
}

bool Sprite::drawnArea(const Renderer& r, const Affine& world, Rect& pixels, bool& replaces) const {
  // Without a texture, pixels and replaces are left unwritten.
  if (!texture_) return false;
  Color3B c = getColor();
  return r.quadArea(texture_.get(), rect_, getContentSize(), world,
                    Color4B(c.r, c.g, c.b, getOpacity()), blend_, flipX_, flipY_, pixels, replaces);
}

std::string Sprite::describe() const {
  if (file_.empty()) return {};
  return "pic=\"" + file_ + "\"";
}

// --- ColorLayer ---------------------------------------------------------------------------

RefPtr<ColorLayer> ColorLayer::create(Color4B color) {
  RefPtr<ColorLayer> l(new ColorLayer());
  l->init();
  l->setColor({color.r, color.g, color.b});
  // Alpha is kept as opacity: {255, 0, 0, 128} becomes colour (255, 0, 0) and opacity 128.
  l->setOpacity(color.a);
  return l;
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
  RefPtr<ColorLayer> l = create(color);
  l->setContentSize({width, height});
  return l;
}

void ColorLayer::draw(Renderer& r, const Affine& world) {
  Color3B c = getColor();
  r.fillQuad(getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()), blend_);
}

bool ColorLayer::drawnArea(const Renderer& r, const Affine& world, Rect& pixels,
                           bool& replaces) const {
  Color3B c = getColor();
  // A null texture and empty rectangle describe the plain fill.
  return r.quadArea(nullptr, {}, getContentSize(), world, Color4B(c.r, c.g, c.b, getOpacity()),
                    blend_, false, false, pixels, replaces);
}

}  // namespace engine
