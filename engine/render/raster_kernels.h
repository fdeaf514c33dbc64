// The pixel kernels, written once over a vector traits type S (internal to engine/render).
// Each translation unit that includes this file gets its own copy with internal linkage:
// raster.cpp builds it for 128-bit vectors, raster_avx2.cpp for 256-bit ones under an AVX2
// target. Nothing here may use library templates or inline functions from other headers, so
// that no machine code compiled for AVX2 can end up shared with code that runs without it.
//
// S provides: V, P (pixels per vector), load/store, set/splat helpers, lo8/hi8 (widening
// halves: pixel subsets {0,1} {2,3} per 128-bit lane), packus (their inverse, saturating),
// 16-bit arithmetic (mulhrs: the rounded signed product over 32768), alphas, dupLo32/dupHi32,
// dupLo16/dupHi16, narrow32, the group tests, gather32 (P texels by index), clamp32 (to [0, max]),
// offsets (byte offsets of P clamped walk positions), pairs (two texels side by side for each of
// P/2 pixels, laid out like lo8/hi8 expect), gather16 with its element order kOrder, gatherBytes (P
// words at byte offsets), dupEven32, and for 16-bit channels in the pixels' order: loWide/hiWide
// (the first and last P/2 of P 8-bit pixels, widened), packWide (their inverse, saturating),
// spreadLo/spreadHi (P 32-bit weights, each over its pixel's four lanes) and loadWide/storeWide
// (P pixels as two such vectors).

