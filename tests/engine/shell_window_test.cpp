// The desktop shell with SDL's dummy video driver: a real window object, no screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/render/sprite.h"
#include "engine/shell/sdl/desktop_shell.h"

using namespace engine;

namespace {

// A touch as the scene got it, in design units with y pointing up, not in window points.
struct Seen {
  TouchPhase phase;
  Vec2 at;
};

// Opens a shell and runs a scene whose layer writes down the touches and keys that reach it. A
// test queues SDL events with the helpers, lets runFrame work through them and then compares the
// records.
class ShellWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver that is already set in the environment, so the tests can be run
    // on another one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The loop is a single object shared by the tests in this process, so what an earlier test
    // left must go first.
    GameLoop::get().reset();
    engine::random().seed(1);
    ShellOptions o;
    o.width = 200;
    o.height = 300;
    o.sound = false;
    o.desktopSystem = false;
    o.paced = false;
    shell_ = DesktopShell::open(o);
    // GoogleTest still calls TearDown after a skip in SetUp, so TearDown has to work with shell_
    // null.
    if (!shell_) GTEST_SKIP() << "SDL's dummy video driver is not available";

    auto& loop = GameLoop::get();
    // The design size differs from the 200 x 300 frame on purpose of the checks: x is multiplied
    // by 768 / 200 = 3.84, y by 1024 / 300 and then turned over. Window point (50, 75) thus
    // arrives as (192, 1024 - 256) = (192, 768).
    loop.setDesignResolutionSize(768, 1024);
    scene_ = Scene::create();
    layer_ = Layer::create();
    scene_->addChild(layer_);
    auto touch = TouchListener::create();
    touch->onTouchBegan = [this](Touch* t) {
      seen_.push_back({TouchPhase::Began, t->getLocation()});
      return true;
    };
    touch->onTouchMoved = [this](Touch* t) {
      seen_.push_back({TouchPhase::Moved, t->getLocation()});
    };
    touch->onTouchEnded = [this](Touch* t) {
      seen_.push_back({TouchPhase::Ended, t->getLocation()});
    };
    touch->onTouchCancelled = [this](Touch* t) {
      seen_.push_back({TouchPhase::Cancelled, t->getLocation()});
    };
    loop.dispatcher().addListenerWithSceneGraphPriority(touch, layer_);
    auto keys = KeyListener::create();
    keys->onKeyPressed = [this](KeyCode k) { keys_.push_back({true, k}); };
    keys->onKeyReleased = [this](KeyCode k) { keys_.push_back({false, k}); };
    loop.dispatcher().addListenerWithSceneGraphPriority(keys, layer_);
    loop.runWithScene(scene_);
    // The test bodies start after one full frame, with the scene already handed to the loop.
    ASSERT_TRUE(shell_->runFrame());
  }
  // The fixture lets go of its scene and layer and resets the loop while the shell still exists;
  // the shell goes last.
  void TearDown() override {
    scene_ = nullptr;
    layer_ = nullptr;
    GameLoop::get().reset();
    shell_.reset();
  }

  // SDL copies the event into its queue, so passing the address of a local is fine. It returns 1
  // for a queued event, 0 for a filtered one and a negative number on error. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // The point is in window coordinates, with the origin at the top left and y pointing down.
  void mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(shell_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  // With held false the motion reports no pressed button, which is how a test plays a release that
  // was lost.
  void mouseMove(int x, int y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(shell_->window());
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  void key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(shell_->window());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    push(e);
  }
  void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(shell_->window());
    e.window.event = id;
    push(e);
  }
  // The record is not cleared between calls, so want has to list every touch since the test began.
  // The size is asserted first to keep the index below in range, and the tolerance absorbs
  // rounding in the scaling.
  void expectSeen(const std::vector<Seen>& want) {
    ASSERT_EQ(seen_.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(seen_[i].phase, want[i].phase) << i;
      EXPECT_NEAR(seen_[i].at.x, want[i].at.x, 0.01) << i;
      EXPECT_NEAR(seen_[i].at.y, want[i].at.y, 0.01) << i;
    }
  }

  std::unique_ptr<DesktopShell> shell_;
  RefPtr<Scene> scene_;
  RefPtr<Layer> layer_;
  std::vector<Seen> seen_;
  // The bool is true for a press and false for a release.
  std::vector<std::pair<bool, KeyCode>> keys_;
};

