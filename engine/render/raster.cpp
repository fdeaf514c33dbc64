#include "engine/render/raster.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/simd.h"

namespace engine::raster {

static_assert(std::endian::native == std::endian::little,
              "pixels are handled as little-endian 32-bit words (R in the low byte)");

namespace {

using simd::V;

constexpr uint32_t kMask = 0x00FF00FF;
constexpr uint64_t kAlpha2 = 0xFF000000FF000000ull;

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline int64_t roundToInt(double x) { return static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5); }
inline int64_t floorToInt(double x) {
  int64_t i = static_cast<int64_t>(x);
  return i - (x < static_cast<double>(i));
}
inline int ceilToInt(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  int i = static_cast<int>(x);
  return i + (x > static_cast<float>(i));
}

// --- scalar versions, for row ends and unusual blend functions -----------------------------

inline uint32_t saturateLanes(uint32_t lanes) {
  uint32_t over = (lanes >> 8) & 0x00010001;
  return (lanes | (over * 0xFF)) & kMask;
}

// Each channel times f / 255, rounded (f 0..255).
inline uint32_t scalePixel(uint32_t p, uint32_t f) {
  uint32_t rb = (p & kMask) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & kMask)) >> 8) & kMask;
  uint32_t ag = ((p >> 8) & kMask) * f + 0x00800080;
  ag = (ag + ((ag >> 8) & kMask)) & ~kMask;
  return rb | ag;
}

inline uint32_t addPixels(uint32_t a, uint32_t b) {
  uint32_t rb = saturateLanes((a & kMask) + (b & kMask));
  uint32_t ag = saturateLanes(((a >> 8) & kMask) + ((b >> 8) & kMask));
  return rb | (ag << 8);
}

// a + (b - a) w / 256, rounded down, as the vector kernels do.
inline int mix(int a, int b, int w) { return a + (((b - a) * w) >> 8); }

// Bilinear mix of four texels: down each column with fy, then across with fx (0..255).
inline uint32_t bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                       uint32_t fy) {
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    int l = mix((p00 >> sh) & 0xFF, (p01 >> sh) & 0xFF, int(fy));
    int r = mix((p10 >> sh) & 0xFF, (p11 >> sh) & 0xFF, int(fy));
    out |= uint32_t(mix(l, r, int(fx))) << sh;
  }
  return out;
}

