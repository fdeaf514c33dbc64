#pragma once
/// The pieces of the asset audit: which names the game can load, and whether a file is what
/// its name says.
#include <optional>
#include <string>
#include <vector>

namespace salon_audit {

/// An inclusive range of numbers for one "%d" of a numbered family.
struct Range {
  int from = 0, to = 0;
};

/// One name the game can load, and where it was found (for messages).
struct Wanted {
  std::string name;
  std::string origin;  ///< "names/manicure.txt:12" or "scenes/nails/Manicure.cpp:88"
};

/// A string literal of a source file.
struct Literal {
  std::string text;
  int line = 0;
};

/// The string literals of C or C++ source text (comments skipped, escapes decoded).
std::vector<Literal> scanStringLiterals(const std::string& source);

/// True for the file kinds the game loads: .png .jpg .mp3 .plist .ttf.
bool isAssetName(const std::string& s);

/// "1..12" or "1..4 1..10" (one range per "%d"); nothing when the text is malformed.
std::optional<std::vector<Range>> parseRanges(const std::string& text);

/// The ranges written in an "assets: 1..4 1..10" annotation inside `line`, if any.
std::optional<std::vector<Range>> annotationIn(const std::string& line);

/// Number of printf conversions (%d, %i, %u, with flags and width) in a format; -1 when the
/// format has any other conversion.
int countConversions(const std::string& format);

/// Every name of a family: the format with each combination of the ranges. Empty when the
/// ranges do not match the format's conversions.
std::vector<std::string> expandFamily(const std::string& format, const std::vector<Range>& r);

/// A names list: one name per line, or "format ranges" for a family; '#' comments.
/// Malformed lines are reported in `errors` and skipped.
std::vector<Wanted> parseNamesList(const std::string& text, const std::string& file,
                                   std::vector<std::string>& errors);

/// The families a names list declares ("format" -> ranges), for formats used in code.
struct FamilyDecl {
  std::string format;
  std::vector<Range> ranges;
};
std::vector<FamilyDecl> familiesInNamesList(const std::string& text);

/// What is wrong with a file's bytes for the kind its name says; empty when nothing is.
std::string checkFile(const std::string& name, const std::string& bytes);

}  // namespace salon_audit
