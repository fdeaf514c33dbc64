// Font files that are damaged on purpose: each targeted corruption is refused or leaves
// the damaged glyph out, and a seeded sweep of random corruptions never makes the reader
// leave the file (the sanitizers watch the rasteriser, which is compiled into the engine).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "engine/render/font.h"
#include "engine/render/font_layout.h"

using namespace engine;

namespace {

// The tests lean on what this font holds: a kerned A and V, a composite accented A, at least
// twelve composite glyphs and a "kern" table. Another font can stand in only if it has these too.
const char* kFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

// A font file's bytes with just enough reading to aim corruptions at its tables.
struct FontBytes {
  std::string b;
  // Filled once by the constructor and copied with the struct, so the offsets stay those of the
  // intact file even after the directory bytes are damaged.
  std::map<std::string, std::pair<uint32_t, uint32_t>> tables;  // offset, length

  // Table records start at byte 12 and take 16 bytes each: a four-letter tag, then the offset at
  // +8 and the length at +12. Nothing is bounds-checked here, so only an undamaged font may be
  // passed in.
  explicit FontBytes(std::string bytes) : b(std::move(bytes)) {
    for (uint32_t i = 0, n = get16(4); i < n; ++i) {
      const uint32_t r = 12 + 16 * i;
      tables[b.substr(r, 4)] = {get32(r + 8), get32(r + 12)};
    }
  }
  // Font numbers are big-endian. The uint8_t casts matter where char is signed: without them a
  // byte of 0x80 or more would sign-extend and spoil the upper bits.
  uint32_t get16(uint32_t at) const { return uint8_t(b[at]) << 8 | uint8_t(b[at + 1]); }
  uint32_t get32(uint32_t at) const { return get16(at) << 16 | get16(at + 2); }
  void put16(uint32_t at, uint32_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
  }
  void put32(uint32_t at, uint32_t v) {
    put16(at, v >> 16);
    put16(at + 2, v & 0xFFFF);
  }
  uint32_t off(const char* tag) const { return tables.at(tag).first; }
  int numGlyphs() const { return static_cast<int>(get16(off("maxp") + 4)); }
  bool longLoca() const { return get16(off("head") + 50) == 1; }
  // The short table form stores half the offset, so a stored 50 means byte 100; the long form
  // stores the offset itself.
  uint32_t locaAt(int g) const {
    return longLoca() ? get32(off("loca") + 4 * g) : 2 * get16(off("loca") + 2 * g);
  }
  // Entry g is both the start of glyph g and the end of glyph g - 1, so one write affects two
  // glyphs. In the short form an odd value loses its last bit.
  void setLoca(int g, uint32_t v) {
    if (longLoca()) {
      put32(off("loca") + 4 * g, v);
    } else {
      put16(off("loca") + 2 * g, v / 2);
    }
  }
  // Offset of a glyph's record in the file; 0 for an empty glyph.
  uint32_t glyph(int g) const { return locaAt(g + 1) > locaAt(g) ? off("glyf") + locaAt(g) : 0; }
  // Negative for a composite glyph, which is built from other glyphs; the int16_t cast turns
  // 0xFFFF into -1. An empty glyph has no record to read and counts as 0.
  int contours(int g) const {
    uint32_t at = glyph(g);
    return at ? static_cast<int16_t>(get16(at)) : 0;
  }
};

// A missing file gives an empty string, not an error; SetUp's size check catches that.
std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads everything a label would read: metrics, the character map, kerning, and the
// outlines of every glyph.
int exercise(const Font& f, float size) {
  int inked = 0;
  const TextLayout lay =
      layoutText(f, "Hello, World! \xc3\x81\xc3\xa9\xc3\xb1 0123 {[|]}", size, 120);
  (void)lay;
  GlyphBitmap bm;
  const float scale = size / f.getUnitsPerEm();
  // One bitmap is reused for the whole walk, so a glyph that fails is followed by others drawn
  // into the same object.
  for (int g = 0; g < f.getNumGlyphs(); ++g)
    if (f.rasterize(g, scale, 0.25f, 8 * static_cast<int>(size), bm) && bm.width > 0) ++inked;
  return inked;
}

class FontRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    real_ = readFile(kFont);
    // A fatal failure here keeps the test body from running, so FontBytes never indexes into an
    // empty string.
    ASSERT_GT(real_.size(), 10000u) << "fonts-open-sans is not installed";
  }
  std::string real_;
};