namespace engine::raster {
namespace {

inline uint32_t kLoad(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void kStore(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// a + (b - a) w / 32768, rounded to the nearest (halves up), exactly as the vector lerp.
inline int kMix(int a, int b, int w) { return a + (((b - a) * w + 16384) >> 15); }

// A bilinear sample with weights in 1/32768 (down the column, then across), as the turned
// spans work it out: four channels with 7 bits of fraction.
inline void kBilerpWide(uint16_t* out, uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                        int fx, int fy) {
  for (int sh = 0; sh < 32; sh += 8) {
    auto at = [sh](uint32_t p) { return int((p >> sh) & 0xFF) << 7; };
    const int l = kMix(at(p00), at(p01), fy), r = kMix(at(p10), at(p11), fy);
    out[sh / 8] = static_cast<uint16_t>(kMix(l, r, fx));
  }
}

inline uint32_t kModulate(uint32_t p, const Modulate& m) {
  uint32_t r = ((p & 0xFF) * m.r + 128) >> 8;
  uint32_t g = (((p >> 8) & 0xFF) * m.g + 128) >> 8;
  uint32_t b = (((p >> 16) & 0xFF) * m.b + 128) >> 8;
  uint32_t a = ((p >> 24) * m.a + 128) >> 8;
  return r | (g << 8) | (b << 16) | (a << 24);
}

// All bits set, read as lane masks.
alignas(32) const uint32_t kOnes[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};

template <class S>
struct Kernels {
  using V = typename S::V;
  static constexpr int P = S::P;

  // a + (b - a) w / 256 in 16-bit lanes, w7 = w << 7, rounded to the nearest: rounding down
  // instead would leave every stretched or turned picture a little darker than it is.
  static V lerp(V a, V b, V w7) { return S::add16(a, S::mulhrs(S::sub16(b, a), w7)); }
  static V div255(V x) {
    const V y = S::add16(x, S::splat16(128));
#if SALON_RASTER_WASM
    // WebAssembly has no 16-bit high product; (y + (y >> 8)) >> 8 is (257 y) >> 16 for
    // every 16-bit y, in four plain operations.
    return S::template srl16<8>(S::add16(y, S::template srl16<8>(y)));
#else
    return S::mulhiU16(y, S::splat16(257));
#endif
  }
  static V modulateLanes(V s, V m) {
    return S::template srl16<8>(S::add16(S::mul16(s, m), S::splat16(128)));
  }
  static V modVector(const Modulate& m) {
    return S::set16x4(uint16_t(m.r), uint16_t(m.g), uint16_t(m.b), uint16_t(m.a));
  }
  template <BlendOp op>
  static V blendLanes(V s, V d) {
    if (op == BlendOp::Over)
      return S::add16(s, div255(S::mul16(d, S::sub16(S::splat16(255), S::alphas(s)))));
    if (op == BlendOp::Add) return S::add16(s, d);
    return div255(S::mul16(d, S::sub16(S::splat16(255), S::alphas(s))));
  }
  // Four-lane weights per pixel from 32-bit lanes of w << 7, laid out like lo8 and hi8.
  static void spread(V w, V& wLo, V& wHi) {
    V d = S::or_(w, S::template sll32<16>(w));
    wLo = S::dupLo32(d);
    wHi = S::dupHi32(d);
  }

  // P source pixels, given packed (s) and as lanes (s0 = lo8, s1 = hi8), blended onto the
  // pixels at d, into out; false when they stay as they are.
  template <BlendOp op, bool modulate>
  static bool blendValue(const uint8_t* d, V s, V s0, V s1, V mv, V& out) {
    // Blank sources change nothing; a source without alpha erases nothing.
    if (op == BlendOp::Erase ? S::alphaZero(s) : S::isZero(s)) return false;
    if (op == BlendOp::Over && !modulate && S::alphaOpaque(s)) {
      out = s;
      return true;
    }
    V dv = S::load(d);
    // Erasing what is blank already leaves it blank: along a stroke, most of each stamp.
    if (op == BlendOp::Erase && S::isZero(dv)) return false;
    if (modulate) {
      s0 = modulateLanes(s0, mv);
      s1 = modulateLanes(s1, mv);
    }
    out = S::packus(blendLanes<op>(s0, S::lo8(dv)), blendLanes<op>(s1, S::hi8(dv)));
    return true;
  }
  template <BlendOp op, bool modulate>
  static void blendGroup(uint8_t* d, V s, V s0, V s1, V mv) {
    V out;
    if (blendValue<op, modulate>(d, s, s0, s1, mv, out)) S::store(d, out);
  }
  // Rows of at least P pixels are done in whole groups: the last one starts P pixels before
  // the end and may overlap the one before it. Blending kernels work it out first, from the
  // pixels as they were, and store it last; each pixel's result depends on nothing else, so
  // the overlap gets the same values twice.

  template <BlendOp op, bool modulate>
  static void blendRow(uint8_t* dst, const uint32_t* src, int n, const Modulate& m, const Blend&) {
    const uint8_t* s8 = reinterpret_cast<const uint8_t*>(src);
    const V mv = modVector(m);
    if (n < P) {
      if (n <= 0) return;
      V s = loadPart(s8, n);
      blendPart<op, modulate>(dst, s, S::lo8(s), S::hi8(s), mv, n);
      return;
    }
    const int e = n - P;
    V s = S::load(s8 + e * 4), last;
    const bool change = blendValue<op, modulate>(dst + e * 4, s, S::lo8(s), S::hi8(s), mv, last);
    for (int k = 0; k < e; k += P) {
      V t = S::load(s8 + k * 4);
      blendGroup<op, modulate>(dst + k * 4, t, S::lo8(t), S::hi8(t), mv);
    }
    if (change) S::store(dst + e * 4, last);
  }

  // --- upright stretches: 16 bits between the two passes ---------------------------------
  // A texel row sampled across keeps 7 bits of fraction (255 is 32640) in 16-bit lanes, eight
  // bytes a pixel in the pixels' order, so that the sample is rounded once, after the mix down
  // the column, not once a pass. Weights are in 1/32768.
  static V wide(V lanes) { return S::template sll16<7>(lanes); }
  static V round7(V x) { return S::template srl16<7>(S::add16(x, S::splat16(64))); }
  static void acrossGroupWide(uint8_t* out, V l, V r, V wv) {
    S::storeWide(out, lerp(wide(S::loWide(l)), wide(S::loWide(r)), S::spreadLo(wv)),
                 lerp(wide(S::hiWide(l)), wide(S::hiWide(r)), S::spreadHi(wv)));
  }

  // A texel row sampled across at columns [ka, kb): taps i0, i1 with weights w (f * 0x10001).
  static void across(uint8_t* out, const uint8_t* line, const int32_t* i0, const int32_t* i1,
                     const uint32_t* w, int ka, int kb) {
    for (int k = ka; k < kb; k += P)
      acrossGroupWide(out + k * 8, S::gather32(line, i0 + k), S::gather32(line, i1 + k),
                      S::load(w + k));
  }

  // The last m (< P) pixels of a row as a group, the rest blank, and back.
  static V loadPart(const uint8_t* p, int m) { return S::loadPart(p, m); }
  static void storePart(uint8_t* p, V v, int m) { S::storePart(p, v, m); }
  // Blends a group onto the last m (< P) pixels of a row (s blank past them).
  template <BlendOp op, bool modulate>
  static void blendPart(uint8_t* d, V s, V s0, V s1, V mv, int m) {
    if (op == BlendOp::Erase ? S::alphaZero(s) : S::isZero(s)) return;
    if (modulate) {
      s0 = modulateLanes(s0, mv);
      s1 = modulateLanes(s1, mv);
    }
    V dv = S::loadPart(d, m);
    S::storePart(d, S::packus(blendLanes<op>(s0, S::lo8(dv)), blendLanes<op>(s1, S::hi8(dv))), m);
  }

  // P pixels mixed down the column from two rows, as lanes r0 (the first P/2 pixels) and r1
  // (the others) with 7 bits of fraction: from 8-bit rows (wideRows false; `part` pixels of them
  // when fewer than P remain, and those rows are read no further) or from rows sampled
  // across.
  template <bool wideRows>
  static void mixGroup(const uint8_t* a, const uint8_t* b, int k, int part, V wy, V& r0, V& r1) {
    V t0, t1, u0, u1;
    if (wideRows) {
      S::loadWide(a + k * 8, t0, t1);
      S::loadWide(b + k * 8, u0, u1);
    } else {
      const V t = part < P ? loadPart(a + k * 4, part) : S::load(a + k * 4);
      t0 = wide(S::loWide(t));
      t1 = wide(S::hiWide(t));
      // One row (kept samples blended as they are): the mix would give it back unchanged.
      if (a == b) {
        r0 = t0;
        r1 = t1;
        return;
      }
      const V u = part < P ? loadPart(b + k * 4, part) : S::load(b + k * 4);
      u0 = wide(S::loWide(u));
      u1 = wide(S::hiWide(u));
    }
    r0 = lerp(t0, u0, wy);
    r1 = lerp(t1, u1, wy);
  }
  // Groups of P pixels mixed down the column, the last group overlapping the one before it
  // when n is not a whole number of them (fewer than P: one group of n).
  template <bool wideRows, class Out>
  static void mixGroups(const uint8_t* a, const uint8_t* b, int n, uint32_t fy, Out out) {
    const V wy = S::splat16(uint16_t(fy));
    V r0, r1;
    if (n < P) {
      if (n <= 0) return;
      mixGroup<wideRows>(a, b, 0, n, wy, r0, r1);
      out(0, n, r0, r1);
      return;
    }
    for (int k = 0;; k += P) {
      if (k > n - P) k = n - P;
      mixGroup<wideRows>(a, b, k, P, wy, r0, r1);
      out(k, P, r0, r1);
      if (k == n - P) break;
    }
  }

  // Two rows mixed down the column with weight fy (in 1/32768), the sample rounded once to 8
  // bits, into out.
  template <bool wideRows>
  static void mixDown(uint8_t* out, const uint8_t* a, const uint8_t* b, int n, uint32_t fy) {
    mixGroups<wideRows>(a, b, n, fy, [&](int k, int m, V r0, V r1) {
      const V s = S::packWide(round7(r0), round7(r1));
      if (m < P) {
        storePart(out, s, m);
      } else {
        S::store(out + k * 4, s);
      }
    });
  }
  // Samples with their fraction lie in 16-bit lanes in the pixels' order (loWide and hiWide,
  // as rows sampled across hold them) or, along turned spans, as lo8 and hi8 lay them out.
  template <bool pixelOrder>
  static V lowHalf(V v) {
    return pixelOrder ? S::loWide(v) : S::lo8(v);
  }
  template <bool pixelOrder>
  static V highHalf(V v) {
    return pixelOrder ? S::hiWide(v) : S::hi8(v);
  }
  template <bool pixelOrder>
  static V packHalves(V a, V b) {
    return pixelOrder ? S::packWide(a, b) : S::packus(a, b);
  }
  // P samples with 7 bits of fraction laid on the 8-bit pixels at d with one rounding, the
  // tint (mv from fineVector) and the blend worked out in 16-bit lanes, in either layout. False
  // when the pixels stay as they are.
  //
  // d (1 - alpha) is d k / 255 with k = 32640 - alpha (7 bits of fraction). With D = 257 d,
  // D k = 65536 hi + lo, and d k / 255 = D k / 65535 = hi + (hi + lo) / 65535, the last term
  // below 1.5; so x + d k / 255 for a whole x, rounded (+ 64, >> 7), is x + hi + 64 plus 1
  // where hi + lo reaches 65535. The result is the exact one, rounded, for any samples; for
  // whole ones it is blendRow's.
  static V keptOf(V d, V k, V& hi) {
    const V D = S::mul16(d, S::splat16(257));
    hi = S::mulhiU16(D, k);
    // All bits set (-1) where hi + lo reaches 65535.
    return S::eq16(S::addsU16(S::mul16(D, k), hi), S::splat16(0xFFFF));
  }
  static V roundKept(V x, V hi, V carry) {
    return S::template srl16<7>(S::sub16(S::add16(S::add16(x, hi), S::splat16(64)), carry));
  }
  template <BlendOp op, bool modulate, bool pixelOrder = true>
  static bool blendWide(const uint8_t* d, int m, V r0, V r1, V mv, V& out) {
    // Blank sources change nothing; a source without alpha erases nothing.
    const V a0 = S::alphas(r0), a1 = S::alphas(r1);
    if (S::isZero(op == BlendOp::Erase ? S::or_(a0, a1) : S::or_(r0, r1))) return false;
    if (modulate) {
      r0 = S::mulhrs(r0, mv);
      r1 = S::mulhrs(r1, mv);
    }
    const V one = S::splat16(32640);
    const V k0 = S::sub16(one, modulate ? S::alphas(r0) : a0);
    const V k1 = S::sub16(one, modulate ? S::alphas(r1) : a1);
    if (op == BlendOp::Over && S::isZero(S::or_(k0, k1))) {
      out = packHalves<pixelOrder>(round7(r0), round7(r1));
      return true;
    }
    const V dv = m < P ? loadPart(d, m) : S::load(d);
    // Erasing what is blank already leaves it blank: along a stroke, most of each stamp.
    if (op == BlendOp::Erase && S::isZero(dv)) return false;
    const V d0 = lowHalf<pixelOrder>(dv), d1 = highHalf<pixelOrder>(dv);
    if (op == BlendOp::Add) {
      out = packHalves<pixelOrder>(round7(S::add16(r0, wide(d0))), round7(S::add16(r1, wide(d1))));
      return true;
    }
    V hi0, hi1;
    const V c0 = keptOf(d0, k0, hi0), c1 = keptOf(d1, k1, hi1);
    const V z = S::zero();
    out = op == BlendOp::Erase
              ? packHalves<pixelOrder>(roundKept(z, hi0, c0), roundKept(z, hi1, c1))
              : packHalves<pixelOrder>(roundKept(r0, hi0, c0), roundKept(r1, hi1, c1));
    return true;
  }
  static V fineVector(const Modulate& m) {
    return S::set16x4(m.fine[0], m.fine[1], m.fine[2], m.fine[3]);
  }

  // The same mix, blended onto the target as it goes. As in blendRow, an overlapping last
  // group is worked out first, from the pixels as they were, and stored last.
  template <BlendOp op, bool modulate, bool wideRows>
  static void mixDownBlend(uint8_t* dst, const uint8_t* a, const uint8_t* b, int n, uint32_t fy,
                           const Modulate& m) {
    const V mv = fineVector(m);
    if (n < P) {
      V out;
      mixGroups<wideRows>(a, b, n, fy, [&](int, int part, V r0, V r1) {
        if (blendWide<op, modulate>(dst, part, r0, r1, mv, out)) storePart(dst, out, part);
      });
      return;
    }
    const V wy = S::splat16(uint16_t(fy));
    const int e = n - P;
    V r0, r1, last, out;
    mixGroup<wideRows>(a, b, e, P, wy, r0, r1);
    const bool change = blendWide<op, modulate>(dst + e * 4, P, r0, r1, mv, last);
    for (int k = 0; k < e; k += P) {
      mixGroup<wideRows>(a, b, k, P, wy, r0, r1);
      if (blendWide<op, modulate>(dst + k * 4, P, r0, r1, mv, out)) S::store(dst + k * 4, out);
    }
    if (change) S::store(dst + e * 4, last);
  }

  // Positions along a turned span, in 16.16 texels from the first texel's centre (with half
  // a step of the fraction the kernel keeps added, so that truncating rounds). Each position
  // is clamped to the picture, which repeats its edge texels: [0, max] keeps both taps inside,
  // max being 1/65536 texel short of the last texel (whose weight is then 32767/32768, or
  // 255/256 for the erasers, not 1).
  struct Walk {
    int32_t u, v, du, dv, uMax, vMax;
    V uq, vq, duP, dvP, uMaxV, vMaxV;
    Walk(const SpanWalk& s) : u(s.u), v(s.v), du(s.du), dv(s.dv), uMax(s.uMax), vMax(s.vMax) {
      uq = S::ramp32(u, du);
      vq = S::ramp32(v, dv);
      duP = S::splat32(uint32_t(P * du));
      dvP = S::splat32(uint32_t(P * dv));
      uMaxV = S::splat32(uint32_t(uMax));
      vMaxV = S::splat32(uint32_t(vMax));
    }
    // The fractions of P positions in 1/32768 (fine) or to 8 bits, shifted left by 7.
    template <bool fine>
    static V fractions(V q) {
      return S::and_(S::template srl32<1>(q), S::splat32(fine ? 0x7FFFu : 0xFFu << 7));
    }
    // The next P positions, clamped: offsets of their top-left texels and their fractions.
    template <bool fine = false>
    void next(int32_t stride, int32_t* off, V& fx, V& fy) {
      V uc = S::clamp32(uq, uMaxV), vc = S::clamp32(vq, vMaxV);
      S::offsets(uc, vc, stride, off);
      fx = fractions<fine>(uc);
      fy = fractions<fine>(vc);
      uq = S::add32(uq, duP);
      vq = S::add32(vq, dvP);
      u += P * du;
      v += P * dv;
    }
  };

  // The walk from pixel k of a span on.
  static SpanWalk from(const SpanWalk& s, int k) {
    SpanWalk t = s;
    t.u += k * s.du;
    t.v += k * s.dv;
    return t;
  }

  // P bilinear samples along a turned span with 7 bits of fraction (weights in 1/32768, so
  // that the sample is rounded once, where it is stored or blended), as lanes r0 (lo8 layout)
  // and r1 (hi8 layout). False when all the texels are blank.
  static bool sampleGroup(Walk& w, const uint8_t* base, std::size_t stride, V& r0, V& r1) {
    int32_t off[P];
    V fx, fy;
    w.template next<true>(int32_t(stride), off, fx, fy);
    const uint8_t* below = base + stride;
    V t01 = S::pairs(base, off, 0), b01 = S::pairs(below, off, 0);
    V t23 = S::pairs(base, off, 2), b23 = S::pairs(below, off, 2);
    if (S::isZero(S::or_(S::or_(t01, b01), S::or_(t23, b23)))) return false;
    V wx01, wx23, wy01, wy23;
    spread(fx, wx01, wx23);
    spread(fy, wy01, wy23);
    // Down the column from the 8-bit texels, then across.
    auto column = [](V top, V bottom, V wy, V& left, V& right) {
      left = lerp(wide(S::lo8(top)), wide(S::lo8(bottom)), wy);
      right = lerp(wide(S::hi8(top)), wide(S::hi8(bottom)), wy);
    };
    V l, r;
    column(t01, b01, wy01, l, r);
    r0 = lerp(l, r, wx01);
    column(t23, b23, wy23, l, r);
    r1 = lerp(l, r, wx23);
    return true;
  }
  static V sampled(Walk& w, const uint8_t* base, std::size_t stride) {
    V r0, r1;
    return sampleGroup(w, base, stride, r0, r1) ? S::packus(round7(r0), round7(r1)) : S::zero();
  }

  static void sampleSpan(uint8_t* out, const uint8_t* base, std::size_t stride, const SpanWalk& sw,
                         int n) {
    if (n < P) {
      if (n <= 0) return;
      Walk w(sw);
      storePart(out, sampled(w, base, stride), n);
      return;
    }
    const int e = n - P;
    Walk w(sw);
    for (int k = 0; k < e; k += P) S::store(out + k * 4, sampled(w, base, stride));
    Walk last(from(sw, e));
    S::store(out + e * 4, sampled(last, base, stride));
  }

  // Sampled and blended as they go, with one rounding (blendWide).
  template <BlendOp op, bool modulate>
  static void sampleSpanBlend(uint8_t* dst, const uint8_t* base, std::size_t stride,
                              const SpanWalk& sw, int n, const Modulate& m) {
    const V mv = fineVector(m);
    auto blend = [&mv](const uint8_t* d, int part, V r0, V r1, V& out) {
      return blendWide<op, modulate, false>(d, part, r0, r1, mv, out);
    };
    V r0, r1, out;
    if (n < P) {
      Walk w(sw);
      if (n <= 0 || !sampleGroup(w, base, stride, r0, r1)) return;
      // The walk samples on past the span's end; those pixels are neither read nor stored.
      if (blend(dst, n, r0, r1, out)) storePart(dst, out, n);
      return;
    }
    const int e = n - P;
    Walk tail(from(sw, e));
    V last;
    const bool change =
        sampleGroup(tail, base, stride, r0, r1) && blend(dst + e * 4, P, r0, r1, last);
    Walk w(sw);
    for (int k = 0; k < e; k += P)
      if (sampleGroup(w, base, stride, r0, r1) && blend(dst + k * 4, P, r0, r1, out))
        S::store(dst + k * 4, out);
    if (change) S::store(dst + e * 4, last);
  }

  // Erasing needs only the picture's alpha: 2P pixels at a time, straight onto the target.
  template <bool modulate>
  static void eraseSpan(uint8_t* dst, const uint8_t* base, std::size_t stride, const SpanWalk& sw,
                        int n, uint32_t ma) {
    Walk w(sw);
    alignas(32) uint8_t tail[8 * P];
    for (int k = 0; k < n; k += 2 * P) {
      int32_t off[2 * P];
      V fx0, fy0, fx1, fy1;
      w.next(int32_t(stride), off, fx0, fy0);
      w.next(int32_t(stride), off + P, fx1, fy1);
      const uint8_t* p[2 * P];
      for (int j = 0; j < 2 * P; ++j) p[j] = base + off[j] + 3;
      // Lanes in S::kOrder, which is the order narrow32 leaves the weights in.
      V wx = S::narrow32(fx0, fx1), wy = S::narrow32(fy0, fy1);
      V l = lerp(S::gather16(p, 0), S::gather16(p, stride), wy);
      V r = lerp(S::gather16(p, 4), S::gather16(p, stride + 4), wy);
      V a = lerp(l, r, wx);
      if (S::isZero(a)) continue;
      if (modulate)
        a = S::template srl16<8>(S::add16(S::mul16(a, S::splat16(uint16_t(ma))), S::splat16(128)));
      V keep = S::sub16(S::splat16(255), a);
      V k0 = S::dupLo16(keep), k1 = S::dupHi16(keep);
      const bool whole = k + 2 * P <= n;
      const std::size_t bytes = static_cast<std::size_t>(whole ? 2 * P : n - k) * 4;
      uint8_t* d = whole ? dst + k * 4 : tail;
      if (!whole) std::memcpy(tail, dst + k * 4, bytes);
      V d0 = S::load(d), d1 = S::load(d + 4 * P);
      S::store(d, S::packus(div255(S::mul16(S::lo8(d0), S::dupLo32(k0))),
                            div255(S::mul16(S::hi8(d0), S::dupHi32(k0)))));
      S::store(d + 4 * P, S::packus(div255(S::mul16(S::lo8(d1), S::dupLo32(k1))),
                                    div255(S::mul16(S::hi8(d1), S::dupHi32(k1)))));
      if (!whole) std::memcpy(dst + k * 4, tail, bytes);
    }
  }

  // One row of alpha quads: for each texel i of [i0, i1) of a row, the alphas of the texel,
  // the texel below, its right neighbour and the one below that, in bytes 0 to 3. A turned
  // eraser then reads one word per pixel instead of four texels.
  static void alphaQuads(uint32_t* out, const uint8_t* top, std::size_t stride, int i0, int i1) {
    const uint8_t* bottom = top + stride;
    int i = i0;
    // The last texel's right neighbour is read one word past the vector.
    for (; i + P < i1; i += P) {
      V a = S::template srl32<24>(S::load(top + i * 4));
      V b = S::template srl32<24>(S::load(bottom + i * 4));
      V c = S::template srl32<24>(S::load(top + i * 4 + 4));
      V d = S::template srl32<24>(S::load(bottom + i * 4 + 4));
      V q = S::or_(S::or_(a, S::template sll32<8>(b)),
                   S::or_(S::template sll32<16>(c), S::template sll32<24>(d)));
      S::store(out + i, q);
    }
    for (; i < i1; ++i)
      out[i] = uint32_t(top[i * 4 + 3]) | uint32_t(bottom[i * 4 + 3]) << 8 |
               uint32_t(top[i * 4 + 7]) << 16 | uint32_t(bottom[i * 4 + 7]) << 24;
  }

  // The factors (255 - alpha, laid out like lo8 and hi8) by which P pixels of a turned
  // eraser keep the target, from alpha quads; false when they keep it all.
  template <bool modulate>
  static bool keepFactors(Walk& w, const uint8_t* quads, std::size_t stride, uint32_t ma, V& keep0,
                          V& keep1) {
    int32_t off[P];
    V fx, fy;
    w.next(int32_t(stride), off, fx, fy);
    V q = S::gatherBytes(quads, off);
    if (S::isZero(q)) return false;
    // 32-bit lanes per pixel: (top left, top right) and (bottom left, bottom right).
    V top = S::and_(q, S::splat32(0x00FF00FFu)), bottom = S::template srl16<8>(q);
    V side = lerp(top, bottom, S::or_(fy, S::template sll32<16>(fy)));
    // Low halves: the alpha; high halves are not used.
    V a = lerp(side, S::template srl32<16>(side), fx);
    if (modulate)
      a = S::template srl16<8>(S::add16(S::mul16(a, S::splat16(uint16_t(ma))), S::splat16(128)));
    V keep = S::sub16(S::splat32(255), a);
    keep0 = S::dupEven32(S::dupLo16(keep));
    keep1 = S::dupEven32(S::dupHi16(keep));
    return true;
  }
  static V kept(V d, V keep0, V keep1) {
    return S::packus(div255(S::mul16(S::lo8(d), keep0)), div255(S::mul16(S::hi8(d), keep1)));
  }

  // Erasing from alpha quads (laid out as the picture's texels, `stride` bytes a row): one
  // word per pixel gives all four taps. The same arithmetic as eraseSpan, on P pixels at once
  // in 16-bit lanes.
  template <bool modulate>
  static void eraseQuads(uint8_t* dst, const uint8_t* quads, std::size_t stride, const SpanWalk& sw,
                         int n, uint32_t ma) {
    // Short rows make a group more than the few pixels past the end cost.
    V keep0, keep1;
    Walk w(sw);
    int k = 0;
    for (; k + P <= n; k += P)
      if (keepFactors<modulate>(w, quads, stride, ma, keep0, keep1))
        S::store(dst + k * 4, kept(S::load(dst + k * 4), keep0, keep1));
    if (k < n && keepFactors<modulate>(w, quads, stride, ma, keep0, keep1))
      S::storePart(dst + k * 4, kept(S::loadPart(dst + k * 4, n - k), keep0, keep1), n - k);
  }

  // Straight colour times alpha, rounded as premultiplyChannel: x = c a + 128, then
  // (x + x / 256) / 256, all within 16-bit lanes; the alpha lanes keep their value.
  static V premultiplyLanes(V c) {
    const V x = S::add16(S::mul16(c, S::alphas(c)), S::splat16(128));
    const V p = S::template srl16<8>(S::add16(x, S::template srl16<8>(x)));
    return S::or_(S::and_(p, S::set16x4(0xFFFF, 0xFFFF, 0xFFFF, 0)),
                  S::and_(c, S::set16x4(0, 0, 0, 0xFFFF)));
  }
  static void premultiply(uint8_t* px, std::size_t n) {
    std::size_t k = 0;
    for (; k + P <= n; k += P) {
      V v = S::load(px + k * 4);
      if (S::alphaOpaque(v)) continue;
      S::store(px + k * 4, S::packus(premultiplyLanes(S::lo8(v)), premultiplyLanes(S::hi8(v))));
    }
    if (k < n) {
      const int m = static_cast<int>(n - k);
      V v = S::loadPart(px + k * 4, m);
      S::storePart(px + k * 4, S::packus(premultiplyLanes(S::lo8(v)), premultiplyLanes(S::hi8(v))),
                   m);
    }
  }

  // The first and one past the last pixel of a row that is not (0, 0, 0, 0), and whether
  // every pixel has alpha 255: blank groups are skipped from both ends, then the alpha is
  // read only for a row without blank ends.
  static void rowSpan(const uint8_t* row, int n, int& x0, int& x1, bool& opaque) {
    int a = 0;
    while (a + P <= n && S::isZero(S::load(row + a * 4))) a += P;
    while (a < n && kLoad(row + a * 4) == 0) ++a;
    if (a == n) {
      x0 = x1 = 0;
      opaque = n == 0;
      return;
    }
    int b = n;
    while (b - P >= a && S::isZero(S::load(row + (b - P) * 4))) b -= P;
    while (kLoad(row + (b - 1) * 4) == 0) --b;  // stops at a, which is not blank
    x0 = a;
    x1 = b;
    opaque = a == 0 && b == n;
    for (int i = 0; opaque && i + P <= n; i += P)
      if (!S::alphaOpaque(S::load(row + i * 4))) opaque = false;
    for (int i = n - n % P; opaque && i < n; ++i)
      if (row[i * 4 + 3] != 255) opaque = false;
  }

  // The mixes down the column blended as they go, by operation and tint, of 8-bit rows or of
  // rows sampled across.
  template <bool wideRows, class Table>
  static void setMixBlends(Table& to) {
    to[0][0] = mixDownBlend<BlendOp::Over, false, wideRows>;
    to[0][1] = mixDownBlend<BlendOp::Over, true, wideRows>;
    to[1][0] = mixDownBlend<BlendOp::Add, false, wideRows>;
    to[1][1] = mixDownBlend<BlendOp::Add, true, wideRows>;
    to[2][0] = mixDownBlend<BlendOp::Erase, false, wideRows>;
    to[2][1] = mixDownBlend<BlendOp::Erase, true, wideRows>;
  }

  static KernelTable table() {
    KernelTable t;
    t.premultiply = premultiply;
    t.rowSpan = rowSpan;
    t.blend[0][0] = blendRow<BlendOp::Over, false>;
    t.blend[0][1] = blendRow<BlendOp::Over, true>;
    t.blend[1][0] = blendRow<BlendOp::Add, false>;
    t.blend[1][1] = blendRow<BlendOp::Add, true>;
    t.blend[2][0] = blendRow<BlendOp::Erase, false>;
    t.blend[2][1] = blendRow<BlendOp::Erase, true>;
    t.across = across;
    t.acrossWindowed = nullptr;
    t.acrossWindowed8 = nullptr;
    t.acrossGroup = P;
    t.mixDown = mixDown<false>;
    t.mixDownWide = mixDown<true>;
    setMixBlends<false>(t.mixDownBlend);
    setMixBlends<true>(t.mixDownBlendWide);
    t.sampleSpan = sampleSpan;
    t.sampleSpanBlend[0][0] = sampleSpanBlend<BlendOp::Over, false>;
    t.sampleSpanBlend[0][1] = sampleSpanBlend<BlendOp::Over, true>;
    t.sampleSpanBlend[1][0] = sampleSpanBlend<BlendOp::Add, false>;
    t.sampleSpanBlend[1][1] = sampleSpanBlend<BlendOp::Add, true>;
    t.sampleSpanBlend[2][0] = sampleSpanBlend<BlendOp::Erase, false>;
    t.sampleSpanBlend[2][1] = sampleSpanBlend<BlendOp::Erase, true>;
    t.eraseSpan[0] = eraseSpan<false>;
    t.eraseSpan[1] = eraseSpan<true>;
    t.alphaQuads = alphaQuads;
    t.eraseQuads[0] = eraseQuads<false>;
    t.eraseQuads[1] = eraseQuads<true>;
    return t;
  }
};

}  // namespace
}  // namespace engine::raster
