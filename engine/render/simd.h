#pragma once
/// The few 128-bit integer operations the pixel kernels use (internal to engine/render).
/// On x86-64 they are SSE2, which every such processor has, so no machine-specific build
/// flag is needed; in the browser build (-msimd128) they are WebAssembly's 128-bit SIMD;
/// elsewhere the compiler's generic vectors stand in (NEON or plain code).
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(SALON_RASTER_GENERIC)
#include <emmintrin.h>
#define SALON_RASTER_SSE2 1
#elif defined(__wasm_simd128__) && !defined(SALON_RASTER_GENERIC)
#include <wasm_simd128.h>
#define SALON_RASTER_WASM 1
#endif

namespace engine::simd {

#if SALON_RASTER_SSE2

using V = __m128i;

inline V zero() { return _mm_setzero_si128(); }
inline V load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
inline void store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
inline V load64(const void* p) { return _mm_loadl_epi64(static_cast<const V*>(p)); }
inline V set32(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return _mm_setr_epi32(int(a), int(b), int(c), int(d));
}
inline V splat16(uint16_t w) { return _mm_set1_epi16(short(w)); }
inline V set16(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f, uint16_t g,
               uint16_t h) {
  return _mm_setr_epi16(short(a), short(b), short(c), short(d), short(e), short(f), short(g),
                        short(h));
}
inline bool isZero(V v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}
/// Every pixel's alpha is 0 / 255.
inline bool alphaZero(V v) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & 0x8888) == 0x8888;
}
inline bool alphaOpaque(V v) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
}
/// 32-bit lanes (0..32767) of a and b narrowed to the eight 16-bit lanes a0..a3 b0..b3.
inline V narrow32(V a, V b) { return _mm_packs_epi32(a, b); }
/// 16-bit lanes a0 a0 a1 a1 a2 a2 a3 a3 (lo) or a4 a4 .. a7 a7 (hi).
inline V dupLo16(V a) { return _mm_unpacklo_epi16(a, a); }
inline V dupHi16(V a) { return _mm_unpackhi_epi16(a, a); }
/// Bytes 0..7 (lo) or 8..15 (hi) widened to 16-bit lanes.
inline V lo8(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline V hi8(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
/// 32-bit lanes a0 b0 a1 b1.
inline V interleave32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
/// 16-bit lanes (0..32767) back to bytes, saturating at 0 and 255.
inline V packus(V a, V b) { return _mm_packus_epi16(a, b); }
inline V add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
/// High half of the unsigned 16 x 16 bit product.
inline V mulhiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
/// The unsigned sum, saturating at 65535.
inline V addsU16(V a, V b) { return _mm_adds_epu16(a, b); }
/// All bits set in the lanes where a and b are equal.
inline V eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
/// High half of the signed 16 x 16 bit product.
inline V mulhiS16(V a, V b) { return _mm_mulhi_epi16(a, b); }
/// The signed product over 32768, rounded: (a b + 16384) >> 15 (SSSE3's mulhrs, from
/// SSE2's halves: the high half doubled plus the carry the low half makes).
inline V mulhrs(V a, V b) {
  V hi = _mm_mulhi_epi16(a, b), lo = _mm_mullo_epi16(a, b);
  V carry = _mm_add_epi16(
      _mm_srli_epi16(lo, 15),
      _mm_srli_epi16(
          _mm_add_epi16(_mm_and_si128(lo, _mm_set1_epi16(0x7FFF)), _mm_set1_epi16(0x4000)), 15));
  return _mm_add_epi16(_mm_slli_epi16(hi, 1), carry);
}
template <int n>
inline V srl16(V a) {
  return _mm_srli_epi16(a, n);
}
template <int n>
inline V sll16(V a) {
  return _mm_slli_epi16(a, n);
}
/// Lane 3 of each four-lane pixel copied to its four lanes.
inline V alphas(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
/// 32-bit lanes (x x y y) and (z z w w) of a vector (x y z w).
inline V dupLo32(V a) { return _mm_shuffle_epi32(a, 0x50); }
inline V dupHi32(V a) { return _mm_shuffle_epi32(a, 0xFA); }
inline V or_(V a, V b) { return _mm_or_si128(a, b); }
inline V and_(V a, V b) { return _mm_and_si128(a, b); }
template <int n>
inline V srl32(V a) {
  return _mm_srli_epi32(a, n);
}
template <int n>
inline V sll32(V a) {
  return _mm_slli_epi32(a, n);
}
inline V add32(V a, V b) { return _mm_add_epi32(a, b); }
/// Sums of the products of adjacent signed 16-bit lanes, in 32-bit lanes.
inline V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
/// Signed 32-bit lanes clamped to [0, hi].
inline V clamp32(V x, V hi) {
  x = _mm_andnot_si128(_mm_srai_epi32(x, 31), x);
  V over = _mm_cmpgt_epi32(x, hi);
  return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, x));
}
inline V splat32(uint32_t v) { return _mm_set1_epi32(int(v)); }
/// 32-bit lanes (x x z z) of a vector (x y z w).
inline V dupEven32(V a) { return _mm_shuffle_epi32(a, 0xA0); }

#elif SALON_RASTER_WASM

// Each operation does what its SSE2 namesake above does, lane for lane.
using V = v128_t;

inline V zero() { return wasm_i32x4_splat(0); }
inline V load(const void* p) { return wasm_v128_load(p); }
inline void store(void* p, V v) { wasm_v128_store(p, v); }
inline V load64(const void* p) { return wasm_v128_load64_zero(p); }
inline V set32(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return wasm_i32x4_make(int32_t(a), int32_t(b), int32_t(c), int32_t(d));
}
inline V splat16(uint16_t w) { return wasm_i16x8_splat(int16_t(w)); }
inline V set16(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f, uint16_t g,
               uint16_t h) {
  return wasm_i16x8_make(int16_t(a), int16_t(b), int16_t(c), int16_t(d), int16_t(e), int16_t(f),
                         int16_t(g), int16_t(h));
}
inline bool isZero(V v) { return !wasm_v128_any_true(v); }
inline bool alphaZero(V v) {
  return !wasm_v128_any_true(wasm_v128_and(v, wasm_i32x4_splat(int32_t(0xFF000000))));
}
inline bool alphaOpaque(V v) {
  V a = wasm_i32x4_splat(int32_t(0xFF000000));
  return wasm_i32x4_all_true(wasm_i32x4_eq(wasm_v128_and(v, a), a));
}
inline V narrow32(V a, V b) { return wasm_i16x8_narrow_i32x4(a, b); }
inline V dupLo16(V a) { return wasm_i16x8_shuffle(a, a, 0, 0, 1, 1, 2, 2, 3, 3); }
inline V dupHi16(V a) { return wasm_i16x8_shuffle(a, a, 4, 4, 5, 5, 6, 6, 7, 7); }
inline V lo8(V v) { return wasm_u16x8_extend_low_u8x16(v); }
inline V hi8(V v) { return wasm_u16x8_extend_high_u8x16(v); }
inline V interleave32(V a, V b) { return wasm_i32x4_shuffle(a, b, 0, 4, 1, 5); }
inline V packus(V a, V b) { return wasm_u8x16_narrow_i16x8(a, b); }
inline V add16(V a, V b) { return wasm_i16x8_add(a, b); }
inline V sub16(V a, V b) { return wasm_i16x8_sub(a, b); }
inline V mul16(V a, V b) { return wasm_i16x8_mul(a, b); }
// The high halves of the eight 32-bit products.
inline V mulhiU16(V a, V b) {
  return wasm_i16x8_shuffle(wasm_u32x4_extmul_low_u16x8(a, b), wasm_u32x4_extmul_high_u16x8(a, b),
                            1, 3, 5, 7, 9, 11, 13, 15);
}
inline V addsU16(V a, V b) { return wasm_u16x8_add_sat(a, b); }
inline V eq16(V a, V b) { return wasm_i16x8_eq(a, b); }
inline V mulhiS16(V a, V b) {
  return wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(a, b), wasm_i32x4_extmul_high_i16x8(a, b),
                            1, 3, 5, 7, 9, 11, 13, 15);
}
// WebAssembly's own rounded Q15 product. It saturates the one pair whose result does not fit
// (-32768 times -32768) to 32767 where the SSE2 form wraps to -32768; no kernel multiplies
// that pair (lerp's operands stay within 255 and 255 << 7).
inline V mulhrs(V a, V b) { return wasm_i16x8_q15mulr_sat(a, b); }
template <int n>
inline V srl16(V a) {
  return wasm_u16x8_shr(a, n);
}
template <int n>
inline V sll16(V a) {
  return wasm_i16x8_shl(a, n);
}
inline V alphas(V a) { return wasm_i16x8_shuffle(a, a, 3, 3, 3, 3, 7, 7, 7, 7); }
inline V dupLo32(V a) { return wasm_i32x4_shuffle(a, a, 0, 0, 1, 1); }
inline V dupHi32(V a) { return wasm_i32x4_shuffle(a, a, 2, 2, 3, 3); }
inline V or_(V a, V b) { return wasm_v128_or(a, b); }
inline V and_(V a, V b) { return wasm_v128_and(a, b); }
template <int n>
inline V srl32(V a) {
  return wasm_u32x4_shr(a, n);
}
template <int n>
inline V sll32(V a) {
  return wasm_i32x4_shl(a, n);
}
inline V add32(V a, V b) { return wasm_i32x4_add(a, b); }
inline V madd16(V a, V b) { return wasm_i32x4_dot_i16x8(a, b); }
inline V clamp32(V x, V hi) { return wasm_i32x4_min(wasm_i32x4_max(x, wasm_i32x4_splat(0)), hi); }
inline V splat32(uint32_t v) { return wasm_i32x4_splat(int32_t(v)); }
inline V dupEven32(V a) { return wasm_i32x4_shuffle(a, a, 0, 0, 2, 2); }

