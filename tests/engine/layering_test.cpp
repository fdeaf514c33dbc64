// The engine's layers: the table in CONVENTIONS.md of which module may include which, held
// against every include under engine/ (and the check itself against a tree with planted
// faults).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- the check --------------------------------------------------------------------------

struct LayerTable {
  std::map<std::string, std::set<std::string>> mayInclude;  // module -> modules below it
  // Collected rather than thrown, so that one run shows them together; checkLayers puts them at
  // the head of its own list.
  std::vector<std::string> problems;                        // of the table itself
};

// Returns the words between backticks in order: "`core` `base`" gives core and base, while plain
// text such as "nothing" gives an empty list. That is how a row says that its module may include
// no other.
std::vector<std::string> backticked(const std::string& cell) {
  std::vector<std::string> out;
  static const std::regex word("`([^`]+)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), word), end; it != end; ++it)
    out.push_back((*it)[1]);
  return out;
}

// Splits a table row at its bars. "| `core` | nodes | `base` |" gives three cells, with the empty
// piece before the first bar thrown away.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::stringstream in(row);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) out.push_back(cell);
  // Blanks or a carriage return after the closing bar would read as one more cell, and the caller
  // relies on the last cell being the list of modules.
  if (!out.empty() && out.back().find_first_not_of(" \t\r") == std::string::npos) out.pop_back();
  return out;
}

// Reads the table under the "## Engine layers" heading: the first cell names the module,
// the last the modules it may include.
LayerTable parseLayerTable(const std::string& markdown) {
  LayerTable t;
  std::stringstream in(markdown);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // With position 0, rfind is a prefix test. Any second-level heading ends the section unless it
    // is the wanted one, so tables further down are not read as layers.
    if (line.rfind("## ", 0) == 0) {
      inSection = line == "## Engine layers";
      continue;
    }
    if (!inSection || line.rfind("|", 0) != 0) continue;
    std::vector<std::string> row = cells(line);
    if (row.size() < 2) continue;
    std::vector<std::string> name = backticked(row.front());
    if (name.size() != 1) continue;  // the heading and the rule under it
    // The repeat is reported, and the later row then replaces the earlier one.
    if (t.mayInclude.count(name[0])) t.problems.push_back("module " + name[0] + " has two rows");
    auto below = backticked(row.back());
    t.mayInclude[name[0]] = {below.begin(), below.end()};
  }
  // Also the result for an unreadable or empty text, so a lost table cannot pass as one without
  // faults.
  if (t.mayInclude.empty()) t.problems.push_back("no \"## Engine layers\" table");
  for (auto& [module, below] : t.mayInclude)
    for (auto& b : below)
      if (!t.mayInclude.count(b))
        t.problems.push_back("module " + module + " may include " + b + ", which has no row");
  // Every include points down only if the rows cannot lead back to where they started.
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::vector<std::string> path;
  // Depth-first walk that reports cycles. It is a std::function because the lambda has to call
  // itself.
  std::function<void(const std::string&)> visit = [&](const std::string& m) {
    state[m] = 1;
    path.push_back(m);
    // The walk is only entered for modules that have a row, so this lookup adds nothing to the map
    // while it is being looped over.
    for (auto& b : t.mayInclude[m]) {
      // A module without a row was reported above, and a finished one has already had its cycles
      // found.
      if (!t.mayInclude.count(b) || state[b] == 2) continue;
      if (state[b] == 1) {
        std::string loop;
        // Prints the path from the first visit of b onwards. With base and core naming each other,
        // the path is base, core when base turns up again, giving "base -> core -> base".
        for (auto it = std::find(path.begin(), path.end(), b); it != path.end(); ++it)
          loop += *it + " -> ";
        t.problems.push_back("the rows go round: " + loop + b);
        continue;
      }
      visit(b);
    }
    path.pop_back();
    // Finished rather than unvisited: a module reached again by another way is no cycle.
    state[m] = 2;
  };
  for (auto& [module, below] : t.mayInclude)
    if (state[module] == 0) visit(module);
  return t;
}

