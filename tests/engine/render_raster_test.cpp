// The renderer's vector kernels and fast paths against the exact integer
// arithmetic they stand for: the 128-bit and (where the processor has them)
// 256-bit kernels on rows of every length, whole upright draws, the trimming of
// turned spans, and erasers whose picture changes between stamps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/image_io.h"
#include "engine/render/raster.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

using namespace engine;
using namespace engine::raster;

namespace {

// --- the arithmetic, one channel at a time -------------------------------------------------------

int ch(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }
uint32_t pack(const int v[4]) {
  return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
}
// a + (b - a) w / 256, rounded down.
int mix(int a, int b, int w) { return a + (((b - a) * w + 128) >> 8); }
int div255(int x) { return ((x + 128) * 257) >> 16; }

// Vertical mixes first, then across: how turned erasers sample.
uint32_t bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int fx, int fy) {
  int v[4];
  for (int c = 0; c < 4; ++c)
    v[c] = mix(mix(ch(p00, c), ch(p01, c), fy), mix(ch(p10, c), ch(p11, c), fy), fx);
  return pack(v);
}
uint32_t modulate(uint32_t p, const Modulate& m) {
  const uint32_t f[4] = {m.r, m.g, m.b, m.a};
  int v[4];
  for (int c = 0; c < 4; ++c) v[c] = int((uint32_t(ch(p, c)) * f[c] + 128) >> 8);
  return pack(v);
}
uint32_t blendOne(BlendOp op, uint32_t d, uint32_t s) {
  int v[4], sa = ch(s, 3);
  for (int c = 0; c < 4; ++c) {
    int x = op == BlendOp::Add     ? ch(s, c) + ch(d, c)
            : op == BlendOp::Erase ? div255(ch(d, c) * (255 - sa))
                                   : ch(s, c) + div255(ch(d, c) * (255 - sa));
    v[c] = std::min(x, 255);
  }
  return pack(v);
}

// Upright pictures keep 7 bits of fraction between their passes (255 is 32640), with weights
// in 1/32768, and round once, in the blend.
struct Wide {
  int c[4];
};
int mulhrs(int a, int b) { return (a * b + 16384) >> 15; }
Wide widen(uint32_t p) {
  return {{ch(p, 0) * 128, ch(p, 1) * 128, ch(p, 2) * 128, ch(p, 3) * 128}};
}
Wide mixWide(const Wide& a, const Wide& b, int w) {
  Wide m;
  for (int c = 0; c < 4; ++c) m.c[c] = a.c[c] + mulhrs(b.c[c] - a.c[c], w);
  return m;
}
uint32_t rounded(const Wide& s) {
  int v[4];
  for (int c = 0; c < 4; ++c) v[c] = std::min((s.c[c] + 64) >> 7, 255);
  return pack(v);
}
// The tint and the blend worked out exactly on the sample, rounded once (halves up).
uint32_t blendWide(BlendOp op, uint32_t d, Wide s, const Modulate& m) {
  if (!m.identity)
    for (int c = 0; c < 4; ++c) s.c[c] = mulhrs(s.c[c], m.fine[c]);
  const int64_t k = 32640 - s.c[3];
  int v[4];
  for (int c = 0; c < 4; ++c) {
    // (s + d k / 255) / 128 = (255 s + d k) / 32640
    const int64_t kept = int64_t(ch(d, c)) * k, half = 16320;
    const int64_t x = op == BlendOp::Add     ? (s.c[c] + ch(d, c) * 128 + 64) >> 7
                      : op == BlendOp::Erase ? (kept + half) / 32640
                                             : (255 * int64_t(s.c[c]) + kept + half) / 32640;
    v[c] = int(std::min<int64_t>(x, 255));
  }
  return pack(v);
}

uint32_t randomPixel() {
  uint32_t r = engine::randomU32();
  int kind = r % 4;
  if (kind == 0) return 0;
  uint32_t a = kind == 1 ? 255 : (r >> 8) & 0xFF;
  int v[4] = {0, 0, 0, int(a)};
  for (int c = 0; c < 3; ++c) v[c] = a ? int(engine::randomU32() % (a + 1)) : 0;
  return pack(v);
}
std::vector<uint32_t> randomPixels(int n) {
  std::vector<uint32_t> p(n);
  for (auto& x : p) x = randomPixel();
  return p;
}
uint8_t* bytes(std::vector<uint32_t>& v) { return reinterpret_cast<uint8_t*>(v.data()); }
// A row sampled across, as the kernels lay it out: four 16-bit channels a pixel.
std::vector<uint16_t> wideRow(const std::vector<Wide>& px) {
  std::vector<uint16_t> out;
  for (const Wide& w : px)
    for (int c : w.c) out.push_back(uint16_t(c));
  return out;
}
Wide wideAt(const std::vector<uint16_t>& row, int k) {
  return {{row[k * 4], row[k * 4 + 1], row[k * 4 + 2], row[k * 4 + 3]}};
}
// Premultiplied samples with their fraction: colour at most alpha, some blank, some opaque.
std::vector<Wide> randomWide(int n) {
  std::vector<Wide> p(n);
  for (Wide& w : p) {
    const uint32_t r = engine::randomU32();
    const int a = r % 4 == 0 ? 0 : r % 4 == 1 ? 32640 : int((r >> 8) % 32641);
    for (int c = 0; c < 3; ++c) w.c[c] = a ? int(engine::randomU32() % (a + 1)) : 0;
    w.c[3] = a;
  }
  return p;
}

struct KernelSet {
  const char* name;
  const KernelTable* table;
};
std::vector<KernelSet> kernelSets() {
  std::vector<KernelSet> sets{{"128-bit", &baselineKernels()}};
  if (avx2Kernels()) sets.push_back({"256-bit", avx2Kernels()});
  return sets;
}

