#pragma once
/// The renderer's pixel kernels (internal to engine/render): spans, sampling and blending
/// on premultiplied RGBA8.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::raster {

/// A pixel rectangle [x0, x1) x [y0, y1), rows from the top.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const PixelRect&) const = default;
  PixelRect intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

/// The pixels whose centres lie in an axis-aligned box of pixel space.
PixelRect pixelsOfBox(float minX, float minY, float maxX, float maxY);

/// True when `tex` holds pixels to draw and `texRect` has an area: anything else draws nothing.
bool drawable(const Texture& tex, const Rect& texRect);

/// True when `m` turns or shears by no more than rounding: such a quad is drawn upright.
bool isUpright(const Affine& m);

/// Where a quad mapped by `texToPixel` lands: the pixels of its box within `clip`, and whether
/// it is upright (turned by no more than rounding). False when it covers no pixel or the
/// mapping is degenerate.
bool quadPlace(const Rect& texRect, const Affine& texToPixel, PixelRect clip, PixelRect& area,
               bool& upright);

/// Per-channel factors applied to premultiplied source pixels (256 = unchanged).
struct Modulate {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  /// The same factors in 1/32768 (32767 standing for a whole one), for the kernels that tint
  /// and blend with one rounding.
  uint16_t fine[4] = {32767, 32767, 32767, 32767};
  bool identity = true;
  /// From a straight tint colour and an opacity (tint.a).
  static Modulate fromTint(Color4B tint);
};

enum class BlendOp { Over, Add, Erase, Generic };

/// A blend function resolved for premultiplied sources.
struct Blend {
  BlendOp op = BlendOp::Over;
  BlendFactor src = BlendFactor::One, dst = BlendFactor::OneMinusSrcAlpha;
  bool operator==(const Blend&) const = default;
};

/// Picks the operation for a blend function. The sources are premultiplied, so a source
/// factor of source-alpha is already in the colour and counts as one (the result is what
/// the function means for straight colours, without darkening edges twice).
Blend resolveBlend(BlendFunc f);

/// Bounds on the top-left taps (i, j) of the samples that can reach a visible texel (one
/// other than (0, 0, 0, 0)): i, j, i + j and i - j each lie within [lo, hi].
struct TapBounds {
  bool empty = true;  // nothing is visible
  int32_t lo[4] = {}, hi[4] = {};
};
TapBounds tapBounds(const Texture& tex);

/// Finds, along the spans of one turned quad, the pixels outside which every sample is blank.
class SpanTrimmer {
 public:
  /// For walks of steps du, dv (16.16 texels) clamped to [0, uMax] x [0, vMax].
  SpanTrimmer(const TapBounds& b, int64_t du, int64_t dv, int64_t uMax, int64_t vMax);
  /// The pixels [k0, k1) of the span of n pixels from (su, sv) that may not be blank (an
  /// empty range when k0 >= k1).
  void trim(int64_t su, int64_t sv, int n, int& k0, int& k1) const;

 private:
  bool empty_;
  int64_t uMax_, vMax_;
  int64_t slope_[4], lo_[4], hi_[4];
  double inv_[4];
};

/// Scratch buffers kept between draws.
struct Scratch {
  std::vector<uint32_t> row;
  std::vector<uint32_t> across[2];
  std::vector<int32_t> i0, i1;
  std::vector<uint32_t> w;
  std::vector<int32_t> groupBase, rel0, rel1;
  // The spans of a turned quad: pixels [x0, x0 + n) of row y, the walk starting at (su, sv).
  struct Span {
    int y, x0, n;
    int64_t su, sv;
  };
  std::vector<Span> spans;
  // The texel rows of an upright quad's pixel rows, and the weight of the second.
  struct RowTaps {
    int i0, i1;
    uint32_t f;
  };
  std::vector<RowTaps> rowTaps;
  // Tap bounds of the picture with this revision (0: none).
  TapBounds bounds;
  uint64_t boundsRevision = 0;
  // Alpha quads of the picture with this revision (0: none).
  std::vector<uint32_t> quads;
  uint64_t quadsRevision = 0;
  // Rows of kept samples to take again.
  std::vector<uint8_t> refresh;
};

/// A walk along a span of a turned quad: 16.16 texel positions (with a rounding half step of
/// the 8-bit fraction added) and their steps; positions are clamped to [0, max].
struct SpanWalk {
  int32_t u, v, du, dv, uMax, vMax;
};