// The module of a path relative to engine/: the longest row that is a leading part of its
// folder ("" when none is).
std::string moduleOf(const LayerTable& t, const fs::path& underEngine) {
  // Builds the folder piece by piece. With rows for loop and loop/sdl, loop/sdl/shell.cpp first
  // matches loop and then loop/sdl, and the later, longer match wins. A file directly under
  // engine/ belongs to no module.
  std::string best, folder;
  for (auto part = underEngine.begin(); part != underEngine.end(); ++part) {
    if (std::next(part) == underEngine.end()) break;  // the file's own name
    folder += (folder.empty() ? "" : "/") + part->string();
    if (t.mayInclude.count(folder)) best = folder;
  }
  return best;
}

// The set is sorted, so the wording of a message does not depend on the order in the table.
std::string joined(const std::set<std::string>& names) {
  if (names.empty()) return "nothing";
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The extension is compared with its dot and by exact case; files of other kinds are not scanned.
bool isSource(const fs::path& p) {
  static const std::set<std::string> kinds{".h", ".hpp", ".cpp", ".cc", ".c", ".inl"};
  return kinds.count(p.extension().string()) > 0;
}

// One line per broken rule: the file and line, the include, and the rule.
std::vector<std::string> checkLayers(const fs::path& root, const LayerTable& t) {
  // Faults of the table come first, then rows without folders, then broken includes by file and
  // line. An empty list means that the tree keeps the rules.
  std::vector<std::string> out = t.problems;
  const fs::path engine = root / "engine";
  for (auto& [module, below] : t.mayInclude)
    if (!fs::is_directory(engine / module))
      out.push_back("module " + module + " has a row but no folder engine/" + module);

  // Group 1 is the opening quote or bracket and group 2 the path. Blanks around the # are allowed,
  // but the directive must start the line, so one behind // does not match.
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(engine))
    if (e.is_regular_file() && isSource(e.path())) files.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes the report the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = file.lexically_relative(root).generic_string();
    const std::string from = moduleOf(t, file.lexically_relative(engine));
    if (from.empty()) {
      out.push_back(rel + ": its folder is in no module of the layer table");
      // Without a module there is no row to hold its includes against, so the file gets this one
      // message only.
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string name = m[2];
      fs::path target;
      // Taken as an engine path without asking whether the file exists, so an include of a missing
      // header is still judged by its folder. The two branches below need an existing file, since
      // that is what tells a project header from a library's.
      if (name.rfind("engine/", 0) == 0) {
        target = root / name;
      } else if (m[1] == "\"" && fs::exists(file.parent_path() / name)) {
        target = file.parent_path() / name;
      } else if (fs::exists(root / name)) {
        target = root / name;  // the include path starts at the repository's top
      } else {
        continue;  // a library's header
      }
      // Folds ".." steps, so engine/base/../core/node.h becomes engine/core/node.h. Without this
      // the folder names would be matched wrongly. It works on the text of the path alone.
      target = target.lexically_normal();
      const std::string where = rel + ":" + std::to_string(n) + ": #include " +
                                (m[1] == "\"" ? "\"" + name + "\"" : "<" + name + ">");
      const fs::path underEngine = target.lexically_relative(engine);
      // A target outside engine/ has a relative path that starts with "..", as ../app/globals.h
      // does.
      if (underEngine.empty() || *underEngine.begin() == "..") {
        out.push_back(where + " reaches outside the engine (" +
                      target.lexically_relative(root).generic_string() +
                      "); the engine never includes game code");
        continue;
      }
      const std::string to = moduleOf(t, underEngine);
      // A module may always include itself, so its row need not say so. Nested modules count as
      // different ones: loop and loop/sdl each need the other in their row to include it.
      if (to == from) continue;
      // The name came from moduleOf and is not empty, so it is a key of the map and at() finds it.
      const std::set<std::string>& allowed = t.mayInclude.at(from);
      if (to.empty())
        out.push_back(where + " names a file in no module of the layer table");
      else if (!allowed.count(to))
        out.push_back(where + " goes from " + from + " to " + to + ", but " + from +
                      " may include only " + joined(allowed));
    }
  }
  return out;
}

