/*
 * Expands template text holding {{...}} tags into plain text. A first pass parses the whole text
 * into a tree of nodes, and a second walks that tree with a scope of named strings, so a syntax
 * error stops the work even in a branch that would not run. Values live in the scope as strings:
 * expressions turn them into doubles, and one formatter turns results back into text. An include
 * re-enters the expander with a copy of the scope, so values pass down into library files and do
 * not come back up.
 */
#include "tools/svg/template.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace salon_art {
namespace {

// Gives the message without a place; render adds file and line as the error passes up through the
// tag that caused it.
[[noreturn]] void fail(const std::string& msg) { throw TemplateError{msg}; }

// ---------------------------------------------------------------------------------------
// Expressions: a recursive-descent evaluator over doubles.
class ExprParser {
 public:
  ExprParser(const std::string& s, const Scope& scope) : s_(s), scope_(scope) {}
  double parse() {
    double v = orExpr();
    skip();
    // Anything left after a full expression is an error, so "2 3" fails here instead of giving 2.
    if (p_ != s_.size()) fail("unexpected '" + s_.substr(p_) + "' in expression '" + s_ + "'");
    return v;
  }

 private:
  void skip() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
  }
  bool eat(const char* tok) {
    skip();
    std::size_t n = std::char_traits<char>::length(tok);
    // Near the end of the text compare sees fewer than n characters and reports a mismatch, so no
    // bounds check is needed. On a mismatch only leading spaces have been consumed, and the caller
    // can try another token.
    if (s_.compare(p_, n, tok) == 0) {
      p_ += n;
      return true;
    }
    return false;
  }
  double orExpr() {
    double v = andExpr();
    while (eat("||")) {
      // The right side is evaluated even when the left already decides, because evaluating is also
      // what moves p_ forward. There is no short circuit: with n = 0, "n == 0 || 1/n > 2" still
      // fails on the division.
      double r = andExpr();
      v = (v != 0 || r != 0) ? 1 : 0;
    }
    return v;
  }
  double andExpr() {
    double v = cmpExpr();
    while (eat("&&")) {
      double r = cmpExpr();
      v = (v != 0 && r != 0) ? 1 : 0;
    }
    return v;
  }
  // All six comparisons share one level and group from the left: "3 > 2 > 1" becomes 1 > 1, which
  // gives 0. The two-character tokens must be tried before "<" and ">", or "<=" would be taken as
  // "<" with a stray "=" after it.
  double cmpExpr() {
    double v = addExpr();
    for (;;) {
      if (eat("=="))
        v = (v == addExpr()) ? 1 : 0;
      else if (eat("!="))
        v = (v != addExpr()) ? 1 : 0;
      else if (eat("<="))
        v = (v <= addExpr()) ? 1 : 0;
      else if (eat(">="))
        v = (v >= addExpr()) ? 1 : 0;
      else if (eat("<"))
        v = (v < addExpr()) ? 1 : 0;
      else if (eat(">"))
        v = (v > addExpr()) ? 1 : 0;
      else
        return v;
    }
  }
  double addExpr() {
    double v = mulExpr();
    for (;;) {
      if (eat("+"))
        v += mulExpr();
      else if (eat("-"))
        v -= mulExpr();
      else
        return v;
    }
  }
  double mulExpr() {
    double v = unary();
    for (;;) {
      if (eat("*"))
        v *= unary();
      else if (eat("/")) {
        double d = unary();
        if (d == 0) fail("division by zero in '" + s_ + "'");
        v /= d;
      } else if (eat("%")) {
        double d = unary();
        if (d == 0) fail("modulo by zero in '" + s_ + "'");
        // The result takes the sign of the left side: -7 % 3 gives -1, not 2.
        v = std::fmod(v, d);
      } else {
        return v;
      }
    }
  }
  // Signs and "!" bind tighter than any binary operator, so "!a == b" means (!a) == b. Each prefix
  // recurses, which lets them stack, as in "2 - -3".
  double unary() {
    if (eat("-")) return -unary();
    if (eat("+")) return unary();
    if (eat("!")) return unary() == 0 ? 1 : 0;
    return primary();
  }
  double primary() {
    skip();
    if (p_ >= s_.size()) fail("expression '" + s_ + "' ends too early");
    char c = s_[p_];
    if (c == '(') {
      ++p_;
      double v = orExpr();
      if (!eat(")")) fail("missing ')' in '" + s_ + "'");
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      std::size_t used = 0;
      // stod decides where the number ends, so exponents such as 1e3 work too.
      double v = std::stod(s_.substr(p_), &used);
      p_ += used;
      return v;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t b = p_;
      while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_'))
        ++p_;
      std::string id = s_.substr(b, p_ - b);
      // A name followed by "(" is taken as a function, even when a parameter has the same name.
      if (eat("(")) {
        std::vector<double> args;
        if (!eat(")")) {
          do args.push_back(orExpr());
          while (eat(","));
          if (!eat(")")) fail("missing ')' after arguments of " + id);
        }
        return call(id, args);
      }
      auto it = scope_.find(id);
      if (it == scope_.end()) fail("unknown parameter '" + id + "' in expression '" + s_ + "'");
      try {
        std::size_t used = 0;
        double v = std::stod(it->second, &used);
        // stod stops quietly at the first character it can't use, so "12px" would pass as 12.
        // Comparing the used length, 2 of 4 here, rejects it; the catch below turns this and
        // stod's own exceptions into one message.
        if (used != it->second.size()) throw std::invalid_argument("trailing");
        return v;
      } catch (...) {
        fail("parameter '" + id + "' = '" + it->second + "' is not a number");
      }
    }
    fail("unexpected '" + s_.substr(p_) + "' in expression '" + s_ + "'");
  }
  double call(const std::string& f, const std::vector<double>& a) {
    // Runs before a[0] or a[1] is read: in the returns below, the comma operator finishes the
    // count check first.
    auto need = [&](std::size_t n) {
      if (a.size() != n) fail(f + " takes " + std::to_string(n) + " argument(s)");
    };
    // sin and cos take degrees, so sin(90) is 1.
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    if (f == "min") return need(2), std::min(a[0], a[1]);
    if (f == "max") return need(2), std::max(a[0], a[1]);
    if (f == "abs") return need(1), std::fabs(a[0]);
    if (f == "floor") return need(1), std::floor(a[0]);
    if (f == "round") return need(1), std::round(a[0]);
    if (f == "sqrt") return need(1), std::sqrt(a[0]);
    if (f == "sin") return need(1), std::sin(a[0] * kDeg);
    if (f == "cos") return need(1), std::cos(a[0] * kDeg);
    if (f == "rnd") {
      // A fixed integer hash: the same n gives the same value on every machine and run.
      need(1);
      // The argument is keyed to thousandths: 1.0004 and 1 both become 1000 and give the same
      // value, while 1.001 gives another key.
      uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(std::llround(a[0] * 1000.0)));
      x += 0x9E3779B97F4A7C15ull;
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      x ^= x >> 31;
      // Dropping 11 bits leaves 53, as many as a double holds exactly, so the result is at least 0
      // and below 1.
      return static_cast<double>(x >> 11) / 9007199254740992.0;
    }
    fail("unknown function '" + f + "'");
  }

  const std::string& s_;
  const Scope& scope_;
  std::size_t p_ = 0;
};