#else

typedef uint8_t U8 __attribute__((vector_size(16)));
typedef uint16_t U16 __attribute__((vector_size(16)));
typedef int16_t S16 __attribute__((vector_size(16)));
typedef uint32_t U32 __attribute__((vector_size(16)));
typedef int32_t S32x4 __attribute__((vector_size(16)));
typedef uint64_t U64 __attribute__((vector_size(16)));
using V = U8;

inline V zero() { return V{}; }
inline V load(const void* p) {
  V v;
  std::memcpy(&v, p, 16);
  return v;
}
inline void store(void* p, V v) { std::memcpy(p, &v, 16); }
inline V load64(const void* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return (V)U64{x, 0};
}
inline V set32(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return (V)U32{a, b, c, d}; }
inline V splat16(uint16_t w) { return (V)(U16{} + w); }
inline V set16(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f, uint16_t g,
               uint16_t h) {
  return (V)U16{a, b, c, d, e, f, g, h};
}
inline bool isZero(V v) {
  U64 x = (U64)v;
  return (x[0] | x[1]) == 0;
}
inline bool alphaZero(V v) {
  U64 x = (U64)v;
  return ((x[0] | x[1]) & 0xFF000000FF000000ull) == 0;
}
inline bool alphaOpaque(V v) {
  U64 x = (U64)v;
  return (x[0] & x[1] & 0xFF000000FF000000ull) == 0xFF000000FF000000ull;
}
inline V narrow32(V a, V b) {
  U32 x = (U32)a, y = (U32)b;
  return (V)U16{uint16_t(x[0]), uint16_t(x[1]), uint16_t(x[2]), uint16_t(x[3]),
                uint16_t(y[0]), uint16_t(y[1]), uint16_t(y[2]), uint16_t(y[3])};
}
inline V dupLo16(V a) {
  U16 x = (U16)a;
  return (V)__builtin_shufflevector(x, x, 0, 0, 1, 1, 2, 2, 3, 3);
}
inline V dupHi16(V a) {
  U16 x = (U16)a;
  return (V)__builtin_shufflevector(x, x, 4, 4, 5, 5, 6, 6, 7, 7);
}
inline V lo8(V v) {
  return __builtin_shufflevector(v, V{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline V hi8(V v) {
  return __builtin_shufflevector(v, V{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                 31);
}
inline V interleave32(V a, V b) { return (V)__builtin_shufflevector((U32)a, (U32)b, 0, 4, 1, 5); }
inline V packus(V a, V b) {
  S16 x = (S16)a, y = (S16)b;
  x = x < 0 ? 0 : x;
  y = y < 0 ? 0 : y;
  x = x > 255 ? 255 : x;
  y = y > 255 ? 255 : y;
  return __builtin_shufflevector((V)x, (V)y, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28,
                                 30);
}
inline V add16(V a, V b) { return (V)((U16)a + (U16)b); }
inline V sub16(V a, V b) { return (V)((U16)a - (U16)b); }
inline V mul16(V a, V b) { return (V)((U16)a * (U16)b); }
inline V mulhiU16(V a, V b) {
  U16 x = (U16)a, y = (U16)b, r;
  for (int i = 0; i < 8; ++i) r[i] = uint16_t((uint32_t(x[i]) * y[i]) >> 16);
  return (V)r;
}
inline V addsU16(V a, V b) {
  U16 x = (U16)a, r = x + (U16)b;
  return (V)(r | (U16)(r < x));
}
inline V eq16(V a, V b) { return (V)((U16)a == (U16)b); }
inline V mulhiS16(V a, V b) {
  S16 x = (S16)a, y = (S16)b, r;
  for (int i = 0; i < 8; ++i) r[i] = int16_t((int32_t(x[i]) * y[i]) >> 16);
  return (V)r;
}
inline V mulhrs(V a, V b) {
  S16 x = (S16)a, y = (S16)b, r;
  for (int i = 0; i < 8; ++i) r[i] = int16_t((int32_t(x[i]) * y[i] + 0x4000) >> 15);
  return (V)r;
}
template <int n>
inline V srl16(V a) {
  return (V)((U16)a >> n);
}
template <int n>
inline V sll16(V a) {
  return (V)((U16)a << n);
}
inline V alphas(V a) {
  U16 x = (U16)a;
  return (V)__builtin_shufflevector(x, x, 3, 3, 3, 3, 7, 7, 7, 7);
}
inline V dupLo32(V a) { return (V)__builtin_shufflevector((U32)a, (U32)a, 0, 0, 1, 1); }
inline V dupHi32(V a) { return (V)__builtin_shufflevector((U32)a, (U32)a, 2, 2, 3, 3); }
inline V or_(V a, V b) { return a | b; }
inline V and_(V a, V b) { return a & b; }
template <int n>
inline V srl32(V a) {
  return (V)((U32)a >> n);
}
template <int n>
inline V sll32(V a) {
  return (V)((U32)a << n);
}
inline V add32(V a, V b) { return (V)((U32)a + (U32)b); }
inline V clamp32(V x, V hi) {
  S32x4 a = (S32x4)x, h = (S32x4)hi;
  a = a < 0 ? 0 : a;
  a = a > h ? h : a;
  return (V)a;
}
inline V madd16(V a, V b) {
  S16 x = (S16)a, y = (S16)b;
  S32x4 r;
  for (int i = 0; i < 4; ++i)
    r[i] = int32_t(x[2 * i]) * y[2 * i] + int32_t(x[2 * i + 1]) * y[2 * i + 1];
  return (V)r;
}
inline V splat32(uint32_t v) { return (V)(U32{} + v); }
inline V dupEven32(V a) { return (V)__builtin_shufflevector((U32)a, (U32)a, 0, 0, 2, 2); }

#endif

/// x / 255 rounded, for 16-bit lanes x up to 65025.
inline V div255(V x) { return mulhiU16(add16(x, splat16(128)), splat16(257)); }
/// a + (b - a) w / 256, rounded, in 16-bit lanes of values 0..255, with `w7` holding w << 7
/// (w 0..255).
inline V lerp(V a, V b, V w7) { return add16(a, mulhrs(sub16(b, a), w7)); }

}  // namespace engine::simd
