#include "engine/shell/web/web_shell.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <set>

#include "engine/audio/audio.h"
#include "engine/audio/web/web_audio.h"
#include "engine/loop/game_loop.h"
#include "engine/core/layer.h"
#include "engine/platform/files.h"
#include "engine/base/log.h"
#include "engine/shell/web/web_system.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// A page held up for long (a dialog, a debugger) goes on where it was instead of racing.
constexpr int kMaxFramesAtOnce = 4;
// The page has no threads: pictures a loading screen asks to have read ahead are read and
// decoded here, one at a time, while the animation frame is younger than this.
constexpr double kPrepareWithinMs = 10;

WebShell* theShell = nullptr;
std::set<int> overlayTouches;  // touches the overlay took, ignored until they end

// clang-format off
EM_JS(void, web_canvas_setup, (int w, int h), {
  var c = document.getElementById('canvas');
  c.width = w;
  c.height = h;
  Module.salonContext = c.getContext('2d', {alpha: false});
  // The browser's back button is the phone's back key: keep one page of history of our own
  // to step back from, and count the steps for the next frame.
  Module.salonBacks = 0;
  history.pushState({salon: 1}, "");
  window.addEventListener('popstate', function() {
    Module.salonBacks++;
    history.pushState({salon: 1}, "");
  });
});

EM_JS(void, web_ended, (), {
  var s = document.getElementById('status');
  if (s) s.textContent = 'Spotlight Salon has closed. Reload the page to play again.';
});

EM_JS(int, web_take_backs, (), {
  var n = Module.salonBacks | 0;
  Module.salonBacks = 0;
  return n;
});

EM_JS(void, web_canvas_rect, (double* out), {
  var r = document.getElementById('canvas').getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

EM_JS(void, web_present, (const uint8_t* pixels, int w, int h), {
  var ctx = Module.salonContext;
  if (!ctx) return;
  // The frame is premultiplied over opaque black, so its alpha is 255 everywhere and its
  // bytes are what the canvas wants as they are.
  var img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
  ctx.putImageData(img, 0, 0);
});
// clang-format on

void frameCallback(void* shell) {
  static_cast<WebShell*>(shell)->animationFrame(emscripten_get_now());
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* shell) {
  auto* s = static_cast<WebShell*>(shell);
  bool held = (e->buttons & 1) != 0;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button != 0) return EM_FALSE;
  int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1 : 2;
  s->mouse(kind, e->clientX, e->clientY, held);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* shell) {
  auto* s = static_cast<WebShell*>(shell);
  TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                          : TouchPhase::Cancelled;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    // The mouse is finger 0; touches follow it.
    s->pointer(phase, static_cast<int>(t.identifier) + 1, t.clientX, t.clientY);
  }
  // Taken, so the browser neither scrolls nor makes mouse events of them.
  return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* shell) {
  auto* s = static_cast<WebShell*>(shell);
  if (mapDomKey(e->key) == KeyCode::Other) return EM_FALSE;  // the browser's own keys
  s->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat != 0);
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* shell) {
  static_cast<WebShell*>(shell)->visibility(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

KeyCode mapDomKey(const char* domKey) {
  static const struct {
    const char* name;
    KeyCode code;
  } kKeys[] = {
      {"Escape", KeyCode::Back},      {"GoBack", KeyCode::Back}, {"BrowserBack", KeyCode::Back},
      {"Enter", KeyCode::Enter},      {" ", KeyCode::Space},     {"ArrowLeft", KeyCode::Left},
      {"ArrowRight", KeyCode::Right}, {"ArrowUp", KeyCode::Up},  {"ArrowDown", KeyCode::Down}};
  if (!domKey) return KeyCode::Other;
  for (auto& k : kKeys)
    if (std::strcmp(domKey, k.name) == 0) return k.code;
  return KeyCode::Other;
}

std::unique_ptr<WebShell> WebShell::open(const WebShellOptions& options) {
  std::unique_ptr<WebShell> shell(new WebShell());
  int w = options.width > 0 ? options.width : 540;
  int h = options.height > 0 ? options.height : 960;
  shell->frame_.resize(w, h);
  shell->frame_.clear(0, 0, 0, 255);
  shell->onBackground = pauseGameAndSound;
  shell->onForeground = resumeGameAndSound;
  web_canvas_setup(w, h);
  GameLoop::get().setFrameSize(static_cast<float>(w), static_cast<float>(h));
  System::install(std::make_unique<WebSystem>());
  keepWritableFolder(Files::get().getWritablePath());
  if (options.sound) AudioEngine::install(std::make_unique<WebAudio>());

  void* self = shell.get();
  emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, onMouse);
  // Moves and releases are followed over the whole page, as a window captures the mouse
  // while a button is held.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, onVisibility);
  theShell = shell.get();
  return shell;
}

WebShell::~WebShell() {
  if (theShell == this) {
    emscripten_cancel_main_loop();
    emscripten_html5_remove_all_event_listeners();
    theShell = nullptr;
  }
}

void WebShell::start() { emscripten_set_main_loop_arg(frameCallback, this, 0, EM_FALSE); }

Vec2 WebShell::toFrame(double clientX, double clientY) const {
  double r[4] = {};
  web_canvas_rect(r);
  return windowToFrame({static_cast<float>(clientX - r[0]), static_cast<float>(clientY - r[1])},
                       {static_cast<float>(r[2]), static_cast<float>(r[3])}, frameSize());
}

void WebShell::inject(const std::optional<FingerEvent>& e) {
  if (e) GameLoop::get().injectTouch(e->phase, 0, e->pixel);
}

void WebShell::mouse(int kind, double clientX, double clientY, bool buttonHeld) {
  Vec2 p = toFrame(clientX, clientY);
  if (kind == 0) {
    if (onPlayerInput) onPlayerInput();
    if (overlayClick && overlayClick(static_cast<int>(p.x), static_cast<int>(p.y))) {
      overlayHasMouse_ = true;
      return;
    }
    inject(finger_.press(p));
  } else if (kind == 1) {
    if (!overlayHasMouse_) inject(finger_.move(p, buttonHeld));
  } else {
    overlayHasMouse_ = false;
    inject(finger_.release(p));
  }
}

void WebShell::pointer(TouchPhase phase, int id, double clientX, double clientY) {
  Vec2 p = toFrame(clientX, clientY);
  if (phase == TouchPhase::Began && onPlayerInput) onPlayerInput();
  if (phase == TouchPhase::Began && overlayClick &&
      overlayClick(static_cast<int>(p.x), static_cast<int>(p.y))) {
    overlayTouches.insert(id);
    return;
  }
  if (overlayTouches.count(id)) {
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) overlayTouches.erase(id);
    return;
  }
  GameLoop::get().injectTouch(phase, id, p);
}

