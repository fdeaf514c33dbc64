/*
 * Reads an automation script, plays it on the running game, and writes the game's state and scene
 * tree as text. parseScript() turns the source into checked commands. The runner expands one
 * command at a time into small operations in ops_, and tick() carries them out until one needs a
 * frame. tick() does not step the loop itself: true means that a frame is due before the next
 * call, false that the script is over. Points stay in the root layer's units until inject() turns
 * them into pixels.
 */
#include "app/script_runner.h"

#include <cmath>
#include <sstream>

#include "app/globals.h"
#include "app/trace.h"
#include "engine/core/layer.h"
#include "engine/loop/game_loop.h"
#include "host/demoClass.h"

using namespace engine;

namespace {
struct Syntax {
  const char* name;
  ScriptCommand::Kind kind;
  int numbers;  // -1: a text argument instead
};
// Both the parser and scriptCommandNames() read this table. The count must cover each index that
// inRange() and expand() use, since they do not check the length: drag reads n[0] to n[4], so it
// has 5. A new command needs a row here, a case in expand() and, if it takes numbers, a range in
// inRange().
const Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, 1}, {"frames", ScriptCommand::Kind::Frames, 1},
    {"tap", ScriptCommand::Kind::Tap, 2},   {"down", ScriptCommand::Kind::Down, 2},
    {"move", ScriptCommand::Kind::Move, 2}, {"up", ScriptCommand::Kind::Up, 2},
    {"drag", ScriptCommand::Kind::Drag, 5}, {"key", ScriptCommand::Kind::Key, -1},
    {"host", ScriptCommand::Kind::Host, 1}, {"state", ScriptCommand::Kind::State, 0},
    {"dump", ScriptCommand::Kind::Dump, 0}, {"shot", ScriptCommand::Kind::Shot, -1},
    {"quit", ScriptCommand::Kind::Quit, 0},
};

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole word must be used up, so "12px" fails. strtod also reads "inf" and "nan" and turns
  // "1e999" into infinity, which the second test refuses.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Each command's numbers have a range; a value outside it is refused like a malformed line,
// never converted into something it does not fit.
constexpr double kMaxPoint = 1e6;      // far outside any screen, in layer units
// At 60 frames a second this is 6e7 frames, the same as kMaxFrames, and fits an int.
constexpr double kMaxWait = 1e6;       // seconds
constexpr double kMaxFrames = 6e7;     // about 11 days of frames
constexpr double kMaxDragSteps = 1e7;  // one frame each
constexpr double kMaxHostCode = 1e9;   // codes are small whole numbers

bool isWholeIn(double v, double lo, double hi) { return v >= lo && v <= hi && std::floor(v) == v; }

// Expects as many numbers as the command's row in kSyntax asks for; parseScript() checks that
// first.
bool inRange(ScriptCommand::Kind kind, const std::vector<double>& n) {
  using K = ScriptCommand::Kind;
  auto point = [&](std::size_t i) { return std::abs(n[i]) <= kMaxPoint; };
  switch (kind) {
    case K::Wait:
      return n[0] >= 0 && n[0] <= kMaxWait;
    case K::Frames:
      return isWholeIn(n[0], 0, kMaxFrames);
    case K::Tap:
    case K::Down:
    case K::Move:
    case K::Up:
      return point(0) && point(1);
    case K::Drag:
      return point(0) && point(1) && point(2) && point(3) && isWholeIn(n[4], 1, kMaxDragSteps);
    case K::Host:
      return isWholeIn(n[0], -kMaxHostCode, kMaxHostCode);
    default:
      return true;
  }
}

}  // namespace

std::vector<std::string> scriptCommandNames() {
  std::vector<std::string> names;
  for (const Syntax& s : kSyntax) names.push_back(s.name);
  return names;
}

