#pragma once
// The monkey: random play of the whole game, headless, to shake out crashes, hangs and
// sanitizer reports. It drives the real input path as a player's finger would and visits
// every built screen through its scene code.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct MonkeyStats {
  long events = 0;
  long frames = 0;
  long renders = 0;
  long sceneChanges = 0;
  /// Times the player left the game (its exit question) and it was started again.
  long relaunches = 0;
  /// How many frames ran on each screen (by the class name of its root layer).
  std::map<std::string, long> framesOn;
};

/// Plays `events` random events (taps, down-move-up runs, drags of random length and speed,
/// second fingers, cancelled touches, back keys, host codes 1 to 4, pauses) on the running
/// game, entering a built screen by its scene code every hundred events or so, and drawing a
/// frame every few events. The game must have been launched; its random source is not used.
/// When the game ends (the player said yes to leaving), `relaunch` starts it again.
MonkeyStats playMonkey(long events, uint64_t seed, std::function<void()> relaunch);

/// Opens the level map through the loading screen and says whether it came up: the game
/// still answers after the monkey.
bool gameStillAnswers();

/// The summary line of a run.
std::string monkeyReport(const MonkeyStats& s, bool answering);
