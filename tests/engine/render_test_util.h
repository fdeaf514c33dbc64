#pragma once
// Small helpers shared by the render tests: tiny pictures and frames in design units of one
// pixel each.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace rendertest {

struct Px {
  int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

/// A picture from premultiplied pixels, rows from the top.
inline engine::RefPtr<engine::Texture> picture(int w, int h, std::initializer_list<Px> px) {
  auto t = engine::Texture::create(w, h);
  uint8_t* d = t->mutableData();
  int i = 0;
  for (const Px& p : px) {
    d[i++] = static_cast<uint8_t>(p.r);
    d[i++] = static_cast<uint8_t>(p.g);
    d[i++] = static_cast<uint8_t>(p.b);
    d[i++] = static_cast<uint8_t>(p.a);
  }
  return t;
}

/// Pixel (x, y) of a frame, y counted from the top row.
inline Px pixel(const engine::Frame& f, int x, int y) {
  const uint8_t* p = f.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult near(const Px& got, const Px& want, int tol = 1) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
      std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  std::ostringstream os;
  os << "got " << got << ", want " << want;
  return ::testing::AssertionFailure() << os.str();
}

/// Draws a tree into a frame of w x h pixels whose design area is also w x h (one pixel per
/// unit), starting from a background colour.
inline engine::Frame draw(engine::Node* root, int w, int h, Px background = {0, 0, 0, 255}) {
  engine::Frame f;
  f.resize(w, h);
  f.clear(background.r, background.g, background.b, background.a);
  engine::Renderer r;
  r.begin(&f, engine::Renderer::exactFitView({float(w), float(h)}, w, h));
  r.renderSubtree(root, engine::Affine::identity());
  r.end();
  return f;
}

}  // namespace rendertest
