/*
 * Plays random touches, back keys, host codes and pauses on the running game and counts what
 * happens. One object holds the random source, the finger's state, the list of screens and the
 * counters. play() draws events one by one; within it every step of the loop goes through
 * frames(), which starts an ended game again before it goes on. Every eighth event a frame is
 * drawn, and every 80 to 250 events the run moves on to another screen. gameStillAnswers() is a
 * separate check on the loop for after the run, and monkeyReport() puts both results into one
 * line.
 */
#include "app/monkey.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/Loading.h"
#include "app/globals.h"
#include "app/scene_table.h"
#include "app/script_runner.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/loop/screenshot.h"
#include "host/demoClass.h"

using namespace engine;

namespace {

// Candidates only: the constructor drops a code for which sceneForCode() gives an empty function.
// Codes 7 and 8 build the same screen, so it comes up twice in a round.
constexpr int kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100};

class Monkey {
 public:
  // The constant mixed into the seed keeps this sequence apart from one that starts at the plain
  // seed. The surface size is read once here, so the points keep to it for the whole run.
  Monkey(uint64_t seed, std::function<void()> relaunch)
      : rng_(seed ^ 0x6d6f6e6b6579ull), relaunch_(std::move(relaunch)) {
    GameLoop& loop = GameLoop::get();
    w_ = loop.getFrameSize().width;
    h_ = loop.getFrameSize().height;
    for (int code : kCodes)
      if (sceneForCode(code)) built_.push_back(code);
    nextHop_ = hopAfter();
    // Start the round of screens at a random one, so that short runs of several seeds
    // between them cover them all.
    if (!built_.empty()) cursor_ = rng_.next() % built_.size();
  }

  MonkeyStats play(long events) {
    for (long i = 0; i < events; ++i) {
      event();
      ++stats_.events;
      // The count is raised before this test, so the first drawn frame follows event 8, not the
      // first event.
      if (stats_.events % kRenderEvery == 0) render();
      if (--nextHop_ <= 0) hop();
    }
    // Lift any finger still down, as the system would when the run ends.
    if (down_) touch(TouchPhase::Cancelled, last_, 0);
    // frames() looks for an ended game before it steps, so a game that ended in the last event is
    // started again here before the counts go out.
    frames(1);
    return stats_;
  }

 private:
  static constexpr int kRenderEvery = 8;

  // Both ends are included: between(1, 3) adds 0, 1 or 2 to 1. hi must not be below lo, as hi = lo
  // - 1 would divide by zero.
  int between(int lo, int hi) { return lo + static_cast<int>(rng_.next() % (hi - lo + 1)); }
  bool chance(int percent) { return static_cast<int>(rng_.next() % 100) < percent; }

  // Mostly on the surface; now and then off its edges.
  Vec2 point() {
    // With nextFloat() between 0 and 1 the factor runs from -0.3 to 1.3, so on a surface 540 wide
    // x falls between -162 and 702.
    if (chance(6))
      return {(rng_.nextFloat() * 1.6f - 0.3f) * w_, (rng_.nextFloat() * 1.6f - 0.3f) * h_};
    return {rng_.nextFloat() * w_, rng_.nextFloat() * h_};
  }

  void frames(int n) {
    GameLoop& loop = GameLoop::get();
    for (int i = 0; i < n; ++i) {
      if (loop.hasEnded()) {
        ++stats_.relaunches;
        // The new game never saw this touch begin, so there is nothing left to cancel in it.
        down_ = false;
        relaunch_();
      }
      // Read after a possible relaunch, so a restart is not counted as a screen change as well.
      Scene* before = loop.getRunningScene();
      loop.step();
      ++stats_.frames;
      if (loop.getRunningScene() != before) ++stats_.sceneChanges;
      Node* root = rootLayer();
      ++stats_.framesOn[root ? root->className() : "none"];
    }
  }

  // Only finger 0 is remembered. Finger 1 is put down and lifted again inside one branch of
  // event().
  void touch(TouchPhase phase, Vec2 p, int finger) {
    GameLoop::get().injectTouch(phase, finger, p);
    if (finger == 0) {
      down_ = phase == TouchPhase::Began || phase == TouchPhase::Moved;
      last_ = p;
    }
  }

