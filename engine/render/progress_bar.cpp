/*
 * Draws the share of a sprite's picture that a percentage uncovers, and animates that percentage
 * over time. Setters force their input into range, so the drawing code can work out the visible
 * rectangle without checking it again; that rectangle then selects both the texels and their place
 * on screen. The two actions change the bar through setPercentage, so their values are clamped
 * too.
 */
#include "engine/render/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

namespace engine {
namespace {
// The finite test comes first because clamp would let NaN through; infinities also become 0.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

RefPtr<ProgressBar> ProgressBar::create(Sprite* sprite) {
  RefPtr<ProgressBar> bar(new ProgressBar());
  bar->setSprite(sprite);
  return bar;
}

RefPtr<ProgressBar> ProgressBar::create(const std::string& picture) {
  return create(Sprite::create(picture).get());
}

ProgressBar::ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }

void ProgressBar::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

// An infinite or NaN percentage empties the bar instead of clamping to an end.
void ProgressBar::setPercentage(float percent) {
  percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {unit(m.x), unit(m.y)}; }

void ProgressBar::setBarChangeRate(Vec2 rate) { rate_ = {unit(rate.x), unit(rate.y)}; }

Rect ProgressBar::getVisibleRect() const {
  const Size s = getContentSize();
  const float shown = percent_ / 100.0f;
  // On each axis the shown share runs from 1 (rate 0) down to the percentage (rate 1),
  // and spreads from the midpoint in proportion to the room on either side of it.
  auto span = [&](float mid, float rate, float len, float& lo, float& hi) {
    // With mid 0.25, rate 1, 40 percent and len 200, share is 0.4, lo is 30 and hi is 110: 80
    // units, split 1 to 3 around the midpoint at 50.
    const float share = 1.0f - rate * (1.0f - shown);
    lo = (mid - mid * share) * len;
    hi = (mid + (1.0f - mid) * share) * len;
  };
  float x0, x1, y0, y1;
  span(midpoint_.x, rate_.x, s.width, x0, x1);
  span(midpoint_.y, rate_.y, s.height, y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(Renderer& r, const Affine& world) {
  if (!sprite_ || !sprite_->getTexture()) return;
  // Follow the sprite if its picture changed since.
  if (!(getContentSize() == sprite_->getContentSize())) setContentSize(sprite_->getContentSize());
  const Size s = getContentSize();
  const Rect vis = getVisibleRect();
  // Also keeps the divisions by s below from dividing by zero.
  if (vis.size.width <= 0 || vis.size.height <= 0 || s.width <= 0 || s.height <= 0) return;
  // The matching part of the picture: texture rows run from the top, the bar's y runs up.
  const Rect tr = sprite_->getTextureRect();
  float u0 = vis.minX() / s.width, u1 = vis.maxX() / s.width;
  float v0 = 1.0f - vis.maxY() / s.height, v1 = 1.0f - vis.minY() / s.height;
  // On a flipped picture the bar's left 0 to 0.4 comes from texels 0.6 to 1. The pair holds both
  // results before either variable is overwritten.
  if (sprite_->isFlippedX()) std::tie(u0, u1) = std::pair(1.0f - u1, 1.0f - u0);
  if (sprite_->isFlippedY()) std::tie(v0, v1) = std::pair(1.0f - v1, 1.0f - v0);
  const Rect part(tr.minX() + u0 * tr.size.width, tr.minY() + v0 * tr.size.height,
                  (u1 - u0) * tr.size.width, (v1 - v0) * tr.size.height);
  const Color3B a = getColor(), b = sprite_->getColor();
  // Adding 127 rounds to nearest, and 255 leaves the other factor unchanged.
  auto mul = [](unsigned x, unsigned y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  const Color4B tint(mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b),
                     mul(getOpacity(), sprite_->getOpacity()));
  const Affine at = world * Affine{1, 0, 0, 1, vis.minX(), vis.minY()};
  r.drawTexture(*sprite_->getTexture(), part, vis.size, at, tint, sprite_->getBlendFunc(),
                sprite_->isFlippedX(), sprite_->isFlippedY());
}

std::string ProgressBar::describe() const {
  char buf[32];
  // Rounds to two decimals first, so 33.3333 prints as 33.33.
  std::snprintf(buf, sizeof buf, "percent=%g", std::round(percent_ * 100.0f) / 100.0f);
  return buf;
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percent) {
  return RefPtr<ProgressTo>(new ProgressTo(duration, percent));
}

void ProgressTo::begin() {
  auto* bar = dynamic_cast<ProgressBar*>(target_);
  from_ = bar ? bar->getPercentage() : 0.0f;
}

// An end value beyond the range stops the bar early: from 50 to 150 it is full at t = 0.5.
void ProgressTo::update(float t) {
  if (auto* bar = dynamic_cast<ProgressBar*>(target_))
    bar->setPercentage(from_ + (to_ - from_) * t);
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
  return RefPtr<ProgressFromTo>(new ProgressFromTo(duration, fromPercent, toPercent));
}

// The start is fixed at creation, so the bar's current percentage is ignored.
void ProgressFromTo::update(float t) {
  if (auto* bar = dynamic_cast<ProgressBar*>(target_))
    bar->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