struct OpCase {
  const char* name;
  BlendOp op;
  Color4B tint;
};
const OpCase kOps[] = {
    {"over", BlendOp::Over, {255, 255, 255, 255}},
    {"over, tinted", BlendOp::Over, {200, 90, 255, 170}},
    {"add", BlendOp::Add, {255, 255, 255, 255}},
    {"add, faded", BlendOp::Add, {255, 255, 255, 100}},
    {"erase", BlendOp::Erase, {255, 255, 255, 255}},
    {"erase, faded", BlendOp::Erase, {255, 255, 255, 128}},
};
int opIndex(BlendOp op) { return op == BlendOp::Over ? 0 : op == BlendOp::Add ? 1 : 2; }

class RasterKernels : public ::testing::Test {
 protected:
  void SetUp() override {
    GameLoop::get().reset();
    engine::random().seed(5);
  }
};

// Rows of every length up to a few vector groups, so that every way a row can
// end is met.
constexpr int kLongest = 37;

TEST_F(RasterKernels, RowKernelsKeepToTheArithmetic) {
  for (const KernelSet& ks : kernelSets()) {
    const KernelTable& K = *ks.table;
    for (const OpCase& oc : kOps) {
      SCOPED_TRACE(std::string(ks.name) + ", " + oc.name);
      const Modulate m = Modulate::fromTint(oc.tint);
      const int mi = m.identity ? 0 : 1, oi = opIndex(oc.op);
      for (int n = 0; n <= kLongest; ++n) {
        std::vector<uint32_t> a = randomPixels(n), b = randomPixels(n), d = randomPixels(n);
        const uint32_t fy = engine::randomU32() % 32768;
        // blendRow
        std::vector<uint32_t> got = d;
        K.blend[oi][mi](bytes(got), a.data(), n, m, Blend{});
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(got[k], blendOne(oc.op, d[k], modulate(a[k], m))) << "blend, n " << n;
        // mixDown and mixDownBlend of 8-bit rows
        std::vector<uint32_t> mixed(n, 0xDEADBEEF);
        K.mixDown(bytes(mixed), bytes(a), bytes(b), n, fy);
        got = d;
        K.mixDownBlend[oi][mi](bytes(got), bytes(a), bytes(b), n, fy, m);
        for (int k = 0; k < n; ++k) {
          const Wide s = mixWide(widen(a[k]), widen(b[k]), int(fy));
          ASSERT_EQ(mixed[k], rounded(s)) << "mix down, n " << n;
          ASSERT_EQ(got[k], blendWide(oc.op, d[k], s, m)) << "mix down and blend, n " << n;
        }
        // The same of rows sampled across (16 bits a channel, read up to a group past n).
        const std::vector<Wide> wa = randomWide(n + 8), wb = randomWide(n + 8);
        const std::vector<uint16_t> ra = wideRow(wa), rb = wideRow(wb);
        const uint8_t *pa = reinterpret_cast<const uint8_t*>(ra.data()),
                      *pb = reinterpret_cast<const uint8_t*>(rb.data());
        K.mixDownWide(bytes(mixed), pa, pb, n, fy);
        got = d;
        K.mixDownBlendWide[oi][mi](bytes(got), pa, pb, n, fy, m);
        for (int k = 0; k < n; ++k) {
          const Wide s = mixWide(wa[k], wb[k], int(fy));
          ASSERT_EQ(mixed[k], rounded(s)) << "wide mix down, n " << n;
          ASSERT_EQ(got[k], blendWide(oc.op, d[k], s, m)) << "wide mix down and blend, n " << n;
        }
      }
    }
  }
}

struct AcrossCase {
  const char* name;
  float step, start;  // texel position of column k: start + k step
};

