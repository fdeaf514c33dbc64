// The art template language: parameters, arithmetic, loops, conditions, includes, errors.
#include "tools/svg/template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace salon_art;

namespace {
// Checks the template expander by comparing whole expansions, and checks failures by searching the
// text of the thrown TemplateError. expand builds a fresh TemplateExpander for each call, so
// nothing carries over between cases, and errorOf turns the exception into its message. The
// include test keeps one expander instead, because it needs a real library directory and asks for
// the list of files read.
std::string expand(const std::string& t, const Scope& s = {}, const std::string& lib = ".") {
  TemplateExpander ex(lib);
  return ex.expand(t, "t.svg", s);
}
// A successful expansion gives an empty string, which contains none of the needles, so a missing
// error fails the caller's search.
std::string errorOf(const std::string& t, const Scope& s = {}) {
  try {
    expand(t, s);
  } catch (TemplateError& e) {
    return e.message;
  }
  return "";
}
}  // namespace

TEST(ArtTemplate, ParametersArithmeticLoopsAndConditions) {
  Scope s{{"n", "3"}, {"col", "#f80"}};
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"fill=\"{{col}}\"", "fill=\"#f80\""},
      {"{{missing?none}}", "none"},
      {"{{= n*2+1}}", "7"},
      {"{{= 10/4}}", "2.5"},
      {"{{= -(n-5) * 0.5}}", "1"},
      {"{{= min(n, 2) + max(1, abs(-4))}}", "6"},
      {"{{= cos(180)}}", "-1"},
      {"{{#for i 1 n}}[{{i}}]{{/for}}", "[1][2][3]"},
      {"{{#for i 0 1 0.5}}{{i}} {{/for}}", "0 0.5 1 "},
      {"{{#if n > 2}}big{{#else}}small{{/if}}", "big"},
      {"{{#if n == 2 || n == 4}}even{{#else}}odd{{/if}}", "odd"},
      {"{{#for i 1 2}}{{#for j 1 2}}{{= i*10+j}},{{/for}}{{/for}}", "11,12,21,22,"},
  };
  // With n = 3, -(n-5) * 0.5 is 2 * 0.5 = 1. Loops include their upper bound, so 0 to 1 by 0.5
  // makes three passes.
  for (auto& c : cases) EXPECT_EQ(expand(c.in, s), c.out) << c.in;
  // The hash is fixed: the same input always gives the same value in [0, 1).
  double a = std::stod(expand("{{= rnd(5)}}")), b = std::stod(expand("{{= rnd(5)}}"));
  EXPECT_EQ(a, b);
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 1);
}

TEST(ArtTemplate, IncludesTakeArgumentsAndStayInTheLibrary) {
  auto dir = std::filesystem::temp_directory_path() / "salon_art_template_test";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // expander reads it.
  std::ofstream(dir / "dot.svgi") << "<circle r=\"{{r}}\" fill=\"{{c?#000}}\"/>";
  TemplateExpander ex(dir.string());
  Scope s{{"big", "9"}};
  // The second include passes no c, so it must fall back to #000 rather than keep the first
  // include's #fff.
  EXPECT_EQ(ex.expand("{{> dot.svgi r=$big c=\"#fff\"}}{{> dot.svgi r==(big*2)}}", "t.svg", s),
            "<circle r=\"9\" fill=\"#fff\"/><circle r=\"18\" fill=\"#000\"/>");
  // Two includes of the same file are listed once.
  EXPECT_EQ(ex.includedFiles().size(), 1u);
  try {
    ex.expand("{{> ../secret.svgi}}", "t.svg", s);
    FAIL() << "an include outside the library was read";
  } catch (TemplateError& e) {
    EXPECT_NE(e.message.find("inside the library"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

TEST(ArtTemplate, ErrorsNameTheFileLineAndFault) {
  struct Case {
    const char* in;
    const char* needle;
  } cases[] = {
      {"a\n{{nope}}", "t.svg:2: unknown parameter 'nope'"},
      {"{{= 1/0}}", "division by zero"},
      {"{{= col+1}}", "is not a number"},
      {"{{#for i 1 3}}x", "without {{/for}}"},
      {"x {{/if}}", "without an opening block"},
      {"{{ open", "without '}}'"},
      {"{{= foo(1)}}", "unknown function"},
  };
  for (auto& c : cases)
    EXPECT_NE(errorOf(c.in, {{"col", "#fff"}}).find(c.needle), std::string::npos)
        << c.in << " -> " << errorOf(c.in, {{"col", "#fff"}});
}