TEST_F(ShellWindowTest, OpensWithTheFrameSizeAndStepsTheLoop) {
  EXPECT_EQ(GameLoop::get().getFrameSize(), Size(200, 300));
  EXPECT_EQ(shell_->frameSize(), Size(200, 300));
  // SetUp has already run a frame, so the count is compared with this value and not with zero.
  auto before = GameLoop::get().getFrameCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(shell_->runFrame());
  EXPECT_EQ(GameLoop::get().getFrameCount(), before + 3);
}

// All events are queued first and handled by the one runFrame below, so this also checks that they
// keep their order within a frame.
TEST_F(ShellWindowTest, MouseAndKeysReachTheScene) {
  mouseMove(10, 10, false);      // hovering: nothing
  mouseButton(true, 100, 150);   // centre of the 200 x 300 window
  mouseMove(0, 0, true);         // top-left corner
  mouseButton(false, 200, 300);  // bottom-right corner
  mouseButton(true, 50, 75);
  mouseButton(true, 60, 75);  // a second press while held is no new touch
  {
    // It comes while the left button holds a touch. That touch must survive it, or the move below
    // would have nothing to cancel.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONUP;
    right.button.button = SDL_BUTTON_RIGHT;  // other buttons are no finger
    push(right);
  }
  mouseMove(20, 30, false);  // the release happened elsewhere: cancelled
  key(true, SDLK_ESCAPE);
  key(true, SDLK_ESCAPE, true);  // auto-repeat is dropped
  key(false, SDLK_ESCAPE);
  ASSERT_TRUE(shell_->runFrame());
  expectSeen({{TouchPhase::Began, {384, 512}},
              {TouchPhase::Moved, {0, 1024}},
              {TouchPhase::Ended, {768, 0}},
              {TouchPhase::Began, {192, 768}},
              {TouchPhase::Cancelled, {192, 768}}});
  ASSERT_EQ(keys_.size(), 2u);
  EXPECT_EQ(keys_[0], std::make_pair(true, KeyCode::Back));
  EXPECT_EQ(keys_[1], std::make_pair(false, KeyCode::Back));
}

// The window doubles to 400 x 450 in x and grows by half in y, while the frame stays 200 x 300.
// Window point (200, 225) is therefore frame point (100, 150), the centre, and the top-right
// corner (400, 0) arrives as (768, 1024).
TEST_F(ShellWindowTest, ResizedWindowMapsBackToTheFrame) {
  SDL_SetWindowSize(shell_->window(), 400, 450);
  // The size is read back because a driver need not grant the request, and the expected points
  // hold only for 400 x 450.
  int w = 0, h = 0;
  SDL_GetWindowSize(shell_->window(), &w, &h);
  if (w != 400 || h != 450) GTEST_SKIP() << "the dummy driver kept the window size";
  mouseButton(true, 200, 225);
  mouseButton(false, 400, 0);
  ASSERT_TRUE(shell_->runFrame());
  EXPECT_EQ(shell_->frameSize(), Size(200, 300)) << "the frame keeps its size";
  expectSeen({{TouchPhase::Began, {384, 512}}, {TouchPhase::Ended, {768, 1024}}});
}

// The red layer fills the picture and the overlay then paints one pixel green. Finding green in
// the corner and red in the middle shows that the overlay drew after the scene and touched nothing
// else there.
TEST_F(ShellWindowTest, OverlayDrawsLastAndTakesItsClicks) {
  layer_->addChild(ColorLayer::create({255, 0, 0, 255}));
  shell_->overlay = [](Frame& f) {
    uint8_t* p = f.at(0, 0);
    p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 255;
  };
  std::vector<std::pair<int, int>> asked;
  // The return value decides who owns the click: true keeps it from the scene.
  shell_->overlayClick = [&](int x, int y) {
    asked.push_back({x, y});
    return x < 50;
  };
  mouseButton(true, 20, 30);  // taken by the overlay, and so is its drag
  mouseMove(120, 30, true);
  mouseButton(false, 120, 30);
  mouseButton(true, 150, 30);  // not the overlay's
  ASSERT_TRUE(shell_->runFrame());
  // Only the two presses were put to the overlay. The drag and the release of the press it took
  // were neither asked about nor passed to the scene, even though the drag had left the overlay's
  // area.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(20, 30));
  // 150 * 3.84 = 576, and 1024 - 30 * 1024 / 300 = 921.6.
  expectSeen({{TouchPhase::Began, {576, 921.6f}}});

  const uint8_t* corner = shell_->frame().at(0, 0);
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[1], 255);
  const uint8_t* middle = shell_->frame().at(100, 150);
  EXPECT_EQ(middle[0], 255);
  EXPECT_EQ(middle[1], 0);
  EXPECT_EQ(middle[3], 255);
}