// ---------------------------------------------------------------------------------------
// Template tree.
struct Node {
  static Node textNode(std::string t) {
    Node n;
    n.text = std::move(t);
    return n;
  }
  enum Kind { Text, Var, Expr, Include, For, If } kind = Text;
  std::string text;  // Text: the text; Var: name; Expr: expression; Include: the directive
  std::string fallback;
  bool hasFallback = false;
  // from, to and step stay as expression text until rendering, so they may use parameters and
  // outer loop variables.
  std::string var, from, to, step;  // For
  std::vector<Node> body, elseBody;
  // Line where the tag opens, for error messages; text nodes leave it 0.
  int line = 0;
};

// Turns the text into nodes in one forward pass. Nested blocks recurse through parseUntil and
// share p_, so an inner call leaves the position just after the closing tag it consumed.
class Parser {
 public:
  Parser(const std::string& s, const std::string& file) : s_(s), file_(file) {}
  std::vector<Node> parseAll() {
    std::string end;
    auto nodes = parseUntil(end);
    if (!end.empty()) err("'{{" + end + "}}' without an opening block");
    return nodes;
  }

 private:
  [[noreturn]] void err(const std::string& m) {
    throw TemplateError{file_ + ":" + std::to_string(line()) + ": " + m, true};
  }
  // Counts from the start of the text up to p_, so p_ must stand at the place to be reported.
  int line() const {
    int l = 1;
    for (std::size_t i = 0; i < p_ && i < s_.size(); ++i)
      if (s_[i] == '\n') ++l;
    return l;
  }
  static std::string trim(const std::string& t) {
    std::size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
  }
  // Parses nodes until a closing tag ("/for", "/if", "#else") or the end; the tag met is
  // returned in `end` (empty at the end of the text).
  std::vector<Node> parseUntil(std::string& end) {
    std::vector<Node> out;
    end.clear();
    while (p_ < s_.size()) {
      std::size_t open = s_.find("{{", p_);
      if (open == std::string::npos) {
        out.push_back(Node::textNode(s_.substr(p_)));
        p_ = s_.size();
        break;
      }
      // Text between tags is kept exactly, line breaks included, so a {{#for}} body that starts on
      // a new line repeats that line break on each turn.
      if (open > p_) out.push_back(Node::textNode(s_.substr(p_, open - p_)));
      p_ = open;
      int ln = line();
      std::size_t close = s_.find("}}", open + 2);
      if (close == std::string::npos) err("'{{' without '}}'");
      std::string inner = trim(s_.substr(open + 2, close - open - 2));
      p_ = close + 2;
      if (inner == "/for" || inner == "/if" || inner == "#else") {
        end = inner;
        return out;
      }
      Node n;
      n.line = ln;
      if (inner.rfind("#for", 0) == 0) {
        // The parts are split at spaces, so each expression must be written without them: "0 n-1
        // 2" is three parts, "0 n - 1" is four.
        std::istringstream in(inner.substr(4));
        std::vector<std::string> parts;
        for (std::string w; in >> w;) parts.push_back(w);
        if (parts.size() != 3 && parts.size() != 4) err("use {{#for var from to [step]}}");
        n.kind = Node::For;
        n.var = parts[0];
        n.from = parts[1];
        n.to = parts[2];
        n.step = parts.size() == 4 ? parts[3] : "1";
        std::string e;
        n.body = parseUntil(e);
        if (e != "/for") err("{{#for}} without {{/for}}");
      } else if (inner.rfind("#if", 0) == 0) {
        n.kind = Node::If;
        n.text = trim(inner.substr(3));
        std::string e;
        n.body = parseUntil(e);
        // After "#else" the same variable receives the next closing tag, so both forms must end in
        // "/if" and a second "#else" is an error.
        if (e == "#else") n.elseBody = parseUntil(e);
        if (e != "/if") err("{{#if}} without {{/if}}");
      } else if (inner.rfind(">", 0) == 0) {
        n.kind = Node::Include;
        n.text = trim(inner.substr(1));
      } else if (inner.rfind("=", 0) == 0) {
        n.kind = Node::Expr;
        n.text = trim(inner.substr(1));
      } else {
        n.kind = Node::Var;
        std::size_t q = inner.find('?');
        if (q != std::string::npos) {
          n.hasFallback = true;
          // The fallback is literal text and keeps spaces after the "?". "{{x?}}" has an empty
          // fallback, so a missing x prints nothing instead of failing.
          n.fallback = inner.substr(q + 1);
          inner = trim(inner.substr(0, q));
        }
        n.text = inner;
        if (n.text.empty() || n.text.find_first_of(" \t") != std::string::npos)
          err("bad directive '{{" + inner + "}}'");
      }
      out.push_back(std::move(n));
    }
    return out;
  }