TEST_F(RasterKernels, RowsSampledAcrossKeepToTheArithmetic) {
  const AcrossCase cases[] = {
      {"stretched", 0.711f, 3.3f},
      {"unscaled, off the grid", 1.0f, 2.6f},
      {"shrunk", 1.6f, 0.2f},
      {"shrunk past the window", 2.3f, 0.7f},
      {"mirrored", -0.8f, 60.1f},
      {"from before the first texel", 0.5f, -3.0f},
      {"to past the last one", 1.3f, 40.0f},
  };
  const int tw = 64;
  std::vector<uint32_t> line = randomPixels(tw);
  for (const KernelSet& ks : kernelSets()) {
    const KernelTable& K = *ks.table;
    for (const AcrossCase& c : cases) {
      SCOPED_TRACE(std::string(ks.name) + ", " + c.name);
      constexpr int kCols = 45, kRoom = kCols + 32;
      std::vector<int32_t> i0(kRoom), i1(kRoom);
      std::vector<uint32_t> w(kRoom);
      for (int k = 0; k < kRoom; ++k) {
        double s = c.start + std::min(k, kCols - 1) * double(c.step);
        int i = static_cast<int>(std::floor(s));
        int f = static_cast<int>(std::lround((s - i) * 32768)) & 0x7FFF;
        i0[k] = std::clamp(i, 0, tw - 1);
        i1[k] = std::clamp(i + 1, 0, tw - 1);
        w[k] = uint32_t(f) * 0x10001u;
      }
      auto want = [&](int k) {
        return mixWide(widen(line[i0[k]]), widen(line[i1[k]]), int(w[k] & 0xFFFF));
      };
      auto expectSame = [](const Wide& got, const Wide& want) {
        for (int c = 0; c < 4; ++c)
          if (got.c[c] != want.c[c]) return false;
        return true;
      };
      for (int ka = 0; ka < 10; ++ka)
        for (int kb = ka; kb <= kCols; kb += 3) {
          std::vector<uint16_t> out(4 * kRoom, 0xBEEF);
          K.across(reinterpret_cast<uint8_t*>(out.data()), bytes(line), i0.data(), i1.data(),
                   w.data(), ka, kb);
          for (int k = ka; k < kb; ++k)
            ASSERT_TRUE(expectSame(wideAt(out, k), want(k))) << ka << ".." << kb << ", " << k;
        }
      if (c.step <= 0) continue;
      // The windowed kernels, where every group's taps fit their window.
      const struct {
        int side;
        decltype(K.acrossWindowed) kernel;
      } windows[] = {{8, K.acrossWindowed8}, {16, K.acrossWindowed}};
      for (const auto& win : windows) {
        if (!win.kernel) continue;
        const int P = K.acrossGroup, groups = kRoom / P;
        std::vector<int32_t> base(groups), rel0(kRoom), rel1(kRoom);
        bool fits = true;
        for (int g = 0; g < groups; ++g) {
          base[g] = std::min(i0[g * P], tw - win.side);
          for (int k = g * P; k < g * P + P; ++k) {
            rel0[k] = i0[k] - base[g];
            rel1[k] = i1[k] - base[g];
            fits = fits && rel0[k] >= 0 && rel1[k] < win.side;
          }
        }
        if (!fits) continue;
        std::vector<uint16_t> out(4 * kRoom, 0xBEEF);
        win.kernel(reinterpret_cast<uint8_t*>(out.data()), bytes(line), base.data(), rel0.data(),
                   rel1.data(), w.data(), 1, (kCols + P - 1) / P);
        for (int k = P; k < kCols; ++k)
          ASSERT_TRUE(expectSame(wideAt(out, k), want(k))) << win.side << " texels, column " << k;
      }
    }
  }
}

// --- turned spans --------------------------------------------------------------------------------

