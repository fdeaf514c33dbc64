#include "engine/render/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/threads.h"
#include "engine/render/simd.h"

namespace engine::raster {

static_assert(std::endian::native == std::endian::little,
              "pixels are handled as little-endian 32-bit words (R in the low byte)");

namespace {

// 128-bit vectors: four pixels.
struct S128 {
  using V = simd::V;
  static constexpr int P = 4;
  static V zero() { return simd::zero(); }
  static V load(const void* p) { return simd::load(p); }
  static void store(void* p, V v) { simd::store(p, v); }
  static V splat16(uint16_t w) { return simd::splat16(w); }
  static V splat32(uint32_t w) { return simd::splat32(w); }
  static V set16x4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return simd::set16(a, b, c, d, a, b, c, d);
  }
  static V ramp32(int32_t v, int32_t d) {
    return simd::set32(uint32_t(v), uint32_t(v + d), uint32_t(v + 2 * d), uint32_t(v + 3 * d));
  }
  static V lo8(V v) { return simd::lo8(v); }
  static V hi8(V v) { return simd::hi8(v); }
  static V packus(V a, V b) { return simd::packus(a, b); }
  static V add16(V a, V b) { return simd::add16(a, b); }
  static V sub16(V a, V b) { return simd::sub16(a, b); }
  static V mul16(V a, V b) { return simd::mul16(a, b); }
  static V mulhiU16(V a, V b) { return simd::mulhiU16(a, b); }
  static V addsU16(V a, V b) { return simd::addsU16(a, b); }
  static V eq16(V a, V b) { return simd::eq16(a, b); }
  static V mulhiS16(V a, V b) { return simd::mulhiS16(a, b); }
  static V mulhrs(V a, V b) { return simd::mulhrs(a, b); }
  template <int n>
  static V srl16(V a) {
    return simd::srl16<n>(a);
  }
  template <int n>
  static V sll16(V a) {
    return simd::sll16<n>(a);
  }
  template <int n>
  static V srl32(V a) {
    return simd::srl32<n>(a);
  }
  template <int n>
  static V sll32(V a) {
    return simd::sll32<n>(a);
  }
  static V add32(V a, V b) { return simd::add32(a, b); }
  static V or_(V a, V b) { return simd::or_(a, b); }
  static V and_(V a, V b) { return simd::and_(a, b); }
  static V alphas(V a) { return simd::alphas(a); }
  static V dupLo32(V a) { return simd::dupLo32(a); }
  static V dupHi32(V a) { return simd::dupHi32(a); }
  static V dupLo16(V a) { return simd::dupLo16(a); }
  static V dupHi16(V a) { return simd::dupHi16(a); }
  static V narrow32(V a, V b) { return simd::narrow32(a, b); }
  static bool isZero(V v) { return simd::isZero(v); }
  static bool alphaZero(V v) { return simd::alphaZero(v); }
  static bool alphaOpaque(V v) { return simd::alphaOpaque(v); }
  static uint32_t at(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static V clamp32(V x, V hi) { return simd::clamp32(x, hi); }
  // The first m (< 4) pixels at p, the rest blank, and back.
  static V loadPart(const void* p, int m) {
    uint32_t t[4] = {0, 0, 0, 0};
    for (int i = 0; i < m; ++i) std::memcpy(&t[i], static_cast<const uint8_t*>(p) + i * 4, 4);
    return simd::load(t);
  }
  static void storePart(void* p, V v, int m) {
    uint32_t t[4];
    simd::store(t, v);
    for (int i = 0; i < m; ++i) std::memcpy(static_cast<uint8_t*>(p) + i * 4, &t[i], 4);
  }
  static V dupEven32(V a) { return simd::dupEven32(a); }
  static V loWide(V v) { return simd::lo8(v); }
  static V hiWide(V v) { return simd::hi8(v); }
  static V packWide(V a, V b) { return simd::packus(a, b); }
  static V spreadLo(V w) { return simd::dupLo32(w); }
  static V spreadHi(V w) { return simd::dupHi32(w); }
  static void loadWide(const uint8_t* p, V& lo, V& hi) {
    lo = simd::load(p);
    hi = simd::load(p + 16);
  }
  static void storeWide(uint8_t* p, V lo, V hi) {
    simd::store(p, lo);
    simd::store(p + 16, hi);
  }
  // Four words at byte offsets from base.
  static V gatherBytes(const uint8_t* base, const int32_t* off) {
    return simd::set32(at(base + off[0]), at(base + off[1]), at(base + off[2]), at(base + off[3]));
  }
  // Byte offsets of the top-left texels at four positions: (row * width + column) * 4, the
  // row product in 16-bit lanes (sides stay below 32768).
  static void offsets(V uq, V vq, int32_t stride, int32_t* off) {
    V rows = simd::madd16(simd::srl32<16>(vq), simd::splat32(uint32_t(stride / 4)));
    simd::store(off, simd::sll32<2>(simd::add32(rows, simd::srl32<16>(uq))));
  }
  static V gather32(const uint8_t* line, const int32_t* i) {
    return simd::set32(at(line + i[0] * 4), at(line + i[1] * 4), at(line + i[2] * 4),
                       at(line + i[3] * 4));
  }
  // Lanes: the left texels of pixels f and f+1, then their right texels.
  static V pairs(const uint8_t* base, const int32_t* off, int f) {
    return simd::interleave32(simd::load64(base + off[f]), simd::load64(base + off[f + 1]));
  }
  // Bytes p[j][off] for the eight pixels, in order.
  static V gather16(const uint8_t* const* p, std::size_t off) {
    return simd::set16(p[0][off], p[1][off], p[2][off], p[3][off], p[4][off], p[5][off], p[6][off],
                       p[7][off]);
  }
};

}  // namespace
}  // namespace engine::raster

#include "engine/render/raster_kernels.h"

