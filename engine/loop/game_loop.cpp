#include "engine/loop/game_loop.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/layer.h"

namespace engine {

GameLoop& GameLoop::get() {
  // Never destroyed: nodes freed during static destruction still reach it.
  static GameLoop* loop = new GameLoop();
  return *loop;
}

namespace {
// Nodes reach the loop through core's runtime. Set during static initialisation, before any
// node can be made; the loop itself is still made on first use.
[[maybe_unused]] const NodeRuntime::Provider kPreviousProvider =
    NodeRuntime::provide([]() -> NodeRuntime& { return GameLoop::get(); });
}  // namespace

void GameLoop::reset() {
  if (running_) {
    RefPtr<Scene> old = running_;
    running_ = nullptr;
    if (old->isRunning()) old->onExit();
    old->cleanup();
  }
  pending_ = nullptr;
  hasPending_ = false;
  ReleasePool::drain();
  input_.clear();
  scheduler_.clear();
  actions_.clear();
  dispatcher_.clear();
  sceneStartedHooks.clear();
  drawHook = nullptr;
  endHook = nullptr;
  frame_ = {768, 1024};
  design_ = {768, 1024};
  designSet_ = false;
  interval_ = 1.0 / 60.0;
  frameCount_ = 0;
  paused_ = false;
  ended_ = false;
}

void GameLoop::setFrameSize(float w, float h) {
  // Every touch is divided by these: an empty surface would turn them into infinities.
  if (!(w > 0) || !(h > 0)) {
    logLine("frame size " + std::to_string(w) + "x" + std::to_string(h) + " has no area; kept " +
            std::to_string(frame_.width) + "x" + std::to_string(frame_.height));
    return;
  }
  frame_ = {w, h};
}

void GameLoop::setDesignResolutionSize(float w, float h) {
  if (!(w > 0) || !(h > 0)) {
    logLine("design size " + std::to_string(w) + "x" + std::to_string(h) + " has no area; ignored");
    return;
  }
  design_ = {w, h};
  designSet_ = true;
}

Vec2 GameLoop::pixelsToDesign(Vec2 px) const {
  Size d = getWinSize();
  return {px.x * d.width / frame_.width, (frame_.height - px.y) * d.height / frame_.height};
}

Vec2 GameLoop::designToPixels(Vec2 p) const {
  Size d = getWinSize();
  return {p.x * frame_.width / d.width, frame_.height - p.y * frame_.height / d.height};
}

void GameLoop::step() { step(static_cast<float>(interval_)); }

void GameLoop::step(float dt) {
  ++frameCount_;
  // The stamps that keep a new call or action from running in the frame that added it
  // come from a counter that reset() leaves alone: were they the frame count, whatever is
  // added after a reset would wait until the count passed its old value.
  ++tick_;
  const bool replaced = applyPendingScene();
  dispatchInput();
  if (!paused_) {
    scheduler_.update(dt, tick_);
    actions_.update(dt, tick_);
  }
  if (drawHook) drawHook();
  ReleasePool::drain();
  if (replaced) runSceneReleasedSteps();
}

void GameLoop::pause() { paused_ = true; }

void GameLoop::resume() { paused_ = false; }

void GameLoop::end() {
  if (ended_) return;
  ended_ = true;
  if (endHook) endHook();
}

void GameLoop::runWithScene(Scene* scene) { replaceScene(scene); }

void GameLoop::replaceScene(Scene* scene) {
  pending_ = scene;
  hasPending_ = true;
}

bool GameLoop::applyPendingScene() {
  if (!hasPending_) return false;
  hasPending_ = false;
  RefPtr<Scene> next = std::move(pending_);
  pending_ = nullptr;
  RefPtr<Scene> old = running_;
  running_ = next;
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
    ReleasePool::defer(old.get());
  }
  if (next) {
    next->onEnter();
    auto hooks = sceneStartedHooks;
    for (auto& h : hooks) h(next.get());
  }
  return true;
}

void GameLoop::injectTouch(TouchPhase phase, int id, Vec2 pixel) {
  input_.push_back({false, phase, id, pixel, false, KeyCode::Other});
}

void GameLoop::injectKey(bool pressed, KeyCode key) {
  input_.push_back({true, TouchPhase::Began, 0, {}, pressed, key});
}

void GameLoop::dispatchInput() {
  while (!input_.empty()) {
    InputEvent e = input_.front();
    input_.pop_front();
    Node* root = running_.get();
    if (!root) continue;
    if (e.isKey) {
      if (e.pressed)
        dispatcher_.keyPressed(root, e.key);
      else
        dispatcher_.keyReleased(root, e.key);
      continue;
    }
    Vec2 p = pixelsToDesign(e.pixel);
    switch (e.phase) {
      case TouchPhase::Began:
        dispatcher_.touchBegan(root, e.id, p);
        break;
      case TouchPhase::Moved:
        dispatcher_.touchMoved(root, e.id, p);
        break;
      case TouchPhase::Ended:
        dispatcher_.touchEnded(root, e.id, p);
        break;
      case TouchPhase::Cancelled:
        dispatcher_.touchCancelled(root, e.id, p);
        break;
    }
  }
}

}  // namespace engine