// A picture whose texels are random where `visible` says so and blank
// elsewhere.
template <class F>
std::vector<uint32_t> pictureOf(int w, int h, F visible) {
  std::vector<uint32_t> p(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (visible(x, y)) p[y * w + x] = randomPixel() | 0x01000000u;
  return p;
}

struct Walked {
  uint32_t sample;  // bilinear sample at the clamped position, 8-bit weights (the erasers')
  Wide fine;        // the same with weights in 1/32768, keeping 7 bits of fraction
  uint32_t taps[4];
};
Walked walkAt(const std::vector<uint32_t>& tex, int tw, const SpanWalk& s, int k) {
  int64_t u = std::clamp<int64_t>(int64_t(s.u) + int64_t(k) * s.du, 0, s.uMax);
  int64_t v = std::clamp<int64_t>(int64_t(s.v) + int64_t(k) * s.dv, 0, s.vMax);
  int iu = int(u >> 16), iv = int(v >> 16);
  int fx = int((u >> 8) & 0xFF), fy = int((v >> 8) & 0xFF);
  Walked w;
  w.taps[0] = tex[iv * tw + iu];
  w.taps[1] = tex[iv * tw + iu + 1];
  w.taps[2] = tex[(iv + 1) * tw + iu];
  w.taps[3] = tex[(iv + 1) * tw + iu + 1];
  w.sample = bilerp(w.taps[0], w.taps[1], w.taps[2], w.taps[3], fx, fy);
  const int wx = int((u >> 1) & 0x7FFF), wy = int((v >> 1) & 0x7FFF);
  w.fine = mixWide(mixWide(widen(w.taps[0]), widen(w.taps[2]), wy),
                   mixWide(widen(w.taps[1]), widen(w.taps[3]), wy), wx);
  return w;
}

// A walk across the picture at a random angle and scale, starting up to a few
// texels off it.
SpanWalk randomWalk(int tw, int th) {
  const int64_t F = 65536;
  auto r = [](double lo, double hi) {
    return lo + (hi - lo) * (engine::randomU32() % 100000) / 100000.0;
  };
  double turn = r(0, 6.2832), scale = r(0.3, 2.5);
  SpanWalk s;
  s.u = int32_t(r(-4, tw + 3) * F) + 128;
  s.v = int32_t(r(-4, th + 3) * F) + 128;
  s.du = int32_t(std::cos(turn) * scale * F);
  s.dv = int32_t(std::sin(turn) * scale * F);
  s.uMax = int32_t((tw - 1) * F - 1);
  s.vMax = int32_t((th - 1) * F - 1);
  return s;
}

TEST_F(RasterKernels, TurnedSpansKeepToTheArithmetic) {
  const int tw = 23, th = 19;
  std::vector<uint32_t> tex =
      pictureOf(tw, th, [](int x, int y) { return (x * 7 + y * 3) % 5 != 0; });
  auto picture = Texture::create(tw, th);
  std::memcpy(picture->mutableData(), tex.data(), tex.size() * 4);
  std::vector<uint32_t> quads(tex.size());
  for (const KernelSet& ks : kernelSets()) {
    const KernelTable& K = *ks.table;
    for (int j = 0; j + 1 < th; ++j)
      K.alphaQuads(quads.data() + j * tw, bytes(tex) + j * tw * 4, tw * 4, 0, tw - 1);
    for (const OpCase& oc : kOps) {
      SCOPED_TRACE(std::string(ks.name) + ", " + oc.name);
      const Modulate m = Modulate::fromTint(oc.tint);
      const int mi = m.identity ? 0 : 1, oi = opIndex(oc.op);
      for (int n = 0; n <= kLongest; ++n) {
        SpanWalk s = randomWalk(tw, th);
        std::vector<uint32_t> d = randomPixels(n);
        std::vector<uint32_t> got = d, sampled(n, 0xDEADBEEF);
        K.sampleSpanBlend[oi][mi](bytes(got), picture->data(), tw * 4, s, n, m);
        if (oc.op == BlendOp::Over && mi == 0)
          K.sampleSpan(bytes(sampled), bytes(tex), tw * 4, s, n);
        std::vector<uint32_t> erased = d, erasedQuads = d;
        if (oc.op == BlendOp::Erase) {
          K.eraseSpan[mi](bytes(erased), bytes(tex), tw * 4, s, n, m.a);
          K.eraseQuads[mi](bytes(erasedQuads), bytes(quads), tw * 4, s, n, m.a);
        }
        for (int k = 0; k < n; ++k) {
          const Walked wk = walkAt(tex, tw, s, k);
          ASSERT_EQ(got[k], blendWide(oc.op, d[k], wk.fine, m))
              << "sampled and blended, n " << n << ", pixel " << k;
          if (oc.op == BlendOp::Over && mi == 0) {
            ASSERT_EQ(sampled[k], rounded(wk.fine)) << "sampled, n " << n << ", pixel " << k;
          }
          if (oc.op == BlendOp::Erase) {
            // The erasers keep 8-bit weights and round each step.
            const uint32_t want = blendOne(oc.op, d[k], modulate(wk.sample, m));
            ASSERT_EQ(erased[k], want) << "erased, n " << n << ", pixel " << k;
            ASSERT_EQ(erasedQuads[k], want) << "erased from quads, n " << n << ", pixel " << k;
          }
        }
      }
    }
  }
}

struct TrimCase {
  const char* name;
  bool (*visible)(int x, int y);  // on a 40 x 30 picture
};

TEST_F(RasterKernels, TrimmedSpansDropOnlyBlankSamples) {
  const TrimCase cases[] = {
      {"disc inside", [](int x, int y) { return std::hypot(x - 19.5, y - 14.5) < 11; }},
      {"disc touching every edge",
       [](int x, int y) { return std::hypot((x - 19.5) / 20, (y - 14.5) / 15) < 1; }},
      {"corner texel", [](int x, int y) { return x == 39 && y == 0; }},
      {"first column", [](int x, int) { return x == 0; }},
      {"last row", [](int, int y) { return y == 29; }},
      {"diagonal line", [](int x, int y) { return std::abs(x - y - 5) <= 1; }},
      {"two far blobs", [](int x, int y) { return (x < 4 && y > 25) || (x > 35 && y < 3); }},
      {"everything", [](int, int) { return true; }},
  };
  const int tw = 40, th = 30;
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> tex = pictureOf(tw, th, c.visible);
    auto picture = Texture::create(tw, th);
    std::memcpy(picture->mutableData(), tex.data(), tex.size() * 4);
    const TapBounds b = tapBounds(*picture);
    int dropped = 0;
    for (int trial = 0; trial < 3000; ++trial) {
      SpanWalk s = randomWalk(tw, th);
      const int n = 1 + int(engine::randomU32() % 90);
      SpanTrimmer trimmer(b, s.du, s.dv, s.uMax, s.vMax);
      int k0, k1;
      trimmer.trim(s.u, s.v, n, k0, k1);
      ASSERT_LE(0, k0);
      ASSERT_LE(k1, n);
      for (int k = 0; k < n; ++k) {
        if (k >= k0 && k < k1) continue;
        ++dropped;
        Walked w = walkAt(tex, tw, s, k);
        for (uint32_t t : w.taps)
          ASSERT_EQ(t, 0u) << "trial " << trial << ": pixel " << k << " of " << n
                           << " reaches a visible texel but was dropped (kept " << k0 << ".." << k1
                           << ")";
      }
    }
    if (std::string(c.name) != "everything") {
      EXPECT_GT(dropped, 0) << "nothing was trimmed";
    }
  }
}

// --- whole upright draws -------------------------------------------------------------------------

// The texel taps of a sample at s (texel centres at whole numbers), as the
// upright path works them out: the weight in 1/32768, a position within 1/4096
// of a texel centre taking that texel alone.
struct Taps {
  int i0, i1, f;
};
Taps tapsAt(double s, int n) {
  s = std::clamp(s, -1e9, 1e9);
  int64_t i = static_cast<int64_t>(std::floor(s));
  int64_t f = static_cast<int64_t>((s - double(i)) * 32768.0 + 0.5);
  if (f < 8) f = 0;
  if (f > 32768 - 8) {
    f = 0;
    ++i;
  }
  int64_t j = std::clamp<int64_t>(i + 1, 0, n - 1);
  i = std::clamp<int64_t>(i, 0, n - 1);
  if (i == j) f = 0;
  return {int(i), int(j), int(f)};
}

struct UprightCase {
  const char* name;
  float sx, sy, tx, ty;  // texel (x, y) lands on pixel (sx x + tx, sy y + ty)
  Rect texRect;
  BlendOp op;
  Color4B tint;
  bool opaque;
};

