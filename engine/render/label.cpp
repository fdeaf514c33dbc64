#include "engine/render/label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Longest side of a label's picture; text beyond it is cut off (and logged), so that a
// runaway string cannot ask for an unbounded picture.
constexpr int kMaxLabelSide = 4096;

struct Coverage {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
  uint8_t at(int x, int y) const { return a[static_cast<std::size_t>(y) * w + x]; }
};

// out[x] = the largest of in[x - h .. x + h] (the row is clear beyond its ends), in a few
// steps per pixel whatever h is: maxima from the start and from the end of blocks of
// 2h + 1 cover any window between them.
void rowMax(const uint8_t* in, int w, int h, uint8_t* out, std::vector<uint8_t>& pad,
            std::vector<uint8_t>& pre, std::vector<uint8_t>& suf) {
  const int k = 2 * h + 1, len = w + 2 * h;
  pad.assign(len, 0);
  std::copy(in, in + w, pad.begin() + h);
  pre.resize(len);
  suf.resize(len);
  for (int b = 0; b < len; b += k) {
    const int e = std::min(b + k, len);
    pre[b] = pad[b];
    for (int i = b + 1; i < e; ++i) pre[i] = std::max(pre[i - 1], pad[i]);
    suf[e - 1] = pad[e - 1];
    for (int i = e - 2; i >= b; --i) suf[i] = std::max(suf[i + 1], pad[i]);
  }
  for (int x = 0; x < w; ++x) out[x] = std::max(suf[x], pre[x + 2 * h]);
}

// Grows the coverage by `radius` pixels in every direction (a disc), so that an outline
// keeps the antialiased edge of the glyphs it surrounds. Row dy of the disc is a run of
// maxima along the source rows, shared by dy and -dy.
Coverage dilate(const Coverage& in, float radius) {
  const int r = static_cast<int>(std::ceil(radius));
  const float reach = radius + 0.5f;
  std::vector<bool> inked(in.h, false);
  for (int y = 0; y < in.h; ++y)
    for (int x = 0; x < in.w && !inked[y]; ++x) inked[y] = in.at(x, y) != 0;
  Coverage out{in.w, in.h, std::vector<uint8_t>(in.a.size(), 0)};
  std::vector<uint8_t> runs(in.a.size()), pad, pre, suf;
  const std::size_t w = static_cast<std::size_t>(in.w);
  for (int dy = 0; dy <= r; ++dy) {
    const float h2 = reach * reach - static_cast<float>(dy * dy);
    if (h2 < 0) break;
    const int half = std::min(r, static_cast<int>(std::floor(std::sqrt(h2))));
    for (int y = 0; y < in.h; ++y)
      if (inked[y]) rowMax(&in.a[y * w], in.w, half, &runs[y * w], pad, pre, suf);
    for (int y = 0; y < in.h; ++y) {
      uint8_t* dst = &out.a[y * w];
      for (int sy : {y - dy, y + dy}) {
        if (sy < 0 || sy >= in.h || !inked[sy]) continue;
        const uint8_t* src = &runs[sy * w];
        for (std::size_t x = 0; x < w; ++x) dst[x] = std::max(dst[x], src[x]);
        if (dy == 0) break;
      }
    }
  }
  return out;
}

// Moves coverage by whole pixels (right and down for positive values).
Coverage shifted(const Coverage& in, int dx, int dy) {
  Coverage out{in.w, in.h, std::vector<uint8_t>(in.a.size(), 0)};
  for (int y = 0; y < in.h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= in.h) continue;
    for (int x = 0; x < in.w; ++x) {
      const int sx = x - dx;
      if (sx >= 0 && sx < in.w) out.a[static_cast<std::size_t>(y) * in.w + x] = in.at(sx, sy);
    }
  }
  return out;
}

// Two passes of a box blur on each axis: close enough to a Gaussian for a soft shadow.
void blur(Coverage& c, int radius) {
  if (radius <= 0) return;
  std::vector<uint8_t> line;
  auto pass = [&](int count, int len, auto index) {
    line.resize(len);
    for (int k = 0; k < count; ++k) {
      for (int rep = 0; rep < 2; ++rep) {
        for (int i = 0; i < len; ++i) line[i] = c.a[index(k, i)];
        unsigned sum = 0;
        const int win = 2 * radius + 1;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < len) ? line[i] : 0;
        for (int i = 0; i < len; ++i) {
          c.a[index(k, i)] = static_cast<uint8_t>((sum + win / 2) / win);
          const int out = i - radius, in = i + radius + 1;
          if (out >= 0) sum -= line[out];
          if (in < len) sum += line[in];
        }
      }
    }
  };
  pass(c.h, c.w, [&](int y, int x) { return static_cast<std::size_t>(y) * c.w + x; });
  pass(c.w, c.h, [&](int x, int y) { return static_cast<std::size_t>(y) * c.w + x; });
}

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                   Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  RefPtr<Label> label(new Label());
  label->text_ = text;
  label->dimensions_ = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
  label->hAlign_ = hAlign;
  label->vAlign_ = vAlign;
  label->setTTF(fontFile, size);
  return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Label::setTTF(const std::string& fontFile, float size) {
  fontFile_ = fontFile;
  size_ = size;
  font_ = Font::load(fontFile);
  relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
  if (a != hAlign_) dirty_ = true;
  hAlign_ = a;
}

