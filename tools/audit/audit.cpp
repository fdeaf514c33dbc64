/*
 * Judges asset files by their bytes and works out which asset names a program wants. checkFile
 * picks a format check by the name's extension; its answer is a message, empty when nothing is
 * wrong. Names come from string literals scanned out of source text, or from a list in which a
 * printf-style format with number ranges stands for a whole family. parseRanges, countConversions
 * and expandFamily carry that last step: the ranges are read, matched to the format's conversions
 * and then expanded. Everything works on text already in memory and keeps no state between calls.
 */
#include "tools/audit/audit.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace salon_audit {
namespace {

// The length is compared first, because the unsigned subtraction would wrap for a string shorter
// than the suffix.
bool endsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// '\r' counts as blank, so lines with Windows endings work too. An all-blank text returns early,
// before npos could be used as a position.
std::string trim(const std::string& t) {
  std::size_t b = t.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(" \t\r") - b + 1);
}

// Reads four bytes, highest first. Each goes through unsigned char, since a plain char may be
// signed and would smear its sign over the upper bits. The caller makes sure that p + 3 is inside
// b.
uint32_t be32(const std::string& b, std::size_t p) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[p])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[p + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[p + 3]));
}
unsigned u8(const std::string& b, std::size_t p) { return static_cast<unsigned char>(b[p]); }

std::string checkPng(const std::string& b) {
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8-byte signature and the whole header chunk (4 length, 4 type, 13 data, 4
  // checksum), so the fixed offsets below are in range.
  if (b.size() < 33 || b.compare(0, 8, sig, 8) != 0) return "not a PNG file";
  if (b.compare(12, 4, "IHDR") != 0) return "PNG without a header chunk";
  if (be32(b, 16) == 0 || be32(b, 20) == 0) return "PNG of zero size";
  // Types 4 and 6 are grey and colour with a full alpha channel. A palette picture (type 3) is
  // refused even if it has transparent entries.
  unsigned colorType = u8(b, 25);
  if (colorType != 6 && colorType != 4) return "PNG without an alpha channel";
  if (b.find("IEND") == std::string::npos) return "PNG cut short (no end chunk)";
  return "";
}

// Looks at the two ends only: the start marker with the next marker's first byte, and the end
// marker in the very last two bytes.
std::string checkJpeg(const std::string& b) {
  if (b.size() < 4 || u8(b, 0) != 0xFF || u8(b, 1) != 0xD8 || u8(b, 2) != 0xFF)
    return "not a JPEG file";
  if (u8(b, b.size() - 2) != 0xFF || u8(b, b.size() - 1) != 0xD9) return "JPEG cut short";
  return "";
}

std::string checkMp3(const std::string& b) {
  std::size_t p = 0;
  // The tag's size leaves out its own ten-byte header and uses 7 bits of each byte: size bytes 0 0
  // 2 1 give 2 * 128 + 1 = 257, so the first frame is sought at 267.
  if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
    // Syncsafe size of the tag.
    p = 10 + ((u8(b, 6) << 21) | (u8(b, 7) << 14) | (u8(b, 8) << 7) | u8(b, 9));
  }
  // A frame starts with eleven set bits: a whole 0xFF and the top three bits of the next byte.
  if (b.size() < p + 4 || u8(b, p) != 0xFF || (u8(b, p + 1) & 0xE0) != 0xE0)
    return "not an MP3 file (no frame at the start)";
  // For a second byte of 0xFB the version is 3 and the layer 1. Layer bits of 1 mean layer III,
  // and version bits of 1 are reserved.
  unsigned version = (u8(b, p + 1) >> 3) & 3, layer = (u8(b, p + 1) >> 1) & 3;
  if (version == 1 || layer != 1) return "not MPEG layer III audio";
  // Loops need the encoder's gapless header (Xing/Info with the LAME extension).
  std::string head = b.substr(p, 400);
  if ((head.find("Info") == std::string::npos && head.find("Xing") == std::string::npos) ||
      head.find("LAME") == std::string::npos)
    return "MP3 without the gapless (LAME) header";
  return "";
}

// Checks the frame of the document only: it parses, and a dictionary sits directly under the root.
// Keys and values are not looked at.
std::string checkPlist(const std::string& b) {
  pugi::xml_document doc;
  auto res = doc.load_buffer(b.data(), b.size());
  if (!res) return std::string("not XML: ") + res.description();
  auto root = doc.child("plist");
  if (!root) return "XML without a <plist> root";
  if (!root.child("dict")) return "property list without a dictionary";
  return "";
}