// One bad line refuses the whole script, so nothing is played from a script with a mistake further
// down. Empty lines and lines with just a comment are skipped but counted, so the number in the
// message matches the file.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& source,
                                                      std::string& error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Without a '#', find() gives npos and substr() keeps the whole line. The cut comes before the
    // split into words, so an argument cannot contain the sign.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Sets the message and returns the empty optional in one go, so each check can be a single
    // return. The message quotes the raw line, with its comment.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
      return std::nullopt;
    };
    const Syntax* syn = nullptr;
    for (auto& s : kSyntax)
      if (w[0] == s.name) syn = &s;
    if (!syn) return fail("unknown command '" + w[0] + "'");
    ScriptCommand c{syn->kind, lineNo, {}, {}};
    if (syn->numbers < 0) {
      // Words are split at white space, so the argument of shot cannot contain a space.
      if (w.size() != 2) return fail("expected one argument");
      c.text = w[1];
      if (c.kind == ScriptCommand::Kind::Key && c.text != "back")
        return fail("unknown key '" + c.text + "'");
    } else {
      // The command's name is one of the words: a drag line has 6.
      if (static_cast<int>(w.size()) != syn->numbers + 1)
        return fail("expected " + std::to_string(syn->numbers) + " number(s)");
      std::vector<double> values;
      for (std::size_t i = 1; i < w.size(); ++i) {
        double v = 0;
        if (!parseNumber(w[i], v)) return fail("'" + w[i] + "' is not a number");
        values.push_back(v);
      }
      // Checked while the values are still doubles, before they are narrowed to float and later to
      // int.
      if (!inRange(c.kind, values)) return fail("value out of range");
      for (double v : values) c.numbers.push_back(static_cast<float>(v));
    }
    out.push_back(std::move(c));
  }
  return out;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

// Commands are expanded one at a time as the script reaches them, and a run of frames or a
// drag's moves stay one operation each, so a script's memory does not grow with its numbers.
void ScriptRunner::step(int frames) {
  // tick() spends a frame even on an operation with count 0, because it counts down first and then
  // returns true. "wait 0" and "frames 0" must therefore queue nothing.
  if (frames <= 0) return;
  Op op{Op::Kind::Step};
  op.count = frames;
  ops_.push_back(op);
}

void ScriptRunner::touch(TouchPhase phase, Vec2 p) {
  Op op{Op::Kind::Touch};
  op.phase = phase;
  op.point = p;
  ops_.push_back(op);
  // The frame after each touch lets the game run before the next input arrives.
  step(1);
}

void ScriptRunner::expand(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  const auto& n = c.numbers;
  switch (c.kind) {
    case K::Wait:
      // Rounded to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives
      // none.
      step(static_cast<int>(std::lround(60.0 * n[0])));
      break;
    case K::Frames:
      step(static_cast<int>(n[0]));
      break;
    case K::Tap: {
      Op down{Op::Kind::Touch};
      down.phase = TouchPhase::Began;
      down.point = {n[0], n[1]};
      ops_.push_back(down);
      step(1);
      touch(TouchPhase::Ended, {n[0], n[1]});
      break;
    }
    case K::Down:
      touch(TouchPhase::Began, {n[0], n[1]});
      break;
    case K::Move:
      touch(TouchPhase::Moved, {n[0], n[1]});
      break;
    case K::Up:
      touch(TouchPhase::Ended, {n[0], n[1]});
      break;
    // "drag 0 0 100 0 4" puts the finger down at 0, moves it to 25, 50, 75 and 100 and lifts it at
    // 100. That takes 6 frames: one for the press, four for the moves and one for the lift.
    case K::Drag: {
      Vec2 a{n[0], n[1]}, b{n[2], n[3]};
      touch(TouchPhase::Began, a);
      Op moves{Op::Kind::DragMoves};
      moves.from = a;
      moves.point = b;
      moves.count = static_cast<int>(n[4]);
      ops_.push_back(moves);
      touch(TouchPhase::Ended, b);
      break;
    }
    // Press and release reach the game before the same frame. The key itself is not set here,
    // since parseScript() lets only "back" through.
    case K::Key: {
      Op press{Op::Kind::Key};
      press.pressed = true;
      ops_.push_back(press);
      Op release{Op::Kind::Key};
      release.pressed = false;
      ops_.push_back(release);
      step(1);
      break;
    }
    // Takes no frame, and neither do state, dump and shot: a state line right after a host command
    // shows the flags before the game has run again.
    case K::Host: {
      Op op{Op::Kind::Host};
      op.code = static_cast<int>(n[0]);
      ops_.push_back(op);
      break;
    }
    case K::State:
      ops_.push_back({Op::Kind::State});
      break;
    case K::Dump:
      ops_.push_back({Op::Kind::Dump});
      break;
    case K::Shot: {
      Op op{Op::Kind::Shot};
      op.text = c.text;
      ops_.push_back(op);
      break;
    }
    case K::Quit:
      ops_.push_back({Op::Kind::Quit});
      break;
  }
}