TEST_F(RasterKernels, UprightDrawsKeepToTheArithmetic) {
  const Color4B plain{255, 255, 255, 255};
  const UprightCase cases[] = {
      {"stretched", 1.406f, 1.875f, 3.3f, 2.1f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"stretched, opaque",
       1.406f,
       1.477f,
       -0.4f,
       0.2f,
       {0, 0, 40, 36},
       BlendOp::Over,
       plain,
       true},
      {"unscaled, off the grid", 1, 1, 5.4f, 3.7f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"unscaled, on the grid", 1, 1, 5, 3, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"twice the size", 2, 2, 1, 1, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"shrunk", 0.6f, 0.7f, 9.2f, 8.9f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"mirrored", -1.3f, 1.2f, 70.2f, 4.4f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"upside down", 1.2f, -1.1f, 4.1f, 50.3f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
      {"tinted", 1.3f, 1.6f, 2.2f, 1.8f, {0, 0, 40, 36}, BlendOp::Over, {230, 120, 40, 180}, false},
      {"added", 1.5f, 1.5f, 0.3f, 0.6f, {0, 0, 40, 36}, BlendOp::Add, plain, false},
      {"erased",
       1.25f,
       1.4f,
       3.5f,
       2.5f,
       {0, 0, 40, 36},
       BlendOp::Erase,
       {255, 255, 255, 128},
       false},
      {"part of the picture",
       1.7f,
       1.3f,
       -6.0f,
       -3.1f,
       {6, 4, 20, 22},
       BlendOp::Over,
       plain,
       false},
      {"past the picture's edges",
       1.1f,
       0.9f,
       8.2f,
       6.6f,
       {-5, -4, 50, 44},
       BlendOp::Over,
       plain,
       false},
      {"clipped", 2.6f, 2.2f, -20.3f, -15.8f, {0, 0, 40, 36}, BlendOp::Over, plain, false},
  };
  const int tw = 40, th = 36, fw = 67, fh = 61;
  const PixelRect clip{0, 0, fw, fh};
  Scratch scratch;  // shared, as a renderer shares it between draws
  for (const UprightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Blank rows and a disc with a soft rim, so that rows start and end at many
    // places.
    std::vector<uint32_t> tex = pictureOf(tw, th, [&](int x, int y) {
      return c.opaque || (y % 9 != 4 && std::hypot(x - 19.5, y - 17.5) < 17);
    });
    if (c.opaque)
      for (auto& p : tex) p |= 0xFF000000u;
    auto picture = Texture::create(tw, th);
    std::memcpy(picture->mutableData(), tex.data(), tex.size() * 4);
    Frame before;
    before.resize(fw, fh);
    for (int i = 0; i < fw * fh; ++i) {
      uint32_t p = randomPixel();
      std::memcpy(&before.pixels[i * 4], &p, 4);
    }
    const Affine m{c.sx, 0, 0, c.sy, c.tx, c.ty};
    const Modulate mod = Modulate::fromTint(c.tint);
    Blend blend;
    blend.op = c.op;
    blend.src = c.op == BlendOp::Erase ? BlendFactor::Zero : BlendFactor::One;
    blend.dst = c.op == BlendOp::Add ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha;
    Frame f = before;
    drawTexturedQuad(f, clip, *picture, c.texRect, m, mod, blend, scratch);

    Rect box = m.applyRect(c.texRect);
    PixelRect area = pixelsOfBox(box.minX(), box.minY(), box.maxX(), box.maxY()).intersect(clip);
    Affine ti = m.inverted();
    int drawn = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        uint32_t old, got;
        std::memcpy(&old, before.at(x, y), 4);
        std::memcpy(&got, f.at(x, y), 4);
        bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
        if (!inside) {
          ASSERT_EQ(got, old) << "outside the quad at " << x << "," << y;
          continue;
        }
        Taps tx = tapsAt(double(ti.a) * (x + 0.5) + ti.tx - 0.5, tw);
        Taps ty = tapsAt(double(ti.d) * (y + 0.5) + ti.ty - 0.5, th);
        auto t = [&](int i, int j) { return tex[j * tw + i]; };
        const Wide top = mixWide(widen(t(tx.i0, ty.i0)), widen(t(tx.i1, ty.i0)), tx.f);
        const Wide bottom = mixWide(widen(t(tx.i0, ty.i1)), widen(t(tx.i1, ty.i1)), tx.f);
        const uint32_t want = blendWide(c.op, old, mixWide(top, bottom, ty.f), mod);
        ASSERT_EQ(got, want) << "at " << x << "," << y;
        drawn += got != old;
      }
    EXPECT_GT(drawn, 100);
  }
}

// Texel (u, v) of a tw x th picture lands on pixel m (u, v): its centre on (48.3, 32.6), scaled
// by (sx, sy) and then turned by `degrees`.
Affine turnedAbout(double degrees, double sx, double sy, int tw, int th) {
  const double r = degrees * std::acos(-1.0) / 180, c = std::cos(r), s = std::sin(r);
  Affine m{float(c * sx), float(s * sx), float(-s * sy), float(c * sy), 0, 0};
  m.tx = 48.3f - (m.a * tw + m.c * th) / 2;
  m.ty = 32.6f - (m.b * tw + m.d * th) / 2;
  return m;
}