  // One draw from 0 to 99 picks the kind: 30 in 100 are taps, 20 drags, 10 wandering fingers, 4
  // second fingers, 2 back keys, 2 host codes and 32 pauses. Each touch branch ends or cancels
  // what it began.
  void event() {
    int kind = between(0, 99);
    if (kind < 30) {  // a tap
      Vec2 p = point();
      touch(TouchPhase::Began, p, 0);
      frames(between(1, 3));
      touch(TouchPhase::Ended, p, 0);
      frames(1);
    } else if (kind < 50) {  // a drag of random length and speed, sometimes cut off
      Vec2 a = point(), b = point();
      int steps = between(1, 60);
      touch(TouchPhase::Began, a, 0);
      frames(1);
      for (int s = 1; s <= steps; ++s) {
        // The moves split the way into equal parts: with 4 steps they land at a quarter, a half,
        // three quarters and the end. Each takes one frame, so fewer steps make a faster drag.
        touch(TouchPhase::Moved, a + (b - a) * (static_cast<float>(s) / steps), 0);
        frames(1);
      }
      touch(chance(4) ? TouchPhase::Cancelled : TouchPhase::Ended, b, 0);
      frames(1);
    } else if (kind < 60) {  // a wandering finger
      Vec2 p = point();
      touch(TouchPhase::Began, p, 0);
      frames(1);
      for (int s = between(1, 30); s > 0; --s) {
        p = p + Vec2{rng_.nextSigned() * 40, rng_.nextSigned() * 40};
        touch(TouchPhase::Moved, p, 0);
        // Zero frames is wanted too: several moves then reach the game between two steps.
        frames(between(0, 2));
      }
      touch(TouchPhase::Ended, p, 0);
      frames(1);
    } else if (kind < 64) {  // a second finger while the first is down
      Vec2 a = point(), b = point();
      touch(TouchPhase::Began, a, 0);
      frames(1);
      touch(TouchPhase::Began, b, 1);
      frames(1);
      touch(TouchPhase::Moved, b + Vec2{12, -9}, 1);
      touch(TouchPhase::Moved, a + Vec2{-7, 11}, 0);
      frames(1);
      touch(TouchPhase::Ended, b, 1);
      touch(TouchPhase::Ended, a, 0);
      frames(1);
    } else if (kind < 66) {  // the back key
      GameLoop::get().injectKey(true, KeyCode::Back);
      GameLoop::get().injectKey(false, KeyCode::Back);
      frames(1);
    } else if (kind < 68) {  // the host reports
      checkReward(between(1, 4));
      frames(1);
    } else {  // a pause
      frames(between(1, 40));
    }
  }

  void render() {
    renderRunningScene(renderer_, frame_);
    ++stats_.renders;
  }

  int hopAfter() { return between(80, 250); }

  // On to the next built screen: mostly straight through the routing, sometimes through the
  // loading screen as the game itself goes.
  void hop() {
    nextHop_ = hopAfter();
    if (built_.empty()) return;
    if (down_) {
      touch(TouchPhase::Cancelled, last_, 0);
      frames(1);
    }
    // The modulo wraps the round. With all 14 codes built and a start at 12, the hops go to codes
    // 12, 100, 0, 1 and so on.
    int code = built_[cursor_++ % built_.size()];
    if (chance(15)) {
      NextScene(code);
    } else {
      // NextScene1() takes no argument, so the target has to be in tempNext before the call.
      tempNext = code;
      NextScene1();
    }
    frames(1);
  }

  Random rng_;
  std::function<void()> relaunch_;
  float w_ = 0, h_ = 0;
  std::vector<int> built_;
  std::size_t cursor_ = 0;
  int nextHop_ = 0;
  bool down_ = false;
  Vec2 last_;
  Renderer renderer_;
  Frame frame_;
  MonkeyStats stats_;
};

}  // namespace

MonkeyStats playMonkey(long events, uint64_t seed, std::function<void()> relaunch) {
  return Monkey(seed, std::move(relaunch)).play(events);
}

// Asks for scene code 0 and steps up to 480 frames, 8 seconds at 60 a second, until the root layer
// is a LevelScreen. A game that ends on the way counts as not answering.
bool gameStillAnswers() {
  GameLoop& loop = GameLoop::get();
  NextScene(0);
  for (int i = 0; i < 60 * 8 && !loop.hasEnded(); ++i) {
    loop.step();
    Node* root = rootLayer();
    if (root && root->className() == "LevelScreen") return true;
  }
  return false;
}

std::string monkeyReport(const MonkeyStats& s, bool answering) {
  std::ostringstream out;
  out << "monkey: " << s.events << " events, " << s.frames << " frames, " << s.renders
      << " frames drawn, " << s.sceneChanges << " screen changes, " << s.relaunches
      << " restarts; screens:";
  // The map is sorted by name, so the screens are listed in that order and not in the order of the
  // visits.
  for (auto& [name, n] : s.framesOn) out << ' ' << name << '=' << n;
  out << (answering ? "; the game still answers" : "; THE GAME DOES NOT ANSWER");
  return out.str();
}