void ScriptRunner::inject(TouchPhase phase, Vec2 point) {
  // Script points are in the root layer's units; the real input path takes pixels.
  GameLoop& loop = GameLoop::get();
  // Looked up for each touch, because the running scene can change between two operations. With no
  // scene the point is taken as world space.
  Node* layer = rootLayer();
  Vec2 world = layer ? layer->convertToWorldSpace(point) : point;
  loop.injectTouch(phase, 0, loop.designToPixels(world));
  if (phase == TouchPhase::Began) fingerDown_ = true;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingerDown_ = false;
  // Kept in script units, because letGo() sends it through inject(), which converts it again.
  fingerAt_ = point;
}

// Ends the script early: a held touch is cancelled so that the game is not left with a finger
// down, and the rest of the operations and commands is dropped. The next tick() returns false.
void ScriptRunner::letGo() {
  if (fingerDown_) inject(TouchPhase::Cancelled, fingerAt_);
  ops_.clear();
  next_ = commands_.size();
}

// Goes on through operations that need no frame and returns true at the first one that does. After
// a quit it returns false on every call, whatever is still queued.
bool ScriptRunner::tick() {
  GameLoop& loop = GameLoop::get();
  while (!quit_) {
    if (ops_.empty()) {
      if (next_ >= commands_.size()) return false;
      expand(commands_[next_++]);
      continue;
    }
    Op& op = ops_.front();
    switch (op.kind) {
      case Op::Kind::Step:
        // Counted down in place, so a long wait stays one queue entry. The last of its frames
        // removes it.
        if (--op.count <= 0) ops_.pop_front();
        return true;
      case Op::Kind::DragMoves: {
        // Move i of n, then its frame.
        if (op.done >= op.count) {
          // All moves are done: drop the entry and go on to the lift in the same call, without an
          // extra frame.
          ops_.pop_front();
          continue;
        }
        // Raised before it is used, so the moves run from 1/n to n/n and the last lands exactly on
        // the end point.
        ++op.done;
        Vec2 p = op.from + (op.point - op.from) * (static_cast<float>(op.done) / op.count);
        inject(TouchPhase::Moved, p);
        return true;
      }
      default:
        break;
    }
    // op refers to the queue's front entry, which pop_front() destroys, so its contents are moved
    // out first.
    Op now = std::move(op);
    ops_.pop_front();
    switch (now.kind) {
      case Op::Kind::Touch:
        inject(now.phase, now.point);
        break;
      case Op::Kind::Key:
        loop.injectKey(now.pressed, now.key);
        break;
      case Op::Kind::Host:
        checkReward(now.code);
        break;
      case Op::Kind::State:
        Trace::get().line(stateLine());
        break;
      case Op::Kind::Dump: {
        // The tree is one text with line breaks; it is split so that the trace gets it line by
        // line.
        std::string tree = dumpTree();
        Trace::get().line("dump");
        std::istringstream lines(tree);
        for (std::string l; std::getline(lines, l);) Trace::get().line(l);
        break;
      }
      case Op::Kind::Shot:
        // With no screenshot function set, the command logs the same line as a failed write and
        // the script goes on.
        if (!screenshot || !screenshot(now.text))
          Trace::get().line("log cannot write screenshot " + quoted(now.text));
        break;
      case Op::Kind::Quit:
        quit_ = true;
        break;
      // Both kinds have returned or continued in the first switch; they stand here so that the
      // switch names every kind.
      case Op::Kind::Step:
      case Op::Kind::DragMoves:
        break;
    }
  }
  return false;
}

