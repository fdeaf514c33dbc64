// salon-asset-audit: fails when a name the game can load is missing from the generated tree,
// is not what its name says, or exists twice; lists generated files nothing loads yet.
//
//   salon-asset-audit --assets DIR --names DIR --source ROOT --folders "Resources;Common;..."
//
// The names the game can load come from
//   - the names lists in assets/names/*.txt (one per scene; not_assets.txt lists names the
//     game uses that are not assets, such as the picture it writes),
//   - the string literals of the game's code (app, host, ui, menus, scenes) ending in .png,
//     .jpg, .mp3, .plist or .ttf; a printf-style family ("Level%d.png") takes its ranges from
//     an "assets: 1..12" comment on its line or the line above, or else from a names list
//     that declares the same format,
//   - the pictures named inside the generated particle files (read by the engine's parser,
//     which also finds their unknown keys and bad values).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "engine/particles/particle_definition.h"
#include "tools/audit/audit.h"

namespace fs = std::filesystem;
using namespace salon_audit;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, namesDir, source, folderList;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--assets")
      assets = argv[i + 1];
    else if (a == "--names")
      namesDir = argv[i + 1];
    else if (a == "--source")
      source = argv[i + 1];
    else if (a == "--folders")
      folderList = argv[i + 1];
    else {
      std::cerr << "salon-asset-audit: unknown option " << a << "\n";
      return 2;
    }
  }
  if (assets.empty() || namesDir.empty() || folderList.empty()) {
    std::cerr << "usage: salon-asset-audit --assets DIR --names DIR --source ROOT --folders LIST\n";
    return 2;
  }
  auto folders = split(folderList, ';');
  int failures = 0;

  // What was generated, by bare name.
  std::map<std::string, std::vector<std::string>> generated;
  for (const auto& folder : folders) {
    fs::path dir = fs::path(assets) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::string n = e.path().filename().string();
      if (n.size() > 4 && (n.ends_with(".tmp") || n.ends_with(".work"))) continue;
      generated[n].push_back(folder);
    }
  }
  if (fs::is_directory(assets))
    for (const auto& e : fs::directory_iterator(assets))
      // The build's own files share the root with the search folders.
      if (e.is_regular_file() && e.path().filename() != "Makefile" &&
          e.path().extension() != ".cmake" && e.path().extension() != ".ninja")
        std::cout << "note: " << e.path().filename().string()
                  << " lies in the asset root, outside every search folder\n";
  for (const auto& [n, where] : generated) {
    if (where.size() > 1) {
      std::cout << "DUPLICATE: " << n << " exists in";
      for (auto& w : where) std::cout << " " << w;
      std::cout << " (bare names must be unique)\n";
      ++failures;
    }
  }

  // The names the game can load.
  std::vector<Wanted> wanted;
  std::set<std::string> notAssets;
  std::vector<FamilyDecl> declared;
  std::vector<std::string> errors;
  if (fs::is_directory(namesDir)) {
    std::vector<fs::path> lists;
    for (const auto& e : fs::directory_iterator(namesDir))
      if (e.path().extension() == ".txt") lists.push_back(e.path());
    std::sort(lists.begin(), lists.end());
    for (const auto& p : lists) {
      std::string text = readFile(p);
      std::string label = "names/" + p.filename().string();
      auto entries = parseNamesList(text, label, errors);
      if (p.filename() == "not_assets.txt") {
        for (auto& w : entries) notAssets.insert(w.name);
        continue;
      }
      auto fams = familiesInNamesList(text);
      declared.insert(declared.end(), fams.begin(), fams.end());
      wanted.insert(wanted.end(), entries.begin(), entries.end());
    }
  } else {
    errors.push_back("no names lists at " + namesDir);
  }

  int scannedFiles = 0;
  for (const char* sub : {"app", "host", "ui", "menus", "scenes"}) {
    fs::path root = fs::path(source) / sub;
    if (!fs::is_directory(root)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp"))
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      ++scannedFiles;
      std::string text = readFile(p);
      std::vector<std::string> lines = {""};
      for (char c : text) {
        if (c == '\n')
          lines.push_back("");
        else
          lines.back() += c;
      }
      std::string rel = fs::relative(p, source).string();
      for (const auto& lit : scanStringLiterals(text)) {
        if (!isAssetName(lit.text)) continue;
        std::string origin = rel + ":" + std::to_string(lit.line);
        if (notAssets.count(lit.text)) continue;
        int conv = countConversions(lit.text);
        if (conv == 0) {
          wanted.push_back({lit.text, origin});
          continue;
        }
        std::optional<std::vector<Range>> ranges;
        if (lit.line - 1 < static_cast<int>(lines.size()))
          ranges = annotationIn(lines[lit.line - 1]);
        if (!ranges && lit.line >= 2) ranges = annotationIn(lines[lit.line - 2]);
        if (!ranges)
          for (auto& d : declared)
            if (d.format == lit.text) ranges = d.ranges;
        auto names = ranges ? expandFamily(lit.text, *ranges) : std::vector<std::string>{};
        if (names.empty()) {
          errors.push_back(origin + ": the family \"" + lit.text +
                           "\" needs its ranges: a comment \"assets: 1..12\" (one range per %d) "
                           "on its line or the line above, or a line in assets/names/");
          continue;
        }
        for (auto& n : names) wanted.push_back({n, origin});
      }
    }
  }

  // Particle files are read by the engine's own parser: a key it does not know or a value
  // it cannot use is a fault of the file, and the pictures they name are wanted.
  std::map<std::string, std::string> particleFaults;
  for (const auto& [n, where] : generated) {
    if (!n.ends_with(".plist")) continue;
    auto res = engine::parseParticleDefinition(readFile(fs::path(assets) / where[0] / n));
    std::string why;
    if (!res.ok) why = res.error;
    for (auto& k : res.badKeys)
      why += (why.empty() ? "" : "; ") + std::string("bad value for ") + k;
    for (auto& k : res.unknownKeys)
      why += (why.empty() ? "" : "; ") + std::string("unknown key ") + k;
    if (!why.empty()) particleFaults[n] = why;
    if (!res.definition.texture.empty())
      wanted.push_back({res.definition.texture, "particle file " + n});
  }

  for (auto& e : errors) {
    std::cout << "ERROR: " << e << "\n";
    ++failures;
  }

  // Missing names, reported once each with their first origin.
  std::map<std::string, std::string> firstOrigin;
  for (auto& w : wanted)
    if (!notAssets.count(w.name)) firstOrigin.emplace(w.name, w.origin);
  int missing = 0;
  for (auto& [n, origin] : firstOrigin) {
    if (!generated.count(n)) {
      std::cout << "MISSING: " << n << "  (wanted by " << origin << ")\n";
      ++missing;
    }
  }
  failures += missing;

  // Every generated file must be what its name says.
  int bad = 0;
  for (const auto& [n, where] : generated) {
    std::string why = checkFile(n, readFile(fs::path(assets) / where[0] / n));
    if (why.empty() && particleFaults.count(n)) why = particleFaults[n];
    if (!why.empty()) {
      std::cout << "BROKEN: " << where[0] << "/" << n << ": " << why << "\n";
      ++bad;
    }
  }
  failures += bad;

  std::vector<std::string> unused;
  for (const auto& [n, where] : generated)
    if (!firstOrigin.count(n)) unused.push_back(where[0] + "/" + n);
  if (!unused.empty()) {
    std::cout << "Generated but loaded by nothing yet (" << unused.size() << "):\n";
    for (auto& u : unused) std::cout << "  " << u << "\n";
  }
  std::cout << "audit: " << firstOrigin.size() << " names wanted (" << scannedFiles
            << " source files scanned), " << generated.size() << " files generated, " << missing
            << " missing, " << bad << " broken\n";
  return failures == 0 ? 0 : 1;
}
