#include "engine/render/raster.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::raster {

static_assert(std::endian::native == std::endian::little,
              "pixels are handled as little-endian 32-bit words (R in the low byte)");

namespace {

constexpr uint32_t kMask = 0x00FF00FF;

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Each 16-bit lane of `lanes` holds a value up to 511; values above 255 become 255.
inline uint32_t saturateLanes(uint32_t lanes) {
  uint32_t over = (lanes >> 8) & 0x00010001;
  return (lanes | (over * 0xFF)) & kMask;
}

// x * f / 255 for each of the four channels, rounded, with f in 0..255.
inline uint32_t scalePixel(uint32_t p, uint32_t f) {
  uint32_t rb = (p & kMask) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & kMask)) >> 8) & kMask;
  uint32_t ag = ((p >> 8) & kMask) * f + 0x00800080;
  ag = (ag + ((ag >> 8) & kMask)) & ~kMask;
  return rb | ag;
}

// Saturating per-channel sum.
inline uint32_t addPixels(uint32_t a, uint32_t b) {
  uint32_t rb = saturateLanes((a & kMask) + (b & kMask));
  uint32_t ag = saturateLanes(((a >> 8) & kMask) + ((b >> 8) & kMask));
  return rb | (ag << 8);
}

// Bilinear mix of four texels with 8-bit fractions; the weights sum to 256.
inline uint32_t bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                       uint32_t fy) {
  uint32_t w11 = (fx * fy + 128) >> 8;
  uint32_t w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
  uint32_t rb = ((p00 & kMask) * w00 + (p10 & kMask) * w10 + (p01 & kMask) * w01 +
                 (p11 & kMask) * w11 + 0x00800080) >>
                8;
  uint32_t ag = ((p00 >> 8) & kMask) * w00 + ((p10 >> 8) & kMask) * w10 +
                ((p01 >> 8) & kMask) * w01 + ((p11 >> 8) & kMask) * w11 + 0x00800080;
  return (rb & kMask) | (ag & ~kMask);
}

inline uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = ((p0 & kMask) * g + (p1 & kMask) * f + 0x00800080) >> 8;
  uint32_t ag = ((p0 >> 8) & kMask) * g + ((p1 >> 8) & kMask) * f + 0x00800080;
  return (rb & kMask) | (ag & ~kMask);
}

inline uint32_t modulatePixel(uint32_t p, const Modulate& m) {
  uint32_t r = ((p & 0xFF) * m.r + 32768) >> 16;
  uint32_t g = (((p >> 8) & 0xFF) * m.g + 32768) >> 16;
  uint32_t b = (((p >> 16) & 0xFF) * m.b + 32768) >> 16;
  uint32_t a = ((p >> 24) * m.a + 32768) >> 16;
  return r | (g << 8) | (b << 16) | (a << 24);
}

inline uint32_t factorValue(BlendFactor f, uint32_t sa, uint32_t da) {
  switch (f) {
    case BlendFactor::Zero:
      return 0;
    case BlendFactor::One:
      return 255;
    case BlendFactor::SrcAlpha:
      return sa;
    case BlendFactor::OneMinusSrcAlpha:
      return 255 - sa;
    case BlendFactor::DstAlpha:
      return da;
    case BlendFactor::OneMinusDstAlpha:
      return 255 - da;
  }
  return 0;
}

inline uint32_t blendGeneric(uint32_t d, uint32_t s, const Blend& b) {
  uint32_t sa = s >> 24, da = d >> 24;
  uint32_t fs = factorValue(b.src, sa, da), fd = factorValue(b.dst, sa, da);
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    uint32_t v = (((s >> sh) & 0xFF) * fs + ((d >> sh) & 0xFF) * fd + 127) / 255;
    out |= std::min<uint32_t>(v, 255) << sh;
  }
  return out;
}

inline uint32_t blendPixel(uint32_t d, uint32_t s, const Blend& b) {
  switch (b.op) {
    case BlendOp::Over: {
      uint32_t sa = s >> 24;
      if (sa == 255) return s;
      return addPixels(s, scalePixel(d, 255 - sa));
    }
    case BlendOp::Add:
      return addPixels(s, d);
    case BlendOp::Erase:
      return scalePixel(d, 255 - (s >> 24));
    case BlendOp::Generic:
      return blendGeneric(d, s, b);
  }
  return d;
}