  const std::string& s_;
  std::string file_;
  std::size_t p_ = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) fail("cannot read " + path);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// Writes at most three decimals without trailing zeros: 2.5 goes from "2.500" to "2.5". Values
// within 1e-9 of a whole number print as that number, which hides small rounding errors from
// arithmetic.
std::string formatNumber(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9) {
    double r = std::round(v);
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point has stopped the zero stripping, so whole-number zeros survive: 100.0004 goes from
  // "100.000" to "100." to "100".
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

double evaluateExpression(const std::string& expr, const Scope& scope) {
  return ExprParser(expr, scope).parse();
}

// Reads key=value pairs for an include. References and expressions are resolved in the caller's
// scope, not among the new arguments, so one argument can't use another from the same tag. A
// repeated key keeps its last value.
Scope parseArguments(const std::string& text, const Scope& scope) {
  Scope out;
  std::size_t p = 0;
  auto skip = [&] {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  };
  for (skip(); p < text.size(); skip()) {
    std::size_t eq = text.find('=', p);
    if (eq == std::string::npos) fail("argument without '=' in '" + text + "'");
    std::string key = text.substr(p, eq - p);
    if (key.empty() || key.find_first_of(" \t\"") != std::string::npos)
      fail("bad argument name in '" + text + "'");
    p = eq + 1;
    std::string value;
    // Quotes let a value contain spaces, and are needed for an expression that has them: w="=(a +
    // 1)".
    if (p < text.size() && text[p] == '"') {
      std::size_t q = text.find('"', p + 1);
      if (q == std::string::npos) fail("unclosed quote in '" + text + "'");
      value = text.substr(p + 1, q - p - 1);
      p = q + 1;
    } else {
      std::size_t e = p;
      while (e < text.size() && !std::isspace(static_cast<unsigned char>(text[e]))) ++e;
      value = text.substr(p, e - p);
      p = e;
    }
    if (!value.empty() && value[0] == '$') {
      auto it = scope.find(value.substr(1));
      if (it == scope.end()) fail("argument " + key + " refers to unknown '" + value + "'");
      // Copied as text, so "$color" can pass on a value that is not a number.
      value = it->second;
    } else if (value.rfind("=(", 0) == 0) {
      // Only the "=" is dropped; the parentheses stay part of the expression. With a = 2, w==(a+1)
      // stores "3".
      value = formatNumber(evaluateExpression(value.substr(1), scope));
    }
    out[key] = value;
  }
  return out;
}

namespace {

void render(const std::vector<Node>& nodes, const Scope& scope, const std::string& file,
            std::string& out,
            const std::function<std::string(const std::string&, const Scope&)>& include) {
  for (const Node& n : nodes) {
    auto where = [&] { return file + ":" + std::to_string(n.line) + ": "; };
    try {
      switch (n.kind) {
        case Node::Text:
          out += n.text;
          break;
        case Node::Var: {
          auto it = scope.find(n.text);
          if (it != scope.end())
            out += it->second;
          else if (n.hasFallback)
            out += n.fallback;
          else
            fail("unknown parameter '" + n.text + "'");
          break;
        }
        case Node::Expr:
          out += formatNumber(evaluateExpression(n.text, scope));
          break;
        case Node::Include: {
          std::size_t sp = n.text.find_first_of(" \t");
          std::string path = n.text.substr(0, sp);
          // The included file sees everything the including one sees, with the tag's arguments on
          // top.
          Scope inner = scope;
          if (sp != std::string::npos)
            for (auto& [k, v] : parseArguments(n.text.substr(sp), scope)) inner[k] = v;
          out += include(path, inner);
          break;
        }
        case Node::For: {
          double a = evaluateExpression(n.from, scope);
          double b = evaluateExpression(n.to, scope);
          double st = evaluateExpression(n.step, scope);
          // Limits a loop to about 100000 turns. A range that runs against its step, such as 5 to
          // 1 by 1, gives a negative quotient, passes, and produces nothing.
          if (st == 0 || (b - a) / st > 100000) fail("bad loop range");
          Scope inner = scope;
          // The end is included, and the 1e-9 margin keeps it reachable: 0 to 0.3 by 0.1 adds up
          // to slightly more than 0.3, and the last turn would otherwise be lost.
          for (double i = a; st > 0 ? i <= b + 1e-9 : i >= b - 1e-9; i += st) {
            // The body sees the formatted text, so a step of 1/3 shows it 0.333, while i itself
            // keeps full precision.
            inner[n.var] = formatNumber(i);
            render(n.body, inner, file, out, include);
          }
          break;
        }
        case Node::If:
          // Only the chosen branch is rendered, so an unknown parameter or a missing include in
          // the other one does no harm. Without an "#else" the other branch is empty.
          render(evaluateExpression(n.text, scope) != 0 ? n.body : n.elseBody, scope, file, out,
                 include);
          break;
      }
    } catch (TemplateError& e) {
      // The innermost place wins: errors from nested includes already name theirs.
      if (!e.located) {
        e.message = where() + e.message;
        e.located = true;
      }
      throw;
    }
  }
}

}  // namespace

// Called for the source and again, through the callback, for each include it reaches. Paths are
// relative to the library directory, not to the including file, and nested errors name the file by
// that path.
std::string TemplateExpander::expand(const std::string& text, const std::string& fileName,
                                     const Scope& scope) {
  auto nodes = Parser(text, fileName).parseAll();
  std::string out;
  render(nodes, scope, fileName, out, [this](const std::string& path, const Scope& sc) {
    if (path.find("..") != std::string::npos || path.empty() || path[0] == '/')
      fail("include path '" + path + "' must stay inside the library");
    // Stops a file that includes itself, directly or through others; 20 levels are allowed.
    if (++depth_ > 20) fail("includes nested too deep at " + path);
    std::string full = libDir_ + "/" + path;
    // Adds up over all expansions by this object, so after several table rows it holds every
    // library file any of them used.
    included_.insert(full);
    std::string r = expand(readFile(full), path, sc);
    --depth_;
    return r;
  });
  return out;
}

}  // namespace salon_art
