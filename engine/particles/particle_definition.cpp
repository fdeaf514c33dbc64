/*
 * Turns the bytes of an XML property list into a ParticleDefinition. parseParticleDefinition walks
 * the dictionary, looks each key up in one table and hands its value to apply, which picks a
 * reader by the key's kind and stores the result. Numbers are clamped to the key's range on the
 * way in. A bad or unknown entry is listed by name and reading goes on; a document that cannot be
 * parsed or has the wrong outer elements is refused as a whole. Blend and position words are
 * matched against the strings that the name functions return, so reading and naming share one
 * spelling.
 */
#include "engine/particles/particle_definition.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine {
namespace {

// No number in a definition may be larger than this: it keeps every later sum, product and
// conversion to an integer finite and defined, whatever a file holds.
constexpr float kLimit = 1e6f;

// Selects the reader in apply. Number and Integer share one branch there; dropping the fraction is
// left to the key's own function.
enum class Kind { Number, Integer, Text, Blend, Position };

struct Key {
  const char* name;
  Kind kind;
  float (*number)(ParticleDefinition&, float);  // stores a clamped number, returns it
};

float clampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The field is pasted in as a member path, so gravity.x works as well as speed. The lambda
// captures nothing, which lets it become the plain function pointer that Key holds.
#define NUM(key, field, lo, hi)                                                                    \
  {                                                                                                \
    key, Kind::Number, [](ParticleDefinition& d, float v) { return d.field = clampTo(v, lo, hi); } \
  }
#define ANY(key, field) NUM(key, field, -kLimit, kLimit)
#define COLOR(key, field) NUM(key, field, 0.0f, 1.0f)

// Names are matched exactly, case included. The entries with a null function are those whose kind
// makes apply store the value itself; a new numeric key must bring a function, because apply calls
// it unchecked.
const Key kKeys[] = {
    {"maxParticles", Kind::Integer,
     [](ParticleDefinition& d, float v) {
       // The clamp must come before the cast, since converting a float outside the range of int is
       // undefined. 250.7 becomes 250 and 20000 becomes 10000.
       d.maxParticles = static_cast<int>(clampTo(v, 0, 10000));
       return static_cast<float>(d.maxParticles);
     }},
    NUM("emissionRate", emissionRate, 0.0f, kLimit),
    ANY("duration", duration),
    NUM("life", life, 0.0f, kLimit),
    ANY("lifeVariance", lifeVariance),
    ANY("angle", angle),
    ANY("angleVariance", angleVariance),
    ANY("speed", speed),
    ANY("speedVariance", speedVariance),
    ANY("gravityX", gravity.x),
    ANY("gravityY", gravity.y),
    ANY("radialAcceleration", radialAcceleration),
    ANY("radialAccelerationVariance", radialAccelerationVariance),
    ANY("tangentialAcceleration", tangentialAcceleration),
    ANY("tangentialAccelerationVariance", tangentialAccelerationVariance),
    NUM("startSize", startSize, 0.0f, kLimit),
    ANY("startSizeVariance", startSizeVariance),
    ANY("endSize", endSize),
    ANY("endSizeVariance", endSizeVariance),
    ANY("startSpin", startSpin),
    ANY("startSpinVariance", startSpinVariance),
    ANY("endSpin", endSpin),
    ANY("endSpinVariance", endSpinVariance),
    COLOR("startColorRed", startColor.r),
    COLOR("startColorGreen", startColor.g),
    COLOR("startColorBlue", startColor.b),
    COLOR("startColorAlpha", startColor.a),
    COLOR("startColorVarianceRed", startColorVariance.r),
    COLOR("startColorVarianceGreen", startColorVariance.g),
    COLOR("startColorVarianceBlue", startColorVariance.b),
    COLOR("startColorVarianceAlpha", startColorVariance.a),
    COLOR("endColorRed", endColor.r),
    COLOR("endColorGreen", endColor.g),
    COLOR("endColorBlue", endColor.b),
    COLOR("endColorAlpha", endColor.a),
    COLOR("endColorVarianceRed", endColorVariance.r),
    COLOR("endColorVarianceGreen", endColorVariance.g),
    COLOR("endColorVarianceBlue", endColorVariance.b),
    COLOR("endColorVarianceAlpha", endColorVariance.a),
    ANY("sourcePositionVarianceX", sourcePositionVariance.x),
    ANY("sourcePositionVarianceY", sourcePositionVariance.y),
    {"texture", Kind::Text, nullptr},
    {"blendSource", Kind::Blend, nullptr},
    {"blendDestination", Kind::Blend, nullptr},
    {"positionType", Kind::Position, nullptr},
};

#undef NUM
#undef ANY
#undef COLOR

const Key* findKey(std::string_view name) {
  for (const Key& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

// The result is a view into the caller's text and lives no longer than it does. Text made up of
// blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// The whole text as a plain decimal number. The browser build's C++ library has no
// floating-point from_chars; its strtod reads the same numbers once the forms from_chars
// refuses (a sign "+", hexadecimal, "inf", "nan") are refused first.
bool parseDecimal(const char* first, const char* last, double& d) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  // strtod needs a terminating zero, which the trimmed range does not have at its end, so the text
  // is copied.
  std::string text(first, last);
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos ||
      text[0] == '+')
    return false;
  char* end = nullptr;
  d = std::strtod(text.c_str(), &end);
  // The character check lets "1.5-2" through; strtod stops after 1.5, and the end pointer shows
  // that text was left over.
  return end == text.c_str() + text.size();
#else
  auto [p, ec] = std::from_chars(first, last, d);
  return ec == std::errc() && p == last;
#endif
}

// Reads <real> or <integer>; nothing else is a number. Both parse the whole text, without
// the locale (a file means the same on every machine).
bool readNumber(const pugi::xml_node& v, float& out) {
  std::string_view name = v.name();
  if (name != "real" && name != "integer") return false;
  std::string_view text = trim(v.child_value());
  // from_chars takes no leading plus, so one is dropped first: "+5" reads as 5, while "++5" still
  // fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (name == "integer") {
    long long i = 0;
    auto [p, ec] = std::from_chars(first, last, i);
    // "12.5" in an integer element stops at the point and is refused, as is a number too large for
    // long long.
    if (ec != std::errc() || p != last) return false;
    out = static_cast<float>(i);
    return true;
  }
  double d = 0;
  if (!parseDecimal(first, last, d) || !std::isfinite(d)) return false;
  // Converting a double beyond float's range is undefined, so it is cut well inside that range
  // first: 1e300 becomes 1e30 here, and the key's own clamp then brings it down to its limit.
  d = std::min(std::max(d, -1e30), 1e30);
  out = static_cast<float>(d);
  return true;
}