// k in [ka, kb) such that lo <= s0 + k * ds < hi; narrows the range it is given.
void narrowLinear(int64_t s0, int64_t ds, int64_t lo, int64_t hi, int& ka, int& kb) {
  auto floorDiv = [](int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
  };
  auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
  if (ds == 0) {
    if (s0 < lo || s0 >= hi) kb = ka;
    return;
  }
  int64_t a, b;  // k in [a, b)
  if (ds > 0) {
    a = ceilDiv(lo - s0, ds);
    b = ceilDiv(hi - s0, ds);
  } else {
    // s0 + k ds >= lo  <=>  k <= (s0 - lo) / -ds ;  s0 + k ds < hi  <=>  k > (s0 - hi) / -ds
    a = floorDiv(s0 - hi, -ds) + 1;
    b = floorDiv(s0 - lo, -ds) + 1;
  }
  if (a > ka) ka = static_cast<int>(std::min<int64_t>(a, kb));
  if (b < kb) kb = static_cast<int>(std::max<int64_t>(b, ka));
}

// Columns [x0, x1) of row `yc` whose centres map inside [lo, hi] on both texture axes.
bool rowSpan(const Affine& ti, float yc, float uLo, float uHi, float vLo, float vHi, float& xl,
             float& xr) {
  xl = -1e30f;
  xr = 1e30f;
  auto axis = [&](float a, float k, float lo, float hi) {
    if (std::fabs(a) < 1e-12f) {
      if (k < lo || k > hi) xr = xl - 1;
      return;
    }
    float t0 = (lo - k) / a, t1 = (hi - k) / a;
    if (t0 > t1) std::swap(t0, t1);
    xl = std::max(xl, t0);
    xr = std::min(xr, t1);
  };
  axis(ti.a, ti.c * yc + ti.tx, uLo, uHi);
  axis(ti.b, ti.d * yc + ti.ty, vLo, vHi);
  return xl < xr;
}

void quadBounds(const Affine& m, float x0, float y0, float x1, float y1, float& minX, float& minY,
                float& maxX, float& maxY) {
  Rect r = m.applyRect({x0, y0, x1 - x0, y1 - y0});
  minX = r.minX();
  minY = r.minY();
  maxX = r.maxX();
  maxY = r.maxY();
}

struct Axis {
  int i0, i1;
  uint32_t f;
};

// Texel taps for a sample coordinate s (texel centres at integers), clamped to [0, n - 1].
inline Axis tapsFor(double s, int n) {
  double fl = std::floor(s);
  int f = static_cast<int>(std::lround((s - fl) * 256.0));
  int64_t i = static_cast<int64_t>(fl);
  if (f >= 256) {
    f = 0;
    ++i;
  }
  int64_t j = i + 1;
  i = std::clamp<int64_t>(i, 0, n - 1);
  j = std::clamp<int64_t>(j, 0, n - 1);
  return {static_cast<int>(i), static_cast<int>(j), static_cast<uint32_t>(f)};
}

void drawAxisAligned(Frame& frame, PixelRect area, const Texture& tex, const Affine& ti,
                     const Modulate& mod, const Blend& blend, Scratch& sc) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  const int n = area.x1 - area.x0;
  sc.i0.resize(n);
  sc.i1.resize(n);
  sc.f.resize(n);
  sc.row.resize(n);
  bool cols1to1 = true;
  for (int k = 0; k < n; ++k) {
    Axis ax = tapsFor(double(ti.a) * (area.x0 + k + 0.5) + ti.tx - 0.5, tw);
    sc.i0[k] = ax.i0;
    sc.i1[k] = ax.i1;
    sc.f[k] = static_cast<uint8_t>(ax.f);
    if (ax.f != 0 || (k > 0 && ax.i0 != sc.i0[k - 1] + 1)) cols1to1 = false;
  }
  const uint8_t* base = tex.data();
  const auto& spans = tex.rowSpans();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;
  for (int y = area.y0; y < area.y1; ++y) {
    Axis ay = tapsFor(double(ti.d) * (y + 0.5) + ti.ty - 0.5, th);
    const Texture::RowSpan& s0 = spans[ay.i0];
    const Texture::RowSpan& s1 = ay.f ? spans[ay.i1] : s0;
    int vis0 = std::min(s0.x1 > s0.x0 ? s0.x0 : tw, s1.x1 > s1.x0 ? s1.x0 : tw);
    int vis1 = std::max(s0.x1 > s0.x0 ? s0.x1 : 0, s1.x1 > s1.x0 ? s1.x1 : 0);
    if (vis0 >= vis1 && blend.op != BlendOp::Generic) continue;
    int ka = 0, kb = n;
    if (blend.op != BlendOp::Generic) {
      auto outside = [&](int k) {
        int lo = std::min(sc.i0[k], sc.i1[k]), hi = std::max(sc.i0[k], sc.i1[k]);
        return hi < vis0 || lo >= vis1;
      };
      while (ka < kb && outside(ka)) ++ka;
      while (kb > ka && outside(kb - 1)) --kb;
      if (ka >= kb) continue;
    }
    const uint8_t* r0 = base + ay.i0 * stride;
    const uint8_t* r1 = base + ay.i1 * stride;
    uint8_t* dst = frame.at(area.x0 + ka, y);
    const int m = kb - ka;
    if (cols1to1 && ay.f == 0) {
      // Pixel-exact copy of a texel row.
      const uint8_t* src = r0 + static_cast<std::size_t>(sc.i0[ka]) * 4;
      std::memcpy(sc.row.data(), src, static_cast<std::size_t>(m) * 4);
    } else if (ay.f == 0) {
      for (int k = 0; k < m; ++k) {
        int c = ka + k;
        sc.row[k] = lerpPixel(load(r0 + sc.i0[c] * 4), load(r0 + sc.i1[c] * 4), sc.f[c]);
      }
    } else {
      for (int k = 0; k < m; ++k) {
        int c = ka + k;
        sc.row[k] = bilerp(load(r0 + sc.i0[c] * 4), load(r0 + sc.i1[c] * 4),
                           load(r1 + sc.i0[c] * 4), load(r1 + sc.i1[c] * 4), sc.f[c], ay.f);
      }
    }
    blendRow(dst, sc.row.data(), m, mod, blend);
  }
}

