/*
 * Parses TrueType fonts from memory, maps characters to glyphs, gives advances and pair kerning,
 * and renders glyphs into coverage bitmaps through stb_truetype. Font::load reads an asset through
 * a name cache; fromBytes bounds the tables once and records their offsets in Tables, which the
 * lookups then read without checking those bounds again. Outlines are checked later, glyph by
 * glyph: rasterize first asks check, whose walker follows the data as the outline reader would and
 * remembers the verdict in checked_. The stored bytes must stay unchanged for the font's lifetime,
 * because the rasteriser and the offsets refer to them. decodeUtf8 stands apart and turns text
 * into the code points that glyphIndex takes.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/files.h"

// The rasteriser is compiled into this file with private linkage, so that the sanitizers
// watch the very code that reads font data, and so that no other copy can clash with it.
// Its assertions are debug aids on its own arithmetic; the checks below keep its input
// inside the file, which is what keeps it safe.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
// Has to stand before the include, since the header falls back to the standard assert when this
// name is not defined.
#define STBTT_assert(x) ((void)0)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Font files are big-endian; reading byte by byte also works at odd addresses. These readers check
// no bounds, so the caller must have done it.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int16_t s16(const uint8_t* p) { return static_cast<int16_t>(u16(p)); }
// The casts come before the shifts because a byte of 0x80 or more shifted by 24 as an int would
// reach the sign bit.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
// Takes exactly four characters plus the terminator, so short tags need their padding space, as in
// "CFF ". The result compares directly with u32 of a directory record.
constexpr uint32_t tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// Limits on what one glyph may ask of the outline reader: it follows composite glyphs
// recursively and allocates their points, so nesting, visits and points are bounded.
constexpr int kMaxCompositeDepth = 8;
// A depth limit alone does not bound the work: eight levels of ten components each would already
// mean 10^8 visits.
constexpr int32_t kMaxGlyphVisits = 4096;
constexpr int32_t kMaxGlyphVertices = 1 << 18;
// 64 MiB. With files this small, the end of a table that fits in the file also fits in 32 bits, so
// Tables can hold plain uint32_t offsets.
constexpr std::size_t kMaxFontBytes = 64u << 20;

// A table's place, counted from the start of the file. present stays false both for a missing
// table and for one that runs past the end, so off and len may be used only when it is true.
struct Span {
  uint32_t off = 0, len = 0;
  bool present = false;
};

}  // namespace

// What fromBytes learned about the file. cmapSub, cmapEnd and kernPairs are offsets from the start
// of the file, not from their table. kernCount 0 means no usable kerning.
struct Font::Tables {
  stbtt_fontinfo info{};
  Span glyf, loca, hmtx;
  int locFormat = 0;
  int numHMetrics = 1;
  uint32_t cmapSub = 0, cmapEnd = 0;
  int cmapFormat = 0;
  uint32_t kernPairs = 0, kernCount = 0;
};

// Constructor and destructor are defined here because unique_ptr needs the complete Tables type,
// which only this file has.
Font::Font() : t_(std::make_unique<Tables>()) {}
Font::~Font() = default;

// Returns null on failure and, if error is given, sets it to a phrase without a subject, such as
// "has no glyphs", which load puts after the font's name. Each check comes before the reads that
// depend on it, so new reads belong after the matching length test.
RefPtr<Font> Font::fromBytes(std::string bytes, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return RefPtr<Font>();
  };
  if (bytes.size() > kMaxFontBytes) return fail("is too large to be a font");
  RefPtr<Font> font(new Font());
  // Parse the bytes where they will live: the rasteriser keeps pointers into them.
  font->bytes_ = std::move(bytes);
  const auto* d = reinterpret_cast<const uint8_t*>(font->bytes_.data());
  const uint64_t n = font->bytes_.size();
  Tables& t = *font->t_;

  if (n < 12) return fail("is too short to be a font");
  uint32_t version = u32(d);
  if (version == tag("OTTO")) return fail("has PostScript outlines, not TrueType ones");
  if (version != 0x00010000u && version != tag("true")) return fail("is not a TrueType font");
  uint32_t numTables = u16(d + 4);
  if (12 + 16ull * numTables > n) return fail("is truncated (table directory)");
  bool truncated = false;
  // The first record of a tag wins, as in the rasteriser's own lookup.
  auto find = [&](uint32_t want) {
    // A directory record is 16 bytes, with the offset at byte 8 and the length at byte 12.
    Span s;
    for (uint32_t i = 0; i < numTables; ++i) {
      const uint8_t* r = d + 12 + 16 * i;
      if (u32(r) != want) continue;
      s.off = u32(r + 8);
      s.len = u32(r + 12);
      // Summed in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
      // pass.
      s.present = uint64_t(s.off) + s.len <= n;
      if (!s.present) truncated = true;
      return s;
    }
    return s;
  };
  Span cmap = find(tag("cmap")), head = find(tag("head")), hhea = find(tag("hhea"));
  Span maxp = find(tag("maxp")), kern = find(tag("kern"));
  t.glyf = find(tag("glyf"));
  t.loca = find(tag("loca"));
  t.hmtx = find(tag("hmtx"));
  // Tested before the presence checks, so a cut-off file is reported as truncated rather than as
  // lacking a table.
  if (truncated) return fail("is truncated (a table ends past the end of the file)");
  if (!t.glyf.present && find(tag("CFF ")).present)
    return fail("has PostScript outlines, not TrueType ones");
  if (!cmap.present || !head.present || !hhea.present || !maxp.present || !t.glyf.present ||
      !t.loca.present || !t.hmtx.present)
    return fail("lacks a table every TrueType font has");

  // 54 bytes is the full length of this table, and the constant is the magic number the TrueType
  // format prescribes at byte 12.
  if (head.len < 54 || u32(d + head.off + 12) != 0x5F0F3CF5u) return fail("is corrupt (head)");
  font->unitsPerEm_ = u16(d + head.off + 18);
  if (font->unitsPerEm_ < 16 || font->unitsPerEm_ > 16384) return fail("is corrupt (units per em)");
  t.locFormat = s16(d + head.off + 50);
  if (t.locFormat != 0 && t.locFormat != 1) return fail("is corrupt (glyph location format)");

  if (maxp.len < 6) return fail("is corrupt (maxp)");
  font->numGlyphs_ = u16(d + maxp.off + 4);
  if (font->numGlyphs_ < 1) return fail("has no glyphs");

  if (hhea.len < 36) return fail("is corrupt (hhea)");
  font->ascender_ = s16(d + hhea.off + 4);
  font->descender_ = s16(d + hhea.off + 6);
  font->lineGap_ = std::max<int>(0, s16(d + hhea.off + 8));
  if (font->ascender_ - font->descender_ <= 0 || font->ascender_ < 0 || font->descender_ > 0) {
    // Nonsense line metrics: a plain 80/20 split of the em keeps lines apart.
    font->ascender_ = font->unitsPerEm_ * 4 / 5;
    // Taken by subtraction so that the two add up to the em despite rounding: 2048 units give 1638
    // and -410.
    font->descender_ = font->ascender_ - font->unitsPerEm_;
  }
  // Must be at least 1, because advance falls back to the last record, and no more than the glyph
  // count.
  t.numHMetrics = u16(d + hhea.off + 34);
  if (t.numHMetrics < 1 || t.numHMetrics > font->numGlyphs_) return fail("is corrupt (hhea)");
  if (t.hmtx.len < 4ull * t.numHMetrics) return fail("is truncated (hmtx)");
  // There is one entry more than there are glyphs, since a glyph ends where the next one starts.
  // locate relies on this when it reads entry glyph + 1.
  if (t.loca.len < (font->numGlyphs_ + 1ull) * (t.locFormat ? 4 : 2))
    return fail("is truncated (loca)");

  // Character map: the best Unicode subtable this reader understands, checked whole.
  if (cmap.len < 4) return fail("is corrupt (cmap)");
  const uint8_t* cm = d + cmap.off;
  uint32_t cmapRecords = u16(cm + 2);
  if (4 + 8ull * cmapRecords > cmap.len) return fail("is corrupt (cmap)");
  // Format 12 scores 4 and format 4 scores 2, with one more for platform 3. A format 12 map on
  // platform 0 (4) thus beats a format 4 map on platform 3 (3), and on a tie the earlier record
  // stays.
  int bestScore = 0;
  for (uint32_t i = 0; i < cmapRecords; ++i) {
    const uint8_t* r = cm + 4 + 8 * i;
    int platform = u16(r), encoding = u16(r + 2);
    uint64_t off = u32(r + 4);
    bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode || off + 4 > cmap.len) continue;
    int format = u16(cm + off);
    int score = 0;
    if (format == 12 && off + 16 <= cmap.len) {
      uint64_t groups = u32(cm + off + 12);
      // The whole group array must fit here, because glyphIndex searches it without further bounds
      // checks.
      if (off + 16 + 12 * groups <= cmap.len) score = 4;
    } else if (format == 4 && off + 14 <= cmap.len) {
      uint32_t segX2 = u16(cm + off + 6);
      // Format 4 holds four arrays of segX2 bytes each, after 14 header bytes and with 2 padding
      // bytes after the first array; hence 16 + 4 x segX2.
      if (segX2 >= 2 && segX2 % 2 == 0 && off + 16 + 4ull * segX2 <= cmap.len) score = 2;
    }
    if (score > 0 && platform == 3) ++score;
    if (score > bestScore) {
      bestScore = score;
      t.cmapSub = cmap.off + static_cast<uint32_t>(off);
      t.cmapFormat = format;
    }
  }
  if (bestScore == 0) return fail("has no Unicode character map");
  t.cmapEnd = cmap.off + cmap.len;

  // Pair kerning from the first horizontal format-0 subtable, if any.
  if (kern.present && kern.len >= 4 && u16(d + kern.off) == 0) {
    uint64_t p = kern.off + 4, end = uint64_t(kern.off) + kern.len;
    for (uint32_t i = 0, count = u16(d + kern.off + 2); i < count && p + 6 <= end; ++i) {
      uint32_t len = u16(d + p + 2), coverage = u16(d + p + 4);
      // Accepts format 0 with the horizontal bit set and the minimum and cross-stream bits clear.
      // The pairs start 14 bytes in, after a 6-byte subtable header and 8 bytes of search data.
      if ((coverage >> 8) == 0 && (coverage & 7) == 1 && p + 14 <= end) {
        t.kernPairs = static_cast<uint32_t>(p + 14);
        // The stated count is cut to what the table can hold: 100 pairs claimed with 300 bytes
        // left gives 50.
        t.kernCount = std::min<uint64_t>(u16(d + p + 6), (end - p - 14) / 6);
        break;
      }
      // A length shorter than the subtable header would land inside the header just read, or stay
      // in place for 0, so the search ends.
      if (len < 6) break;
      p += len;
    }
  }

  // Comes after the checks above because stb_truetype follows the offsets in the file without
  // comparing them with its size.
  if (!stbtt_InitFont(&t.info, d, 0)) return fail("is not a usable TrueType font");
  // One entry per glyph, so the walker can index it with any glyph number below numGlyphs_.
  font->checked_.assign(font->numGlyphs_, Checked{});
  return font;
}

namespace {
// Allocated once and not deleted, so no destructor releases fonts while the program exits.
std::map<std::string, RefPtr<Font>>& fontCache() {
  static auto* cache = new std::map<std::string, RefPtr<Font>>();
  return *cache;
}
}  // namespace

// Failures are cached too, as null, so a missing or broken font is not read again until
// clearCache. The cache holds the reference behind the returned plain pointer; a caller that needs
// the font past clearCache has to keep its own RefPtr.
Font* Font::load(const std::string& name) {
  auto& cache = fontCache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second.get();
  RefPtr<Font> font;
  auto bytes = Files::get().readAsset(name);
  if (!bytes) {
    logOnce("font:" + name, "font \"" + name + "\" is missing; its text is not drawn");
  } else {
    std::string why;
    font = fromBytes(std::move(*bytes), &why);
    if (!font) logOnce("font:" + name, "font \"" + name + "\" " + why + "; its text is not drawn");
  }
  cache[name] = font;
  return font.get();
}

void Font::clearCache() { fontCache().clear(); }

// Returns 0, the missing-glyph index, for characters the map lacks and for results outside the
// font. Both branches are binary searches that rely on the map being sorted by character code.
int Font::glyphIndex(uint32_t cp) const {
  const auto* d = reinterpret_cast<const uint8_t*>(bytes_.data());
  const uint8_t* sub = d + t_->cmapSub;
  int g = 0;
  if (t_->cmapFormat == 12) {
    uint32_t lo = 0, hi = u32(sub + 12);
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      const uint8_t* grp = sub + 16 + 12 * mid;
      uint32_t start = u32(grp), end = u32(grp + 4);
      if (cp < start) {
        hi = mid;
      } else if (cp > end) {
        lo = mid + 1;
      } else {
        // Added in 64 bits so that a huge start glyph cannot wrap round to a valid index.
        uint64_t v = uint64_t(u32(grp + 8)) + (cp - start);
        g = v < uint64_t(numGlyphs_) ? static_cast<int>(v) : 0;
        break;
      }
    }
  } else {
    // Format 4 has 16-bit codes only, so characters beyond the basic plane have no entry.
    if (cp > 0xFFFF) return 0;
    uint32_t segX2 = u16(sub + 6), segs = segX2 / 2;
    uint32_t lo = 0, hi = segs;
    while (lo < hi) {  // first segment whose end code reaches cp
      uint32_t mid = lo + (hi - lo) / 2;
      if (u16(sub + 14 + 2 * mid) < cp) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == segs) return 0;
    uint32_t start = u16(sub + 16 + segX2 + 2 * lo);
    if (cp < start) return 0;
    uint32_t delta = u16(sub + 16 + 2 * segX2 + 2 * lo);
    // The four parallel arrays give the segment's end, start, delta and range offset. The position
    // of the range word itself is kept because a non-zero offset counts from there.
    uint64_t rangeAt = uint64_t(t_->cmapSub) + 16 + 3 * segX2 + 2 * lo;
    uint32_t range = u16(d + rangeAt);
    if (range == 0) {
      // Addition modulo 65536 lets the delta act as negative: character 65 with delta 65508 gives
      // 65573, which wraps to glyph 37.
      g = static_cast<int>((cp + delta) & 0xFFFF);
    } else {
      uint64_t at = rangeAt + range + 2 * (cp - start);
      // The glyph array's length is not covered by the check in fromBytes, so this read is bounded
      // here by the end of the cmap table.
      if (at + 2 > t_->cmapEnd) return 0;
      g = u16(d + at);
      if (g != 0) g = static_cast<int>((g + delta) & 0xFFFF);
    }
    if (g >= numGlyphs_) g = 0;
  }
  return g;
}

int Font::advance(int glyph) const {
  if (glyph < 0 || glyph >= numGlyphs_) return 0;
  // Glyphs past the last full record share its advance: with 3 records, glyph 10 uses record 2.
  // The result is in font units.
  int i = std::min(glyph, t_->numHMetrics - 1);
  return u16(reinterpret_cast<const uint8_t*>(bytes_.data()) + t_->hmtx.off + 4 * i);
}

int Font::kerning(int left, int right) const {
  if (t_->kernCount == 0 || left < 0 || right < 0) return 0;
  const auto* pairs = reinterpret_cast<const uint8_t*>(bytes_.data()) + t_->kernPairs;
  // Left and right glyph form one 32-bit key in the order the pairs are sorted by, so one binary
  // search over the 6-byte entries finds the adjustment. Unlisted pairs give 0.
  uint32_t key = uint32_t(left) << 16 | uint32_t(right);
  uint32_t lo = 0, hi = t_->kernCount;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    uint32_t k = u32(pairs + 6 * mid);
    if (k < key) {
      lo = mid + 1;
    } else if (k > key) {
      hi = mid;
    } else {
      return s16(pairs + 6 * mid + 4);
    }
  }
  return 0;
}

// Gives the glyph's byte range within glyf; equal ends mean an empty glyph. The index must already
// be in range, which run checks first. Short entries store half the offset, so 50 means byte 100.
bool Font::locate(int glyph, uint32_t& start, uint32_t& end) const {
  const auto* loca = reinterpret_cast<const uint8_t*>(bytes_.data()) + t_->loca.off;
  if (t_->locFormat == 0) {
    start = 2u * u16(loca + 2 * glyph);
    end = 2u * u16(loca + 2 * glyph + 2);
  } else {
    start = u32(loca + 4 * glyph);
    end = u32(loca + 4 * glyph + 4);
  }
  return start <= end && end <= t_->glyf.len;
}

namespace {
// A pseudo result for a glyph reached deeper than allowed; it is never remembered, since
// the same glyph may be fine when asked for directly.
const int32_t kCut = -4;
}  // namespace

// Walks a glyph's outline data exactly as the outline reader will, without reading past
// the glyph's own bytes, and remembers whether the reader may be let loose on it.
const Font::Checked& Font::check(int glyph) const {
  static const Checked kNothing{0, 0, 1, 0, 0, 0, 0};
  static const Checked kBroken{-1, 0, 0, 0, 0, 0, 0};
  static const Checked kTooDeep{kCut, 0, 0, 0, 0, 0, 0};
  struct Walker {
    const Font& f;
    // vertices doubles as the state: -2 not walked yet, -3 being walked, -1 broken, 0 or more a
    // usable count. The depth test comes after the memo test, so a known glyph is accepted at any
    // depth; composite limits the height for that reason.
    const Checked& run(int g, int depth) {
      if (g < 0 || g >= f.numGlyphs_) return kNothing;  // the reader draws nothing for these
      Checked& memo = f.checked_[g];
      if (memo.vertices == -3) return kBroken;  // a composite that contains itself
      if (memo.vertices != -2) return memo;
      if (depth > kMaxCompositeDepth) return kTooDeep;
      // Marked before the walk, so that meeting this glyph again further down shows up as a cycle
      // instead of recursing without end.
      memo.vertices = -3;
      Checked r = walk(g, depth);
      if (r.vertices == kCut) {
        // Back to "not walked", since the cut came from the depth of this request. Only at depth 0
        // is the glyph itself nested too deeply, and then the verdict is kept.
        memo.vertices = -2;
        return depth == 0 ? (memo = kBroken) : kTooDeep;
      }
      memo = r;
      return memo;
    }
    Checked walk(int g, int depth) {
      uint32_t start = 0, end = 0;
      if (!f.locate(g, start, end)) return kBroken;
      if (start == end) return kNothing;
      const uint32_t len = end - start;
      // Ten bytes is the glyph header: the contour count and four box values. The stored box is
      // ignored; simple and composite work out their own.
      if (len < 10) return kBroken;
      const auto* p = reinterpret_cast<const uint8_t*>(f.bytes_.data()) + f.t_->glyf.off + start;
      const int contours = s16(p);
      if (contours == 0) return kNothing;
      if (contours > 0) return simple(p, len, contours);
      return composite(p, len, depth);
    }
    static Checked simple(const uint8_t* p, uint32_t len, int contours) {
      uint64_t q = 10 + 2ull * contours;
      if (q + 2 > len) return kBroken;
      // The point count is the last contour's end index plus one, and the 2 bytes after the end
      // indices give the length of the instructions to skip.
      const uint32_t n = 1u + u16(p + q - 2);
      q += 2 + u16(p + q);
      std::vector<uint8_t> flags(n);
      uint32_t repeat = 0;
      uint8_t f = 0;
      for (uint32_t i = 0; i < n; ++i) {
        if (repeat == 0) {
          if (q >= len) return kBroken;
          f = p[q++];
          if (f & 8) {
            if (q >= len) return kBroken;
            // The repeat byte counts further points with the same flag: flag 9 followed by 3
            // covers four points.
            repeat = p[q++];
          }
        } else {
          --repeat;
        }
        flags[i] = f;
      }
      Checked r{0, 0, 1, 32767, 32767, -32768, -32768};
      for (int axis = 0; axis < 2; ++axis) {
        // A short delta is one byte whose sign comes from sameBit. Without shortBit, sameBit means
        // the coordinate is unchanged and takes no bytes; otherwise a signed 16-bit delta follows.
        const uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
        int32_t v = 0, lo = 32767, hi = -32768;
        for (uint32_t i = 0; i < n; ++i) {
          if (flags[i] & shortBit) {
            if (q + 1 > len) return kBroken;
            int dv = p[q++];
            v += (flags[i] & sameBit) ? dv : -dv;
          } else if (!(flags[i] & sameBit)) {
            if (q + 2 > len) return kBroken;
            v += s16(p + q);
            q += 2;
          }
          // Cut to 16 bits as the reader stores it, so the box describes the points the reader
          // will really have, even if the running sum leaves that range.
          int32_t stored = static_cast<int16_t>(v);
          lo = std::min(lo, stored);
          hi = std::max(hi, stored);
        }
        (axis ? r.y0 : r.x0) = lo;
        (axis ? r.y1 : r.x1) = hi;
      }
      // Replay the reader's contour walk: a contour that starts on an off-curve point
      // looks at the point after it, which must exist.
      uint32_t nextMove = 0;
      int j = 0;
      for (uint32_t i = 0; i < n; ++i) {
        if (nextMove != i) continue;
        if (!(flags[i] & 1)) {
          if (i + 1 >= n) return kBroken;
          if (flags[i + 1] & 1) ++i;
        }
        // The reader takes one end index per contour start, so a start beyond the declared
        // contours would read past that array.
        if (j >= contours) return kBroken;
        nextMove = 1u + u16(p + 10 + 2 * j);
        ++j;
      }
      // The size the reader allocates for the outline: the points plus two spare per contour.
      r.vertices = static_cast<int32_t>(n + 2 * contours);
      return r;
    }
    Checked composite(const uint8_t* p, uint32_t len, int depth) {
      Checked r{0, 0, 1, 32767, 32767, -32768, -32768};
      uint64_t q = 10;
      for (bool more = true; more;) {
        if (q + 4 > len) return kBroken;
        const uint32_t fl = u16(p + q);
        const int child = u16(p + q + 2);
        q += 4;
        // Components placed by matching points are not supported by the reader.
        if (!(fl & 2)) return kBroken;
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (fl & 1) {
          if (q + 4 > len) return kBroken;
          m[4] = s16(p + q);
          m[5] = s16(p + q + 2);
          q += 4;
        } else {
          if (q + 2 > len) return kBroken;
          m[4] = static_cast<int8_t>(p[q]);
          m[5] = static_cast<int8_t>(p[q + 1]);
          q += 2;
        }
        if (fl & 8) {
          if (q + 2 > len) return kBroken;
          // Scales are fixed-point numbers with 14 fraction bits: 8192 / 16384 gives 0.5.
          m[0] = m[3] = static_cast<float>(s16(p + q)) / 16384.0f;
          q += 2;
        } else if (fl & 64) {
          if (q + 4 > len) return kBroken;
          m[0] = static_cast<float>(s16(p + q)) / 16384.0f;
          m[3] = static_cast<float>(s16(p + q + 2)) / 16384.0f;
          q += 4;
        } else if (fl & 128) {
          if (q + 8 > len) return kBroken;
          for (int k = 0; k < 4; ++k) m[k] = static_cast<float>(s16(p + q + 2 * k)) / 16384.0f;
          q += 8;
        }
        more = (fl & 32) != 0;
        const Checked& c = run(child, depth + 1);
        if (c.vertices == kCut) return kTooDeep;
        if (c.vertices < 0) return kBroken;
        // Height is tracked as well as depth because a remembered child returns at once, without
        // descending to where the depth limit would apply.
        r.height = static_cast<int16_t>(std::max<int>(r.height, c.height + 1));
        // Repeated children count each time, as the reader walks them again: ten components of ten
        // simple glyphs each give 1 + 10 x 11 = 111 visits.
        r.nodes += c.nodes;
        r.vertices += c.vertices;
        if (r.height > kMaxCompositeDepth || r.nodes > kMaxGlyphVisits ||
            r.vertices > kMaxGlyphVertices)
          return kBroken;
        // An empty child has a zero box, which would wrongly pull the origin into this glyph's
        // box.
        if (c.vertices == 0) continue;
        // The reader scales and stores the moved points as 16-bit numbers: they must fit.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        const double sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        // The mapping is affine, so the extremes over the child's box lie at its corners, and four
        // tests cover all of its points.
        for (int corner = 0; corner < 4; ++corner) {
          const double x = (corner & 1) ? c.x1 : c.x0, y = (corner & 2) ? c.y1 : c.y0;
          const double tx = sx * (m[0] * x + m[2] * y + m[4]);
          const double ty = sy * (m[1] * x + m[3] * y + m[5]);
          if (!(std::fabs(tx) < 32767.0) || !(std::fabs(ty) < 32767.0)) return kBroken;
          r.x0 = std::min(r.x0, static_cast<int32_t>(std::floor(tx)));
          r.x1 = std::max(r.x1, static_cast<int32_t>(std::ceil(tx)));
          r.y0 = std::min(r.y0, static_cast<int32_t>(std::floor(ty)));
          r.y1 = std::max(r.y1, static_cast<int32_t>(std::ceil(ty)));
        }
      }
      // With only empty children the box still holds its inverted starting values, so it is reset
      // to zeros.
      if (r.vertices == 0) r = Checked{0, r.height, r.nodes, 0, 0, 0, 0};
      return r;
    }
  };
  Walker w{*this};
  return w.run(glyph, 0);
}

// Returns false when the outline is rejected or the bitmap would exceed maxSide on either side;
// out is then empty. A glyph with nothing to draw returns true, also with an empty out, so callers
// must look at its size. shiftX moves the outline in pixels and can be a fraction.
bool Font::rasterize(int glyph, float scale, float shiftX, int maxSide, GlyphBitmap& out) const {
  out = GlyphBitmap{};
  const Checked& c = check(glyph);
  if (c.vertices < 0) return false;
  // The negated tests also catch NaN. The upper bound keeps the scaled coordinates within int:
  // 32768 x 10000 is about 3.3e8.
  if (c.vertices == 0 || !(scale > 0) || !(scale < 1e4f)) return true;
  stbtt_vertex* v = nullptr;
  const int count = stbtt_GetGlyphShape(&t_->info, glyph, &v);
  if (count <= 0 || !v) {
    stbtt_FreeShape(&t_->info, v);
    return true;
  }
  // Box of every point the curves are drawn through (control points bound the curves).
  int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
  for (int i = 0; i < count; ++i) {
    x0 = std::min<int>(x0, v[i].x);
    x1 = std::max<int>(x1, v[i].x);
    y0 = std::min<int>(y0, v[i].y);
    y1 = std::max<int>(y1, v[i].y);
    if (v[i].type == STBTT_vcurve || v[i].type == STBTT_vcubic) {
      x0 = std::min<int>(x0, v[i].cx);
      x1 = std::max<int>(x1, v[i].cx);
      y0 = std::min<int>(y0, v[i].cy);
      y1 = std::max<int>(y1, v[i].cy);
    }
  }
  const int left = static_cast<int>(std::floor(x0 * scale + shiftX));
  const int right = static_cast<int>(std::ceil(x1 * scale + shiftX));
  // Font y points up and bitmap rows go down, so the highest point gives the top. With scale 1/64,
  // y from -200 to 700 gives top -11, bottom 4 and 15 rows.
  const int top = static_cast<int>(std::floor(-y1 * scale));
  const int bottom = static_cast<int>(std::ceil(-y0 * scale));
  const int w = right - left, h = bottom - top;
  bool ok = true;
  // Tested before the coverage buffer is allocated, so maxSide also limits its memory.
  if (w > maxSide || h > maxSide) {
    ok = false;
  } else if (w > 0 && h > 0) {
    out.left = left;
    out.top = top;
    out.width = w;
    out.height = h;
    out.coverage.assign(static_cast<std::size_t>(w) * h, 0);
    stbtt__bitmap bm{w, h, w, out.coverage.data()};
    stbtt_Rasterize(&bm, 0.35f, v, count, scale, scale, shiftX, 0, left, top, 1, nullptr);
  }
  // Reached on the oversized path too, which is why that case sets ok instead of returning early.
  stbtt_FreeShape(&t_->info, v);
  return ok;
}

// Malformed input does not stop decoding: each byte that cannot start a valid sequence yields
// U+FFFD and decoding resumes at the next byte. The bytes C0 80 therefore give two replacements.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const uint8_t b = s[i];
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool good = i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; good && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        good = false;
      } else {
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = cp << 6 | (s[i + k] & 0x3F);
      }
    }
    // Rejects overlong forms (below the smallest value that needs this length), values past the
    // Unicode range and surrogate halves.
    if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    if (good) {
      out.push_back(cp);
      i += extra + 1;
    } else {
      out.push_back(0xFFFD);
      ++i;
    }
  }
  return out;
}

}  // namespace engine
