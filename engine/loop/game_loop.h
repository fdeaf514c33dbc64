#pragma once
/// The game loop: frames, the running scene, fitting the design area to the surface.
#include <deque>
#include <functional>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/core/node_runtime.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"

namespace engine {

class Scene;

/// One process-wide loop. Each frame: apply a scene change asked for earlier, dispatch the
/// queued input, run scheduled calls and actions (unless paused), draw, free what was removed.
/// It is the runtime every node reaches (set before main).
class GameLoop final : public NodeRuntime {
 public:
  /// The loop of this process.
  static GameLoop& get();
  /// Tears down scenes, listeners, actions and calls and restores the start settings
  /// (tests use it between cases).
  void reset();

  // --- surface and design area ----------------------------------------------------------
  /// The drawing surface's size in pixels.
  void setFrameSize(float w, float h);
  Size getFrameSize() const { return frame_; }
  /// Stretches a design area over the whole surface, each axis on its own (exact fit).
  void setDesignResolutionSize(float w, float h);
  bool hasDesignResolution() const { return designSet_; }
  /// The window size the game sees: the surface's pixels before a design size is set,
  /// the design size after.
  Size getWinSize() const override { return designSet_ ? design_ : frame_; }
  /// Window pixels (origin top left, y down) to design units (origin bottom left, y up).
  Vec2 pixelsToDesign(Vec2 px) const;
  Vec2 designToPixels(Vec2 d) const;

  // --- timing ---------------------------------------------------------------------------
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const override { return interval_; }
  unsigned long getFrameCount() const override { return frameCount_; }
  /// Runs one frame with the frame interval as its time.
  void step();
  /// Runs one frame with the given time.
  void step(float dt);
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  /// Asks the game to end; the shell stops after the current frame.
  void end();
  bool hasEnded() const { return ended_; }

  // --- scenes ---------------------------------------------------------------------------
  /// Starts the first scene (it starts running at the next frame, like a replacement).
  void runWithScene(Scene* scene);
  /// Replaces the running scene at the start of the next frame; the old one is torn down.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_.get(); }
  /// Called whenever a scene starts running.
  std::vector<std::function<void(Scene*)>> sceneStartedHooks;
  /// Called at the drawing step of every frame (the shell presents, headless may skip).
  std::function<void()> drawHook;
  /// Called when end() is asked for.
  std::function<void()> endHook;
  // The engine's own caches add steps for the end of every frame that replaced the running
  // scene with NodeRuntime::addSceneReleasedStep (they live below the loop).

  // --- input ----------------------------------------------------------------------------
  /// Queues a touch event at a window pixel; dispatched at the next frame's input step.
  void injectTouch(TouchPhase phase, int id, Vec2 pixel);
  /// Queues a key event.
  void injectKey(bool pressed, KeyCode key);
  /// Dispatches queued input now (the frame does this itself).
  void dispatchInput();

  Scheduler& scheduler() override { return scheduler_; }
  ActionManager& actions() override { return actions_; }
  EventDispatcher& dispatcher() { return dispatcher_; }
  NodeListeners& listeners() override { return dispatcher_; }

 private:
  GameLoop() = default;
  /// True when it replaced the running scene.
  bool applyPendingScene();
  struct InputEvent {
    bool isKey;
    TouchPhase phase;
    int id;
    Vec2 pixel;
    bool pressed;
    KeyCode key;
  };
  Size frame_{768, 1024};
  Size design_{768, 1024};
  bool designSet_ = false;
  double interval_ = 1.0 / 60.0;
  unsigned long frameCount_ = 0;
  unsigned long tick_ = 0;  // never reset; see step()
  bool paused_ = false;
  bool ended_ = false;
  RefPtr<Scene> running_;
  RefPtr<Scene> pending_;
  bool hasPending_ = false;
  std::deque<InputEvent> input_;
  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher dispatcher_;
};

}  // namespace engine
