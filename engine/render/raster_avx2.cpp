// The 256-bit kernels: the same code as raster.cpp's, compiled for AVX2 and chosen at run
// time only on processors that have it, so the build itself needs no machine flag.
#include <cstdint>
#include <cstring>

#include "engine/render/raster.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(SALON_RASTER_GENERIC)
#define SALON_RASTER_AVX2 1
#endif

#if SALON_RASTER_AVX2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include <immintrin.h>

namespace engine::raster {
namespace {

// 256-bit vectors: eight pixels, as two 128-bit lanes of four.
struct S256 {
  using V = __m256i;
  static constexpr int P = 8;
  static V zero() { return _mm256_setzero_si256(); }
  static V load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
  static void store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
  static V splat16(uint16_t w) { return _mm256_set1_epi16(short(w)); }
  static V splat32(uint32_t w) { return _mm256_set1_epi32(int(w)); }
  static V set16x4(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return _mm256_setr_epi16(short(a), short(b), short(c), short(d), short(a), short(b), short(c),
                             short(d), short(a), short(b), short(c), short(d), short(a), short(b),
                             short(c), short(d));
  }
  static V ramp32(int32_t v, int32_t d) {
    return _mm256_setr_epi32(v, v + d, v + 2 * d, v + 3 * d, v + 4 * d, v + 5 * d, v + 6 * d,
                             v + 7 * d);
  }
  static V lo8(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static V hi8(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static V packus(V a, V b) { return _mm256_packus_epi16(a, b); }
  static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V mulhiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static V addsU16(V a, V b) { return _mm256_adds_epu16(a, b); }
  static V eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static V mulhiS16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  static V mulhrs(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
  template <int n>
  static V srl16(V a) {
    return _mm256_srli_epi16(a, n);
  }
  template <int n>
  static V sll16(V a) {
    return _mm256_slli_epi16(a, n);
  }
  template <int n>
  static V srl32(V a) {
    return _mm256_srli_epi32(a, n);
  }
  template <int n>
  static V sll32(V a) {
    return _mm256_slli_epi32(a, n);
  }
  static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static V or_(V a, V b) { return _mm256_or_si256(a, b); }
  static V and_(V a, V b) { return _mm256_and_si256(a, b); }
  static V alphas(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
  static V dupLo32(V a) { return _mm256_shuffle_epi32(a, 0x50); }
  static V dupHi32(V a) { return _mm256_shuffle_epi32(a, 0xFA); }
  static V dupLo16(V a) { return _mm256_unpacklo_epi16(a, a); }
  static V dupHi16(V a) { return _mm256_unpackhi_epi16(a, a); }
  static V narrow32(V a, V b) { return _mm256_packs_epi32(a, b); }
  static bool isZero(V v) { return _mm256_testz_si256(v, v) != 0; }
  static bool alphaZero(V v) {
    unsigned m = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
    return (m & 0x88888888u) == 0x88888888u;
  }
  static bool alphaOpaque(V v) {
    unsigned m = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(-1))));
    return (m & 0x88888888u) == 0x88888888u;
  }
  // The first m (< 8) pixels at p, the rest blank, and back; masked lanes are not touched.
  static V partMask(int m) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static V loadPart(const void* p, int m) {
    return _mm256_maskload_epi32(static_cast<const int*>(p), partMask(m));
  }
  static void storePart(void* p, V v, int m) {
    _mm256_maskstore_epi32(static_cast<int*>(p), partMask(m), v);
  }
  static V clamp32(V x, V hi) {
    return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_setzero_si256()), hi);
  }
  // Byte offsets of the top-left texels at eight positions: (row * width + column) * 4, the
  // row product in 16-bit lanes (sides stay below 32768).
  static void offsets(V uq, V vq, int32_t stride, int32_t* off) {
    V rows = _mm256_madd_epi16(_mm256_srli_epi32(vq, 16), _mm256_set1_epi32(stride / 4));
    V idx = _mm256_slli_epi32(_mm256_add_epi32(rows, _mm256_srli_epi32(uq, 16)), 2);
    _mm256_storeu_si256(reinterpret_cast<V*>(off), idx);
  }
  static V dupEven32(V a) { return _mm256_shuffle_epi32(a, 0xA0); }
  // 16-bit channels in the pixels' order (lo8 and hi8 work within 128-bit lanes): pixels 0 to
  // 3 and 4 to 7, each a whole vector.
  static V loWide(V v) { return _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)); }
  static V hiWide(V v) { return _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)); }
  static V packWide(V a, V b) { return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8); }
  static V spreadLo(V w) {
    return _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  }
  static V spreadHi(V w) {
    return _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
  }
  static void loadWide(const uint8_t* p, V& lo, V& hi) {
    lo = load(p);
    hi = load(p + 32);
  }
  static void storeWide(uint8_t* p, V lo, V hi) {
    store(p, lo);
    store(p + 32, hi);
  }
  static int32_t at(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static V gather32(const uint8_t* line, const int32_t* i) {
    return _mm256_setr_epi32(at(line + i[0] * 4), at(line + i[1] * 4), at(line + i[2] * 4),
                             at(line + i[3] * 4), at(line + i[4] * 4), at(line + i[5] * 4),
                             at(line + i[6] * 4), at(line + i[7] * 4));
  }
  static V gatherBytes(const uint8_t* base, const int32_t* off) {
    return _mm256_setr_epi32(at(base + off[0]), at(base + off[1]), at(base + off[2]),
                             at(base + off[3]), at(base + off[4]), at(base + off[5]),
                             at(base + off[6]), at(base + off[7]));
  }
  static __m128i pair128(const uint8_t* a, const uint8_t* b) {
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  }
  // Lane 0: pixels f, f+1; lane 1: pixels f+4, f+5 (as lo8 and hi8 lay them out).
  static V pairs(const uint8_t* base, const int32_t* off, int f) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(pair128(base + off[f], base + off[f + 1])),
        pair128(base + off[f + 4], base + off[f + 5]), 1);
  }
  // Bytes p[j][off] for sixteen pixels in the order narrow32 leaves lanes: 0-3, 8-11, 4-7,
  // 12-15.
  static V gather16(const uint8_t* const* p, std::size_t off) {
    return _mm256_setr_epi16(p[0][off], p[1][off], p[2][off], p[3][off], p[8][off], p[9][off],
                             p[10][off], p[11][off], p[4][off], p[5][off], p[6][off], p[7][off],
                             p[12][off], p[13][off], p[14][off], p[15][off]);
  }
};

}  // namespace
}  // namespace engine::raster

