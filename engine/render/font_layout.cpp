#include "engine/render/font_layout.h"

#include <cmath>

namespace engine {
namespace {

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// Glyph advances and kerning of one paragraph as prefix sums, so that the width of any
// run of it is found at once.
struct Paragraph {
  std::vector<uint32_t> cps;
  std::vector<int> glyphs;
  std::vector<double> adv, kern;  // prefix sums in font units; kern[i + 1] sums pairs up to i
  void measure(const Font& font) {
    const std::size_t n = cps.size();
    glyphs.resize(n);
    adv.assign(n + 1, 0);
    kern.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      glyphs[i] = font.glyphIndex(isSpace(cps[i]) ? ' ' : cps[i]);
      adv[i + 1] = adv[i] + font.advance(glyphs[i]);
      kern[i + 1] = kern[i] + (i > 0 ? font.kerning(glyphs[i - 1], glyphs[i]) : 0);
    }
  }
  // Width of [s, e) in font units; kerning with the glyph before s does not count.
  double width(std::size_t s, std::size_t e) const {
    if (e <= s) return 0;
    return (adv[e] - adv[s]) + (kern[e] - kern[s + 1]);
  }
  std::size_t trimmed(std::size_t s, std::size_t e) const {
    while (e > s && isSpace(cps[e - 1])) --e;
    return e;
  }
};

}  // namespace

TextLayout layoutText(const Font& font, const std::string& text, float size, float wrapWidth) {
  TextLayout out;
  if (text.empty() || !(size > 0)) return out;
  out.scale = size / static_cast<float>(font.getUnitsPerEm());
  out.ascent = font.getAscender() * out.scale;
  out.lineHeight = (font.getAscender() - font.getDescender() + font.getLineGap()) * out.scale;
  const double maxUnits = wrapWidth > 0 ? wrapWidth / out.scale + 1e-3 : 0;

  std::vector<Paragraph> paragraphs(1);
  for (uint32_t cp : decodeUtf8(text)) {
    if (cp == '\n') {
      paragraphs.emplace_back();
    } else if (cp >= 0x20 || cp == '\t') {
      paragraphs.back().cps.push_back(cp);
    }
  }

  auto emit = [&](const Paragraph& p, std::size_t s, std::size_t e) {
    TextLine line;
    line.glyphs.reserve(e - s);
    for (std::size_t i = s; i < e; ++i) {
      if (isSpace(p.cps[i])) continue;
      double x = (p.adv[i] - p.adv[s]) + (i > s ? p.kern[i + 1] - p.kern[s + 1] : 0);
      line.glyphs.push_back({p.glyphs[i], static_cast<float>(x * out.scale)});
    }
    line.width = static_cast<float>(p.width(s, p.trimmed(s, e)) * out.scale);
    out.width = std::max(out.width, line.width);
    out.lines.push_back(std::move(line));
  };

  for (Paragraph& p : paragraphs) {
    p.measure(font);
    const std::size_t n = p.cps.size();
    if (maxUnits <= 0 || n == 0) {
      emit(p, 0, n);
      continue;
    }
    for (std::size_t s = 0; s < n;) {
      // Take whole words while the line still fits.
      std::size_t k = s, end = s;
      while (k < n) {
        while (k < n && isSpace(p.cps[k])) ++k;
        while (k < n && !isSpace(p.cps[k])) ++k;
        if (p.width(s, p.trimmed(s, k)) > maxUnits) break;
        end = k;
      }
      if (end == s) {
        // The first word alone is too wide: break it between letters, one at least.
        std::size_t f = s;
        while (f < n && isSpace(p.cps[f])) ++f;
        end = std::min(n, f + 1);
        while (end < n && !isSpace(p.cps[end]) && p.width(s, end + 1) <= maxUnits) ++end;
      }
      emit(p, s, end);
      s = end;
      while (s < n && isSpace(p.cps[s])) ++s;
    }
  }
  return out;
}

}  // namespace engine