/// The vector kernels, one set per vector width ([op][modulated] for Over, Add, Erase).
struct KernelTable {
  using BlendFn = void (*)(uint8_t*, const uint32_t*, int, const Modulate&, const Blend&);
  BlendFn blend[3][2];
  /// A texel row sampled across columns [ka, kb) with taps i0, i1 and weights w (in 1/32768,
  /// times 0x10001), kept with 7 bits of fraction: four 16-bit channels a pixel, 255 being
  /// 32640. The arrays are read, and out written, up to a vector group past kb.
  void (*across)(uint8_t* out, const uint8_t* line, const int32_t* i0, const int32_t* i1,
                 const uint32_t* w, int ka, int kb);
  /// The same for whole groups [g0, g1) of acrossGroup columns whose taps lie within the
  /// sixteen texels from base[g]: rel0 and rel1 are the taps less that base (nullptr when
  /// there is no such kernel).
  void (*acrossWindowed)(uint8_t* out, const uint8_t* line, const int32_t* base,
                         const int32_t* rel0, const int32_t* rel1, const uint32_t* w, int g0,
                         int g1);
  /// The same within eight texels.
  void (*acrossWindowed8)(uint8_t* out, const uint8_t* line, const int32_t* base,
                          const int32_t* rel0, const int32_t* rel1, const uint32_t* w, int g0,
                          int g1);
  int acrossGroup;
  /// Two rows of 8-bit pixels mixed down the column with weight fy (in 1/32768), into out.
  void (*mixDown)(uint8_t* out, const uint8_t* a, const uint8_t* b, int n, uint32_t fy);
  /// The same, blended onto dst as it goes: the tint (by Modulate::fine) and the blend are
  /// worked out on the unrounded sample, and the result rounded once.
  void (*mixDownBlend[3][2])(uint8_t* dst, const uint8_t* a, const uint8_t* b, int n, uint32_t fy,
                             const Modulate& m);
  /// The same two for rows sampled across (16 bits a channel): the mix is rounded once, to
  /// the 8-bit sample; the arrays are read up to a vector group past n.
  void (*mixDownWide)(uint8_t* out, const uint8_t* a, const uint8_t* b, int n, uint32_t fy);
  void (*mixDownBlendWide[3][2])(uint8_t* dst, const uint8_t* a, const uint8_t* b, int n,
                                 uint32_t fy, const Modulate& m);
  void (*sampleSpan)(uint8_t* out, const uint8_t* base, std::size_t stride, const SpanWalk& w,
                     int n);
  void (*sampleSpanBlend[3][2])(uint8_t* dst, const uint8_t* base, std::size_t stride,
                                const SpanWalk& w, int n, const Modulate& m);
  void (*eraseSpan[2])(uint8_t* dst, const uint8_t* base, std::size_t stride, const SpanWalk& w,
                       int n, uint32_t ma);
  void (*alphaQuads)(uint32_t* out, const uint8_t* top, std::size_t stride, int i0, int i1);
  /// Premultiplies n straight RGBA8 pixels in place, rounding as premultiplyChannel.
  void (*premultiply)(uint8_t* px, std::size_t n);
  /// Columns [x0, x1) of a row of n pixels that hold a pixel other than (0, 0, 0, 0) (both
  /// 0 when none does), and whether every pixel of the row has alpha 255.
  void (*rowSpan)(const uint8_t* row, int n, int& x0, int& x1, bool& opaque);
  void (*eraseQuads[2])(uint8_t* dst, const uint8_t* quads, std::size_t stride, const SpanWalk& w,
                        int n, uint32_t ma);
};

/// The kernels for this processor: 256-bit ones when it has AVX2, else the 128-bit ones.
/// SALON_RASTER=baseline in the environment keeps to the 128-bit ones.
const KernelTable& kernels();
/// The 128-bit kernels (SSE2 on x86-64, generic vectors elsewhere).
const KernelTable& baselineKernels();
/// The 256-bit kernels, or nullptr when this build or processor has none.
const KernelTable* avx2Kernels();

/// Draws the texture rectangle `texRect` (texel units, rows from the top) mapped into pixel
/// space by `texToPixel`, with bilinear sampling clamped at the picture's edges.
void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& texToPixel, const Modulate& mod, const Blend& blend,
                      Scratch& scratch);