namespace engine::raster {
namespace {

inline uint32_t load(const uint8_t* p) { return kLoad(p); }
inline void store(uint8_t* p, uint32_t v) { kStore(p, v); }

// Halves away from zero; without a branch, which spans starting either side of a picture's
// edge would keep mispredicting.
// Saturates far beyond any position the walks use, so a degenerate transform cannot make the
// conversion itself overflow.
inline int64_t roundToInt(double x) {
  if (!(std::abs(x) < 4e18))
    return std::isnan(x) ? 0 : (x < 0 ? -4000000000000000000 : 4000000000000000000);
  return static_cast<int64_t>(x + std::copysign(0.5, x));
}
inline int64_t floorToInt(double x) {
  int64_t i = static_cast<int64_t>(x);
  return i - (x < static_cast<double>(i));
}
inline int ceilToInt(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  int i = static_cast<int>(x);
  return i + (x > static_cast<float>(i));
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

template <bool modulate>
void blendRowGeneric(uint8_t* dst, const uint32_t* src, int n, const Modulate& mod,
                     const Blend& b) {
  const uint8_t* s8 = reinterpret_cast<const uint8_t*>(src);
  for (int k = 0; k < n; ++k) {
    uint32_t s = load(s8 + k * 4);
    if (modulate) s = kModulate(s, mod);
    uint8_t* d = dst + k * 4;
    store(d, blendGeneric(load(d), s, b));
  }
}

// --- geometry ------------------------------------------------------------------------------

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
  uint32_t f;  // weight of i1, in 1/32768
};

// Texel taps for a sample coordinate s (texel centres at integers), clamped to [0, n - 1].
// A position within 1/4096 texel of a centre takes that texel alone: the transforms are
// worked out in single precision, so a picture drawn pixel for pixel lies that far off the
// grid, and a weight of a few 1/32768 would change nothing visible but would cost it the
// plain copy of its texel rows.
inline Taps tapsFor(double s, int n) {
  constexpr int64_t kOne = 32768, kSnap = 8;
  s = std::clamp(s, -1e9, 1e9);
  int64_t i = floorToInt(s);
  int64_t f = roundToInt((s - static_cast<double>(i)) * double(kOne));
  // A fraction that rounds up to a whole one is the next texel's (no branch: columns vary).
  f = f > kOne - kSnap ? kOne : f < kSnap ? 0 : f;
  i += f >> 15;
  f &= kOne - 1;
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

int opIndex(BlendOp op) { return op == BlendOp::Over ? 0 : op == BlendOp::Add ? 1 : 2; }

KernelTable::BlendFn pickBlend(const KernelTable& K, const Modulate& mod, const Blend& b) {
  if (b.op == BlendOp::Generic)
    return mod.identity ? blendRowGeneric<false> : blendRowGeneric<true>;
  return K.blend[opIndex(b.op)][mod.identity ? 0 : 1];
}

// --- upright quads -------------------------------------------------------------------------

// Upright quads sample each texel row across once (a row of the quad's width) and mix two
// such rows down the column for each pixel row: a stretch costs one gather per texel row,
// not one per pixel row.
// Where drawAxisAligned puts its pixels: blended onto a frame, or, for samples kept between
// frames, the samples themselves into a buffer of the area's rows (which the caller has
// blanked), for the rows asked for, with the columns of each row that hold any.
struct AxisOut {
  uint8_t* base;
  std::size_t stride;
  int ox = 0, oy = 0;             // the pixel at base
  bool samples = false;           // store the samples, blend nothing
  const uint8_t* rows = nullptr;  // per row of the area: 1 to sample it (nullptr: all)
  int32_t* ranges = nullptr;      // per row of the area: [ka, kb) of columns written
  uint8_t* at(int x, int y) const {
    return base + static_cast<std::size_t>(y - oy) * stride + static_cast<std::size_t>(x - ox) * 4;
  }
};

// A row of 8-bit samples blended as kept samples are: plainly (whole samples round once as
// they are), or tinted with one rounding.
void blendSampleRow(const KernelTable& K, uint8_t* dst, const uint8_t* src, int n,
                    const Modulate& mod, const Blend& blend) {
  if (blend.op == BlendOp::Generic || mod.identity) {
    pickBlend(K, mod, blend)(dst, reinterpret_cast<const uint32_t*>(src), n, mod, blend);
  } else {
    K.mixDownBlend[opIndex(blend.op)][1](dst, src, src, n, 0, mod);
  }
}

void drawAxisAligned(const AxisOut& out, PixelRect area, const Texture& tex, const Affine& ti,
                     const Modulate& mod, const Blend& blend, Scratch& sc) {
  const KernelTable& K = kernels();
  const int tw = tex.getWidth(), th = tex.getHeight();
  const int n = area.x1 - area.x0;
  // Column arrays and sampled rows run on to a whole number of vector groups, so that the
  // kernels never stop short inside one.
  constexpr int kPad = 16;
  const int padded = (n + kPad - 1) / kPad * kPad + kPad;
  sc.i0.resize(padded);
  sc.i1.resize(padded);
  sc.w.resize(padded);
  sc.row.resize(n);
  bool oneToOne = true;
  for (int k = 0; k < n; ++k) {
    Taps t = tapsFor(double(ti.a) * (area.x0 + k + 0.5) + ti.tx - 0.5, tw);
    sc.i0[k] = t.i0;
    sc.i1[k] = t.i1;
    sc.w[k] = t.f * 0x10001u;
    if (t.f != 0 || (k > 0 && t.i0 != sc.i0[k - 1] + 1)) oneToOne = false;
  }
  // Rows sampled across hold 16-bit channels (eight bytes a pixel); a picture drawn pixel for
  // pixel mixes its own 8-bit texel rows.
  const bool wide = !oneToOne;
  const std::size_t bpp = wide ? 8 : 4;
  if (wide)
    for (auto& h : sc.across) h.resize(2 * static_cast<std::size_t>(padded));
  for (int k = n; k < padded; ++k) {
    sc.i0[k] = sc.i0[n - 1];
    sc.i1[k] = sc.i1[n - 1];
    sc.w[k] = sc.w[n - 1];
  }
  // Groups whose taps all lie within eight (stretched pictures) or sixteen texels are read
  // as one or two vectors of the texel row and picked out in the lanes, instead of texel by
  // texel.
  const int P = K.acrossGroup;
  int window = 0;
  if (K.acrossWindowed && !oneToOne && ti.a > 0) {
    const int groups = padded / P;
    sc.groupBase.resize(groups);
    sc.rel0.resize(padded);
    sc.rel1.resize(padded);
    for (int side : {8, 16}) {
      if (side > tw) break;
      bool fits = true;
      for (int g = 0; g < groups && fits; ++g) {
        int b = std::min(sc.i0[g * P], tw - side);
        sc.groupBase[g] = b;
        for (int k = g * P; k < g * P + P; ++k) {
          sc.rel0[k] = sc.i0[k] - b;
          sc.rel1[k] = sc.i1[k] - b;
          if (sc.rel0[k] < 0 || sc.rel1[k] >= side) fits = false;
        }
      }
      if (fits) {
        window = side;
        break;
      }
    }
  }
  const bool copy = out.samples || replaces(tex, mod, blend);
  // Samples keep the blank ends of every texel row as they are, whatever the blending.
  const bool generic = !out.samples && blend.op == BlendOp::Generic;
  const int oi = opIndex(blend.op), mi = mod.identity ? 0 : 1;
  const auto mix = wide ? K.mixDownWide : K.mixDown;
  const auto mixBlend = wide ? K.mixDownBlendWide[oi][mi] : K.mixDownBlend[oi][mi];
  // A picture large enough to keep its samples from frame to frame (at 8 bits a channel, to
  // spare memory) blends them rounded to 8 bits whenever it is drawn, so that drawing it
  // afresh and from kept samples agree; others blend the mix with its fraction.
  const bool roundFirst =
      !copy && !generic &&
      static_cast<long long>(n) * (area.y1 - area.y0) >= ResampleCache::kMinPixels;
  uint8_t* row = reinterpret_cast<uint8_t*>(sc.row.data());
  const uint8_t* base = tex.data();
  const auto& spans = tex.rowSpans();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;
  const bool increasing = ti.a > 0;
  // The first column whose sample position passes texel position t, roughly, in [from, n].
  const double s0 = double(ti.a) * (area.x0 + 0.5) + ti.tx - 0.5, perColumn = 1.0 / ti.a;
  auto columnAt = [&](double t, int from) {
    double k = std::clamp((t - s0) * perColumn, -1.0, double(n));
    return std::clamp(static_cast<int>(k) + 1, from, n);
  };

  // Two texel rows sampled across, kept while the pixel rows still need them. Pixels outside
  // [ka, kb) are blank (their taps miss the row's visible texels); those of [va, vb) hold
  // their values, blank or not.
  struct Across {
    int j = -1, ka = 0, kb = 0, va = 0, vb = 0;
    uint8_t* own = nullptr;  // the slot's buffer, or nullptr when px is the texel row itself
    const uint8_t* px = nullptr;
  } cache[2];
  auto sampleAcross = [&](int j, int slot) {
    Across& a = cache[slot];
    a.j = j;
    a.ka = 0;
    a.kb = n;
    const uint8_t* line = base + j * stride;
    if (!generic) {
      // The taps move one way along the row, so the blank pixels lie at its two ends.
      const Texture::RowSpan& s = spans[j];
      auto before = [&](int k) { return increasing ? sc.i1[k] < s.x0 : sc.i0[k] >= s.x1; };
      auto after = [&](int k) { return increasing ? sc.i0[k] >= s.x1 : sc.i1[k] < s.x0; };
      if (s.x0 >= s.x1) {
        a.kb = 0;
      } else {
        // Where the column positions reach the span's ends, then a step or two to the exact
        // pixel (before holds up to ka, after from kb on).
        const double lo = s.x0 - 1, hi = s.x1;
        int k = columnAt(increasing ? lo : hi, 0);
        while (k > 0 && !before(k - 1)) --k;
        while (k < n && before(k)) ++k;
        a.ka = k;
        k = columnAt(increasing ? hi : lo, a.ka);
        while (k > a.ka && after(k - 1)) --k;
        while (k < n && !after(k)) ++k;
        a.kb = k;
      }
    }
    if (oneToOne) {
      // The texel row itself, with nothing to mix; it is blank outside [ka, kb) too.
      a.own = nullptr;
      a.px = line + sc.i0[0] * 4;
      a.va = 0;
      a.vb = n;
      return;
    }
    a.own = reinterpret_cast<uint8_t*>(sc.across[slot].data());
    a.px = a.own;
    a.va = a.ka;
    a.vb = a.kb;
    if (a.ka >= a.kb) return;
    if (window) {
      (window == 8 ? K.acrossWindowed8 : K.acrossWindowed)(
          a.own, line, sc.groupBase.data(), sc.rel0.data(), sc.rel1.data(), sc.w.data(), a.ka / P,
          (a.kb + P - 1) / P);
    } else {
      K.across(a.own, line, sc.i0.data(), sc.i1.data(), sc.w.data(), a.ka, a.kb);
    }
  };
  // Makes [lo, hi) of a slot hold its values by blanking what was not sampled.
  auto extend = [bpp](Across& a, int lo, int hi) {
    if (!a.own) return;
    if (a.va >= a.vb) a.va = a.vb = lo;
    if (lo < a.va) std::memset(a.own + lo * bpp, 0, static_cast<std::size_t>(a.va - lo) * bpp);
    if (hi > a.vb) std::memset(a.own + a.vb * bpp, 0, static_cast<std::size_t>(hi - a.vb) * bpp);
    a.va = std::min(a.va, lo);
    a.vb = std::max(a.vb, hi);
  };
  // The slot holding texel row j, sampling it into the slot that does not hold `avoid`.
  auto across = [&](int j, int avoid) {
    for (int slot = 0; slot < 2; ++slot)
      if (cache[slot].j == j) return slot;
    int slot = cache[0].j == avoid ? 1 : 0;
    sampleAcross(j, slot);
    return slot;
  };

  // The rows' taps first, as a run of independent steps.
  auto& rowTaps = sc.rowTaps;
  rowTaps.resize(area.y1 - area.y0);
  for (int y = area.y0; y < area.y1; ++y) {
    Taps t = tapsFor(double(ti.d) * (y + 0.5) + ti.ty - 0.5, th);
    rowTaps[y - area.y0] = {t.i0, t.i1, t.f};
  }
  for (int y = area.y0; y < area.y1; ++y) {
    const Scratch::RowTaps& ty = rowTaps[y - area.y0];
    if (out.rows && !out.rows[y - area.y0]) continue;
    int32_t* range = out.ranges ? out.ranges + 2 * (y - area.y0) : nullptr;
    if (range) range[0] = range[1] = 0;
    Across& a0 = cache[across(ty.i0, ty.f ? ty.i1 : -2)];
    if (ty.f == 0) {
      if (a0.ka >= a0.kb) continue;
      if (range) {
        range[0] = a0.ka;
        range[1] = a0.kb;
      }
      uint8_t* dst = out.at(area.x0 + a0.ka, y);
      const uint8_t* src = a0.px + a0.ka * bpp;
      const int m = a0.kb - a0.ka;
      // A row sampled across on its own is mixed with itself, which rounds it.
      if (!wide && copy) {
        std::memcpy(dst, src, static_cast<std::size_t>(m) * 4);
      } else if (!wide) {
        blendSampleRow(K, dst, src, m, mod, blend);
      } else if (copy) {
        mix(dst, src, src, m, 0);
      } else if (generic || roundFirst) {
        mix(row, src, src, m, 0);
        blendSampleRow(K, dst, row, m, mod, blend);
      } else {
        mixBlend(dst, src, src, m, 0, mod);
      }
      continue;
    }
    Across& a1 = cache[across(ty.i1, ty.i0)];
    int ka = std::min(a0.ka < a0.kb ? a0.ka : n, a1.ka < a1.kb ? a1.ka : n);
    int kb = std::max(a0.ka < a0.kb ? a0.kb : 0, a1.ka < a1.kb ? a1.kb : 0);
    if (ka >= kb) continue;
    if (range) {
      range[0] = ka;
      range[1] = kb;
    }
    // Where only one row has pixels the other is blank: mix the whole stretch at once.
    extend(a0, ka, kb);
    extend(a1, ka, kb);
    uint8_t* dst = out.at(area.x0 + ka, y);
    const uint8_t *p0 = a0.px + ka * bpp, *p1 = a1.px + ka * bpp;
    if (copy) {
      mix(dst, p0, p1, kb - ka, ty.f);
    } else if (generic || roundFirst) {
      mix(row + ka * 4, p0, p1, kb - ka, ty.f);
      blendSampleRow(K, dst, row + ka * 4, kb - ka, mod, blend);
    } else {
      mixBlend(dst, p0, p1, kb - ka, ty.f, mod);
    }
  }
}

// --- turned quads --------------------------------------------------------------------------

}  // namespace

// A sample at the walk's position q has the taps (fu, fu + 1) x (fv, fv + 1), fu and fv
// being the whole texels of the clamped position c. The bounds hold for (fu, fv); they are
// tested on q, which clamping moves by at most L up (from below 0) and H down (from above
// the maximum), so c <= q + L and c >= q - H. With fu <= cu < fu + 1 (in texels), a sample
// that reaches a visible texel has, for instance, q + L >= lo and q - H < hi + 1 texels for
// the column bound, and q_u + q_v + L_u + L_v >= lo, q_u + q_v - H_u - H_v < hi + 2 for the
// sum: each bound widened by the clamping allowances on the right side.
SpanTrimmer::SpanTrimmer(const TapBounds& b, int64_t du, int64_t dv, int64_t uMax, int64_t vMax)
    : empty_(b.empty), uMax_(uMax), vMax_(vMax) {
  const int64_t F = 65536;
  const int64_t slope[4] = {du, dv, du + dv, du - dv};
  // The bounds on q before the clamping allowances; see trim().
  const int64_t lo[4] = {b.lo[0] * F, b.lo[1] * F, b.lo[2] * F, (b.lo[3] - int64_t(1)) * F};
  const int64_t hi[4] = {(b.hi[0] + int64_t(1)) * F, (b.hi[1] + int64_t(1)) * F,
                         (b.hi[2] + int64_t(2)) * F, (b.hi[3] + int64_t(1)) * F};
  for (int i = 0; i < 4; ++i) {
    slope_[i] = slope[i];
    inv_[i] = slope[i] ? 1.0 / double(slope[i]) : 0.0;
    lo_[i] = lo[i];
    hi_[i] = hi[i];
  }
}

void SpanTrimmer::trim(int64_t su, int64_t sv, int n, int& k0, int& k1) const {
  k0 = k1 = 0;
  if (empty_ || n <= 0) return;
  const int64_t uA = su, uB = su + int64_t(n - 1) * slope_[0];
  const int64_t vA = sv, vB = sv + int64_t(n - 1) * slope_[1];
  const int64_t uL = std::max<int64_t>(0, -std::min(uA, uB));
  const int64_t uH = std::max<int64_t>(0, std::max(uA, uB) - uMax_);
  const int64_t vL = std::max<int64_t>(0, -std::min(vA, vB));
  const int64_t vH = std::max<int64_t>(0, std::max(vA, vB) - vMax_);
  const int64_t g0[4] = {su, sv, su + sv, su - sv};
  const int64_t lo[4] = {lo_[0] - uL, lo_[1] - vL, lo_[2] - uL - vL, lo_[3] - uL - vH};
  const int64_t hi[4] = {hi_[0] + uH, hi_[1] + vH, hi_[2] + uH + vH, hi_[3] + uH + vL};
  // The pixels where lo <= g0 + k slope <= hi for all four, as reals.
  double a = 0, c = n;
  for (int i = 0; i < 4; ++i) {
    if (slope_[i] == 0) {
      if (g0[i] < lo[i] || g0[i] > hi[i]) return;
      continue;
    }
    double x = double(lo[i] - g0[i]) * inv_[i], y = double(hi[i] - g0[i]) * inv_[i];
    a = std::max(a, std::min(x, y));
    c = std::min(c, std::max(x, y));
  }
  if (!(a <= c)) return;
  // Truncation is within one of the floor or ceiling; a pixel more is spared against
  // rounding.
  k0 = std::max(0, static_cast<int>(a) - 2);
  k1 = std::min(n, static_cast<int>(c) + 3);
  if (k1 < k0) k1 = k0;
}

TapBounds tapBounds(const Texture& tex) {
  TapBounds b;
  const auto& spans = tex.rowSpans();
  for (int r = 0; r < static_cast<int>(spans.size()); ++r) {
    const Texture::RowSpan& s = spans[r];
    if (s.x0 >= s.x1) continue;
    // Top-left taps of samples that reach texels [x0, x1) of row r: columns [x0 - 1, x1 - 1],
    // rows r - 1 and r.
    const int32_t lo[4] = {s.x0 - 1, r - 1, s.x0 - 1 + r - 1, s.x0 - 1 - r};
    const int32_t hi[4] = {s.x1 - 1, r, s.x1 - 1 + r, s.x1 - 1 - (r - 1)};
    for (int i = 0; i < 4; ++i) {
      b.lo[i] = b.empty ? lo[i] : std::min(b.lo[i], lo[i]);
      b.hi[i] = b.empty ? hi[i] : std::max(b.hi[i], hi[i]);
    }
    b.empty = false;
  }
  return b;
}

namespace {

void drawGeneral(Frame& frame, PixelRect area, const Texture& tex, const Rect& texRect,
                 const Affine& ti, const Modulate& mod, const Blend& blend, Scratch& sc) {
  const KernelTable& K = kernels();
  const int tw = tex.getWidth(), th = tex.getHeight();
  const uint8_t* base = tex.data();
  const std::size_t stride = static_cast<std::size_t>(tw) * 4;
  sc.row.resize(area.x1 - area.x0);
  const KernelTable::BlendFn blendFn = pickBlend(K, mod, blend);
  const bool generic = blend.op == BlendOp::Generic;
  const int oi = opIndex(blend.op), mi = mod.identity ? 0 : 1;
  const RowSpanner spanner(ti, texRect.minX(), texRect.maxX(), texRect.minY(), texRect.maxY());
  const int64_t one = 65536;
  const int64_t du = roundToInt(double(ti.a) * one), dv = roundToInt(double(ti.b) * one);
  // The vector walk keeps both taps inside by clamping positions to [0, side - 1) texels.
  const bool vectorWalk = tw >= 2 && th >= 2;
  const int64_t uMax = int64_t(tw - 1) * one - 1, vMax = int64_t(th - 1) * one - 1;
  const int64_t kLimit = int64_t(1) << 30;
  // A turned eraser reads the picture's alpha as quads of the four taps, worked out for the
  // whole picture and kept for the next stamp of the same picture; worked out afresh only
  // when that costs less than the pixels the stamp may cover.
  const uint8_t* quads = nullptr;
  if (blend.op == BlendOp::Erase && vectorWalk) {
    bool kept = sc.quadsRevision == tex.revision();
    if (!kept &&
        int64_t(tw - 1) * (th - 1) <= 2 * int64_t(area.x1 - area.x0) * (area.y1 - area.y0)) {
      sc.quads.resize(static_cast<std::size_t>(tw) * th);
      for (int j = 0; j + 1 < th; ++j)
        K.alphaQuads(sc.quads.data() + static_cast<std::size_t>(j) * tw, base + j * stride, stride,
                     0, tw - 1);
      sc.quadsRevision = tex.revision();
      kept = true;
    }
    if (kept) quads = reinterpret_cast<const uint8_t*>(sc.quads.data());
  }
  // Blank texels change nothing but for the generic functions: long spans keep to the
  // samples that reach visible ones. The eraser's quads make blank pixels too cheap for it.
  const bool trim = !generic && vectorWalk && !quads;
  constexpr int kTrimFrom = 64;
  if (trim && sc.boundsRevision != tex.revision()) {
    sc.bounds = tapBounds(tex);
    sc.boundsRevision = tex.revision();
  }
  if (trim && sc.bounds.empty) return;
  const SpanTrimmer trimmer(sc.bounds, du, dv, uMax, vMax);
  // Samples keep 15 bits of their positions' fraction, the erasers' kernels 8 bits: half a
  // step of it is added to each position so that truncating rounds.
  const int64_t half = blend.op == BlendOp::Erase ? 128 : 1, fineHalf = 1;
  // Mixing a row of samples reads whole vector groups, up to sixteen pixels past its end.
  constexpr int kGroupPad = 16;
  // The spans are all worked out first: each is a chain of dependent steps, and apart from
  // the pixel work the processor can run many chains at once.
  auto& spans = sc.spans;
  spans.clear();
  for (int y = area.y0; y < area.y1; ++y) {
    float yc = y + 0.5f, xl, xr;
    if (!spanner.span(yc, xl, xr)) continue;
    int x0 = std::max(area.x0, ceilToInt(xl - 0.5f));
    int x1 = std::min(area.x1, ceilToInt(xr - 0.5f));
    if (x0 >= x1) continue;
    double xc = x0 + 0.5;
    int64_t su = roundToInt((double(ti.a) * xc + double(ti.c) * yc + ti.tx - 0.5) * one);
    int64_t sv = roundToInt((double(ti.b) * xc + double(ti.d) * yc + ti.ty - 0.5) * one);
    spans.push_back({y, x0, x1 - x0, su, sv});
  }
  for (const Scratch::Span& sp : spans) {
    int64_t su = sp.su, sv = sp.sv;
    int n = sp.n;
    uint8_t* dst = frame.at(sp.x0, sp.y);
    int64_t suEnd = su + n * du, svEnd = sv + n * dv;
    // The vector walk steps its lanes in 32 bits, up to a group of sixteen pixels past a
    // position: a span inside the limit whose steps are short enough keeps them all in
    // range. Slivers that cross thousands of texels a pixel take the 64-bit walk below.
    bool fits = std::max({std::abs(su), std::abs(sv), std::abs(suEnd), std::abs(svEnd)}) < kLimit &&
                std::max(std::abs(du), std::abs(dv)) < (kLimit >> 5);
    if (vectorWalk && fits) {
      su += half;
      sv += half;
      // Working the range out costs about as much as a few dozen blank pixels.
      if (trim && n >= kTrimFrom) {
        int k0, k1;
        trimmer.trim(su, sv, n, k0, k1);
        if (k0 >= k1) continue;
        su += k0 * du;
        sv += k0 * dv;
        dst += k0 * 4;
        n = k1 - k0;
      }
      SpanWalk w{int32_t(su), int32_t(sv), int32_t(du), int32_t(dv), int32_t(uMax), int32_t(vMax)};
      if (generic) {
        K.sampleSpan(reinterpret_cast<uint8_t*>(sc.row.data()), base, stride, w, n);
        blendFn(dst, sc.row.data(), n, mod, blend);
      } else if (quads) {
        K.eraseQuads[mi](dst, quads, stride, w, n, mod.a);
      } else if (blend.op == BlendOp::Erase) {
        K.eraseSpan[mi](dst, base, stride, w, n, mod.a);
      } else {
        K.sampleSpanBlend[oi][mi](dst, base, stride, w, n, mod);
      }
      continue;
    }
    // One-texel-wide pictures and far-off rectangles: clamp each tap on its own. Their
    // samples keep their fraction in a row laid out as rows sampled across, which are blended
    // as such (mixed with themselves), with one rounding.
    su += fineHalf;
    sv += fineHalf;
    sc.across[0].resize(2 * static_cast<std::size_t>(n + kGroupPad));
    uint16_t* samples = reinterpret_cast<uint16_t*>(sc.across[0].data());
    for (int k = 0; k < n; ++k) {
      const int64_t u = su + k * du, v = sv + k * dv;
      const int64_t iu = u >> 16, iv = v >> 16;
      const int fx = static_cast<int>((u >> 1) & 0x7FFF), fy = static_cast<int>((v >> 1) & 0x7FFF);
      const int u0 = static_cast<int>(std::clamp<int64_t>(iu, 0, tw - 1));
      const int u1 = static_cast<int>(std::clamp<int64_t>(iu + 1, 0, tw - 1));
      const int v0 = static_cast<int>(std::clamp<int64_t>(iv, 0, th - 1));
      const int v1 = static_cast<int>(std::clamp<int64_t>(iv + 1, 0, th - 1));
      const uint8_t* r0 = base + v0 * stride;
      const uint8_t* r1 = base + v1 * stride;
      kBilerpWide(samples + k * 4, load(r0 + u0 * 4), load(r0 + u1 * 4), load(r1 + u0 * 4),
                  load(r1 + u1 * 4), fx, fy);
    }
    const uint8_t* wideRow = reinterpret_cast<const uint8_t*>(samples);
    if (generic) {
      K.mixDownWide(reinterpret_cast<uint8_t*>(sc.row.data()), wideRow, wideRow, n, 0);
      blendFn(dst, sc.row.data(), n, mod, blend);
    } else {
      K.mixDownBlendWide[oi][mi](dst, wideRow, wideRow, n, 0, mod);
    }
  }
}

}  // namespace

const KernelTable& baselineKernels() {
  static const KernelTable t = Kernels<S128>::table();
  return t;
}

const KernelTable& kernels() {
  static const KernelTable* chosen = [] {
    const char* pick = std::getenv("SALON_RASTER");
    bool baseline = pick && std::string(pick) == "baseline";
    const KernelTable* wide = baseline ? nullptr : avx2Kernels();
    return wide ? wide : &baselineKernels();
  }();
  return *chosen;
}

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
  auto fine = [](uint32_t x) {  // x / 65025 in 1/32768, rounded
    return static_cast<uint16_t>(std::min<uint32_t>((x * 32768u + 65025u / 2) / 65025u, 32767));
  };
  m.fine[0] = fine(t.r * t.a);
  m.fine[1] = fine(t.g * t.a);
  m.fine[2] = fine(t.b * t.a);
  m.fine[3] = fine(t.a * 255u);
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
  pickBlend(kernels(), mod, blend)(dst, src, n, mod, blend);
}

bool coversAndReplaces(PixelRect clip, const Texture& tex, const Rect& texRect, const Affine& m,
                       const Modulate& mod, const Blend& blend) {
  if (!replaces(tex, mod, blend)) return false;
  if (!isUpright(m)) return false;
  Rect box = m.applyRect(texRect);
  PixelRect px = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  return px.x0 <= clip.x0 && px.y0 <= clip.y0 && px.x1 >= clip.x1 && px.y1 >= clip.y1;
}

bool drawable(const Texture& tex, const Rect& texRect) {
  const int tw = tex.getWidth(), th = tex.getHeight();
  return tw > 0 && th > 0 && tex.byteSize() == static_cast<std::size_t>(tw) * th * 4 &&
         texRect.size.width > 0 && texRect.size.height > 0;
}

bool isUpright(const Affine& m) {
  float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
  return std::fabs(m.b) <= 1e-6f * scale && std::fabs(m.c) <= 1e-6f * scale;
}

bool quadPlace(const Rect& texRect, const Affine& m, PixelRect clip, PixelRect& area,
               bool& upright) {
  float det = m.a * m.d - m.b * m.c;
  if (!(std::fabs(det) > 1e-12f)) return false;
  Rect box = m.applyRect(texRect);
  area = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY()).intersect(clip);
  if (area.empty()) return false;
  upright = isUpright(m);
  return true;
}

