#pragma once
// The game's command line.
#include <optional>
#include <string>

struct Options {
  bool headless = false;
  int width = 540, height = 960;
  std::optional<unsigned long long> seed;
  std::optional<std::string> script;  // "-" = standard input
  std::optional<std::string> assets;
  std::optional<std::string> writable;
  bool noAds = false;
  bool widgetDemo = false;  // open the widget demo instead of the game
  bool help = false;
  bool version = false;
  std::optional<long> monkey;          // random events to play headless
  bool demo = false;                   // the game plays itself with the whole-game script
  std::optional<std::string> gallery;  // folder for the screenshots of every scene
};

/// Parses argv. On a bad argument returns nothing and sets `error` to a message naming it.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
/// The --help text.
const char* usageText();
/// The --version line, e.g. "spotlight-salon 1.0.0".
std::string versionText();