std::string checkTtf(const std::string& b) {
  if (b.size() < 12) return "not a font file";
  uint32_t tag = be32(b, 0);
  if (tag != 0x00010000u && b.compare(0, 4, "true") != 0) return "not a TrueType font";
  unsigned tables = (u8(b, 4) << 8) | u8(b, 5);
  bool glyf = false;
  // Stays -1 when no weight can be read, and such a font fails the weight test below.
  int weight = -1;
  for (unsigned i = 0; i < tables; ++i) {
    // The directory follows a 12-byte header with 16 bytes per table: tag, checksum, offset (at +
    // 8) and length.
    std::size_t e = 12 + i * 16;
    if (e + 16 > b.size()) return "font table directory cut short";
    std::string t = b.substr(e, 4);
    uint32_t off = be32(b, e + 8);
    if (t == "glyf") glyf = true;
    if (t == "OS/2" && off + 6 <= b.size()) weight = (u8(b, off + 4) << 8) | u8(b, off + 5);
  }
  if (!glyf) return "font without TrueType outlines";
  // 700 is the bold value on the usual weight scale from 100 to 900.
  if (weight < 700) return "font is not bold (weight " + std::to_string(weight) + ")";
  return "";
}

}  // namespace

// Extensions are matched in lower case, and one alone, such as ".png", is no name.
bool isAssetName(const std::string& s) {
  // Bare file names: letters, digits, spaces (as in "tap button.mp3"), _ - . and the % of a
  // family's format. Anything else (a path, a log message with ':') is not a name.
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(" _-.%", c)) return false;
  for (const char* ext : {".png", ".jpg", ".mp3", ".plist", ".ttf"})
    if (endsWith(s, ext) && s.size() > std::strlen(ext)) return true;
  return false;
}

// One pass over the text that tracks the line number. Comments and character literals are stepped
// over, so quotes inside them start no string. Adjacent literals, as in "a" "b", give two entries.
std::vector<Literal> scanStringLiterals(const std::string& s) {
  std::vector<Literal> out;
  int line = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      // Steps back so that the loop's own step lands on the newline, which is then counted in the
      // first branch.
      --i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      for (i += 2; i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/'); ++i)
        if (s[i] == '\n') ++line;
      // The inner loop stops on the '*'; this moves on to the '/', and the outer step goes past
      // it.
      ++i;
    } else if (c == '\'') {
      // A character literal: skip it so that '"' is not taken for a string.
      for (++i; i < s.size() && s[i] != '\'' && s[i] != '\n'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '"') {
      // Raw strings R"(...)" are rare in game code; they are read up to the closing )".
      bool raw = i > 0 && s[i - 1] == 'R' && i + 1 < s.size() && s[i + 1] == '(';
      Literal lit;
      // Taken before the text is read, so a raw string over several lines is reported where it
      // opens.
      lit.line = line;
      if (raw) {
        std::size_t end = s.find(")\"", i + 2);
        // A raw string that never closes ends the scan, and the literals found so far are
        // returned.
        if (end == std::string::npos) break;
        lit.text = s.substr(i + 2, end - i - 2);
        for (char ch : lit.text)
          if (ch == '\n') ++line;
        i = end + 1;
      } else {
        for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) {
          if (s[i] == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            // Only \n and \t are translated; any other escape gives the character after the
            // backslash, which is right for \" and \\.
            lit.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          } else {
            lit.text += s[i];
          }
        }
        // A string left open ends at the line's end. The outer loop will step past that newline,
        // so it is counted here.
        if (i < s.size() && s[i] == '\n') ++line;
      }
      out.push_back(lit);
    }
  }
  return out;
}