TEST_F(FontRobustness, EveryGlyphOfARealFontPassesTheChecks) {
  std::string why;
  auto font = Font::fromBytes(real_, &why);
  ASSERT_NE(font, nullptr) << why;
  GlyphBitmap bm;
  const float scale = 32.0f / font->getUnitsPerEm();
  // Blank glyphs such as the space must succeed as well, which lets the corruption tests read a
  // false result as "this glyph is broken".
  for (int g = 0; g < font->getNumGlyphs(); ++g)
    EXPECT_TRUE(font->rasterize(g, scale, 0, 256, bm)) << "glyph " << g;
  // A composite letter draws its parts: the accent makes it taller than the bare letter.
  GlyphBitmap a, aAcute;
  ASSERT_TRUE(font->rasterize(font->glyphIndex('A'), scale, 0, 256, a));
  ASSERT_TRUE(font->rasterize(font->glyphIndex(0xC1), scale, 0, 256, aAcute));
  EXPECT_GT(aAcute.height, a.height + 4);
  // A character the font does not map gives glyph 0.
  EXPECT_EQ(font->glyphIndex(0x10FFFF), 0);
  EXPECT_NE(font->kerning(font->glyphIndex('A'), font->glyphIndex('V')), 0);
}

TEST_F(FontRobustness, TargetedCorruptionsAreRefusedOrLeaveTheGlyphOut) {
  const FontBytes base(real_);
  std::vector<int> composites;
  for (int g = 0; g < base.numGlyphs(); ++g)
    if (base.contours(g) < 0) composites.push_back(g);
  // The nesting cases link composites[0] through composites[11], hence twelve.
  ASSERT_GE(composites.size(), 12u);
  // Looked up in the intact font, before any damage. Cases that edit its contours need it to be a
  // simple glyph with at least one contour.
  const int letterI = [&] {
    auto f = Font::fromBytes(real_);
    return f->glyphIndex('I');
  }();

  // Refused means fromBytes returns null and gives a reason. The other two load, and differ in
  // whether rasterize accepts the glyph the damage function returned.
  enum Expect { Refused, GlyphBroken, GlyphFine };
  struct Case {
    const char* name;
    std::function<int(FontBytes&)> damage;  // returns the glyph to look at
    Expect expect;
  };
  const Case cases[] = {
      {"CFF outlines",
       [](FontBytes& f) {
         // These bytes spell OTTO, the signature of an OpenType file with CFF outlines.
         f.put32(0, 0x4F54544F);
         return 0;
       },
       Refused},
      {"table past the end",
       [](FontBytes& f) {
         // The record itself has to be found again, because `tables` keeps the values but not
         // where they were stored.
         for (uint32_t i = 0, n = f.get16(4); i < n; ++i)
           if (f.b.compare(12 + 16 * i, 4, "glyf") == 0) f.put32(12 + 16 * i + 12, 0x7FFFFFFF);
         return 0;
       },
       Refused},
      {"units per em 0",
       [](FontBytes& f) {
         f.put16(f.off("head") + 18, 0);
         return 0;
       },
       Refused},
      {"no horizontal metrics",
       [](FontBytes& f) {
         f.put16(f.off("hhea") + 34, 0);
         return 0;
       },
       Refused},
      {"character maps point outside",
       [](FontBytes& f) {
         const uint32_t cmap = f.off("cmap");
         // Every subtable offset is changed, so no usable map is left to fall back on. The value
         // is also large enough to wrap in 32 bits: added to a table start of 0x200 it gives
         // 0x100, which would look like a valid position.
         for (uint32_t i = 0, n = f.get16(cmap + 2); i < n; ++i)
           f.put32(cmap + 4 + 8 * i + 4, 0xFFFFFF00);
         return 0;
       },
       Refused},
      {"glyph ends past the glyph table",
       [&](FontBytes& f) {
         f.setLoca(letterI + 1, f.tables.at("glyf").second + 64);
         return letterI;
       },
       GlyphBroken},
      {"more points than bytes",
       [&](FontBytes& f) {
         const uint32_t at = f.glyph(letterI);
         const int n = f.contours(letterI);
         // Contour end points follow the 10-byte glyph header, two bytes each, and the last one
         // fixes the point count: 0xFFF0 claims 65521 points.
         f.put16(at + 10 + 2 * (n - 1), 0xFFF0);
         return letterI;
       },
       GlyphBroken},
      {"composite that contains itself",
       [&](FontBytes& f) {
         // In a composite, the first component's flags are at +10 and its glyph number at +12.
         f.put16(f.glyph(composites[0]) + 12, composites[0]);
         return composites[0];
       },
       GlyphBroken},
      {"composites nested too deep",
       [&](FontBytes& f) {
         // Makes a chain of eleven links, from composites[0] down to composites[11].
         for (int i = 0; i < 11; ++i) f.put16(f.glyph(composites[i]) + 12, composites[i + 1]);
         return composites[0];
       },
       GlyphBroken},
      {"composites nested, but not too deep",
       [&](FontBytes& f) {
         for (int i = 0; i < 11; ++i) f.put16(f.glyph(composites[i]) + 12, composites[i + 1]);
         // The damage is the same as above, but from composites[6] only five links remain.
         return composites[6];
       },
       GlyphFine},
      {"last contour a lone off-curve point",
       [&](FontBytes& f) {
         // Find a glyph of two or more contours whose last point has a flag byte of its own.
         for (int g = 0; g < f.numGlyphs(); ++g) {
           const int nc = f.contours(g);
           if (nc < 2) continue;
           const uint32_t at = f.glyph(g);
           const uint32_t n = f.get16(at + 10 + 2 * (nc - 1)) + 1;
           uint32_t q = at + 10 + 2 * nc;
           // Steps over the instruction length and the instructions to reach the point flags.
           q += 2 + f.get16(q);
           uint32_t lastByte = 0;
           bool alone = false;
           // A flag with bit 8 set is followed by a repeat count: a count of 3 covers four points
           // in two bytes. The walk ends with lastByte at the flag of the final point.
           for (uint32_t i = 0; i < n;) {
             const uint8_t fl = uint8_t(f.b[q]);
             const uint32_t reps = (fl & 8) ? uint8_t(f.b[q + 1]) : 0;
             lastByte = q;
             alone = i + reps + 1 == n && reps == 0;
             i += reps + 1;
             q += (fl & 8) ? 2 : 1;
           }
           // If the last flag were shared by a run, editing it would change earlier points too.
           if (!alone) continue;
           // Moves the previous contour's end up to the last point but one. With 20 points it
           // becomes 18, leaving point 19 alone in the last contour.
           f.put16(at + 10 + 2 * (nc - 2), n - 2);
           // Bit 1 marks a point as on the curve; the other bits stay, so the coordinates are
           // still read with the same sizes.
           f.b[lastByte] = char(uint8_t(f.b[lastByte]) & ~1);
           return g;
         }
         // Fails the ASSERT_GE below if the font has no suitable glyph, so the case cannot pass
         // untested.
         return -1;
       },
       GlyphBroken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case keeps damage from adding up.
    FontBytes f = base;
    const int g = c.damage(f);
    ASSERT_GE(g, 0);
    std::string why;
    auto font = Font::fromBytes(f.b, &why);
    if (c.expect == Refused) {
      EXPECT_EQ(font, nullptr);
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_NE(font, nullptr) << why;
    GlyphBitmap bm;
    EXPECT_EQ(font->rasterize(g, 0.02f, 0, 512, bm), c.expect == GlyphFine);
    // One broken glyph must not stop the rest of the font from being read.
    exercise(*font, 24);
  }
}

TEST_F(FontRobustness, RandomCorruptionsNeverLeaveTheFile) {
  const FontBytes base(real_);
  const char* aimed[] = {"glyf", "loca", "cmap", "hmtx", "hhea", "head", "maxp", "kern"};
  std::mt19937 rng(20240611);
  int loaded = 0;
  for (int round = 0; round < 160; ++round) {
    FontBytes f = base;
    switch (round % 4) {
      case 0:  // scattered bytes anywhere, the table directory included
        for (int k = 1 + rng() % 24; k > 0; --k) f.b[rng() % f.b.size()] = char(rng());
        break;
      case 1:  // extreme 16-bit values inside one table
      case 2: {
        // at() throws for a missing table, so the font must have all eight names listed in
        // `aimed`.
        const auto [off, len] = f.tables.at(aimed[rng() % std::size(aimed)]);
        const uint32_t extremes[] = {0,      1,      0x7FFF,
                                     0x8000, 0xFFFF, static_cast<uint32_t>(rng() & 0xFFFF)};
        // Start positions run from 0 to len - 2, keeping both bytes inside the table. The len >= 2
        // test also avoids a modulo by zero when len is 1.
        for (int k = 1 + rng() % 16; k > 0 && len >= 2; --k)
          f.put16(off + (rng() % (len - 1)), extremes[rng() % std::size(extremes)]);
        break;
      }
      case 3:  // cut short, with or without the directory admitting it
        // The new length is always shorter than the file and can be 0.
        f.b.resize(rng() % f.b.size());
        break;
    }
    auto font = Font::fromBytes(f.b);
    // Refusal is a valid outcome for any round; only fonts that load are exercised and counted.
    if (!font) continue;
    ++loaded;
    exercise(*font, 16);
  }
  EXPECT_GT(loaded, 40);  // the sweep must reach the outline reader, not stop at the door
}

}  // namespace