#include "engine/render/raster_kernels.h"

namespace engine::raster {
namespace {

// Texel rows sampled across in groups of eight columns whose taps lie within sixteen texels:
// two loads and a pick in the lanes give what sixteen single loads would.
void acrossWindowed(uint8_t* out, const uint8_t* line, const int32_t* base, const int32_t* rel0,
                    const int32_t* rel1, const uint32_t* w, int g0, int g1) {
  using K = Kernels<S256>;
  const __m256i seven = _mm256_set1_epi32(7);
  for (int g = g0; g < g1; ++g) {
    const uint8_t* p = line + static_cast<std::ptrdiff_t>(base[g]) * 4;
    __m256i lo = S256::load(p), hi = S256::load(p + 32);
    __m256i i0 = S256::load(rel0 + g * 8), i1 = S256::load(rel1 + g * 8);
    __m256i l =
        _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, i0), _mm256_permutevar8x32_epi32(hi, i0),
                           _mm256_cmpgt_epi32(i0, seven));
    __m256i r =
        _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, i1), _mm256_permutevar8x32_epi32(hi, i1),
                           _mm256_cmpgt_epi32(i1, seven));
    K::acrossGroupWide(out + g * 64, l, r, S256::load(w + g * 8));
  }
}

// The same for taps within eight texels: one load and no choosing between two.
void acrossWindowed8(uint8_t* out, const uint8_t* line, const int32_t* base, const int32_t* rel0,
                     const int32_t* rel1, const uint32_t* w, int g0, int g1) {
  using K = Kernels<S256>;
  for (int g = g0; g < g1; ++g) {
    __m256i texels = S256::load(line + static_cast<std::ptrdiff_t>(base[g]) * 4);
    __m256i l = _mm256_permutevar8x32_epi32(texels, S256::load(rel0 + g * 8));
    __m256i r = _mm256_permutevar8x32_epi32(texels, S256::load(rel1 + g * 8));
    K::acrossGroupWide(out + g * 64, l, r, S256::load(w + g * 8));
  }
}

KernelTable makeAvx2Table() {
  KernelTable t = Kernels<S256>::table();
  t.acrossWindowed = acrossWindowed;
  t.acrossWindowed8 = acrossWindowed8;
  return t;
}

}  // namespace
}  // namespace engine::raster

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace engine::raster {

const KernelTable* avx2Kernels() {
  if (!__builtin_cpu_supports("avx2")) return nullptr;
  static const KernelTable t = makeAvx2Table();
  return &t;
}

}  // namespace engine::raster

#else

namespace engine::raster {
const KernelTable* avx2Kernels() { return nullptr; }
}  // namespace engine::raster

#endif
