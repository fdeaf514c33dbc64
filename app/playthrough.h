#pragma once
// The whole game played by itself: the scripts that the demo and the gallery play, one for
// each surface their points are worked out for (tests/playthrough, built into the game).
#include <string>
#include <vector>

/// One whole-game script and the surface it is written for.
struct PlaythroughScript {
  int width, height;
  const char* text;
};

/// Every built-in whole-game script, in the order the gallery plays them.
const std::vector<PlaythroughScript>& playthroughScripts();
/// The script written for a surface of exactly this size, or nullptr.
const PlaythroughScript* playthroughScriptFor(int width, int height);
/// The surfaces there are scripts for, for messages: "768x1024, 540x960 or 1080x2400".
std::string playthroughSurfaces();