/// Samples of large upright draws, kept from one frame to the next: a picture drawn again
/// exactly as in the frame before blends its kept samples instead of sampling it again, and
/// a picture some of whose rows changed has only the pixel rows those reach sampled again.
/// The pixels are the same as those of drawTexturedQuad.
struct ResampleCache {
  struct Entry {
    uint64_t texture = 0;   // the picture's id
    uint64_t revision = 0;  // the picture's revision when the samples were taken
    Rect texRect;
    Affine m;
    PixelRect area;
    int texW = 0, texH = 0;
    bool filled = false;  // false: seen once, no samples yet
    unsigned lastFrame = 0;
    std::vector<uint8_t> px;      // the samples, area rows
    std::vector<int32_t> ranges;  // per row, the columns [ka, kb) that hold any
  };
  std::vector<Entry> entries;
  // Buffers of entries that went, kept for the next ones: fresh memory costs a page fault
  // every few kilobytes, which for a full-screen picture is more than sampling it. One left
  // unused for kSpareFrames goes back: the scene that needed it has gone.
  struct Spare {
    std::vector<uint8_t> px;
    unsigned since = 0;  // the frame it was set aside
  };
  std::vector<Spare> spare;
  static constexpr unsigned kSpareFrames = 120;
  unsigned frame = 0;
  bool filledThisFrame = false;
  std::size_t bytes = 0;  // of the entries' samples and the spare buffers
  /// Draws smaller than this many pixels are sampled afresh each time.
  static constexpr long long kMinPixels = 1 << 16;
  /// At most this many bytes of samples are kept.
  static constexpr std::size_t kBudget = std::size_t(48) << 20;
  /// A new frame: what was not drawn in the frame before goes.
  void nextFrame();
};

/// drawTexturedQuad through the cache.
void drawTexturedQuad(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                      const Affine& texToPixel, const Modulate& mod, const Blend& blend,
                      Scratch& scratch, ResampleCache& cache);

/// One quad of a batch: its texel-to-pixel mapping (as drawTexturedQuad's) and its tint.
struct BatchQuad {
  Affine m;
  Modulate mod;
};

/// Draws quads of one picture one after the other, each exactly as drawTexturedQuad draws
/// it. A large batch is shared out by rows between threads, each row drawn by one of them in
/// the quads' order, so the pixels are the same however it is shared out. The picture's
/// analysis is worked out first, by the calling thread.
void drawTexturedQuads(Frame& frame, PixelRect clip, const Texture& tex, const Rect& texRect,
                       const std::vector<BatchQuad>& quads, const Blend& blend, Scratch& scratch);
/// Quads [first, first + count) of a batch: one picture, one blend, within one clip.
struct BatchRun {
  const Texture* tex = nullptr;
  Rect texRect;
  Blend blend;
  PixelRect clip;
  std::size_t first = 0, count = 0;
};
/// Draws the runs one after the other, as drawTexturedQuads would one by one, but shared out
/// by rows together: many small runs (a scene's particle emitters) make one large batch.
void drawTexturedRuns(Frame& frame, const std::vector<BatchRun>& runs,
                      const std::vector<BatchQuad>& quads, Scratch& scratch);
/// How many threads draw a large batch: the calling one and helpers, at most eight in all,
/// one per processor; SALON_RASTER_THREADS=N in the environment sets it (1: no helpers).
int batchThreads();

/// True when the quad covers all of `clip` with an opaque picture drawn plainly, so that
/// whatever was there before does not matter.
bool coversAndReplaces(PixelRect clip, const Texture& tex, const Rect& texRect,
                       const Affine& texToPixel, const Modulate& mod, const Blend& blend);
/// The same for a filled quad.
bool fillCoversAndReplaces(PixelRect clip, float w, float h, const Affine& localToPixel,
                           uint32_t premultiplied, const Blend& blend);

/// Fills the rectangle [0, w] x [0, h] mapped by `localToPixel` with a premultiplied colour.
void fillQuad(Frame& frame, PixelRect clip, float w, float h, const Affine& localToPixel,
              uint32_t premultiplied, const Blend& blend);

/// Blends n source pixels (premultiplied, modulated by `mod`) onto a destination row.
void blendRow(uint8_t* dst, const uint32_t* src, int n, const Modulate& mod, const Blend& blend);

}  // namespace engine::raster