void Label::setVerticalAlignment(TextVAlignment a) {
  if (a != vAlign_) dirty_ = true;
  vAlign_ = a;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  setHorizontalAlignment(h);
  setVerticalAlignment(v);
}

void Label::setDimensions(float width, float height) {
  dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
  relayout();
}

void Label::setTextColor(Color4B c) {
  textColor_ = c;
  dirty_ = true;
}

void Label::enableOutline(Color4B color, float width) {
  outlineColor_ = color;
  outlineWidth_ = std::isfinite(width) ? std::clamp(width, 0.0f, 64.0f) : 0.0f;
  dirty_ = true;
}

void Label::enableShadow(Color4B color, Vec2 offset, float blurRadius) {
  shadow_ = true;
  shadowColor_ = color;
  // Bounded so that a stray value cannot ask for a huge picture.
  auto bounded = [](float v) { return std::isfinite(v) ? std::clamp(v, -256.0f, 256.0f) : 0.0f; };
  shadowOffset_ = {bounded(offset.x), bounded(offset.y)};
  shadowBlur_ = std::isfinite(blurRadius) ? std::clamp(blurRadius, 0.0f, 64.0f) : 0.0f;
  dirty_ = true;
}

void Label::disableEffect() {
  outlineWidth_ = 0;
  shadow_ = false;
  dirty_ = true;
}

void Label::relayout() {
  layout_ = font_ ? layoutText(*font_, text_, size_, dimensions_.width) : TextLayout{};
  const float w = dimensions_.width > 0 ? dimensions_.width : std::ceil(layout_.width);
  const float h = dimensions_.height > 0 ? dimensions_.height : std::ceil(layout_.height());
  Node::setContentSize({w, h});
  dirty_ = true;
}

Texture* Label::getTexture() {
  if (dirty_) render();
  return texture_.get();
}

Vec2 Label::getTextureOrigin() {
  if (dirty_) render();
  return textureOrigin_;
}