// Stretched, shrunk and turned pictures against the exact arithmetic they stand for: a
// bilinear sample at each pixel centre, its tint and its blend in double precision, rounded
// once. Whatever the kernels round on the way, a drawn picture is at most 1 off that, and off
// at all only where the exact value lies next to a half. (Turned erasers keep 8-bit weights:
// they are held to their own arithmetic above.)
TEST_F(RasterKernels, StretchedPicturesKeepWithinOneOfTheExactArithmetic) {
  const int fw = 96, fh = 64;
  const struct {
    const char* name;
    Affine m;
    int tw, th;
    bool turned;
  } places[] = {
      {"up 3.7 x 2.9", {3.7f, 0, 0, 2.9f, 3.3f, 2.6f}, 24, 20, false},
      {"up 1.406 x 1.875", {1.406f, 0, 0, 1.875f, 3.3f, 2.6f}, 24, 20, false},
      {"down 0.55", {0.55f, 0, 0, 0.61f, 3.3f, 2.6f}, 24, 20, false},
      {"down 0.31 x 0.4", {0.31f, 0, 0, 0.4f, 3.3f, 2.6f}, 24, 20, false},
      {"mirrored", {-1.3f, 0, 0, 1.2f, 70.3f, 2.6f}, 24, 20, false},
      {"turned 17.3, up 2.1", turnedAbout(17.3, 2.1, 2.1, 24, 20), 24, 20, true},
      {"turned 100, up 1.13 x 1.4", turnedAbout(100, 1.13, 1.4, 24, 20), 24, 20, true},
      {"turned 213, down 0.6", turnedAbout(213, 0.6, 0.6, 24, 20), 24, 20, true},
      {"turned 301, down 0.37 x 0.45", turnedAbout(301, 0.37, 0.45, 24, 20), 24, 20, true},
      {"turned 45, mirrored", turnedAbout(45, -1.4, 1.2, 24, 20), 24, 20, true},
      // Taps clamped one by one, off the vector walk.
      {"turned 30, one texel wide", turnedAbout(30, 4, 2.5, 1, 20), 1, 20, true},
  };
  const struct {
    const char* name;
    Color4B tint;
  } tints[] = {
      {"plain", {255, 255, 255, 255}},
      {"tinted", {200, 90, 255, 170}},
      {"faded", {255, 255, 255, 100}},
  };
  const BlendOp ops[] = {BlendOp::Over, BlendOp::Add, BlendOp::Erase};
  const std::vector<uint32_t> start = randomPixels(fw * fh);
  Scratch scratch;
  long long channels = 0, off = 0;
  for (const auto& pc : places) {
    // Random texels side by side: the steepest steps the weights and roundings could miss.
    const int tw = pc.tw, th = pc.th;
    const std::vector<uint32_t> tex = randomPixels(tw * th);
    auto picture = Texture::create(tw, th);
    std::memcpy(picture->mutableData(), tex.data(), tex.size() * 4);
    const Affine ti = pc.m.inverted();
    for (const auto& tc : tints)
      for (BlendOp op : ops) {
        if (pc.turned && op == BlendOp::Erase) continue;
        SCOPED_TRACE(std::string(pc.name) + ", " + tc.name + ", op " + std::to_string(opIndex(op)));
        Blend blend;
        blend.op = op;
        blend.src = op == BlendOp::Erase ? BlendFactor::Zero : BlendFactor::One;
        blend.dst = op == BlendOp::Add ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha;
        Frame f;
        f.resize(fw, fh);
        std::memcpy(f.pixels.data(), start.data(), start.size() * 4);
        drawTexturedQuad(f, {0, 0, fw, fh}, *picture, {0, 0, float(tw), float(th)}, pc.m,
                         Modulate::fromTint(tc.tint), blend, scratch);
        const double tint[4] = {tc.tint.r * tc.tint.a / 65025.0, tc.tint.g * tc.tint.a / 65025.0,
                                tc.tint.b * tc.tint.a / 65025.0, tc.tint.a / 255.0};
        int drawn = 0;
        for (int y = 0; y < fh; ++y)
          for (int x = 0; x < fw; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double u = double(ti.a) * px + double(ti.c) * py + ti.tx;
            const double v = double(ti.b) * px + double(ti.d) * py + ti.ty;
            // Centres on a turned quad's edge (within its single-precision placing) may go
            // either way.
            const double e = pc.turned ? 1e-3 : 0;
            if (u < e || u > tw - e || v < e || v > th - e) continue;
            ++drawn;
            const double su = u - 0.5, sv = v - 0.5;
            const int iu = int(std::floor(su)), iv = int(std::floor(sv));
            const double fu = su - iu, fv = sv - iv;
            auto texel = [&](int i, int j, int c) {
              return ch(tex[std::clamp(j, 0, th - 1) * tw + std::clamp(i, 0, tw - 1)], c);
            };
            double s[4];
            for (int c = 0; c < 4; ++c)
              s[c] = ((texel(iu, iv, c) * (1 - fu) + texel(iu + 1, iv, c) * fu) * (1 - fv) +
                      (texel(iu, iv + 1, c) * (1 - fu) + texel(iu + 1, iv + 1, c) * fu) * fv) *
                     tint[c];
            uint32_t got, before = start[y * fw + x];
            std::memcpy(&got, f.at(x, y), 4);
            for (int c = 0; c < 4; ++c) {
              const double d = ch(before, c);
              const double exact = op == BlendOp::Add     ? s[c] + d
                                   : op == BlendOp::Erase ? d * (1 - s[3] / 255)
                                                          : s[c] + d * (1 - s[3] / 255);
              const int want = int(std::floor(std::min(exact, 255.0) + 0.5));
              ASSERT_LE(std::abs(ch(got, c) - want), 1)
                  << "at " << x << "," << y << " channel " << c << ": exact " << exact;
              ++channels;
              off += ch(got, c) != want;
            }
          }
        EXPECT_GT(drawn, 40);
      }
  }
  // Only values within a few 1/128 of a half may round the other way.
  EXPECT_GT(channels, 100000);
  EXPECT_LT(double(off) / double(channels), 0.005) << off << " of " << channels << " off by 1";
}

// --- pictures: premultiplying and the analysis of their rows ------------------------------