void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& m, const Modulate& mod, const Blend& blend, Scratch& scratch) {
  PixelRect area;
  bool axisAligned;
  if (!drawable(tex, texRect) || !quadPlace(texRect, m, clip, area, axisAligned)) return;
  Affine ti = m.inverted();
  if (axisAligned) {
    ti.b = ti.c = 0;
    drawAxisAligned({frame.pixels.data(), static_cast<std::size_t>(frame.width) * 4}, area, tex, ti,
                    mod, blend, scratch);
  } else {
    drawGeneral(frame, area, tex, texRect, ti, mod, blend, scratch);
  }
}

void ResampleCache::nextFrame() {
  ++frame;
  filledThisFrame = false;
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->lastFrame + 1 < frame) {
      bytes -= it->ranges.size() * sizeof(int32_t);
      if (it->px.capacity()) spare.push_back({std::move(it->px), frame});
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = spare.begin(); it != spare.end();) {
    if (frame - it->since > kSpareFrames) {
      bytes -= it->px.capacity();
      it = spare.erase(it);
    } else {
      ++it;
    }
  }
}

void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& m, const Modulate& mod, const Blend& blend, Scratch& scratch,
                      ResampleCache& cache) {
  PixelRect area;
  bool axisAligned;
  if (!drawable(tex, texRect) || !quadPlace(texRect, m, clip, area, axisAligned)) return;
  const int tw = tex.getWidth(), th = tex.getHeight();
  const int w = area.x1 - area.x0, h = area.y1 - area.y0;
  // An opaque picture drawn plainly is copied row by row either way: kept samples would
  // save nothing.
  if (!axisAligned || static_cast<long long>(w) * h < ResampleCache::kMinPixels ||
      replaces(tex, mod, blend)) {
    drawTexturedQuad(frame, clip, tex, texRect, m, mod, blend, scratch);
    return;
  }
  auto same = [&](const ResampleCache::Entry& e) {
    return e.texture == tex.id() && e.texW == tw && e.texH == th && e.texRect == texRect &&
           e.m.a == m.a && e.m.b == m.b && e.m.c == m.c && e.m.d == m.d && e.m.tx == m.tx &&
           e.m.ty == m.ty && e.area == area;
  };
  auto it = std::find_if(cache.entries.begin(), cache.entries.end(), same);
  if (it == cache.entries.end()) {
    // Seen once: kept in mind, sampled as usual; samples are kept from its second frame on.
    ResampleCache::Entry e;
    e.texture = tex.id();
    e.texRect = texRect;
    e.m = m;
    e.area = area;
    e.texW = tw;
    e.texH = th;
    e.lastFrame = cache.frame;
    cache.entries.push_back(std::move(e));
    drawTexturedQuad(frame, clip, tex, texRect, m, mod, blend, scratch);
    return;
  }
  ResampleCache::Entry& e = *it;
  e.lastFrame = cache.frame;
  Affine ti = m.inverted();
  ti.b = ti.c = 0;
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  AxisOut out{e.px.data(), stride, area.x0, area.y0, true, nullptr, nullptr};
  if (!e.filled) {
    // Taking samples costs more than drawing: one picture a frame starts keeping them.
    if (cache.filledThisFrame) {
      drawTexturedQuad(frame, clip, tex, texRect, m, mod, blend, scratch);
      return;
    }
    cache.filledThisFrame = true;
    const std::size_t need = stride * h;
    // A spare buffer large enough, the smallest such; else room for a new one, making it by
    // giving up spare ones.
    auto fit = cache.spare.end();
    for (auto s = cache.spare.begin(); s != cache.spare.end(); ++s)
      if (s->px.capacity() >= need &&
          (fit == cache.spare.end() || s->px.capacity() < fit->px.capacity()))
        fit = s;
    const std::size_t rangeBytes = static_cast<std::size_t>(2 * h) * sizeof(int32_t);
    if (fit != cache.spare.end()) {
      e.px = std::move(fit->px);
      cache.spare.erase(fit);
    } else {
      while (!cache.spare.empty() && cache.bytes + need + rangeBytes > ResampleCache::kBudget) {
        cache.bytes -= cache.spare.back().px.capacity();
        cache.spare.pop_back();
      }
      if (cache.bytes + need + rangeBytes > ResampleCache::kBudget) {
        drawTexturedQuad(frame, clip, tex, texRect, m, mod, blend, scratch);
        return;
      }
      e.px.reserve(need);
      cache.bytes += e.px.capacity();
    }
    e.px.resize(need);  // outside each row's range nothing is read: the samples there are blank
    e.ranges.assign(static_cast<std::size_t>(2 * h), 0);
    cache.bytes += rangeBytes;
    out.base = e.px.data();
    out.ranges = e.ranges.data();
    drawAxisAligned(out, area, tex, ti, Modulate{}, Blend{}, scratch);
    e.filled = true;
    e.revision = tex.revision();
  } else if (e.revision != tex.revision()) {
    // Only the pixel rows whose texel rows changed are sampled again.
    auto& rows = scratch.refresh;
    rows.assign(static_cast<std::size_t>(h), 0);
    bool any = false;
    for (int y = area.y0; y < area.y1; ++y) {
      Taps t = tapsFor(double(ti.d) * (y + 0.5) + ti.ty - 0.5, th);
      if (tex.rowsChangedAfter(e.revision, t.i0, t.i0 + 1) ||
          (t.f && tex.rowsChangedAfter(e.revision, t.i1, t.i1 + 1))) {
        rows[static_cast<std::size_t>(y - area.y0)] = 1;
        any = true;
      }
    }
    if (any) {
      out.rows = rows.data();
      out.ranges = e.ranges.data();
      drawAxisAligned(out, area, tex, ti, Modulate{}, Blend{}, scratch);
    }
    e.revision = tex.revision();
  }
  // The kept samples, blended as drawAxisAligned blends them.
  const KernelTable& K = kernels();
  const bool generic = blend.op == BlendOp::Generic;
  const KernelTable::BlendFn blendFn = pickBlend(K, mod, blend);
  // Generic blends change pixels under blank samples too.
  if (generic) scratch.row.assign(static_cast<std::size_t>(w), 0);
  for (int r = 0; r < h; ++r) {
    const int ka = e.ranges[static_cast<std::size_t>(2 * r)],
              kb = e.ranges[static_cast<std::size_t>(2 * r + 1)];
    uint8_t* line = frame.at(area.x0, area.y0 + r);
    if (generic) {
      const int a = std::min(ka, kb), b = std::max(ka, kb);
      blendFn(line, scratch.row.data(), a, mod, blend);
      blendFn(line + b * 4, scratch.row.data(), w - b, mod, blend);
    }
    if (ka >= kb) continue;
    blendSampleRow(K, line + ka * 4, e.px.data() + static_cast<std::size_t>(r) * stride + ka * 4,
                   kb - ka, mod, blend);
  }
}

