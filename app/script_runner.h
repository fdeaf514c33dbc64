#pragma once
// Automation scripts: parsed up front, then played out frame by frame.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/listeners.h"

/// One command of a script, as written.
struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, Down, Move, Up, Drag, Key, Host, State, Dump, Shot, Quit };
  Kind kind;
  int line = 0;
  std::vector<float> numbers;  // points, seconds, counts
  std::string text;            // file name of shot, key name
};

/// Parses a whole script. On the first malformed line returns nothing and sets `error` to a
/// message naming the line.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& source,
                                                      std::string& error);

/// The names of the script commands, in the order the README lists them.
std::vector<std::string> scriptCommandNames();

/// Plays commands. Call tick() once before every frame: it does the work due before that
/// frame and returns false when the script is over (or asked to quit). Commands are expanded
/// as they are reached, so memory stays small however long a wait or a drag is.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands);
  /// Runs what is due before the next frame; false once nothing is left.
  bool tick();
  bool quitRequested() const { return quit_; }
  /// Stops playing: a finger the script still holds is cancelled, as when a phone call
  /// takes the screen, so that the game is left with no touch half done. Nothing more runs.
  void letGo();
  /// Writes a PNG of the current frame; set by the program (headless or window).
  std::function<bool(const std::string&)> screenshot;

  /// Operations not yet played, for tests: bounded by one command's expansion.
  std::size_t queuedOperations() const { return ops_.size(); }

 private:
  struct Op {
    enum class Kind { Step, Touch, DragMoves, Key, Host, State, Dump, Shot, Quit } kind;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vec2 point;  // a touch's point; a drag's end
    engine::Vec2 from;   // a drag's start
    int count = 0;       // frames of a step; moves of a drag
    int done = 0;        // moves of a drag made so far
    bool pressed = false;
    engine::KeyCode key = engine::KeyCode::Back;
    int code = 0;
    std::string text;
  };
  void expand(const ScriptCommand& c);
  void touch(engine::TouchPhase phase, engine::Vec2 p);
  void step(int frames);
  void inject(engine::TouchPhase phase, engine::Vec2 point);
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  std::deque<Op> ops_;
  bool quit_ = false;
  bool fingerDown_ = false;
  engine::Vec2 fingerAt_;
};

/// Prints every game-wide variable on one `state` line.
std::string stateLine();
/// The running scene's node tree, one line per node, in drawing order.
std::string dumpTree();
/// The running scene's root layer (the game's screen), or the scene itself.
engine::Node* rootLayer();