void drawGeneral(Frame& frame, PixelRect area, const Texture& tex, const Rect& texRect,
                 const Affine& ti, const Modulate& mod, const Blend& blend, Scratch& sc) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  const uint8_t* base = tex.data();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;
  sc.row.resize(area.x1 - area.x0);
  const int64_t one = 65536;
  const int64_t du = std::llround(double(ti.a) * one), dv = std::llround(double(ti.b) * one);
  for (int y = area.y0; y < area.y1; ++y) {
    float yc = y + 0.5f, xl, xr;
    if (!rowSpan(ti, yc, texRect.minX(), texRect.maxX(), texRect.minY(), texRect.maxY(), xl, xr))
      continue;
    int x0 = std::max(area.x0, static_cast<int>(std::ceil(xl - 0.5f)));
    int x1 = std::min(area.x1, static_cast<int>(std::ceil(xr - 0.5f)));
    if (x0 >= x1) continue;
    const int n = x1 - x0;
    double xc = x0 + 0.5;
    int64_t su = std::llround((double(ti.a) * xc + double(ti.c) * yc + ti.tx - 0.5) * one);
    int64_t sv = std::llround((double(ti.b) * xc + double(ti.d) * yc + ti.ty - 0.5) * one);
    // Inside [ka, kb) all four taps lie in the picture; the rest clamp.
    int ka = 0, kb = n;
    narrowLinear(su, du, 0, int64_t(tw - 1) * one, ka, kb);
    narrowLinear(sv, dv, 0, int64_t(th - 1) * one, ka, kb);
    auto clamped = [&](int k) {
      int64_t u = su + k * du, v = sv + k * dv;
      int64_t iu = u >> 16, iv = v >> 16;
      uint32_t fx = static_cast<uint32_t>((u >> 8) & 0xFF),
               fy = static_cast<uint32_t>((v >> 8) & 0xFF);
      int u0 = static_cast<int>(std::clamp<int64_t>(iu, 0, tw - 1));
      int u1 = static_cast<int>(std::clamp<int64_t>(iu + 1, 0, tw - 1));
      int v0 = static_cast<int>(std::clamp<int64_t>(iv, 0, th - 1));
      int v1 = static_cast<int>(std::clamp<int64_t>(iv + 1, 0, th - 1));
      const uint8_t* r0 = base + v0 * stride;
      const uint8_t* r1 = base + v1 * stride;
      return bilerp(load(r0 + u0 * 4), load(r0 + u1 * 4), load(r1 + u0 * 4), load(r1 + u1 * 4), fx,
                    fy);
    };
    if (ka >= kb) {
      ka = kb = 0;
    }
    for (int k = 0; k < ka; ++k) sc.row[k] = clamped(k);
    {
      int32_t u = static_cast<int32_t>(su + ka * du), v = static_cast<int32_t>(sv + ka * dv);
      const int32_t du32 = static_cast<int32_t>(du), dv32 = static_cast<int32_t>(dv);
      for (int k = ka; k < kb; ++k) {
        const uint8_t* p = base + (v >> 16) * stride + (u >> 16) * 4;
        uint32_t fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
        sc.row[k] = bilerp(load(p), load(p + 4), load(p + stride), load(p + stride + 4), fx, fy);
        u += du32;
        v += dv32;
      }
    }
    for (int k = kb; k < n; ++k) sc.row[k] = clamped(k);
    blendRow(frame.at(x0, y), sc.row.data(), n, mod, blend);
  }
}

}  // namespace