namespace {

// Helper threads that draw bands of rows of a batch with the calling thread. Bands are
// handed out under the lock, one at a time, so a helper can never take a band of a later
// batch for an earlier one.
class BandPool {
 public:
  static BandPool& get() {
    static BandPool* pool = new BandPool();  // lives as long as the process
    return *pool;
  }
  int threads() const { return threads_; }
  void run(int bands, const std::function<void(int)>& work) {
    if (threads_ <= 1 || bands <= 1) {
      for (int b = 0; b < bands; ++b) work(b);
      return;
    }
    std::unique_lock<std::mutex> lock(m_);
    startHelpers();
    job_ = &work;
    bands_ = bands;
    next_ = 0;
    finished_ = 0;
    ++generation_;
    wake_.notify_all();
    const uint64_t mine = generation_;
    for (;;) {
      if (next_ >= bands_) break;
      const int b = next_++;
      lock.unlock();
      work(b);
      lock.lock();
      ++finished_;
    }
    done_.wait(lock, [&] { return finished_ == bands_ && generation_ == mine; });
    job_ = nullptr;
  }

 private:
  // At most eight threads in all, one per processor. On a 15-core machine the particle
  // bench's frame (1,500 particles at 1080x1920) took about 3.5 ms on four, 2.1 to 2.8 on
  // eight and no less on twelve: past eight the bands are thin and the rows' memory is what
  // waits. The game's own other threads (the picture loader, the photograph saver) still have
  // cores of their own then.
  static constexpr int kMaxThreads = 8;
  BandPool() {
    int n = std::min(kMaxThreads, static_cast<int>(std::thread::hardware_concurrency()));
    // The environment's figure is taken as it is, for measuring.
    if (const char* v = std::getenv("SALON_RASTER_THREADS"); v && std::atoi(v) > 0)
      n = std::min(std::atoi(v), 64);
    // Without threads (the browser build) the calling thread draws every band.
    threads_ = kHasThreads ? std::max(n, 1) : 1;
  }
  void startHelpers() {
    if (started_) return;
    started_ = true;
    for (int i = 1; i < threads_; ++i) std::thread([this] { help(); }).detach();
  }
  void help() {
    std::unique_lock<std::mutex> lock(m_);
    uint64_t seen = generation_;
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      while (job_ && next_ < bands_) {
        const int b = next_++;
        const std::function<void(int)>* work = job_;
        lock.unlock();
        (*work)(b);
        lock.lock();
        if (++finished_ == bands_) done_.notify_all();
      }
    }
  }
  int threads_ = 1;
  bool started_ = false;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int bands_ = 0, next_ = 0, finished_ = 0;
  uint64_t generation_ = 0;
};