void WebShell::key(bool pressed, const char* domKey, bool repeat) {
  // Held keys repeat; the game wants one press and one release.
  if (repeat) return;
  if (pressed && onPlayerInput) onPlayerInput();
  GameLoop::get().injectKey(pressed, mapDomKey(domKey));
}

void WebShell::visibility(bool hidden) {
  auto t = background_.apply(hidden ? WindowChange::Hidden : WindowChange::Shown);
  if (t == BackgroundState::Transition::ToBackground) {
    // A finger held while the page goes away is lost, as on a phone.
    inject(finger_.cancel());
    if (onBackground) onBackground();
  } else if (t == BackgroundState::Transition::ToForeground) {
    if (onForeground) onForeground();
  }
}

void WebShell::gameFrame() {
  auto& loop = GameLoop::get();
  for (int n = web_take_backs(); n > 0; --n) {
    loop.injectKey(true, KeyCode::Back);
    loop.injectKey(false, KeyCode::Back);
  }
  if (onFrame) onFrame();
  if (!loop.hasEnded()) loop.step();
}

void WebShell::animationFrame(double now) {
  auto& loop = GameLoop::get();
  if (loop.hasEnded()) {
    emscripten_cancel_main_loop();
    web_ended();
    return;
  }
  const double step = loop.getAnimationInterval() * 1000.0;
  if (last_ < 0) last_ = now - step;
  owed_ += now - last_;
  last_ = now;
  if (owed_ > kMaxFramesAtOnce * step) owed_ = step;
  int frames = 0;
  // Screens faster than 60 Hz draw some animation frames without a game frame between.
  while (owed_ + 0.5 >= step && frames < kMaxFramesAtOnce && !loop.hasEnded()) {
    owed_ -= step;
    gameFrame();
    ++frames;
  }
  if (frames == 0 || background_.inBackground()) return;
  // The renderer clears the frame itself, and not at all under a picture that covers it.
  renderer_.renderScene(loop.getRunningScene(), frame_, loop.getWinSize());
  if (overlay) overlay(frame_);
  web_present(frame_.pixels.data(), frame_.width, frame_.height);
  if (!TextureCache::preparesInBackground()) {
    while (emscripten_get_now() - now < kPrepareWithinMs && TextureCache::get().prepareStep()) {
    }
  }
}

}  // namespace engine