bool readString(const pugi::xml_node& v, std::string& out) {
  if (std::strcmp(v.name(), "string") != 0) return false;
  // An empty string element is accepted; for the texture key it selects the built-in dot.
  out = std::string(trim(v.child_value()));
  return true;
}

// Leaves f untouched when no name matches.
bool parseBlend(std::string_view s, BlendFactor& f) {
  static const BlendFactor all[] = {BlendFactor::Zero,     BlendFactor::One,
                                    BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha,
                                    BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha};
  for (BlendFactor b : all)
    if (s == blendFactorName(b)) {
      f = b;
      return true;
    }
  return false;
}

bool parsePosition(std::string_view s, PositionType& t) {
  for (PositionType p : {PositionType::Free, PositionType::Relative, PositionType::Grouped})
    if (s == positionTypeName(p)) {
      t = p;
      return true;
    }
  return false;
}

// Stores one value; false when its type or content does not suit the key.
bool apply(const Key& key, const pugi::xml_node& v, ParticleDefinition& d) {
  // A key without a value arrives as an empty node and ends up among the bad keys.
  if (!v) return false;
  float n = 0;
  std::string s;
  switch (key.kind) {
    case Kind::Number:
    case Kind::Integer:
      if (!readNumber(v, n)) return false;
      // A readable number outside the range is clamped, not reported: a startSize of -5 is stored
      // as 0 and its key is not listed as bad.
      key.number(d, n);
      return true;
    case Kind::Text:
      if (!readString(v, s)) return false;
      d.texture = s;
      return true;
    case Kind::Blend: {
      // Read into a local first, so an unknown word leaves the definition's factor as it was.
      BlendFactor f;
      if (!readString(v, s) || !parseBlend(s, f)) return false;
      (std::strcmp(key.name, "blendSource") == 0 ? d.blend.src : d.blend.dst) = f;
      return true;
    }
    case Kind::Position:
      return readString(v, s) && parsePosition(s, d.positionType);
  }
  return false;
}

}  // namespace