// A quad of a batch, worked out once for all the bands.
struct PreparedQuad {
  PixelRect area;
  Affine ti;
  bool upright;
  const Modulate* mod;
  const BatchRun* run;
};

// Batches smaller than this are drawn by the calling thread alone.
constexpr long long kBandFrom = 1 << 17;

}  // namespace

int batchThreads() { return BandPool::get().threads(); }

void drawTexturedQuads(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                       const std::vector<BatchQuad>& quads, const Blend& blend, Scratch& scratch) {
  const std::vector<BatchRun> runs{{&tex, texRect, blend, clip, 0, quads.size()}};
  drawTexturedRuns(frame, runs, quads, scratch);
}

void drawTexturedRuns(Frame& frame, const std::vector<BatchRun>& runs,
                      const std::vector<BatchQuad>& quads, Scratch& scratch) {
  std::vector<PreparedQuad> prepared;
  prepared.reserve(quads.size());
  long long pixels = 0;
  PixelRect rows{0, frame.height, frame.width, 0};
  for (const BatchRun& run : runs) {
    if (!drawable(*run.tex, run.texRect)) continue;
    const std::size_t end = std::min(quads.size(), run.first + run.count);
    for (std::size_t i = run.first; i < end; ++i) {
      const BatchQuad& q = quads[i];
      PixelRect area;
      bool upright;
      if (!quadPlace(run.texRect, q.m, run.clip, area, upright)) continue;
      Affine ti = q.m.inverted();
      if (upright) ti.b = ti.c = 0;
      prepared.push_back({area, ti, upright, &q.mod, &run});
      pixels += static_cast<long long>(area.x1 - area.x0) * (area.y1 - area.y0);
      rows.y0 = std::min(rows.y0, area.y0);
      rows.y1 = std::max(rows.y1, area.y1);
    }
    // Worked out here, once: the threads then only read the pictures' analysis.
    run.tex->rowSpans();
    run.tex->isOpaque();
  }
  if (prepared.empty()) return;
  const AxisOut out{frame.pixels.data(), static_cast<std::size_t>(frame.width) * 4};
  // Each band draws the quads that reach it in the batch's order, so every pixel sees them
  // in that order however the rows are shared out.
  auto drawBand = [&](int y0, int y1, Scratch& sc) {
    for (const PreparedQuad& q : prepared) {
      PixelRect area = q.area;
      area.y0 = std::max(area.y0, y0);
      area.y1 = std::min(area.y1, y1);
      if (area.empty()) continue;
      const BatchRun& run = *q.run;
      if (q.upright) {
        drawAxisAligned(out, area, *run.tex, q.ti, *q.mod, run.blend, sc);
      } else {
        drawGeneral(frame, area, *run.tex, run.texRect, q.ti, *q.mod, run.blend, sc);
      }
    }
  };
  const int threads = BandPool::get().threads();
  if (threads <= 1 || pixels < kBandFrom) {
    drawBand(rows.y0, rows.y1, scratch);
    return;
  }
  // More bands than threads, so that a thread done early takes another. The bands hold
  // about as many pixels each, not as many rows: particles crowd where their emitters are,
  // and a band of rows over one emitter would keep the others waiting.
  const int height = rows.y1 - rows.y0;
  const int bands = std::min(3 * threads, height);
  std::vector<long long> cost(static_cast<std::size_t>(height) + 1, 0);
  for (const PreparedQuad& q : prepared) {
    cost[q.area.y0 - rows.y0] += q.area.x1 - q.area.x0;
    cost[q.area.y1 - rows.y0] -= q.area.x1 - q.area.x0;
  }
  std::vector<int> cuts(static_cast<std::size_t>(bands) + 1, rows.y1);
  cuts[0] = rows.y0;
  long long width = 0, sum = 0;
  for (int y = 0, b = 1; y < height && b < bands; ++y) {
    width += cost[y];
    sum += width;
    // Row y ends the bands whose share of the pixels it reaches (each band a row at least).
    while (b < bands && sum * bands >= pixels * b && y + 1 > cuts[b - 1] - rows.y0) {
      cuts[b] = rows.y0 + y + 1;
      ++b;
    }
  }
  BandPool::get().run(bands, [&](int b) {
    thread_local Scratch own;
    drawBand(cuts[b], cuts[b + 1], own);
  });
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
  bool axisAligned = isUpright(m);
  const bool solid = blend.op == BlendOp::Over && (color >> 24) == 255;
  std::vector<uint32_t> row(static_cast<std::size_t>(area.x1 - area.x0), color);
  const KernelTable::BlendFn blendFn = pickBlend(kernels(), Modulate{}, blend);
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
  if (!isUpright(m)) return false;
  Rect box = m.applyRect({0, 0, w, h});
  PixelRect px = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY());
  return px.x0 <= clip.x0 && px.y0 <= clip.y0 && px.x1 >= clip.x1 && px.y1 >= clip.y1;
}

}  // namespace engine::raster