// The player's own presses are announced before anything sees them, so that a script
// playing by itself can let go of its finger first; moves, releases and other buttons are not.
TEST_F(ShellWindowTest, PlayerPressesAreAnnouncedFirst) {
  std::vector<std::string> order;
  shell_->onPlayerInput = [&] { order.push_back("announced"); };
  shell_->overlayClick = [&](int, int) {
    order.push_back("overlay");
    return false;
  };
  mouseMove(10, 10, false);
  mouseButton(true, 100, 150);
  mouseMove(20, 30, true);
  mouseButton(false, 20, 30);
  {
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    push(right);
  }
  key(true, SDLK_a);
  key(true, SDLK_a, true);
  key(false, SDLK_a);
  ASSERT_TRUE(shell_->runFrame());
  // The first two entries belong to the left press and the third to the key press. The right
  // button, the repeated key and all moves and releases added nothing, and the key was not put to
  // the overlay.
  EXPECT_EQ(order, (std::vector<std::string>{"announced", "overlay", "announced"}));
  expectSeen({{TouchPhase::Began, {384, 512}},
              {TouchPhase::Moved, {76.8f, 921.6f}},
              {TouchPhase::Ended, {76.8f, 921.6f}}});
  EXPECT_EQ(keys_.size(), 2u) << "the key still reaches the game";
}

// The press is still held when the focus goes, so the touch must be cancelled where it was;
// otherwise the scene would wait for a release that may never come.
TEST_F(ShellWindowTest, BackgroundPausesAndForegroundResumes) {
  mouseButton(true, 100, 150);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  ASSERT_TRUE(shell_->runFrame());
  EXPECT_TRUE(shell_->inBackground());
  EXPECT_TRUE(GameLoop::get().isPaused());
  // Losing the focus and being minimised are one change to the background, hence a single
  // Cancelled.
  expectSeen({{TouchPhase::Began, {384, 512}}, {TouchPhase::Cancelled, {384, 512}}});

  // The loop's timed calls stand still in the background.
  int calls = 0;
  // Scheduled while the loop is already paused, so any call counted before the window returns
  // would be a mistake.
  layer_->schedule([&](float) { ++calls; }, 0, "tick");
  for (int i = 0; i < 3; ++i) shell_->runFrame();
  EXPECT_EQ(calls, 0);

  windowEvent(SDL_WINDOWEVENT_RESTORED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(shell_->runFrame());
  EXPECT_FALSE(shell_->inBackground());
  EXPECT_FALSE(GameLoop::get().isPaused());
  // A call is required by the end of this second frame, not within the frame that resumes the
  // loop.
  shell_->runFrame();
  EXPECT_GT(calls, 0);

  // The game's own hooks replace the defaults, once per change.
  int away = 0, back = 0;
  // Three events follow in a single frame. The second loss of focus changes nothing, so each hook
  // runs once, and the return is not swallowed by the departure before it.
  shell_->onBackground = [&] { ++away; };
  shell_->onForeground = [&] { ++back; };
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  shell_->runFrame();
  EXPECT_EQ(away, 1);
  EXPECT_EQ(back, 1);
}

TEST_F(ShellWindowTest, ClosingTheWindowEndsTheGame) {
  auto before = GameLoop::get().getFrameCount();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // run must return by itself. The quit is queued beforehand, so it has to be noticed before the
  // first step, which the unchanged frame count proves.
  shell_->run();
  EXPECT_TRUE(GameLoop::get().hasEnded());
  EXPECT_EQ(GameLoop::get().getFrameCount(), before) << "no frame runs after the close";
}

TEST_F(ShellWindowTest, GameEndingItselfStopsTheShell) {
  int frames = 0;
  shell_->onFrame = [&] {
    // The loop is ended from inside the fourth frame's hook; run must return without calling the
    // hook a fifth time.
    if (++frames == 4) GameLoop::get().end();
  };
  shell_->run();
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(GameLoop::get().hasEnded());
}

}  // namespace