// The first child that is a Layer, or the scene itself when it has none. Null comes back only when
// no scene is running, so callers have to check for it.
Node* rootLayer() {
  Scene* scene = GameLoop::get().getRunningScene();
  if (!scene) return nullptr;
  for (auto& c : scene->getChildren())
    if (dynamic_cast<Layer*>(c.get())) return c.get();
  return scene;
}

// The host's flags are read one after another, so a report from another thread in between can show
// in some of them and not yet in others.
std::string stateLine() {
  std::ostringstream s;
  auto b = [](bool v) { return v ? "1" : "0"; };
  s << "state ViewNo=" << ViewNo << " tempNext=" << tempNext << " isSound=" << b(isSound)
    << " isSplashScreen=" << b(isSplashScreen) << " isFirstLevel=" << b(isFirstLevel)
    << " SelectedMehndi=" << SelectedMehndi << " selectedHair=" << selectedHair
    << " isHandMehndi=" << b(isHandMehndi) << " isStrip=" << b(isStrip) << " onSound=" << onSound
    << " soundON=" << b(soundON) << " isFullScreenAd=" << b(isFullScreenAd)
    << " isRewardAd=" << b(isRewardAd) << " isReward=" << b(isReward) << " isFullAd=" << b(isFullAd)
    << " iSx=" << num(iSx) << " iSy=" << num(iSy) << " iDiffY=" << num(iDiffY)
    << " iDiffYBtn=" << num(iDiffYBtn) << " bgS=" << num(bgS)
    << " AppActivityClassName=" << quoted(AppActivityClassName) << " SetItem=";
  for (int i = 0; i < 100; ++i) s << (i ? "," : "") << SetItem[i];
  return s.str();
}

namespace {
// Writes one line per node, indented by two spaces per level, and then its children. Just the root
// layer gets its class name after the kind.
void dumpNode(Node* n, int depth, bool isRoot, std::ostringstream& out) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n->kind();
  if (isRoot) out << ' ' << n->className();
  std::string extra = n->describe();
  if (!extra.empty()) out << ' ' << extra;
  Rect box = n->getBoundingBox();
  out << " tag=" << n->getTag() << " z=" << n->getLocalZOrder() << " pos=" << num(n->getPositionX())
      << ',' << num(n->getPositionY()) << " scale=" << num(n->getScaleX()) << ','
      << num(n->getScaleY()) << " rot=" << num(n->getRotation())
      << " opacity=" << static_cast<int>(n->getOpacity()) << " visible=" << (n->isVisible() ? 1 : 0)
      << " actions=" << n->getNumberOfRunningActions() << " box=" << num(box.origin.x) << ','
      << num(box.origin.y) << ',' << num(box.size.width) << ',' << num(box.size.height) << '\n';
  // Depth-first in drawing order: children below zero first, then the rest.
  for (auto& c : n->getChildren()) dumpNode(c.get(), depth + 1, false, out);
}
}  // namespace

// Without a running scene the text is empty, and a dump command then writes only its heading line.
std::string dumpTree() {
  std::ostringstream out;
  Scene* scene = GameLoop::get().getRunningScene();
  if (!scene) return "";
  Node* root = rootLayer();
  out << "Scene tag=" << scene->getTag() << '\n';
  // The scene's own line stands at the margin, so its children start at depth 1. If rootLayer()
  // fell back to the scene, no child matches and none is marked as root.
  for (auto& c : scene->getChildren()) dumpNode(c.get(), 1, c.get() == root, out);
  return out.str();
}
