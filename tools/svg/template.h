#pragma once
/// The small text template language of the SVG art sources (see assets/README.md).
///
///   {{name}}            a parameter of the row, the palette or an include argument
///   {{name?fallback}}   the same, with a fallback when the parameter is not set
///   {{= expr}}          arithmetic: + - * / % ( ), comparisons, && ||, parameters,
///                       min max abs floor sqrt sin cos (degrees) rnd(n) (a fixed hash in [0,1))
///   {{#for i a b}}...{{/for}}        i = a, a+1, ... b (inclusive); {{#for i a b step}}
///   {{#if expr}}...{{#else}}...{{/if}}
///   {{> file.svgi key=value key2="two words" key3=$param}}   include from the library
#include <map>
#include <set>
#include <string>

namespace salon_art {

using Scope = std::map<std::string, std::string>;

/// Thrown by expand with a message naming the file and line of the fault.
struct TemplateError {
  std::string message;
  bool located = false;  ///< true once the message names its file and line
};

class TemplateExpander {
 public:
  /// `libDir` is where includes are looked up.
  explicit TemplateExpander(std::string libDir) : libDir_(std::move(libDir)) {}
  /// Expands `text` (read from `fileName`, for messages) with the parameters in `scope`.
  std::string expand(const std::string& text, const std::string& fileName, const Scope& scope);
  /// Every library file read so far (for dependency lists).
  const std::set<std::string>& includedFiles() const { return included_; }

 private:
  std::string libDir_;
  std::set<std::string> included_;
  int depth_ = 0;
};

/// Evaluates an arithmetic expression over the numeric parameters of `scope`.
double evaluateExpression(const std::string& expr, const Scope& scope);
/// Formats a number the way templates print it: integers plain, else up to 3 decimals.
std::string formatNumber(double v);
/// Parses `key=value key2="two words" key3=$param` against `scope`.
Scope parseArguments(const std::string& text, const Scope& scope);

}  // namespace salon_art
