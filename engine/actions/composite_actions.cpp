/*
 * Builds actions out of other actions: steps in order, steps side by side, or one inner action run
 * again and again. Time an inner action leaves over flows into the next step or pass within the
 * same frame, so steps don't drift to frame boundaries. Inner code may stop or restart the
 * composite in mid-call, so each start raises runs_, and advance gives up once that count or the
 * target has changed.
 */
#include "engine/actions/composite_actions.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<RefPtr<Action>> withoutNulls(std::vector<RefPtr<Action>> v) {
  // The loops below use every entry without a null check.
  v.erase(std::remove_if(v.begin(), v.end(), [](const RefPtr<Action>& a) { return !a; }), v.end());
  return v;
}

// An inner action this short would repeat many times within one frame; it gets one pass per
// frame instead.
bool takesNoTime(const Action& a) {
  float d = a.getDuration();
  // A negative duration means endless, so it must not count as short.
  return d >= 0 && d <= kTimeEpsilon;
}

}  // namespace

// --- Sequence ----------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> actions) {
  return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

Sequence::Sequence(std::vector<RefPtr<Action>> actions)
    : actions_(withoutNulls(std::move(actions))) {
  for (auto& a : actions_) {
    float d = a->getDuration();
    if (d < 0) {
      // One endless step makes the whole sequence endless, whatever the sum so far.
      duration_ = -1;
      break;
    }
    duration_ += d;
  }
}

void Sequence::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ++runs_;
  current_ = 0;
  currentStarted_ = false;
  done_ = false;
}

void Sequence::stop() {
  // Steps already passed have finished, and later ones were never started, so at most the current
  // one needs stopping.
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  Action::stop();
}

float Sequence::advance(float dt) {
  if (done_) return dt;
  const unsigned run = runs_;
  float left = dt;
  while (current_ < actions_.size()) {
    // Steps start when reached, so that each reads the values the previous ones left.
    Action* step = actions_[current_].get();
    if (!currentStarted_) {
      currentStarted_ = true;
      step->startWithTarget(target_);
    }
    // With steps of 0.25 s and 0.5 s, a first dt of 0.4 ends the first with 0.15 over, which the
    // second gets in this same frame.
    left = step->advance(left);
    // The step may have stopped this sequence (or stopped and restarted it): do no more.
    if (!target_ || runs_ != run) return 0;
    if (!step->isDone()) return 0;
    ++current_;
    currentStarted_ = false;
  }
  done_ = true;
  return left;
}

// --- Spawn -------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<Action>> actions) {
  return RefPtr<Spawn>(new Spawn(std::move(actions)));
}

Spawn::Spawn(std::vector<RefPtr<Action>> actions) : actions_(withoutNulls(std::move(actions))) {
  for (auto& a : actions_) {
    float d = a->getDuration();
    if (d < 0) {
      duration_ = -1;
      break;
    }
    duration_ = std::max(duration_, d);
  }
}

void Spawn::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ++runs_;
  done_ = false;
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  // Children that finished earlier are left alone.
  for (auto& a : actions_)
    if (!a->isDone()) a->stop();
  Action::stop();
}

float Spawn::advance(float dt) {
  if (done_) return dt;
  const unsigned run = runs_;
  float left = dt;
  bool allDone = true;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    Action* a = actions_[i].get();
    if (a->isDone()) continue;
    float l = a->advance(dt);
    if (!target_ || runs_ != run) return 0;
    if (a->isDone()) {
      // The child that ends last leaves the least: 0.2 s and 0.3 s children given 0.5 leave 0.3
      // and 0.2, so 0.2 is handed on. With no children the whole dt is.
      left = std::min(left, l);
    } else {
      allDone = false;
    }
  }
  if (!allDone) return 0;
  done_ = true;
  return left;
}

// --- Repeat ------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(Action* inner, unsigned int times) {
  return RefPtr<Repeat>(new Repeat(inner, times));
}

Repeat::Repeat(Action* inner, unsigned int times) : inner_(inner), times_(times) {}

float Repeat::getDuration() const {
  if (!inner_) return 0;
  float d = inner_->getDuration();
  return d < 0 ? -1 : d * static_cast<float>(times_);
}

void Repeat::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ++runs_;
  passes_ = 0;
  done_ = false;
  // With zero times the inner action is never started, and advance finishes at once with all of dt
  // unused.
  if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_ && !done_) inner_->stop();
  Action::stop();
}

float Repeat::advance(float dt) {
  if (done_) return dt;
  if (!inner_ || times_ == 0) {
    done_ = true;
    return dt;
  }
  const unsigned run = runs_;
  float left = dt;
  bool fresh = false;  // the current pass began within this call
  while (true) {
    float before = left;
    left = inner_->advance(left);
    if (!target_ || runs_ != run) return 0;
    if (!inner_->isDone()) return 0;
    // Counted before the restart, so the inner action is not started again after its last pass.
    // Three passes of 0.1 s given 0.25 finish two and put 0.05 into the third.
    if (++passes_ >= times_) {
      done_ = true;
      return left;
    }
    inner_->startWithTarget(target_);
    // One pass per frame for an inner action that takes no time, or else it would spin.
    if (takesNoTime(*inner_) || (fresh && before - left < kTimeEpsilon)) return 0;
    // The first pass in a call may use little time just because earlier frames had nearly finished
    // it; only a pass begun here shows that the inner action takes none.
    fresh = true;
  }
}

// --- RepeatForever -----------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(Action* inner) {
  return RefPtr<RepeatForever>(new RepeatForever(inner));
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ++runs_;
  if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_) inner_->stop();
  Action::stop();
}

float RepeatForever::advance(float dt) {
  if (!inner_) return 0;
  const unsigned run = runs_;
  float left = dt;
  bool fresh = false;
  while (true) {
    float before = left;
    left = inner_->advance(left);
    if (!target_ || runs_ != run) return 0;
    if (!inner_->isDone()) return 0;
    // Restarted as soon as it ends, so between frames there is a pass under way for stop() to end.
    inner_->startWithTarget(target_);
    if (takesNoTime(*inner_) || (fresh && before - left < kTimeEpsilon)) return 0;
    fresh = true;
  }
}

}  // namespace engine
