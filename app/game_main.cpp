#include "app/game_main.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "app/app_delegate.h"
#include "app/gallery.h"
#include "app/globals.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/playthrough.h"
#include "app/script_runner.h"
#include "app/trace.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/loop/screenshot.h"
#include "engine/platform/files.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/shell/headless/headless_system.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/shell/web/web_shell.h"
#else
#include "engine/shell/sdl/desktop_shell.h"
#endif
#include "engine/widgets/widget_demo.h"
#include "host/desktop_host.h"
#include "host/recording_host.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The generated assets sit beside the binary in a build tree (build/assets) and under
// share/spotlight-salon of the prefix it is installed into (bin/../share/spotlight-salon),
// so both are found from the binary's own location, whatever the prefix.
std::string defaultAssetRoot() {
  if (const char* env = std::getenv("SALON_ASSET_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  fs::path built = exe.parent_path() / "assets";
  fs::path installed = exe.parent_path().parent_path() / "share" / "spotlight-salon";
  if (!fs::is_directory(built, ec) && fs::is_directory(installed, ec)) return installed.string();
  return built.string();
}

// Scripts are read whole before they run: at most kMaxTextFileBytes, from a regular file
// or standard input.
std::optional<std::string> readScript(const std::string& name, std::string& why) {
  if (name == "-") {
    std::string text;
    char buf[65536];
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
      text.append(buf, static_cast<std::size_t>(std::cin.gcount()));
      if (text.size() > kMaxTextFileBytes) {
        why = "larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MB";
        return std::nullopt;
      }
    }
    return text;
  }
  return readWholeFile(name, kMaxTextFileBytes, &why);
}

bool writeShot(const Frame& frame, const std::string& path) {
  return savePng(path, frame.width, frame.height, frame.pixels.data());
}

bool headlessShot(const std::string& path) { return saveScreenshot(path); }

// The demo plays the gallery's script and passes its screenshots by.
bool skipShot(const std::string&) { return true; }

const char* audioLine(const AudioEvent& e, std::string& out) {
  using K = AudioEvent::Kind;
  std::ostringstream s;
  switch (e.kind) {
    case K::EffectPlay:
      s << "sound play " << quoted(e.file) << " id=" << e.id << " loop=" << (e.loop ? 1 : 0);
      break;
    case K::EffectStop:
      s << "sound stop id=" << e.id;
      break;
    case K::StopAll:
      s << "sound stopall";
      break;
    case K::PauseAll:
      s << "sound pauseall";
      break;
    case K::ResumeAll:
      s << "sound resumeall";
      break;
    case K::MusicPlay:
      s << "music play " << quoted(e.file) << " loop=" << (e.loop ? 1 : 0);
      break;
    case K::MusicStop:
      s << "music stop";
      break;
    case K::MusicPause:
      s << "music pause";
      break;
    case K::MusicResume:
      s << "music resume";
      break;
    case K::EffectsVolume:
      s << "volume effects=" << num(e.value);
      break;
    case K::MusicVolume:
      s << "volume music=" << num(e.value);
      break;
  }
  out = s.str();
  return out.c_str();
}

void hookTrace() {
  GameLoop& loop = GameLoop::get();
  // Which files a run looks up, for tests that break them one at a time.
  if (const char* v = std::getenv("SALON_TRACE_ASSETS"); v && *v == '1')
    Files::get().onLookup = [](const std::string& name, bool found) {
      Trace::get().line("asset " + quoted(name) + (found ? "" : " missing"));
    };
  loop.sceneStartedHooks.push_back([](Scene*) {
    Node* root = rootLayer();
    Trace::get().line("scene " + (root ? root->className() : std::string("Scene")));
  });
  loop.endHook = [] { Trace::get().line("end"); };
  setLogToStderr(false);
  addLogSink([](const std::string& text) { Trace::get().line("log " + text); });
}

void installHeadlessServices() {
  auto audio = std::make_unique<RecordingAudio>();
  audio->onEvent = [](const AudioEvent& e) {
    std::string line;
    Trace::get().line(audioLine(e, line));
  };
  AudioEngine::install(std::move(audio));
  auto host = std::make_unique<RecordingHost>();
  host->onCall = [](const RecordingHost::Call& c) {
    Trace::get().line("host " + c.method + (c.arg ? " " + quoted(*c.arg) : ""));
  };
  Host::install(std::move(host));
  auto sys = std::make_unique<HeadlessSystem>();
  sys->onUrl = [](const std::string& u) { Trace::get().line("url " + quoted(u)); };
  sys->onFile = [](const std::string& f) { Trace::get().line("open " + quoted(f)); };
  sys->onMessageBox = [](const std::string& t, const std::string& x) {
    Trace::get().line("messagebox " + quoted(t) + " " + quoted(x));
  };
  System::install(std::move(sys));
}

int runHeadless(const Options& o, std::optional<std::vector<ScriptCommand>> script) {
  GameLoop& loop = GameLoop::get();
  loop.setFrameSize(static_cast<float>(o.width), static_cast<float>(o.height));
  Trace::get().setOutput(&std::cout);
  hookTrace();
  installHeadlessServices();
  engine::random().seed(o.seed.value_or(1));

  AppDelegate app;
  app.applicationDidFinishLaunching();
  if (o.widgetDemo) loop.replaceScene(engine::makeWidgetDemoScene());

  ScriptRunner runner(std::move(*script));
  runner.screenshot = o.demo ? skipShot : headlessShot;
  while (!loop.hasEnded() && runner.tick()) {
    loop.step();
  }
  loop.reset();
  return 0;
}

// Runs that play for long (the monkey, the gallery) would repeat the same log lines without
// end: each goes to standard error once.
void logEachLineOnce() {
  auto seen = std::make_shared<std::set<std::string>>();
  setLogToStderr(false);
  addLogSink([seen](const std::string& text) {
    if (seen->insert(text).second) std::fprintf(stderr, "log %s\n", text.c_str());
  });
}

// Starts the game afresh on a surface, as a new run of the program would.
void launchAfresh(AppDelegate& app, int width, int height) {
  GameLoop& loop = GameLoop::get();
  loop.reset();
  loop.setFrameSize(static_cast<float>(width), static_cast<float>(height));
  resetGlobals();
  app.applicationDidFinishLaunching();
}

int runMonkey(const Options& o) {
  GameLoop& loop = GameLoop::get();
  installHeadlessServices();
  logEachLineOnce();
  engine::random().seed(o.seed.value_or(1));
  AppDelegate app;
  auto launch = [&] { launchAfresh(app, o.width, o.height); };
  launch();
  MonkeyStats stats = playMonkey(*o.monkey, o.seed.value_or(1), launch);
  bool answering = gameStillAnswers();
  std::printf("%s\n", monkeyReport(stats, answering).c_str());
  loop.reset();
  return answering ? 0 : 1;
}

// Plays the whole game on each surface there is a script for, headless, writing the
// screenshots the script names into the gallery folder, then one contact sheet per level.
int runGallery(const Options& o) {
  GameLoop& loop = GameLoop::get();
  installHeadlessServices();
  // Missing or broken pictures would spoil the review: each is named on standard error.
  logEachLineOnce();
  Gallery gallery(*o.gallery);
  std::error_code ec;
  fs::create_directories(*o.gallery, ec);
  if (!fs::is_directory(*o.gallery, ec)) {
    std::fprintf(stderr, "spotlight-salon: cannot make the gallery folder %s\n",
                 o.gallery->c_str());
    return 1;
  }
  AppDelegate app;
  for (const PlaythroughScript& s : playthroughScripts()) {
    std::string error;
    std::optional<std::vector<ScriptCommand>> script = parseScript(s.text, error);
    if (!script) {
      std::fprintf(stderr, "spotlight-salon: the %dx%d script: %s\n", s.width, s.height,
                   error.c_str());
      return 1;
    }
    const std::string surface = std::to_string(s.width) + "x" + std::to_string(s.height);
    std::printf("gallery: playing the whole game at %s\n", surface.c_str());
    std::fflush(stdout);
    gallery.startSurface(surface);
    engine::random().seed(o.seed.value_or(1));
    launchAfresh(app, s.width, s.height);
    ScriptRunner runner(std::move(*script));
    runner.screenshot = [&gallery](const std::string& name) { return gallery.shot(name); };
    while (!loop.hasEnded() && runner.tick()) loop.step();
  }
  loop.reset();
  int sheets = gallery.writeSheets();
  std::printf("gallery: %d screenshots and %d contact sheets in %s\n", gallery.shots(), sheets,
              o.gallery->c_str());
  return 0;
}

// Both windowed shells, the desktop's and the browser's, run the game alike: the desktop
// host draws its banners and cards over the frames, the application hears of the background
// and a script, when given, plays in real time.
template <class Shell>
struct WindowRun {
  std::unique_ptr<Shell> shell;
  DesktopHost* host = nullptr;
  AppDelegate app;
  std::unique_ptr<ScriptRunner> runner;
};

template <class Shell>
void startWindow(WindowRun<Shell>& run, const Options& o,
                 std::optional<std::vector<ScriptCommand>> script) {
  Shell* shell = run.shell.get();
  if (o.seed) engine::random().seed(*o.seed);
  auto hostPtr = std::make_unique<DesktopHost>(o.noAds);
  DesktopHost* host = run.host = hostPtr.get();
  Host::install(std::move(hostPtr));
  shell->overlay = [host](Frame& f) { host->drawOverlay(f); };
  shell->overlayClick = [host](int x, int y) { return host->click(x, y); };

  if (o.demo) {
    // The demo replays what the whole-game test plays, random choices included.
    engine::random().seed(o.seed.value_or(1));
    host->setDemo(true);
  }

  AppDelegate& app = run.app;
  shell->onBackground = [&app] { app.applicationDidEnterBackground(); };
  shell->onForeground = [&app] { app.applicationWillEnterForeground(); };
  host->start();
  app.applicationDidFinishLaunching();
  if (o.widgetDemo) GameLoop::get().replaceScene(engine::makeWidgetDemoScene());

  if (script) {
    if (!o.demo) {
      Trace::get().setOutput(&std::cout);
      hookTrace();
    }
    run.runner = std::make_unique<ScriptRunner>(std::move(*script));
    auto& runner = run.runner;
    if (o.demo) {
      runner->screenshot = skipShot;
      std::printf("demo: the game plays itself; click or press a key to take over\n");
      // The player's first press takes over at once: the script lets go of its finger
      // before the press reaches the game, and the game goes on from where it is.
      shell->onPlayerInput = [&runner, host] {
        if (!runner) return;
        runner->letGo();
        runner.reset();
        host->setDemo(false);
        std::printf("demo: over to the player\n");
        std::fflush(stdout);
      };
    } else {
      runner->screenshot = [shell](const std::string& path) {
        return writeShot(shell->frame(), path);
      };
    }
    const bool demo = o.demo;
    shell->onFrame = [&runner, host, demo] {
      if (runner && !runner->tick()) {
        // At the end of the demo the game stays open for the player.
        if (runner->quitRequested() && !demo) GameLoop::get().end();
        if (demo) host->setDemo(false);
        runner.reset();
      }
    };
  }
}

#ifdef __EMSCRIPTEN__
// The page's animation frames run the game after main has returned, so what they use lives
// as long as the page.
int runWindow(const Options& o, std::optional<std::vector<ScriptCommand>> script) {
  WebShellOptions so;
  so.width = o.width;
  so.height = o.height;
  auto* run = new WindowRun<WebShell>();
  run->shell = WebShell::open(so);
  startWindow(*run, o, std::move(script));
  run->shell->start();
  return 0;
}
#else
int runWindow(const Options& o, std::optional<std::vector<ScriptCommand>> script) {
  ShellOptions so;
  so.width = o.width;
  so.height = o.height;
  WindowRun<DesktopShell> run;
  run.shell = DesktopShell::open(so);
  if (!run.shell) return 1;
  startWindow(run, o, std::move(script));
  run.shell->run();
  GameLoop::get().reset();
  return 0;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// What the page may ask of the running game (its tests, a curious player): the class name of
// the screen on display, the frames run so far, and the game-wide variables as a script's
// `state` line prints them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* salon_screen() {
  static std::string name;
  Node* root = rootLayer();
  name = root ? root->className() : std::string();
  return name.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE double salon_frames() {
  return static_cast<double>(GameLoop::get().getFrameCount());
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* salon_state() {
  static std::string line;
  line = stateLine();
  return line.c_str();
}
#endif

int gameMain(int argc, char** argv) {
  std::string error;
  std::optional<Options> parsed = parseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "spotlight-salon: %s\n", error.c_str());
    return 2;
  }
  const Options& o = *parsed;
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s\n", versionText().c_str());
    return 0;
  }
  std::optional<std::vector<ScriptCommand>> script;
  if (o.monkey || o.gallery) {
    // plays by itself
  } else if (o.script || o.demo) {
    std::string why;
    auto source = o.demo ? std::optional<std::string>(playthroughScriptFor(o.width, o.height)->text)
                         : readScript(*o.script, why);
    if (!source) {
      std::fprintf(stderr, "spotlight-salon: cannot read script %s: %s\n", o.script->c_str(),
                   why.c_str());
      return 2;
    }
    script = parseScript(*source, error);
    if (!script) {
      std::fprintf(stderr, "spotlight-salon: %s\n", error.c_str());
      return 2;
    }
  } else if (o.headless) {
    std::fprintf(stderr,
                 "spotlight-salon: --headless needs --script FILE (- for standard input) or "
                 "--demo\n");
    return 2;
  }

  Files& files = Files::get();
  files.setAssetRoot(o.assets.value_or(defaultAssetRoot()));
  if (o.writable) files.setWritablePath(*o.writable);
  // A save killed mid-write in an earlier run leaves its temporary file: clear those away.
  removeStaleTemporaries(files.getWritablePath());
  if (!fs::is_directory(files.getAssetRoot()))
    std::fprintf(stderr,
                 "spotlight-salon: asset folder %s not found; pictures show as placeholders\n",
                 files.getAssetRoot().c_str());

  if (o.monkey) return runMonkey(o);
  if (o.gallery) return runGallery(o);
  return o.headless ? runHeadless(o, std::move(script)) : runWindow(o, std::move(script));
}