void Label::render() {
  dirty_ = false;
  texture_ = nullptr;
  textureOrigin_ = {};
  if (!font_ || layout_.lines.empty()) return;
  const Size box = getContentSize();

  // Glyph pictures placed in box pixels: x right from the box's left, y down from its top.
  struct Placed {
    GlyphBitmap bm;
    int x, y;
  };
  std::vector<Placed> placed;
  int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
  const int glyphMax = static_cast<int>(std::min(4.0f * size_ + 16.0f, float(kMaxLabelSide)));
  float top = 0;
  if (vAlign_ == TextVAlignment::Center) top = (box.height - layout_.height()) / 2;
  if (vAlign_ == TextVAlignment::Bottom) top = box.height - layout_.height();
  top = std::round(top);
  for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
    const TextLine& line = layout_.lines[i];
    float left = 0;
    if (hAlign_ == TextHAlignment::Center) left = (box.width - line.width) / 2;
    if (hAlign_ == TextHAlignment::Right) left = box.width - line.width;
    left = std::round(left);
    const int baseline =
        static_cast<int>(std::lround(top + layout_.ascent + i * layout_.lineHeight));
    for (const PlacedGlyph& g : line.glyphs) {
      const float pen = left + g.x;
      const float whole = std::floor(pen);
      Placed p{{}, 0, 0};
      if (!font_->rasterize(g.glyph, layout_.scale, pen - whole, glyphMax, p.bm)) {
        logOnce("font-glyph:" + fontFile_, "font \"" + fontFile_ + "\" has a broken glyph (" +
                                               std::to_string(g.glyph) + "); it is left out");
        continue;
      }
      if (p.bm.width <= 0 || p.bm.height <= 0) continue;
      p.x = static_cast<int>(whole) + p.bm.left;
      p.y = baseline + p.bm.top;
      if (placed.empty()) {
        inkX0 = p.x, inkY0 = p.y, inkX1 = p.x + p.bm.width, inkY1 = p.y + p.bm.height;
      } else {
        inkX0 = std::min(inkX0, p.x), inkY0 = std::min(inkY0, p.y);
        inkX1 = std::max(inkX1, p.x + p.bm.width), inkY1 = std::max(inkY1, p.y + p.bm.height);
      }
      placed.push_back(std::move(p));
    }
  }
  if (placed.empty()) return;

  // Room around the ink for the outline and the shadow, plus a clear pixel so that the
  // picture's edge texels are transparent: drawn between pixels, the filtered edge then
  // fades out instead of repeating the outermost ink.
  const int grow = outlineWidth_ > 0 ? static_cast<int>(std::ceil(outlineWidth_)) : 0;
  const int sdx = shadow_ ? static_cast<int>(std::lround(shadowOffset_.x)) : 0;
  const int sdy = shadow_ ? static_cast<int>(std::lround(-shadowOffset_.y)) : 0;
  const int soft = shadow_ ? static_cast<int>(std::ceil(shadowBlur_)) : 0;
  const int padL = 1 + grow + std::max(0, -sdx) + soft, padR = 1 + grow + std::max(0, sdx) + soft;
  const int padT = 1 + grow + std::max(0, -sdy) + soft, padB = 1 + grow + std::max(0, sdy) + soft;
  const int x0 = inkX0 - padL, y0 = inkY0 - padT;
  long long w = static_cast<long long>(inkX1 - inkX0) + padL + padR;
  long long h = static_cast<long long>(inkY1 - inkY0) + padT + padB;
  if (w > kMaxLabelSide || h > kMaxLabelSide) {
    logOnce("label-size:" + text_.substr(0, 40),
            "label text \"" + text_.substr(0, 40) + "\" is too large to draw whole; it is cut off");
    w = std::min<long long>(w, kMaxLabelSide);
    h = std::min<long long>(h, kMaxLabelSide);
  }

  Coverage fill{static_cast<int>(w), static_cast<int>(h),
                std::vector<uint8_t>(static_cast<std::size_t>(w * h), 0)};
  for (const Placed& p : placed) {
    for (int gy = 0; gy < p.bm.height; ++gy) {
      const int y = p.y - y0 + gy;
      if (y < 0 || y >= fill.h) continue;
      for (int gx = 0; gx < p.bm.width; ++gx) {
        const int x = p.x - x0 + gx;
        if (x < 0 || x >= fill.w) continue;
        uint8_t& dst = fill.a[static_cast<std::size_t>(y) * fill.w + x];
        dst = std::max(dst, p.bm.coverage[static_cast<std::size_t>(gy) * p.bm.width + gx]);
      }
    }
  }
  Coverage outline;
  if (grow > 0) outline = dilate(fill, outlineWidth_);
  Coverage shade;
  if (shadow_) {
    shade = shifted(grow > 0 ? outline : fill, sdx, sdy);
    blur(shade, soft);
  }

  auto tex = Texture::create(fill.w, fill.h);
  uint8_t* out = tex->mutableData();
  struct Layer {
    const Coverage* cov;
    Color4B color;
  };
  Layer layers[3];
  int count = 0;
  if (shadow_) layers[count++] = {&shade, shadowColor_};
  if (grow > 0) layers[count++] = {&outline, outlineColor_};
  layers[count++] = {&fill, textColor_};
  for (std::size_t i = 0; i < fill.a.size(); ++i) {
    // Premultiplied "over", bottom layer first, in units of 1/(255 x 255).
    uint32_t r = 0, g = 0, b = 0, a = 0;
    // Layers under one that covers the pixel opaquely do not show.
    int first = 0;
    bool any = false;
    for (int k = count - 1; k >= 0; --k) {
      any = any || layers[k].cov->a[i] != 0;
      if (layers[k].cov->a[i] == 255 && layers[k].color.a == 255) {
        first = k;
        break;
      }
    }
    if (!any) continue;
    for (int k = first; k < count; ++k) {
      const uint32_t s = (layers[k].cov->a[i] * uint32_t(layers[k].color.a) + 127) / 255;
      if (s == 0) continue;
      const uint32_t keep = 255 - s;
      r = layers[k].color.r * s + r * keep / 255;
      g = layers[k].color.g * s + g * keep / 255;
      b = layers[k].color.b * s + b * keep / 255;
      a = 255 * s + a * keep / 255;
    }
    if (a == 0) continue;
    const uint32_t pa = (a + 127) / 255;
    out[4 * i + 0] = static_cast<uint8_t>(std::min((r + 127) / 255, pa));
    out[4 * i + 1] = static_cast<uint8_t>(std::min((g + 127) / 255, pa));
    out[4 * i + 2] = static_cast<uint8_t>(std::min((b + 127) / 255, pa));
    out[4 * i + 3] = static_cast<uint8_t>(pa);
  }
  tex->contentChanged();
  texture_ = tex;
  // The box's top edge is at y = height in the label's own space.
  textureOrigin_ = {static_cast<float>(x0), box.height - static_cast<float>(y0 + fill.h)};
}

void Label::draw(Renderer& r, const Affine& world) {
  Texture* tex = getTexture();
  if (!tex) return;
  const float w = static_cast<float>(tex->getWidth()), h = static_cast<float>(tex->getHeight());
  const Affine at = world * Affine{1, 0, 0, 1, textureOrigin_.x, textureOrigin_.y};
  const Color3B c = getColor();
  r.drawTexture(*tex, Rect(0, 0, w, h), Size(w, h), at, Color4B(c.r, c.g, c.b, getOpacity()),
                BlendFunc::normal(), false, false);
}

std::string Label::describe() const {
  std::string s = "text=\"";
  for (char ch : text_) {
    if (ch == '"' || ch == '\\') {
      s += '\\';
      s += ch;
    } else if (ch == '\n') {
      s += "\\n";
    } else {
      s += ch;
    }
  }
  return s + "\"";
}

}  // namespace engine