// A file that cannot be opened yields an empty text, which the parser then reports as a missing
// table.
std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Comes from a macro set by the build, and has to name the folder that holds both engine/ and
// CONVENTIONS.md.
const fs::path kSource = SALON_SOURCE_DIR;

LayerTable realTable() { return parseLayerTable(readText(kSource / "CONVENTIONS.md")); }

// --- the real tree ------------------------------------------------------------------------

TEST(LayeringTest, EveryEngineIncludePointsDownTheTableInConventions) {
  // ADD_FAILURE does not stop the test, so one run lists each broken include.
  for (const std::string& broken : checkLayers(kSource, realTable())) ADD_FAILURE() << broken;
}

TEST(LayeringTest, TheTableKeepsTheLowerLayersFreeOfTheUpperOnes) {
  // Edges that a reader of the layers relies on staying closed (the first ones were open
  // before the loop and the shells had modules of their own).
  struct Edge {
    const char* from;
    const char* to;
    // Whether the row itself names the target. Permission is not passed on from row to row, so an
    // indirect path does not count.
    bool allowed;
  };
  const Edge edges[] = {
      {"core", "actions", false},
      {"core", "input", false},
      {"core", "loop", false},
      {"core", "platform", false},
      {"base", "core", false},
      {"platform", "core", false},
      {"render", "loop", false},
      {"widgets", "loop", false},
      {"audio", "render", false},
      {"input", "actions", false},
      {"loop", "shell/sdl", false},
      {"audio", "audio/sdl", false},
      {"shell/headless", "shell/sdl", false},
      {"testing", "shell/sdl", false},
      {"actions", "core", true},
      {"render", "platform", true},
      {"loop", "input", true},
      {"shell/sdl", "loop", true},
      {"shell/sdl", "audio/sdl", true},
      {"testing", "shell/headless", true},
  };
  LayerTable t = realTable();
  EXPECT_EQ(t.problems, std::vector<std::string>{});
  for (const Edge& e : edges) {
    // Checked first because the lookup below would create an empty row for an unknown module, and
    // each forbidden edge from it would then seem to hold.
    ASSERT_TRUE(t.mayInclude.count(e.from)) << e.from;
    EXPECT_EQ(t.mayInclude[e.from].count(e.to) > 0, e.allowed) << e.from << " -> " << e.to;
  }
}

// --- the check itself, on a small tree -----------------------------------------------------

class LayeringFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "salon-layers-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the final
    // name can be read from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // A small tree that keeps its table. The includes of vector and SDL.h match no file in it and
    // so pass as library headers; app/globals.h lies outside engine/ as a target for the forbidden
    // includes.
    put("engine/base/math.h", "#pragma once\n");
    put("engine/core/node.h", "#pragma once\n#include \"engine/base/math.h\"\n#include <vector>\n");
    put("engine/loop/game_loop.h", "#pragma once\n#include \"engine/core/node.h\"\n");
    put("engine/loop/sdl/shell.cpp", "#include \"engine/loop/game_loop.h\"\n#include <SDL.h>\n");
    put("app/globals.h", "#pragma once\n");
  }
  void TearDown() override { fs::remove_all(root); }
  // Writes a file below the temporary root, making its folders and replacing an earlier file. The
  // stream closes with the statement, so a check right after it sees the text.
  void put(const std::string& rel, const std::string& text) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::vector<std::string> check() { return checkLayers(root, parseLayerTable(kTable)); }

  // The last section is a decoy: if its row were read as a layer, the missing folder engine/names
  // would fail the clean tree.
  static constexpr const char* kTable =
      "# Conventions\n"
      "## Engine layers\n"
      "| module | holds | may include |\n"
      "| --- | --- | --- |\n"
      "| `base` | math | nothing |\n"
      "| `core` | nodes | `base` |\n"
      "| `loop` | the loop | `core` `base` |\n"
      "| `loop/sdl` | a shell | `loop` `core` `base` |\n"
      "## Names\n"
      "| `names` | not a layer | `core` |\n";
  fs::path root;
};