TEST_F(RasterKernels, PremultiplyingRoundsAsTheScalarRule) {
  // Every colour with every alpha, in rows whose lengths meet every way a row can end.
  std::vector<uint8_t> straight;
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      const uint8_t px[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5A), uint8_t(a)};
      straight.insert(straight.end(), px, px + 4);
    }
  for (const KernelSet& ks : kernelSets())
    for (std::size_t n : {std::size_t(65536), std::size_t(1), std::size_t(7), std::size_t(13)}) {
      SCOPED_TRACE(std::string(ks.name) + ", " + std::to_string(n) + " pixels");
      std::vector<uint8_t> got(straight.begin(), straight.begin() + n * 4);
      ks.table->premultiply(got.data(), n);
      for (std::size_t i = 0; i < n * 4; ++i) {
        const uint8_t a = straight[i | 3];
        const uint8_t want = i % 4 == 3 ? a : premultiplyChannel(straight[i], a);
        ASSERT_EQ(got[i], want) << "byte " << i;
      }
    }
}

// The plain rule: the first and last pixel that is not (0, 0, 0, 0), and whether every pixel
// has alpha 255.
void plainRowSpan(const std::vector<uint32_t>& row, int& x0, int& x1, bool& opaque) {
  const int n = static_cast<int>(row.size());
  x0 = 0;
  while (x0 < n && row[x0] == 0) ++x0;
  x1 = n;
  while (x1 > x0 && row[x1 - 1] == 0) --x1;
  if (x0 == x1) x0 = x1 = 0;
  opaque = true;
  for (uint32_t p : row) opaque = opaque && (p >> 24) == 255;
}

TEST_F(RasterKernels, RowSpansFindTheVisiblePixels) {
  const uint32_t opaque = 0xFF102030, faint = 0x01000000, seeThrough = 0x80404040;
  for (const KernelSet& ks : kernelSets())
    for (int n = 0; n <= kLongest; ++n) {
      SCOPED_TRACE(std::string(ks.name) + ", " + std::to_string(n) + " pixels");
      std::vector<std::vector<uint32_t>> rows = {std::vector<uint32_t>(n, 0),
                                                 std::vector<uint32_t>(n, opaque)};
      // One pixel anywhere, a gap anywhere, a see-through pixel in an opaque row, random.
      for (int i = 0; i < n; ++i) {
        rows.push_back(std::vector<uint32_t>(n, 0));
        rows.back()[i] = faint;
        rows.push_back(std::vector<uint32_t>(n, opaque));
        rows.back()[i] = 0;
        rows.push_back(std::vector<uint32_t>(n, opaque));
        rows.back()[i] = seeThrough;
      }
      for (int r = 0; r < 8; ++r) {
        rows.push_back(randomPixels(n));
        if (n > 2) rows.back().front() = rows.back().back() = 0;
      }
      for (const auto& row : rows) {
        int x0, x1, w0, w1;
        bool o, wo;
        plainRowSpan(row, w0, w1, wo);
        std::vector<uint32_t> copy = row;
        ks.table->rowSpan(bytes(copy), n, x0, x1, o);
        ASSERT_EQ(x0, w0);
        ASSERT_EQ(x1, w1);
        ASSERT_EQ(o, wo);
      }
    }
}

// Writers that say which rows they changed get the same analysis as a picture worked out
// afresh, however their changes follow each other.
TEST_F(RasterKernels, ChangedRowsAreAnalysedAgain) {
  const int w = 21, h = 17;
  auto pic = Texture::create(w, h);
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    auto fresh = Texture::create(w, h);
    std::copy(pic->data(), pic->data() + pic->byteSize(), fresh->mutableData());
    ASSERT_EQ(pic->isOpaque(), fresh->isOpaque());
    for (int y = 0; y < h; ++y) {
      ASSERT_EQ(pic->rowSpans()[y].x0, fresh->rowSpans()[y].x0) << "row " << y;
      ASSERT_EQ(pic->rowSpans()[y].x1, fresh->rowSpans()[y].x1) << "row " << y;
    }
  };
  auto fillRows = [&](int y0, int y1, uint32_t px) {
    uint8_t* p = pic->pixelsToChange().data();
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) std::memcpy(p + (y * w + x) * 4, &px, 4);
    pic->rowsChanged(y0, y1);
  };
  check("blank");
  fillRows(0, h, 0xFF336699);
  check("all opaque");
  fillRows(3, 5, 0);
  check("two blank rows");
  {
    uint8_t* p = pic->pixelsToChange().data();
    p[(9 * w + 20) * 4 + 3] = 10;
    p[(10 * w + 0) * 4 + 0] = 0;
    std::memset(p + (11 * w) * 4, 0, 5 * 4);
    pic->rowsChanged(11, 12);
    pic->rowsChanged(9, 11);  // two changes before the next look
  }
  check("a see-through pixel, a row cut short");
  fillRows(0, h, 0xFF000000);
  check("opaque again");
  pic->rowsChanged(-4, 2);
  pic->rowsChanged(h - 1, h + 9);  // outside the picture: clamped
  check("ranges reaching outside");
  pic->contentChanged();
  check("the whole picture");
}

