#include "engine/shell/sdl/desktop_shell.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/loop/game_loop.h"
#include "engine/shell/sdl/sdl_system.h"

namespace engine {
namespace {
constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

void noDisplay(const std::string& what) {
  // Let go of all SDL took while probing, unless other parts of SDL are in use.
  if ((SDL_WasInit(SDL_INIT_EVERYTHING) & ~kVideo) == 0)
    SDL_Quit();
  else
    SDL_QuitSubSystem(kVideo);
  logLine("no display found (" + what +
          "): run with --headless, or under a virtual display with xvfb-run ./run.sh");
}
}  // namespace

void DesktopShell::defaultBackground() { pauseGameAndSound(); }

void DesktopShell::defaultForeground() { resumeGameAndSound(); }

std::unique_ptr<DesktopShell> DesktopShell::open(const ShellOptions& options) {
  int w = options.width > 0 ? options.width : 540;
  int h = options.height > 0 ? options.height : 960;
  // Keep a desktop compositor running while the game's window is open.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The frame is drawn on the processor and only copied to the window: a GL context for that
  // copy would map a graphics driver (on a machine without one, a software GL rasteriser)
  // of some hundred megabytes. SDL's own software path copies it as well; the environment
  // (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) can still ask for another.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // SDL_VIDEODRIVER or a hint
  const std::string asked = hint ? hint : "";
  // Try only the drivers the session offers: probing the others makes their libraries
  // print errors of their own. The console driver is always worth a try.
  std::string session;
  if (asked.empty()) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string drivers;
    if (x11 && *x11) drivers += "x11,", session += std::string(" DISPLAY=") + x11;
    if (wayland && *wayland)
      drivers += "wayland,", session += std::string(" WAYLAND_DISPLAY=") + wayland;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, (drivers + "KMSDRM").c_str());
    session =
        session.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : "cannot open" + session;
  }
  if (SDL_InitSubSystem(kVideo) != 0) {
    noDisplay(session.empty() ? std::string(SDL_GetError()) : session);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!isVisibleVideoDriver(driver ? driver : "", asked)) {
    noDisplay(std::string("only SDL's invisible \"") + (driver ? driver : "") + "\" driver");
    return nullptr;
  }
  std::unique_ptr<DesktopShell> shell(new DesktopShell());
  // The window and renderer go before SDL does.
  auto fail = [&shell](const std::string& why) {
    shell.reset();
    noDisplay(why);
    return std::unique_ptr<DesktopShell>();
  };
  shell->paced_ = options.paced;
  shell->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  if (!shell->window_) {
    return fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  shell->sdlRenderer_ = SDL_CreateRenderer(shell->window_, -1, 0);
  if (!shell->sdlRenderer_)
    shell->sdlRenderer_ = SDL_CreateRenderer(shell->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!shell->sdlRenderer_) {
    return fail(std::string("cannot draw into the window: ") + SDL_GetError());
  }
  // The frame keeps the asked-for size even when the window manager picks another window
  // size: the game fits itself to the frame once, at start-up.
  shell->frame_.resize(w, h);
  shell->frame_.clear(0, 0, 0, 255);
  if (!shell->makeTexture()) {
    return fail(std::string("cannot make the frame's texture: ") + SDL_GetError());
  }
  GameLoop::get().setFrameSize(static_cast<float>(w), static_cast<float>(h));
  if (options.desktopSystem) {
    System::install(std::make_unique<SdlSystem>());
    SdlSystem::setParentWindow(shell->window_);
  }
  if (options.sound) {
    if (auto audio = SdlAudio::create()) {
      shell->installedAudio_ = audio.get();
      AudioEngine::install(std::move(audio));
    }
  }
  return shell;
}

DesktopShell::~DesktopShell() {
  SdlSystem::setParentWindow(nullptr);
  if (installedAudio_ && &AudioEngine::get() == installedAudio_) AudioEngine::install(nullptr);
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  // Only video and events: the audio backend owns the audio subsystem and may outlive us.
  SDL_QuitSubSystem(kVideo);
}

