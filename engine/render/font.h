#pragma once
/// TrueType fonts: loading with a structural check, glyph metrics, glyph rasterising.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

/// One glyph's 8-bit coverage. `left` and `top` place its top-left pixel relative to the
/// pen on the baseline, in pixels with y down.
struct GlyphBitmap {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

/// A TrueType (glyf outline) font. Every table the rasteriser reads is checked against the
/// file's bounds before use, so a truncated or corrupt file can make glyphs go missing but
/// can never make the reader leave the file.
class Font : public Ref {
 public:
  ~Font() override;

  /// Parses font bytes; nullptr, with the reason in `error`, when they are not a usable
  /// TrueType font.
  static RefPtr<Font> fromBytes(std::string bytes, std::string* error = nullptr);
  /// The font of a file found by bare name through the search folders (absolute paths
  /// work too), loaded once. nullptr, and one log line naming the file, when the file is
  /// missing or broken.
  static Font* load(const std::string& name);
  /// Forgets every loaded font (and every failure), so files are read again.
  static void clearCache();

  int getUnitsPerEm() const { return unitsPerEm_; }
  /// Vertical metrics in font units: ascender above the baseline (positive), descender
  /// below it (negative), and the extra gap between lines.
  int getAscender() const { return ascender_; }
  int getDescender() const { return descender_; }
  int getLineGap() const { return lineGap_; }
  int getNumGlyphs() const { return numGlyphs_; }

  /// The glyph of a Unicode code point; 0 (the missing-glyph box) when the font has none.
  int glyphIndex(uint32_t codepoint) const;
  /// Horizontal advance of a glyph in font units.
  int advance(int glyph) const;
  /// Kerning adjustment between two glyphs in font units (0 without a kerning table).
  int kerning(int left, int right) const;
  /// Rasterises a glyph at `scale` pixels per font unit, the pen `shiftX` (0 to 1) pixels
  /// right of a pixel boundary. Blank glyphs give an empty bitmap and true; a glyph whose
  /// outline data is broken, or whose picture would exceed `maxSide` pixels on a side,
  /// gives an empty bitmap and false.
  bool rasterize(int glyph, float scale, float shiftX, int maxSide, GlyphBitmap& out) const;

 private:
  Font();
  struct Checked {
    int32_t vertices = -2;                   // -2 not checked yet, -3 being checked, -1 broken
    int16_t height = 0;                      // nesting of composite glyphs below this one
    int32_t nodes = 0;                       // glyph records the outline reader will visit
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds of the outline points
  };
  const Checked& check(int glyph) const;
  bool locate(int glyph, uint32_t& start, uint32_t& end) const;

  struct Tables;
  std::string bytes_;
  std::unique_ptr<Tables> t_;
  int unitsPerEm_ = 1000, ascender_ = 800, descender_ = -200, lineGap_ = 0;
  int numGlyphs_ = 0;
  mutable std::vector<Checked> checked_;
};

/// Decodes UTF-8 into code points; each malformed byte becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