TEST_F(LayeringFixture, ACleanTreePasses) { EXPECT_EQ(check(), std::vector<std::string>{}); }

TEST_F(LayeringFixture, EachPlantedFaultIsNamedWithItsFileIncludeAndRule) {
  struct Case {
    const char* file;
    const char* text;
    // Null marks a file that must pass. That case climbs to base/math.h by a relative path and
    // names a header that does not exist but falls in its own module.
    const char* expected;
  };
  const Case cases[] = {
      {"engine/core/scheduler.cpp",
       "#include \"engine/core/node.h\"\n#include \"engine/loop/game_loop.h\"\n",
       "engine/core/scheduler.cpp:2: #include \"engine/loop/game_loop.h\" goes from core to loop, "
       "but core may include only base"},
      {"engine/core/layer.cpp", "  #  include <engine/loop/game_loop.h>\n",
       "engine/core/layer.cpp:1: #include <engine/loop/game_loop.h> goes from core to loop, but "
       "core may include only base"},
      {"engine/base/ref.h", "#include \"../core/node.h\"\n",
       "engine/base/ref.h:1: #include \"../core/node.h\" goes from base to core, but base may "
       "include only nothing"},
      {"engine/loop/sdl/keys.h",
       "#include \"../../base/math.h\"\n#include \"engine/loop/sdl/x.h\"\n", nullptr},
      {"engine/core/globals_user.cpp", "#include \"app/globals.h\"\n",
       "engine/core/globals_user.cpp:1: #include \"app/globals.h\" reaches outside the engine "
       "(app/globals.h); the engine never includes game code"},
      {"engine/core/up.cpp", "#include \"../../app/globals.h\"\n",
       "engine/core/up.cpp:1: #include \"../../app/globals.h\" reaches outside the engine "
       "(app/globals.h); the engine never includes game code"},
      {"engine/extra/thing.h", "#pragma once\n",
       "engine/extra/thing.h: its folder is in no module of the layer table"},
      {"engine/core/names.cpp", "#include \"engine/extra/thing.h\"\n",
       "engine/core/names.cpp:1: #include \"engine/extra/thing.h\" names a file in no module of "
       "the layer table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file, c.text);
    std::vector<std::string> found = check();
    std::vector<std::string> expected;
    if (c.expected) expected.push_back(c.expected);
    // The whole list is compared, so an extra message fails as much as a missing one.
    EXPECT_EQ(found, expected);
    fs::remove(root / c.file);
  }
}

TEST_F(LayeringFixture, ATableThatGoesRoundOrNamesWhatIsNotThereIsItselfAFault) {
  LayerTable round = parseLayerTable(
      "## Engine layers\n| `base` | | `core` |\n| `core` | | `base` |\n| `loop` | | `gone` |\n");
  // Rows that name unknown modules are reported before cycles, and the walk starts from the first
  // module in sorted order, so this cycle begins at base.
  EXPECT_EQ(round.problems,
            (std::vector<std::string>{"module loop may include gone, which has no row",
                                      "the rows go round: base -> core -> base"}));

  // A second heading of the same name opens the section again, which adds a row to the fixture's
  // table without rewriting it.
  std::vector<std::string> found = checkLayers(
      root, parseLayerTable(std::string(kTable) + "## Engine layers\n| `widgets` | | `core` |\n"));
  EXPECT_NE(std::find(found.begin(), found.end(),
                      "module widgets has a row but no folder engine/widgets"),
            found.end());
  EXPECT_EQ(parseLayerTable("# nothing here\n").problems,
            std::vector<std::string>{"no \"## Engine layers\" table"});
}

}  // namespace