bool DesktopShell::makeTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  // RGBA32 is the format whose bytes in memory are R, G, B, A on any byte order (it is
  // ABGR8888 on little-endian machines), the frame's own layout.
  texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                               frame_.width, frame_.height);
  if (!texture_) return false;
  // The frame is premultiplied over an opaque background: copy it as it is.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void DesktopShell::run() {
  while (runFrame()) {
  }
}

bool DesktopShell::runFrame() {
  auto& loop = GameLoop::get();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (loop.hasEnded()) return false;
  if (onFrame) onFrame();
  if (loop.hasEnded()) return false;
  loop.step();
  if (loop.hasEnded()) return false;
  // A minimised window shows nothing; skip the drawing work.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0) {
    // The renderer clears the frame itself, and not at all under a picture that covers it.
    renderer_.renderScene(loop.getRunningScene(), frame_, loop.getWinSize());
    if (overlay) overlay(frame_);
    present();
  }
  pace();
  return true;
}

void DesktopShell::present() {
  if (!texture_ && !makeTexture()) return;
  SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
  SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
  SDL_RenderClear(sdlRenderer_);
  // Stretched over the whole window, like the exact fit the game itself uses.
  SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(sdlRenderer_);
}

void DesktopShell::pace() {
  if (!paced_) return;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const auto step = static_cast<Uint64>(GameLoop::get().getAnimationInterval() * freq);
  Uint64 now = SDL_GetPerformanceCounter();
  if (nextFrame_ == 0) nextFrame_ = now;
  nextFrame_ += step;
  // Far behind (a blocking message box, a debugger): start afresh instead of racing.
  if (now > nextFrame_ + 4 * step) {
    nextFrame_ = now;
    return;
  }
  while (now < nextFrame_) {
    Uint64 ms = (nextFrame_ - now) * 1000 / freq;
    SDL_Delay(ms > 1 ? static_cast<Uint32>(ms - 1) : 0);
    now = SDL_GetPerformanceCounter();
  }
}

Vec2 DesktopShell::toFrame(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return windowToFrame({static_cast<float>(x), static_cast<float>(y)},
                       {static_cast<float>(ww), static_cast<float>(wh)}, frameSize());
}

void DesktopShell::inject(const std::optional<FingerEvent>& e) {
  if (e) GameLoop::get().injectTouch(e->phase, 0, e->pixel);
}

void DesktopShell::windowChange(WindowChange c) {
  switch (background_.apply(c)) {
    case BackgroundState::Transition::ToBackground:
      // A finger held while the window goes away is lost, as on a phone.
      inject(finger_.cancel());
      if (onBackground) onBackground();
      break;
    case BackgroundState::Transition::ToForeground:
      if (onForeground) onForeground();
      break;
    case BackgroundState::Transition::None:
      break;
  }
}

void DesktopShell::handleEvent(const SDL_Event& e) {
  auto& loop = GameLoop::get();
  switch (e.type) {
    case SDL_QUIT:
      loop.end();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      windowChange(WindowChange::AppBackground);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      windowChange(WindowChange::AppForeground);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          windowChange(WindowChange::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          windowChange(WindowChange::FocusGained);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          windowChange(WindowChange::Minimized);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          windowChange(WindowChange::Restored);
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          windowChange(WindowChange::Hidden);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          windowChange(WindowChange::Shown);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      makeTexture();
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (onPlayerInput) onPlayerInput();
      Vec2 p = toFrame(e.button.x, e.button.y);
      if (overlayClick && overlayClick(static_cast<int>(p.x), static_cast<int>(p.y))) break;
      inject(finger_.press(p));
      break;
    }
    case SDL_MOUSEMOTION:
      inject(
          finger_.move(toFrame(e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        inject(finger_.release(toFrame(e.button.x, e.button.y)));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held keys repeat; the game wants one press and one release.
      if (e.key.repeat) break;
      if (e.type == SDL_KEYDOWN && onPlayerInput) onPlayerInput();
      loop.injectKey(e.type == SDL_KEYDOWN, mapSdlKey(e.key.keysym.sym));
      break;
    default:
      break;
  }
}

}  // namespace engine
