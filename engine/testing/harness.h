#pragma once
/// The headless harness that tests and the automation runner drive the game with.
#include <string>
#include <vector>

#include "engine/audio/recording/recording_audio.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/input/listeners.h"
#include "engine/loop/game_loop.h"
#include "engine/shell/headless/headless_system.h"

namespace engine {

/// A headless game at a chosen surface size. Construction resets the loop, sets the surface
/// (and, unless asked not to, the 768 x 1024 design area), installs a fresh recording audio
/// backend and a recording headless System, seeds the random source with 1, points the
/// writable folder at a fresh temporary folder and starts collecting log lines. Destruction
/// resets the loop and puts silent defaults back.
class Harness {
 public:
  static constexpr Size kDesignSize{768, 1024};

  /// `designArea` false leaves the design size unset, as the game's start-up expects.
  explicit Harness(Size surfacePixels = {768, 1024}, bool designArea = true);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // --- time ---------------------------------------------------------------------------
  /// Runs the scene and steps one frame, after which it is running.
  void run(Scene* scene);
  void stepFrames(int n);
  /// Steps as many frames as the seconds hold (60 per second at the default interval).
  void advance(float seconds);

  // --- input: points in `space`'s coordinates (nullptr = design units); each injects one
  // event through the loop's real input path and steps one frame ---------------------------
  void touchDown(Node* space, Vec2 p, int id = 0);
  void touchMove(Node* space, Vec2 p, int id = 0);
  void touchUp(Node* space, Vec2 p, int id = 0);
  void touchCancel(Node* space, Vec2 p, int id = 0);
  /// Down, one frame, up, one frame.
  void tap(Node* space, Vec2 p, int id = 0);
  /// Down at `from`, `steps` moves evenly to `to` (the last one at `to`), up at `to`.
  void drag(Node* space, Vec2 from, Vec2 to, int steps = 8, int id = 0);
  void keyPress(KeyCode k);
  void keyRelease(KeyCode k);
  /// Press and release of the back key.
  void backKey();
  /// The window pixel (origin top left) of a point in `space`'s coordinates.
  Vec2 toPixels(Node* space, Vec2 p) const;

  // --- finders over the running scene, in tree order (a node before its children, the
  // children in z order) ----------------------------------------------------------------
  Scene* scene() const { return GameLoop::get().getRunningScene(); }
  /// Every node of the running scene, the scene first, then each subtree in z order.
  std::vector<Node*> allNodes() const;
  Node* findByTag(int tag) const;
  std::vector<Node*> findAllByTag(int tag) const;
  /// Nodes whose picture (Node::pictureName) is `file`; an empty name finds nothing.
  Node* findByPicture(const std::string& file) const;
  std::vector<Node*> findAllByPicture(const std::string& file) const;
  template <class T>
  T* find() const {
    for (Node* n : allNodes())
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    for (Node* n : allNodes())
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
  }

  // --- recordings -----------------------------------------------------------------------
  RecordingAudio& audio() { return *audio_; }
  HeadlessSystem& system() { return *system_; }
  const std::vector<std::string>& logLines() const { return log_; }
  void clearLog() { log_.clear(); }
  /// The temporary writable folder of this harness (removed on destruction).
  const std::string& writablePath() const { return writable_; }
  /// Draws the running scene at the surface size and writes it as PNG to `path`.
  bool screenshot(const std::string& path);

 private:
  void inject(TouchPhase phase, Node* space, Vec2 p, int id);
  RecordingAudio* audio_ = nullptr;
  HeadlessSystem* system_ = nullptr;
  std::vector<std::string> log_;
  int sink_ = 0;
  std::string writable_;
  std::string previousWritable_;
};

}  // namespace engine
