/*
 * Keeps the built-in whole-game scripts in one sorted list and finds them by exact surface size.
 * The list is made on the first call and lives until the program ends, so pointers into it stay
 * valid.
 */
#include "app/playthrough.h"

#include <algorithm>

// Made at build time from the script files.
std::vector<PlaythroughScript> builtInPlaythroughScripts();

const std::vector<PlaythroughScript>& playthroughScripts() {
  // From the widest surface to the tallest: 3:4, 9:16, 9:20.
  static const std::vector<PlaythroughScript> scripts = [] {
    std::vector<PlaythroughScript> all = builtInPlaythroughScripts();
    // Compares height / width without dividing: 1024 * 540 = 552960 is below 960 * 768 = 737280,
    // so 768x1024 comes before 540x960. Surfaces of equal shape keep their order.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return static_cast<long>(a.height) * b.width < static_cast<long>(b.height) * a.width;
    });
    return all;
  }();
  return scripts;
}

const PlaythroughScript* playthroughScriptFor(int width, int height) {
  for (const PlaythroughScript& s : playthroughScripts())
    if (s.width == width && s.height == height) return &s;
  return nullptr;
}

std::string playthroughSurfaces() {
  const auto& all = playthroughScripts();
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i) text += i + 1 == all.size() ? " or " : ", ";
    text += std::to_string(all[i].width) + "x" + std::to_string(all[i].height);
  }
  return text;
}