inline uint32_t modulatePixel(uint32_t p, const Modulate& m) {
  uint32_t r = ((p & 0xFF) * m.r + 128) >> 8;
  uint32_t g = (((p >> 8) & 0xFF) * m.g + 128) >> 8;
  uint32_t b = (((p >> 16) & 0xFF) * m.b + 128) >> 8;
  uint32_t a = ((p >> 24) * m.a + 128) >> 8;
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

inline uint32_t blendPixel(uint32_t d, uint32_t s, BlendOp op, const Blend& b) {
  switch (op) {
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

// --- blending a row ----------------------------------------------------------------------

// Modulation in 16-bit lanes: (s m + 128) >> 8 with m 0..256.
inline V modulateLanes(V s, V m) {
  return simd::srl16<8>(simd::add16(simd::mul16(s, m), simd::splat16(128)));
}

template <BlendOp op>
inline V blendLanes(V s, V d) {
  using namespace simd;
  if (op == BlendOp::Over) return add16(s, div255(mul16(d, sub16(splat16(255), alphas(s)))));
  if (op == BlendOp::Add) return add16(s, d);
  return div255(mul16(d, sub16(splat16(255), alphas(s))));
}

template <BlendOp op, bool modulate>
void blendRowT(uint8_t* dst, const uint32_t* src, int n, const Modulate& mod, const Blend& b) {
  using namespace simd;
  const uint8_t* s8 = reinterpret_cast<const uint8_t*>(src);
  const V mv = set16(uint16_t(mod.r), uint16_t(mod.g), uint16_t(mod.b), uint16_t(mod.a),
                     uint16_t(mod.r), uint16_t(mod.g), uint16_t(mod.b), uint16_t(mod.a));
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    uint64_t q0 = load8(s8 + k * 4), q1 = load8(s8 + k * 4 + 8);
    // Blank sources change nothing; a source without alpha erases nothing.
    if (op == BlendOp::Erase ? ((q0 | q1) & kAlpha2) == 0 : (q0 | q1) == 0) continue;
    uint8_t* d = dst + k * 4;
    if (op == BlendOp::Over && !modulate && (q0 & q1 & kAlpha2) == kAlpha2) {
      std::memcpy(d, s8 + k * 4, 16);
      continue;
    }
    V s = simd::load(s8 + k * 4);
    V s0 = lo8(s), s1 = hi8(s);
    if (modulate) {
      s0 = modulateLanes(s0, mv);
      s1 = modulateLanes(s1, mv);
    }
    V dv = simd::load(d);
    simd::store(d, packus(blendLanes<op>(s0, lo8(dv)), blendLanes<op>(s1, hi8(dv))));
  }
  for (; k < n; ++k) {
    uint32_t s = load(s8 + k * 4);
    if (modulate) s = modulatePixel(s, mod);
    if (op == BlendOp::Erase ? (s >> 24) == 0 : s == 0) continue;
    uint8_t* d = dst + k * 4;
    store(d, blendPixel(load(d), s, op, b));
  }
}

template <bool modulate>
void blendRowGeneric(uint8_t* dst, const uint32_t* src, int n, const Modulate& mod,
                     const Blend& b) {
  const uint8_t* s8 = reinterpret_cast<const uint8_t*>(src);
  for (int k = 0; k < n; ++k) {
    uint32_t s = load(s8 + k * 4);
    if (modulate) s = modulatePixel(s, mod);
    uint8_t* d = dst + k * 4;
    store(d, blendGeneric(load(d), s, b));
  }
}

// --- geometry ------------------------------------------------------------------------------

// Smallest k in [0, n] with s0 + k ds >= t (n when there is none), for ds > 0. The estimate
// in floating point is put right with exact integer steps.
int firstAtLeast(int64_t s0, int64_t ds, double invDs, int64_t t, int n) {
  double e = static_cast<double>(t - s0) * invDs;
  int64_t k = e <= 0 ? 0 : e >= n ? n : static_cast<int64_t>(e);
  while (k > 0 && s0 + (k - 1) * ds >= t) --k;
  while (k < n && s0 + k * ds < t) ++k;
  return static_cast<int>(k);
}

// Narrows [ka, kb) to the k whose s0 + k ds lies in [lo, hi).
void narrowLinear(int64_t s0, int64_t ds, double invDs, int64_t lo, int64_t hi, int n, int& ka,
                  int& kb) {
  if (ka >= kb) return;
  int a, b;
  if (ds == 0) {
    if (s0 < lo || s0 >= hi) kb = ka;
    return;
  }
  if (ds > 0) {
    a = firstAtLeast(s0, ds, invDs, lo, n);
    b = firstAtLeast(s0, ds, invDs, hi, n);
  } else {
    // Mirrored: s < hi  <=>  -s >= 1 - hi.
    a = firstAtLeast(-s0, -ds, -invDs, 1 - hi, n);
    b = firstAtLeast(-s0, -ds, -invDs, 1 - lo, n);
  }
  ka = std::max(ka, a);
  kb = std::min(kb, b);
  if (kb < ka) kb = ka;
}

// The pixel centres of each row that map inside a rectangle of texture space, as linear
// functions of the row's centre: per texture axis, x in [p0 + q y, p1 + q y].
struct RowSpanner {
  struct Axis {
    bool constant;
    float p0, p1, q;     // bounds when the axis changes along the row
    float c, t, lo, hi;  // the value c y + t must lie in [lo, hi] when it does not
  } axes[2];
  RowSpanner(const Affine& ti, float uLo, float uHi, float vLo, float vHi) {
    set(axes[0], ti.a, ti.c, ti.tx, uLo, uHi);
    set(axes[1], ti.b, ti.d, ti.ty, vLo, vHi);
  }
  static void set(Axis& ax, float a, float c, float t, float lo, float hi) {
    ax.constant = std::fabs(a) < 1e-12f;
    ax.c = c;
    ax.t = t;
    ax.lo = lo;
    ax.hi = hi;
    if (!ax.constant) {
      ax.p0 = (lo - t) / a;
      ax.p1 = (hi - t) / a;
      if (ax.p0 > ax.p1) std::swap(ax.p0, ax.p1);
      ax.q = -c / a;
    }
  }
  bool span(float yc, float& xl, float& xr) const {
    xl = -1e30f;
    xr = 1e30f;
    for (const Axis& ax : axes) {
      if (ax.constant) {
        float v = ax.c * yc + ax.t;
        if (v < ax.lo || v > ax.hi) return false;
      } else {
        xl = std::max(xl, ax.p0 + ax.q * yc);
        xr = std::min(xr, ax.p1 + ax.q * yc);
      }
    }
    return xl < xr;
  }
};

struct Taps {
  int i0, i1;
  uint32_t f;  // weight of i1, 0..255
};

// Texel taps for a sample coordinate s (texel centres at integers), clamped to [0, n - 1].
inline Taps tapsFor(double s, int n) {
  s = std::clamp(s, -1e9, 1e9);
  int64_t i = floorToInt(s);
  int64_t f = roundToInt((s - static_cast<double>(i)) * 256.0);
  if (f >= 256) {
    f = 0;
    ++i;
  }
  int64_t j = i + 1;
  i = std::clamp<int64_t>(i, 0, n - 1);
  j = std::clamp<int64_t>(j, 0, n - 1);
  if (i == j) f = 0;
  return {static_cast<int>(i), static_cast<int>(j), static_cast<uint32_t>(f)};
}

// Does drawing need the destination at all (an opaque picture drawn plainly replaces it)?
bool replaces(const Texture& tex, const Modulate& mod, const Blend& blend) {
  return blend.op == BlendOp::Over && mod.identity && tex.isOpaque();
}

using RowBlend = void (*)(uint8_t*, const uint32_t*, int, const Modulate&, const Blend&);

RowBlend pickBlend(const Modulate& mod, const Blend& b) {
  bool m = !mod.identity;
  switch (b.op) {
    case BlendOp::Over:
      return m ? blendRowT<BlendOp::Over, true> : blendRowT<BlendOp::Over, false>;
    case BlendOp::Add:
      return m ? blendRowT<BlendOp::Add, true> : blendRowT<BlendOp::Add, false>;
    case BlendOp::Erase:
      return m ? blendRowT<BlendOp::Erase, true> : blendRowT<BlendOp::Erase, false>;
    case BlendOp::Generic:
      return m ? blendRowGeneric<true> : blendRowGeneric<false>;
  }
  return blendRowGeneric<false>;
}

// --- upright quads -------------------------------------------------------------------------

// Upright quads sample each texel row across once (a row of the quad's width) and mix two
// such rows down the column for each pixel row: a stretch costs one gather per texel row,
// not one per pixel row.
void drawAxisAligned(Frame& frame, PixelRect area, const Texture& tex, const Affine& ti,
                     const Modulate& mod, const Blend& blend, Scratch& sc) {
  using namespace simd;
  const int tw = tex.getWidth(), th = tex.getHeight();
  const int n = area.x1 - area.x0;
  sc.i0.resize(n);
  sc.i1.resize(n);
  sc.w.resize(static_cast<std::size_t>(n) * 4);
  sc.row.resize(n);
  for (auto& h : sc.across) h.resize(n);
  bool oneToOne = true, noFraction = true;
  for (int k = 0; k < n; ++k) {
    Taps t = tapsFor(double(ti.a) * (area.x0 + k + 0.5) + ti.tx - 0.5, tw);
    sc.i0[k] = t.i0;
    sc.i1[k] = t.i1;
    for (int c = 0; c < 4; ++c) sc.w[k * 4 + c] = static_cast<uint16_t>(t.f << 7);
    if (t.f != 0) noFraction = false;
    if (t.f != 0 || (k > 0 && t.i0 != sc.i0[k - 1] + 1)) oneToOne = false;
  }
  const bool copy = replaces(tex, mod, blend);
  const RowBlend blendFn = pickBlend(mod, blend);
  const bool skipBlank = blend.op != BlendOp::Generic;
  const uint8_t* base = tex.data();
  const auto& spans = tex.rowSpans();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;

  // Two texel rows sampled across, kept while the pixel rows still need them; pixels
  // outside [ka, kb) are blank.
  struct Across {
    int j = -1, ka = 0, kb = 0;
    const uint8_t* px = nullptr;
  } cache[2];
  auto sampleAcross = [&](int j, int slot) {
    Across& a = cache[slot];
    a.j = j;
    a.ka = 0;
    a.kb = n;
    const uint8_t* line = base + j * stride;
    if (skipBlank) {
      const Texture::RowSpan& s = spans[j];
      auto outside = [&](int k) { return sc.i1[k] < s.x0 || sc.i0[k] >= s.x1; };
      if (s.x0 >= s.x1) {
        a.kb = 0;
      } else {
        while (a.ka < a.kb && outside(a.ka)) ++a.ka;
        while (a.kb > a.ka && outside(a.kb - 1)) --a.kb;
      }
    }
    if (oneToOne) {
      // The texel row itself, with nothing to mix.
      a.px = line + sc.i0[0] * 4;
      return;
    }
    uint8_t* out = reinterpret_cast<uint8_t*>(sc.across[slot].data());
    a.px = out;
    const int32_t* i0 = sc.i0.data();
    const int32_t* i1 = sc.i1.data();
    int k = a.ka;
    if (noFraction) {
      for (; k < a.kb; ++k) store(out + k * 4, load(line + i0[k] * 4));
      return;
    }
    for (; k + 4 <= a.kb; k += 4) {
      V l = set32(load(line + i0[k] * 4), load(line + i0[k + 1] * 4), load(line + i0[k + 2] * 4),
                  load(line + i0[k + 3] * 4));
      V r = set32(load(line + i1[k] * 4), load(line + i1[k + 1] * 4), load(line + i1[k + 2] * 4),
                  load(line + i1[k + 3] * 4));
      V w0 = simd::load(&sc.w[k * 4]), w1 = simd::load(&sc.w[k * 4 + 8]);
      simd::store(out + k * 4, packus(lerp(lo8(l), lo8(r), w0), lerp(hi8(l), hi8(r), w1)));
    }
    for (; k < a.kb; ++k) {
      uint32_t p0 = load(line + i0[k] * 4), p1 = load(line + i1[k] * 4);
      store(out + k * 4, bilerp(p0, p1, p0, p1, sc.w[k * 4] >> 7, 0));
    }
  };
  // The slot holding texel row j, sampling it into the slot that does not hold `avoid`.
  auto across = [&](int j, int avoid) {
    for (int slot = 0; slot < 2; ++slot)
      if (cache[slot].j == j) return slot;
    int slot = cache[0].j == avoid ? 1 : 0;
    sampleAcross(j, slot);
    return slot;
  };
  auto valueAt = [](const Across& a, int k) {
    return k >= a.ka && k < a.kb ? load(a.px + k * 4) : 0u;
  };

  for (int y = area.y0; y < area.y1; ++y) {
    Taps ty = tapsFor(double(ti.d) * (y + 0.5) + ti.ty - 0.5, th);
    const Across& a0 = cache[across(ty.i0, ty.f ? ty.i1 : -2)];
    if (ty.f == 0) {
      if (a0.ka >= a0.kb) continue;
      uint8_t* dst = frame.at(area.x0 + a0.ka, y);
      const uint8_t* src = a0.px + a0.ka * 4;
      if (copy) {
        std::memcpy(dst, src, static_cast<std::size_t>(a0.kb - a0.ka) * 4);
      } else {
        blendFn(dst, reinterpret_cast<const uint32_t*>(src), a0.kb - a0.ka, mod, blend);
      }
      continue;
    }
    const Across& a1 = cache[across(ty.i1, ty.i0)];
    int ka = std::min(a0.ka < a0.kb ? a0.ka : n, a1.ka < a1.kb ? a1.ka : n);
    int kb = std::max(a0.ka < a0.kb ? a0.kb : 0, a1.ka < a1.kb ? a1.kb : 0);
    if (ka >= kb) continue;
    uint8_t* dst = frame.at(area.x0 + ka, y);
    // Mixed straight into the target when the picture replaces what is there.
    uint8_t* out = copy ? dst - ka * 4 : reinterpret_cast<uint8_t*>(sc.row.data());
    const V wy = splat16(static_cast<uint16_t>(ty.f << 7));
    const int inner0 = std::max(a0.ka, a1.ka), inner1 = std::min(a0.kb, a1.kb);
    auto mixOne = [&](int k) {
      uint32_t p = valueAt(a0, k), q = valueAt(a1, k);
      store(out + k * 4, bilerp(p, p, q, q, 0, ty.f));
    };
    int k = ka;
    for (; k < std::min(inner0, kb); ++k) mixOne(k);
    for (; k + 4 <= inner1; k += 4) {
      V t = simd::load(a0.px + k * 4), u = simd::load(a1.px + k * 4);
      simd::store(out + k * 4, packus(lerp(lo8(t), lo8(u), wy), lerp(hi8(t), hi8(u), wy)));
    }
    for (; k < kb; ++k) mixOne(k);
    if (!copy) blendFn(dst, reinterpret_cast<const uint32_t*>(out + ka * 4), kb - ka, mod, blend);
  }
}

// --- turned quads --------------------------------------------------------------------------

// Positions along a span: scalar for the addresses, four lanes for the weights.
struct Walk {
  int32_t u, v, du, dv;
  V uq, vq, du4, dv4;
  Walk(int32_t u0, int32_t v0, int32_t du_, int32_t dv_) : u(u0), v(v0), du(du_), dv(dv_) {
    uq = simd::set32(uint32_t(u0), uint32_t(u0 + du_), uint32_t(u0 + 2 * du_),
                     uint32_t(u0 + 3 * du_));
    vq = simd::set32(uint32_t(v0), uint32_t(v0 + dv_), uint32_t(v0 + 2 * dv_),
                     uint32_t(v0 + 3 * dv_));
    du4 = simd::splat32(uint32_t(4 * du_));
    dv4 = simd::splat32(uint32_t(4 * dv_));
  }
  // The 8-bit fractions of four positions, shifted left by 7, each in a 32-bit lane.
  static V fractions(V q) { return simd::and_(simd::srl32<1>(q), simd::splat32(0xFFu << 7)); }
  void advance4() {
    uq = simd::add32(uq, du4);
    vq = simd::add32(vq, dv4);
  }
};

// Four-lane weights per pixel from 32-bit lanes w0..w3: (w0 x4, w1 x4) and (w2 x4, w3 x4).
inline void spread(V w, V& w01, V& w23) {
  V d = simd::or_(w, simd::sll32<16>(w));
  w01 = simd::dupLo32(d);
  w23 = simd::dupHi32(d);
}

// Full bilinear samples along a span, four pixels at a time.
void sampleSpan(uint8_t* out, const uint8_t* base, const int32_t* rowOff, std::size_t stride,
                Walk& w, int n) {
  using namespace simd;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const uint8_t* p[4];
    for (int j = 0; j < 4; ++j) {
      p[j] = base + rowOff[w.v >> 16] + (w.u >> 16) * 4;
      w.u += w.du;
      w.v += w.dv;
    }
    // 32-bit lanes: left texels of two pixels, then their right texels.
    V t01 = interleave32(load64(p[0]), load64(p[1]));
    V b01 = interleave32(load64(p[0] + stride), load64(p[1] + stride));
    V t23 = interleave32(load64(p[2]), load64(p[3]));
    V b23 = interleave32(load64(p[2] + stride), load64(p[3] + stride));
    V fx = Walk::fractions(w.uq), fy = Walk::fractions(w.vq);
    w.advance4();
    if (isZero(or_(or_(t01, b01), or_(t23, b23)))) {
      simd::store(out + k * 4, zero());
      continue;
    }
    V wx01, wx23, wy01, wy23;
    spread(fx, wx01, wx23);
    spread(fy, wy01, wy23);
    V r01 = lerp(lerp(lo8(t01), lo8(b01), wy01), lerp(hi8(t01), hi8(b01), wy01), wx01);
    V r23 = lerp(lerp(lo8(t23), lo8(b23), wy23), lerp(hi8(t23), hi8(b23), wy23), wx23);
    simd::store(out + k * 4, packus(r01, r23));
  }
  for (; k < n; ++k) {
    const uint8_t* p = base + rowOff[w.v >> 16] + (w.u >> 16) * 4;
    store(out + k * 4, bilerp(load(p), load(p + 4), load(p + stride), load(p + stride + 4),
                              (w.u >> 8) & 0xFF, (w.v >> 8) & 0xFF));
    w.u += w.du;
    w.v += w.dv;
  }
}

// Erasing needs only the picture's alpha: eight pixels at a time, straight onto the target.
template <bool modulate>
void eraseSpan(uint8_t* dst, const uint8_t* base, const int32_t* rowOff, std::size_t stride,
               Walk& w, int n, uint32_t ma) {
  using namespace simd;
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    uint16_t a00[8], a10[8], a01[8], a11[8];
    for (int j = 0; j < 8; ++j) {
      const uint8_t* p = base + rowOff[w.v >> 16] + (w.u >> 16) * 4 + 3;
      a00[j] = p[0];
      a10[j] = p[4];
      a01[j] = p[stride];
      a11[j] = p[stride + 4];
      w.u += w.du;
      w.v += w.dv;
    }
    V fx0 = Walk::fractions(w.uq), fy0 = Walk::fractions(w.vq);
    w.advance4();
    V fx1 = Walk::fractions(w.uq), fy1 = Walk::fractions(w.vq);
    w.advance4();
    V wx = narrow32(fx0, fx1), wy = narrow32(fy0, fy1);
    auto gather = [](const uint16_t* a) {
      return set16(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    };
    V top = gather(a00), bot = gather(a01);
    V l = lerp(top, bot, wy), r = lerp(gather(a10), gather(a11), wy);
    V a = lerp(l, r, wx);
    if (isZero(a)) continue;
    if (modulate) a = srl16<8>(add16(mul16(a, splat16(uint16_t(ma))), splat16(128)));
    V keep = sub16(splat16(255), a);
    V k0 = dupLo16(keep), k1 = dupHi16(keep);  // k0: pixels 0..3 doubled, k1: 4..7
    uint8_t* d = dst + k * 4;
    V d0 = simd::load(d), d1 = simd::load(d + 16);
    simd::store(d,
                packus(div255(mul16(lo8(d0), dupLo32(k0))), div255(mul16(hi8(d0), dupHi32(k0)))));
    simd::store(d + 16,
                packus(div255(mul16(lo8(d1), dupLo32(k1))), div255(mul16(hi8(d1), dupHi32(k1)))));
  }
  for (; k < n; ++k) {
    const uint8_t* p = base + rowOff[w.v >> 16] + (w.u >> 16) * 4 + 3;
    int fx = (w.u >> 8) & 0xFF, fy = (w.v >> 8) & 0xFF;
    uint32_t a = uint32_t(mix(mix(p[0], p[stride], fy), mix(p[4], p[stride + 4], fy), fx));
    if (modulate) a = (a * ma + 128) >> 8;
    uint8_t* d = dst + k * 4;
    if (a) store(d, scalePixel(load(d), 255 - a));
    w.u += w.du;
    w.v += w.dv;
  }
}

void drawGeneral(Frame& frame, PixelRect area, const Texture& tex, const Rect& texRect,
                 const Affine& ti, const Modulate& mod, const Blend& blend, Scratch& sc) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  const uint8_t* base = tex.data();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;
  sc.row.resize(area.x1 - area.x0);
  sc.rowOff.resize(th);
  for (int j = 0; j < th; ++j) sc.rowOff[j] = static_cast<int32_t>(j * stride);
  const RowBlend blendFn = pickBlend(mod, blend);
  const bool erase = blend.op == BlendOp::Erase;
  const RowSpanner spanner(ti, texRect.minX(), texRect.maxX(), texRect.minY(), texRect.maxY());
  const int64_t one = 65536;
  const int64_t du = roundToInt(double(ti.a) * one), dv = roundToInt(double(ti.b) * one);
  const double invDu = du ? 1.0 / double(du) : 0, invDv = dv ? 1.0 / double(dv) : 0;
  const int64_t uEnd = int64_t(tw - 1) * one, vEnd = int64_t(th - 1) * one;
  for (int y = area.y0; y < area.y1; ++y) {
    float yc = y + 0.5f, xl, xr;
    if (!spanner.span(yc, xl, xr)) continue;
    int x0 = std::max(area.x0, ceilToInt(xl - 0.5f));
    int x1 = std::min(area.x1, ceilToInt(xr - 0.5f));
    if (x0 >= x1) continue;
    const int n = x1 - x0;
    double xc = x0 + 0.5;
    // A half step of the 8-bit fraction is added so that truncating rounds.
    int64_t su = roundToInt((double(ti.a) * xc + double(ti.c) * yc + ti.tx - 0.5) * one) + 128;
    int64_t sv = roundToInt((double(ti.b) * xc + double(ti.d) * yc + ti.ty - 0.5) * one) + 128;
    // Inside [ka, kb) all four taps lie in the picture; the ends clamp.
    int ka = 0, kb = n;
    narrowLinear(su, du, invDu, 0, uEnd, n, ka, kb);
    narrowLinear(sv, dv, invDv, 0, vEnd, n, ka, kb);
    if (ka >= kb) ka = kb = 0;
    auto clamped = [&](int k) {
      int64_t u = su + k * du, v = sv + k * dv;
      int64_t iu = u >> 16, iv = v >> 16;
      uint32_t fx = static_cast<uint32_t>((u >> 8) & 0xFF);
      uint32_t fy = static_cast<uint32_t>((v >> 8) & 0xFF);
      int u0 = static_cast<int>(std::clamp<int64_t>(iu, 0, tw - 1));
      int u1 = static_cast<int>(std::clamp<int64_t>(iu + 1, 0, tw - 1));
      int v0 = static_cast<int>(std::clamp<int64_t>(iv, 0, th - 1));
      int v1 = static_cast<int>(std::clamp<int64_t>(iv + 1, 0, th - 1));
      const uint8_t* r0 = base + v0 * stride;
      const uint8_t* r1 = base + v1 * stride;
      return bilerp(load(r0 + u0 * 4), load(r0 + u1 * 4), load(r1 + u0 * 4), load(r1 + u1 * 4), fx,
                    fy);
    };
    uint8_t* out = reinterpret_cast<uint8_t*>(sc.row.data());
    Walk walk(static_cast<int32_t>(su + ka * du), static_cast<int32_t>(sv + ka * dv),
              static_cast<int32_t>(du), static_cast<int32_t>(dv));
    uint8_t* dst = frame.at(x0, y);
    for (int k = 0; k < ka; ++k) store(out + k * 4, clamped(k));
    for (int k = kb; k < n; ++k) store(out + k * 4, clamped(k));
    if (erase) {
      blendFn(dst, sc.row.data(), ka, mod, blend);
      if (mod.identity) {
        eraseSpan<false>(dst + ka * 4, base, sc.rowOff.data(), stride, walk, kb - ka, 256);
      } else {
        eraseSpan<true>(dst + ka * 4, base, sc.rowOff.data(), stride, walk, kb - ka, mod.a);
      }
      blendFn(dst + kb * 4, sc.row.data() + kb, n - kb, mod, blend);
      continue;
    }
    sampleSpan(out + ka * 4, base, sc.rowOff.data(), stride, walk, kb - ka);
    blendFn(dst, sc.row.data(), n, mod, blend);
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
  auto f = [&](uint32_t c) { return (c * t.a * 256u + 65025u / 2) / 65025u; };
  m.r = f(t.r);
  m.g = f(t.g);
  m.b = f(t.b);
  m.a = (t.a * 256u + 127u) / 255u;
  m.identity = m.r == 256 && m.g == 256 && m.b == 256 && m.a == 256;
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
  pickBlend(mod, blend)(dst, src, n, mod, blend);
}

bool coversAndReplaces(PixelRect clip, const Texture& tex, const Rect& texRect, const Affine& m,
                       const Modulate& mod, const Blend& blend) {
  if (!replaces(tex, mod, blend)) return false;
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  if (!(std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale)) return false;
  Rect box = m.applyRect(texRect);
  PixelRect px = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  return px.x0 <= clip.x0 && px.y0 <= clip.y0 && px.x1 >= clip.x1 && px.y1 >= clip.y1;
}

void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& m, const Modulate& mod, const Blend& blend, Scratch& scratch) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  if (tw <= 0 || th <= 0 || tex.byteSize() != static_cast<std::size_t>(tw) * th * 4) return;
  if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
  float det = m.a * m.d - m.b * m.c;
  if (!(std::fabs(det) > 1e-12f)) return;
  Rect box = m.applyRect(texRect);
  PixelRect area = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY()).intersect(clip);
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
  Rect box = m.applyRect({0, 0, w, h});
  PixelRect area = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY()).intersect(clip);
  if (area.empty()) return;
  if (blend.op != BlendOp::Generic &&
      (color == 0 || (blend.op == BlendOp::Erase && (color >> 24) == 0)))
    return;
  Affine ti = m.inverted();
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  bool axisAligned = std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale;
  const bool solid = blend.op == BlendOp::Over && (color >> 24) == 255;
  std::vector<uint32_t> row(static_cast<std::size_t>(area.x1 - area.x0), color);
  const RowBlend blendFn = pickBlend(Modulate{}, blend);
  const RowSpanner spanner(ti, 0, w, 0, h);
  for (int y = area.y0; y < area.y1; ++y) {
    int x0 = area.x0, x1 = area.x1;
    if (!axisAligned) {
      float xl, xr;
      if (!spanner.span(y + 0.5f, xl, xr)) continue;
      x0 = std::max(x0, ceilToInt(xl - 0.5f));
      x1 = std::min(x1, ceilToInt(xr - 0.5f));
      if (x0 >= x1) continue;
    }
    uint8_t* d = frame.at(x0, y);
    if (solid) {
      std::memcpy(d, row.data(), static_cast<std::size_t>(x1 - x0) * 4);
    } else {
      blendFn(d, row.data(), x1 - x0, Modulate{}, blend);
    }
  }
}

bool fillCoversAndReplaces(PixelRect clip, float w, float h, const Affine& m, uint32_t color,
                           const Blend& blend) {
  if (blend.op != BlendOp::Over || (color >> 24) != 255) return false;
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  if (!(std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale)) return false;
  Rect box = m.applyRect({0, 0, w, h});
  PixelRect px = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  return px.x0 <= clip.x0 && px.y0 <= clip.y0 && px.x1 >= clip.x1 && px.y1 >= clip.y1;
}

}  // namespace engine::raster
