/*
 * Drives the real game loop without a window, replacing the global audio, platform, random and
 * file state with controlled versions. Input calls convert a node's point to surface pixels,
 * inject it into the loop and step one frame, so the game has reacted by the time they return. The
 * finders walk the running scene afresh on every call. Since the replaced state is global, the
 * destructor has to undo what the constructor set up.
 */
#include "engine/testing/harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/platform/user_defaults.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
// A fresh folder under the temporary directory; never anything under the user's home.
std::string makeTempFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "salon-harness-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern itself becomes the name of the new folder.
  if (::mkdtemp(pattern.data())) return pattern;
  logLine("harness: cannot create a temporary writable folder under " + base.string());
  return (base / "salon-harness").string();
}

// Collects borrowed pointers: the list keeps no node alive, so use it before a step or a change to
// the tree can free one.
void preOrder(Node* n, std::vector<Node*>& out) {
  out.push_back(n);
  for (auto& c : n->getChildren()) preOrder(c.get(), out);
}
}  // namespace

Harness::Harness(Size surfacePixels, bool designArea) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  loop.setFrameSize(surfacePixels.width, surfacePixels.height);
  if (designArea) loop.setDesignResolutionSize(kDesignSize.width, kDesignSize.height);

  // install takes ownership, so the raw pointer behind audio() is taken before the move. It stays
  // usable only while this backend is installed; the same goes for the system below.
  auto audio = RecordingAudio::create();
  audio_ = audio.get();
  AudioEngine::install(std::move(audio));
  auto system = std::make_unique<HeadlessSystem>();
  system_ = system.get();
  System::install(std::move(system));

  // A fixed seed makes each harness start from the same random sequence, whatever ran before it.
  random().seed(1);
  resetLogOnce();
  sink_ = addLogSink([this](const std::string& line) { log_.push_back(line); });

  // Must be read before the temporary folder replaces it, as the destructor restores this value.
  previousWritable_ = Files::get().getWritablePathSetting();
  writable_ = makeTempFolder();
  Files::get().setWritablePath(writable_);
  UserDefaults::get().reset();
}

Harness::~Harness() {
  // The scene goes first: its nodes may still talk to the audio and the platform.
  GameLoop::get().reset();
  // The sink captures this harness, so it must be gone before log_ is destroyed.
  removeLogSink(sink_);
  AudioEngine::install(nullptr);
  System::install(std::make_unique<HeadlessSystem>());
  UserDefaults::get().reset();
  Files::get().setWritablePath(previousWritable_);
  // With an error code, a folder that cannot be removed does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(writable_, ec);
}

void Harness::run(Scene* scene) {
  GameLoop::get().runWithScene(scene);
  stepFrames(1);
}

void Harness::stepFrames(int n) {
  for (int i = 0; i < n; ++i) GameLoop::get().step();
}

void Harness::advance(float seconds) {
  double interval = GameLoop::get().getAnimationInterval();
  // Rounds to the nearest frame. At 1/60 s per frame, 0.5 s steps 30 frames, 0.01 s (0.6 of a
  // frame) steps one and 0.005 s (0.3) steps none.
  stepFrames(static_cast<int>(std::lround(seconds / interval)));
}

Vec2 Harness::toPixels(Node* space, Vec2 p) const {
  Vec2 world = space ? space->convertToWorldSpace(p) : p;
  return GameLoop::get().designToPixels(world);
}

void Harness::inject(TouchPhase phase, Node* space, Vec2 p, int id) {
  GameLoop::get().injectTouch(phase, id, toPixels(space, p));
  stepFrames(1);
}

void Harness::touchDown(Node* space, Vec2 p, int id) { inject(TouchPhase::Began, space, p, id); }
void Harness::touchMove(Node* space, Vec2 p, int id) { inject(TouchPhase::Moved, space, p, id); }
void Harness::touchUp(Node* space, Vec2 p, int id) { inject(TouchPhase::Ended, space, p, id); }
void Harness::touchCancel(Node* space, Vec2 p, int id) {
  inject(TouchPhase::Cancelled, space, p, id);
}

// The point is converted again for the release, after the press has had its frame. If the press
// moves or scales the node, the finger follows the point in the node's space rather than the old
// pixel.
void Harness::tap(Node* space, Vec2 p, int id) {
  touchDown(space, p, id);
  touchUp(space, p, id);
}

void Harness::drag(Node* space, Vec2 from, Vec2 to, int steps, int id) {
  touchDown(space, from, id);
  // Starts at 1 because the press already covers `from`. From x = 0 to 100 in 4 steps, the moves
  // land on 25, 50, 75 and 100, and the whole drag takes 6 frames. With 0 steps there are no
  // moves, just the press and the release.
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMove(space, from + (to - from) * t, id);
  }
  touchUp(space, to, id);
}

void Harness::keyPress(KeyCode k) {
  GameLoop::get().injectKey(true, k);
  stepFrames(1);
}

void Harness::keyRelease(KeyCode k) {
  GameLoop::get().injectKey(false, k);
  stepFrames(1);
}

void Harness::backKey() {
  keyPress(KeyCode::Back);
  keyRelease(KeyCode::Back);
}

std::vector<Node*> Harness::allNodes() const {
  std::vector<Node*> out;
  if (Scene* s = scene()) preOrder(s, out);
  return out;
}

Node* Harness::findByTag(int tag) const {
  for (Node* n : allNodes())
    if (n->getTag() == tag) return n;
  return nullptr;
}

std::vector<Node*> Harness::findAllByTag(int tag) const {
  std::vector<Node*> out;
  for (Node* n : allNodes())
    if (n->getTag() == tag) out.push_back(n);
  return out;
}

Node* Harness::findByPicture(const std::string& file) const {
  // Without this check an empty name would match any node whose picture name is empty.
  if (file.empty()) return nullptr;
  for (Node* n : allNodes())
    if (n->pictureName() == file) return n;
  return nullptr;
}

std::vector<Node*> Harness::findAllByPicture(const std::string& file) const {
  std::vector<Node*> out;
  if (file.empty()) return out;
  for (Node* n : allNodes())
    if (n->pictureName() == file) out.push_back(n);
  return out;
}

}  // namespace engine