// All or nothing: one bad word rejects the whole text, and so does a text without words. "5..5" is
// fine and stands for one value.
std::optional<std::vector<Range>> parseRanges(const std::string& text) {
  std::istringstream in(text);
  std::vector<Range> out;
  for (std::string w; in >> w;) {
    std::size_t dots = w.find("..");
    if (dots == std::string::npos) return std::nullopt;
    try {
      std::size_t u1 = 0, u2 = 0;
      Range r{std::stoi(w.substr(0, dots), &u1), std::stoi(w.substr(dots + 2), &u2)};
      // u1 and u2 tell how much stoi consumed, and both numbers must be used up. "1..12" passes
      // with 1 and 2; "1..1x" fails, as 1 of 2 characters was read.
      if (u1 != dots || u2 != w.size() - dots - 2 || r.to < r.from || r.to - r.from > 10000)
        return std::nullopt;
      out.push_back(r);
    } catch (...) {
      // stoi throws when there is no number or it doesn't fit an int; both count as a bad range.
      return std::nullopt;
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// A line without the mark and one whose ranges can't be read give the same empty result.
std::optional<std::vector<Range>> annotationIn(const std::string& line) {
  std::size_t p = line.find("assets:");
  if (p == std::string::npos) return std::nullopt;
  std::string rest = line.substr(p + 7);
  // The annotation runs to the end of the comment or line.
  std::size_t end = rest.find("*/");
  if (end != std::string::npos) rest = rest.substr(0, end);
  return parseRanges(rest);
}

// Counts the int conversions and answers -1 for any other kind, such as "%s" or "%.2d".
// expandFamily depends on this, since it passes ints to snprintf. "%02d" counts as one and "%%" as
// none.
int countConversions(const std::string& f) {
  int n = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < f.size() &&
           (std::strchr("-+ #0", f[j]) || std::isdigit(static_cast<unsigned char>(f[j]))))
      ++j;
    if (j >= f.size() || !std::strchr("diu", f[j])) return -1;
    ++n;
    i = j;
  }
  return n;
}

// Returns nothing unless the format has exactly one conversion per range, one to three in all. A
// -1 from countConversions can't equal a range count, so unsuitable formats stop here as well.
std::vector<std::string> expandFamily(const std::string& format, const std::vector<Range>& r) {
  std::vector<std::string> out;
  if (countConversions(format) != static_cast<int>(r.size()) || r.empty() || r.size() > 3)
    return out;
  std::vector<int> v;
  for (auto& x : r) v.push_back(x.from);
  for (;;) {
    char buf[512];
    if (v.size() == 1)
      std::snprintf(buf, sizeof buf, format.c_str(), v[0]);
    else if (v.size() == 2)
      std::snprintf(buf, sizeof buf, format.c_str(), v[0], v[1]);
    else
      std::snprintf(buf, sizeof buf, format.c_str(), v[0], v[1], v[2]);
    out.push_back(buf);
    std::size_t k = v.size();
    // Counts like an odometer, the last number fastest: ranges 1..2 and 1..2 give 11, 12, 21, 22.
    // The rightmost number below its end goes up and those after it restart; when even the first
    // is at its end, the family is complete.
    while (k > 0) {
      --k;
      if (v[k] < r[k].to) {
        ++v[k];
        for (std::size_t m = k + 1; m < v.size(); ++m) v[m] = r[m].from;
        break;
      }
      if (k == 0) return out;
    }
  }
}

// A bad line adds a message with its file and line number and is left out, while the lines after
// it are still read.
std::vector<Wanted> parseNamesList(const std::string& text, const std::string& file,
                                   std::vector<std::string>& errors) {
  std::vector<Wanted> out;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    std::string origin = file + ":" + std::to_string(n);
    // The name is everything up to its extension (names may hold spaces); ranges follow.
    std::size_t cut = std::string::npos;
    for (const char* ext : {".png", ".jpg", ".mp3", ".plist", ".ttf"}) {
      std::size_t p = line.find(ext);
      if (p != std::string::npos) {
        std::size_t e = p + std::strlen(ext);
        // An extension counts only before a blank or the line's end, so "a.png.jpg" is cut after
        // ".jpg". npos is the largest value, so min takes the first hit and later the leftmost.
        if (e == line.size() || line[e] == ' ' || line[e] == '\t') cut = std::min(cut, e);
      }
    }
    if (cut == std::string::npos) {
      errors.push_back(origin + ": not an asset name: '" + line + "'");
      continue;
    }
    std::string name = line.substr(0, cut), rest = trim(line.substr(cut));
    int conv = countConversions(name);
    // A plain name followed by ranges is not accepted here; it goes on to expandFamily, which
    // finds no conversion for them, and ends as an error.
    if (conv == 0 && rest.empty()) {
      out.push_back({name, origin});
      continue;
    }
    auto ranges = parseRanges(rest);
    auto names = ranges ? expandFamily(name, *ranges) : std::vector<std::string>{};
    if (names.empty()) {
      errors.push_back(origin + ": '" + line +
                       "' needs one range per %d, e.g. 'Level%d.png 1..12'");
      continue;
    }
    // All names of a family carry the place of the line that declared them.
    for (auto& x : names) out.push_back({x, origin});
  }
  return out;
}

// Reads the same list as parseNamesList but keeps each family as a format with its ranges,
// unexpanded. Plain names and lines that don't fit are passed over without a message.
std::vector<FamilyDecl> familiesInNamesList(const std::string& text) {
  std::vector<FamilyDecl> out;
  std::vector<std::string> errors;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    std::size_t pct = line.find('%');
    if (pct == std::string::npos) continue;
    for (const char* ext : {".png ", ".jpg ", ".mp3 ", ".plist ", ".ttf "}) {
      std::size_t p = line.find(ext);
      if (p == std::string::npos) continue;
      // The blank is part of the searched text but not of the name: in "Level%d.png 1..12" the
      // match is at 7, so e is 11, just after ".png".
      std::size_t e = p + std::strlen(ext) - 1;
      auto r = parseRanges(line.substr(e));
      if (r && countConversions(line.substr(0, e)) == static_cast<int>(r->size()))
        out.push_back({line.substr(0, e), *r});
      break;
    }
  }
  return out;
}

// The extension decides which check runs, so a JPEG named ".png" is reported as not being a PNG.
std::string checkFile(const std::string& name, const std::string& bytes) {
  if (endsWith(name, ".png")) return checkPng(bytes);
  if (endsWith(name, ".jpg")) return checkJpeg(bytes);
  if (endsWith(name, ".mp3")) return checkMp3(bytes);
  if (endsWith(name, ".plist")) return checkPlist(bytes);
  if (endsWith(name, ".ttf")) return checkTtf(bytes);
  return "not a kind of file the game loads";
}

}  // namespace salon_audit