// A batch draws each of its quads as drawTexturedQuad draws it, in order, whether it is
// drawn by one thread or shared out by rows (the large batches here are shared out when the
// processor has more than one core).
TEST_F(RasterKernels, BatchesDrawEachQuadAsItsOwnDrawDoes) {
  const int W = 640, H = 700;
  auto pic = Texture::create(24, 18);
  {
    std::vector<uint32_t> px = randomPixels(24 * 18);
    std::memcpy(pic->mutableData(), px.data(), px.size() * 4);
  }
  const Rect rect(0, 0, 24, 18);
  for (int count : {1, 7, 2000}) {
    for (BlendOp op : {BlendOp::Over, BlendOp::Add, BlendOp::Erase}) {
      SCOPED_TRACE(std::to_string(count) + " quads, op " + std::to_string(opIndex(op)));
      Blend blend;
      blend.op = op;
      blend.src = op == BlendOp::Erase ? BlendFactor::Zero : BlendFactor::One;
      blend.dst = op == BlendOp::Add ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha;
      std::vector<BatchQuad> quads;
      for (int i = 0; i < count; ++i) {
        // Turned, upright, mirrored and shrunk quads, some reaching past the frame.
        const float k = 0.4f + (engine::randomU32() % 300) / 100.0f;
        const float turn = i % 3 == 0 ? 0 : (engine::randomU32() % 360) * 0.0174533f;
        const float x = float(engine::randomU32() % (W + 40)) - 20;
        const float y = float(engine::randomU32() % (H + 40)) - 20;
        const float c = std::cos(turn) * k, s = std::sin(turn) * k;
        Affine m{c, s, -s * (i % 5 == 0 ? -1.0f : 1.0f), c, x, y};
        const Color4B tint{uint8_t(engine::randomU32()), uint8_t(engine::randomU32()),
                           uint8_t(engine::randomU32()), uint8_t(engine::randomU32() | 1)};
        quads.push_back({m, i % 4 == 0 ? Modulate{} : Modulate::fromTint(tint)});
      }
      Frame one, batch;
      one.resize(W, H);
      std::vector<uint32_t> start = randomPixels(W * H);
      std::memcpy(one.pixels.data(), start.data(), start.size() * 4);
      batch = one;
      const PixelRect clip{0, 0, W, H};
      Scratch a, b;
      for (const BatchQuad& q : quads)
        drawTexturedQuad(one, clip, *pic, rect, q.m, q.mod, blend, a);
      drawTexturedQuads(batch, clip, *pic, rect, quads, blend, b);
      ASSERT_EQ(one.pixels, batch.pixels);
    }
  }
  EXPECT_GE(batchThreads(), 1);
}

// --- erasers -------------------------------------------------------------------------------------

TEST(RasterPictures, EachChangeGivesAPictureANewRevision) {
  auto a = Texture::create(4, 4), b = Texture::create(4, 4);
  EXPECT_NE(a->revision(), b->revision());
  const uint64_t before = a->revision();
  a->mutableData()[3] = 255;
  EXPECT_NE(a->revision(), before);
  const uint64_t after = a->revision();
  a->contentChanged();
  EXPECT_NE(a->revision(), after);
  EXPECT_EQ(b->revision(), b->revision());
}

// An eraser whose picture changes between stamps erases with the new picture,
// and a new picture in the place of a freed one is not mistaken for it.
TEST(RasterPictures, TurnedErasersFollowTheirPictureFromStampToStamp) {
  GameLoop::get().reset();
  auto brush = [](uint8_t alpha) {
    auto t = Texture::create(16, 16);
    uint8_t* p = t->mutableData();
    for (int i = 0; i < 16 * 16; ++i) p[i * 4 + 3] = alpha;
    return t;
  };
  struct Step {
    const char* name;
    uint8_t alpha;
    bool freshPicture;
  };
  const Step steps[] = {
      {"first stamp", 255, false},
      {"the picture made fainter", 60, false},
      {"a new picture", 128, true},
      {"cleared to nothing", 0, false},
  };
  auto target = RenderTexture::create(40, 40);
  target->clear(1, 1, 1, 1);
  RefPtr<Texture> picture = brush(255);
  auto stamp = Sprite::createWithTexture(picture);
  stamp->setBlendFunc(BlendFunc::eraser());
  stamp->setRotation(30);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.freshPicture) {
      stamp->setTexture(static_cast<Texture*>(nullptr));
      picture = nullptr;
      picture = brush(s.alpha);
      stamp->setTexture(picture);
    } else {
      uint8_t* p = picture->mutableData();
      for (int i = 0; i < 16 * 16; ++i) p[i * 4 + 3] = s.alpha;
    }
    target->clear(1, 1, 1, 1);
    stamp->setPosition(20, 20);
    target->begin();
    target->visit(stamp);
    target->end();
    // The middle of the stamp keeps 255 - alpha of the cover.
    EXPECT_NEAR(target->alphaAt(20, 20), 255 - s.alpha, 1);
  }
  GameLoop::get().reset();
}

}  // namespace

namespace {

// Samples kept for a large picture go with it: its buffer waits a while for the next picture
// of the kind, then goes back, so a scene no longer shown keeps no memory here.
TEST(ResampleCacheMemory, ABufferNoPictureUsesGoesBack) {
  const int w = 512, h = 256;  // above the size from which samples are kept
  auto picture = Texture::create(w, h);
  std::memset(picture->mutableData(), 0x80, picture->byteSize());
  Frame f;
  f.resize(w, h);
  Scratch scratch;
  ResampleCache cache;
  const Affine m{1.5f, 0, 0, 1.5f, -10, -10};  // a stretch: no one-to-one copy
  for (int frame = 0; frame < 3; ++frame) {
    cache.nextFrame();
    drawTexturedQuad(f, {0, 0, w, h}, *picture, {0, 0, float(w), float(h)}, m, Modulate{}, Blend{},
                     scratch, cache);
  }
  ASSERT_EQ(cache.entries.size(), 1u);
  EXPECT_GE(cache.bytes, std::size_t(w) * h * 4);
  for (unsigned frame = 0; frame < ResampleCache::kSpareFrames; ++frame) cache.nextFrame();
  EXPECT_TRUE(cache.entries.empty());
  EXPECT_EQ(cache.spare.size(), 1u) << "kept a while for the next picture";
  EXPECT_EQ(cache.bytes, cache.spare.front().px.capacity());
  for (int frame = 0; frame < 3; ++frame) cache.nextFrame();
  EXPECT_TRUE(cache.spare.empty());
  EXPECT_EQ(cache.bytes, 0u);
}

}  // namespace
