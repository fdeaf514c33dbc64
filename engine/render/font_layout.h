#pragma once
/// Text layout: breaking text into lines and placing glyphs on them.
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace engine {

/// A glyph on a line, its pen position in pixels from the line's start.
struct PlacedGlyph {
  int glyph = 0;
  float x = 0;
};

/// One line of text; `width` is its advance width without trailing spaces.
struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
};

/// Lines of text at one size, in pixels.
struct TextLayout {
  std::vector<TextLine> lines;
  float scale = 0;       ///< pixels per font unit
  float ascent = 0;      ///< baseline below the top of a line
  float lineHeight = 0;  ///< distance between baselines
  float width = 0;       ///< the widest line
  float height() const { return static_cast<float>(lines.size()) * lineHeight; }
};

/// Lays out UTF-8 text at `size` pixels per em. Lines break at '\n' and, when `wrapWidth`
/// is above 0, at spaces so that no line is wider (a word wider than that on its own is
/// broken between letters). Empty text has no lines.
TextLayout layoutText(const Font& font, const std::string& text, float size, float wrapWidth);

}  // namespace engine