PixelRect pixelsOfBox(float minX, float minY, float maxX, float maxY) {
  auto edge = [](float v) {
    float e = std::ceil(v - 0.5f);
    return static_cast<int>(std::clamp(e, -1e9f, 1e9f));
  };
  return {edge(minX), edge(minY), edge(maxX), edge(maxY)};
}

Modulate Modulate::fromTint(Color4B t) {
  Modulate m;
  auto f = [&](uint32_t c) { return (c * t.a * 65536u + 65025u / 2) / 65025u; };
  m.r = f(t.r);
  m.g = f(t.g);
  m.b = f(t.b);
  m.a = (t.a * 65536u + 127u) / 255u;
  m.identity = m.r == 65536 && m.g == 65536 && m.b == 65536 && m.a == 65536;
  return m;
}

Blend resolveBlend(BlendFunc f) {
  Blend b;
  b.src = f.src == BlendFactor::SrcAlpha ? BlendFactor::One : f.src;
  b.dst = f.dst;
  if (b.src == BlendFactor::One && b.dst == BlendFactor::OneMinusSrcAlpha) {
    b.op = BlendOp::Over;
  } else if (b.src == BlendFactor::One && b.dst == BlendFactor::One) {
    b.op = BlendOp::Add;
  } else if (b.src == BlendFactor::Zero && b.dst == BlendFactor::OneMinusSrcAlpha) {
    b.op = BlendOp::Erase;
  } else {
    b.op = BlendOp::Generic;
  }
  return b;
}

void blendRow(uint8_t* dst, const uint32_t* src, int n, const Modulate& mod, const Blend& blend) {
  for (int k = 0; k < n; ++k) {
    uint32_t s = src[k];
    if (!mod.identity) s = modulatePixel(s, mod);
    // Blank sources change nothing (and a transparent one erases nothing).
    if (s == 0 && blend.op != BlendOp::Generic) continue;
    if (blend.op == BlendOp::Erase && (s >> 24) == 0) continue;
    uint8_t* d = dst + k * 4;
    store(d, blendPixel(load(d), s, blend));
  }
}

void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& m, const Modulate& mod, const Blend& blend, Scratch& scratch) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  if (tw <= 0 || th <= 0 || tex.byteSize() != static_cast<std::size_t>(tw) * th * 4) return;
  if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
  float det = m.a * m.d - m.b * m.c;
  if (!(std::fabs(det) > 1e-12f)) return;
  float minX, minY, maxX, maxY;
  quadBounds(m, texRect.minX(), texRect.minY(), texRect.maxX(), texRect.maxY(), minX, minY, maxX,
             maxY);
  PixelRect area = pixelsOfBox(minX, minY, maxX, maxY).intersect(clip);
  if (area.empty()) return;
  Affine ti = m.inverted();
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  bool axisAligned = std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale;
  if (axisAligned) {
    ti.b = ti.c = 0;
    drawAxisAligned(frame, area, tex, ti, mod, blend, scratch);
  } else {
    drawGeneral(frame, area, tex, texRect, ti, mod, blend, scratch);
  }
}

void fillQuad(Frame& frame, PixelRect clip, float w, float h, const Affine& m, uint32_t color,
              const Blend& blend) {
  if (w <= 0 || h <= 0) return;
  float det = m.a * m.d - m.b * m.c;
  if (!(std::fabs(det) > 1e-12f)) return;
  float minX, minY, maxX, maxY;
  quadBounds(m, 0, 0, w, h, minX, minY, maxX, maxY);
  PixelRect area = pixelsOfBox(minX, minY, maxX, maxY).intersect(clip);
  if (area.empty()) return;
  if (blend.op != BlendOp::Generic &&
      (color == 0 || (blend.op == BlendOp::Erase && (color >> 24) == 0)))
    return;
  Affine ti = m.inverted();
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  bool axisAligned = std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale;
  for (int y = area.y0; y < area.y1; ++y) {
    int x0 = area.x0, x1 = area.x1;
    if (!axisAligned) {
      float xl, xr;
      if (!rowSpan(ti, y + 0.5f, 0, w, 0, h, xl, xr)) continue;
      x0 = std::max(x0, static_cast<int>(std::ceil(xl - 0.5f)));
      x1 = std::min(x1, static_cast<int>(std::ceil(xr - 0.5f)));
    }
    uint8_t* d = frame.at(0, y);
    if (blend.op == BlendOp::Over && (color >> 24) == 255) {
      for (int x = x0; x < x1; ++x) store(d + x * 4, color);
    } else {
      for (int x = x0; x < x1; ++x) store(d + x * 4, blendPixel(load(d + x * 4), color, blend));
    }
  }
}

}  // namespace engine::raster