// A new factor needs a case here and an entry in parseBlend's list, or files cannot name it.
const char* blendFactorName(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return "zero";
    case BlendFactor::One:
      return "one";
    case BlendFactor::SrcAlpha:
      return "srcAlpha";
    case BlendFactor::OneMinusSrcAlpha:
      return "oneMinusSrcAlpha";
    case BlendFactor::DstAlpha:
      return "dstAlpha";
    case BlendFactor::OneMinusDstAlpha:
      return "oneMinusDstAlpha";
  }
  return "?";
}

// parsePosition tries the types in its own list, so a new type has to be added in both places.
const char* positionTypeName(PositionType t) {
  switch (t) {
    case PositionType::Free:
      return "free";
    case PositionType::Relative:
      return "relative";
    case PositionType::Grouped:
      return "grouped";
  }
  return "?";
}

ParticleParseResult parseParticleDefinition(const std::string& bytes) {
  ParticleParseResult r;
  pugi::xml_document doc;
  pugi::xml_parse_result pr = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
  if (!pr) {
    r.error = std::string("not well-formed XML (") + pr.description() + " at byte " +
              std::to_string(pr.offset) + ")";
    return r;
  }
  pugi::xml_node plist = doc.document_element();
  if (std::strcmp(plist.name(), "plist") != 0) {
    r.error = "the root element is not <plist>";
    return r;
  }
  // The first child may be text or another non-element node, so the search moves on to the first
  // element.
  pugi::xml_node dict = plist.first_child();
  while (dict && dict.type() != pugi::node_element) dict = dict.next_sibling();
  if (!dict || std::strcmp(dict.name(), "dict") != 0) {
    r.error = "<plist> does not hold a <dict>";
    return r;
  }
  // From here on the file counts as read, even if the dictionary is empty or its entries are bad;
  // whatever is not stored keeps its default.
  r.ok = true;
  // A dictionary alternates <key> and value elements; a key given twice keeps its last value.
  for (pugi::xml_node k = dict.first_child(); k; k = k.next_sibling()) {
    // Values are passed over here because they are reached from their key below; an element that
    // follows no key is ignored.
    if (k.type() != pugi::node_element || std::strcmp(k.name(), "key") != 0) continue;
    std::string name(trim(k.child_value()));
    pugi::xml_node v = k.next_sibling();
    while (v && v.type() != pugi::node_element) v = v.next_sibling();
    // With two keys in a row, the second is not taken as the first one's value. The loop still
    // reaches it as a key of its own.
    if (v && std::strcmp(v.name(), "key") == 0) v = pugi::xml_node();  // a key without value
    // The name is looked up before the value is judged, so an unknown key is listed as unknown
    // even when its value is missing.
    const Key* key = findKey(name);
    if (!key) {
      r.unknownKeys.push_back(name);
    } else if (!apply(*key, v, r.definition)) {
      // If a key is given twice and the second value is bad, the first stays in force and the name
      // is still listed.
      r.badKeys.push_back(name);
    }
  }
  return r;
}

}  // namespace engine
