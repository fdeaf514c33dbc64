/*
 * Answers the game's named host calls on a desktop. A call changes a few state fields, and
 * rebuild() turns those fields into a fresh overlay tree that drawOverlay paints over the finished
 * frame. Cards and notices end through scheduler entries keyed on timers_, and rewards go back to
 * the game through checkReward. Saving copies a picture from the writable folder to the gallery
 * folder, while sharing opens it where it lies.
 */
#include "host/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/globals.h"
#include "engine/base/log.h"
#include "engine/loop/game_loop.h"
#include "engine/platform/files.h"
#include "engine/platform/system.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "host/demoClass.h"
#ifdef __EMSCRIPTEN__
#include "engine/shell/web/web_system.h"
#endif

extern char** environ;
namespace fs = std::filesystem;
using namespace engine;

namespace {
// Runs a program with one argument (no shell) and returns its first output line.
std::string firstLineOf(const char* program, const char* arg) {
  // The child writes into fds[1] as its standard output and this process reads from fds[0]. A
  // failed pipe or spawn gives an empty string, which the caller has to treat as no answer.
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(arg), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // Our copy of the write end must be closed before reading: read() reports the end only when no
  // write end is open, so the loop below would otherwise wait forever.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    // Collects the finished child so that it does not stay behind as a zombie. The exit status is
    // not looked at; only the printed text counts.
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  // "/home/u/Pictures\n" becomes "/home/u/Pictures"; output without a newline is kept whole.
  auto nl = out.find('\n');
  if (nl != std::string::npos) out.resize(nl);
  return out;
}

constexpr const char* kFont = "DroidSans-Bold.ttf";
}  // namespace

DesktopHost::DesktopHost(bool noAds) : noAds_(noAds), timers_(Node::create()) {}

// The scheduled callbacks capture this, so they must be gone before the host is.
DesktopHost::~DesktopHost() { GameLoop::get().scheduler().unscheduleAll(timers_.get()); }

void DesktopHost::start() { checkReward(3); }

void DesktopHost::callStatic(const std::string& cls, const std::string& method,
                             const std::optional<std::string>& arg) {
  (void)cls;
  if (method == "showBanner") {
    banner_ = true;
  } else if (method == "hideBanner") {
    banner_ = false;
  } else if (method == "showRectBanner") {
    rectBanner_ = true;
  } else if (method == "hideRectBanner") {
    rectBanner_ = false;
  } else if (method == "showInterstitialAd") {
    if (!noAds_) showCard(Card::Interstitial);
  } else if (method == "loadAds") {
    // Loading takes no time here: the ready flag is raised before the game's call returns.
    checkReward(3);
  } else if (method == "showRewardedAd") {
    if (noAds_) {
      // The grant happens inside the call, so isReward is already set when ShowRewardVideo
      // returns; with a card it comes only after the countdown.
      checkReward(4);
    } else {
      showCard(Card::Rewarded);
    }
  } else if (demo_ && (method == "saveToGallery" || method == "ShareTo")) {
    // This branch has to stand before the two real ones below, which would otherwise write the
    // file or open it.
    notice(std::string("Demo: the picture would be ") +
           (method == "ShareTo" ? "shared" : "saved to the pictures folder"));
  } else if (method == "saveToGallery") {
    if (arg) saveToGallery(*arg);
  } else if (method == "ShareTo") {
    if (arg) share(*arg);
  }
  // Any other name: a phone host without that method does nothing, and so do we.
  rebuild();
}

void DesktopHost::showCard(Card c) {
  card_ = c;
  Scheduler& s = GameLoop::get().scheduler();
  if (c == Card::Interstitial) {
    // The card closes by itself after three seconds unless a click closes it first.
    s.schedule(
        timers_.get(), "card", [this](float) { closeCard(); }, 0, true, 3.0f, false);
  } else {
    // The card shows 5 at once, then four ticks show 4, 3, 2 and 1. The fifth tick reaches 0 and
    // grants the reward.
    countdown_ = 5;
    s.schedule(
        timers_.get(), "card",
        [this](float) {
          if (--countdown_ > 0) {
            rebuild();
            return;
          }
          // The entry repeats, so it has to be removed here: another tick would take the countdown
          // to -1 and grant a second time.
          GameLoop::get().scheduler().unschedule(timers_.get(), "card");
          card_ = Card::None;
          checkReward(4);
          rebuild();
        },
        1.0f, false, 0, false);
  }
  rebuild();
}

void DesktopHost::closeCard() {
  card_ = Card::None;
  // After a click the timed close is still pending; left in place, it could shut a card shown soon
  // afterwards.
  GameLoop::get().scheduler().unschedule(timers_.get(), "card");
  rebuild();
}

void DesktopHost::notice(const std::string& text) {
  notice_ = text;
  // Notices have their own timer key, so closing a card does not cancel the erasing of a notice.
  GameLoop::get().scheduler().schedule(
      timers_.get(), "notice",
      [this](float) {
        notice_.clear();
        rebuild();
      },
      0, true, 2.5f, false);
  rebuild();
}

std::string DesktopHost::galleryFolder() {
  std::string pictures = firstLineOf("xdg-user-dir", "PICTURES");
  // Only an absolute path is accepted, so a missing xdg-user-dir program, which yields an empty
  // string, leads to the fallback.
  if (pictures.empty() || pictures[0] != '/') {
    const char* home = std::getenv("HOME");
    // With HOME set to /home/u the fallback is /home/u/Pictures; with HOME unset or empty it is
    // /tmp/Pictures.
    pictures = std::string(home && *home ? home : "/tmp") + "/Pictures";
  }
  return (fs::path(pictures) / "Spotlight Salon").string();
}

void DesktopHost::saveToGallery(const std::string& file) {
  // The game hands over a bare name inside its writable folder; anything else is refused.
  if (!isBareFileName(file)) {
    logLine("saveToGallery: refusing file name " + file);
    return;
  }
  fs::path src = fs::path(Files::get().getWritablePath()) / file;
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  fs::path stem = fs::path(file).stem(), ext = fs::path(file).extension();
  // "photo.png" becomes "photo-YYYYMMDD-HHMMSS.png" in local time, so saves made in different
  // seconds keep separate files.
  const std::string saved = stem.string() + "-" + stamp + ext.string();
#ifdef __EMSCRIPTEN__
  // A page has no pictures folder: the browser's downloads are where a picture is kept.
  notice(offerDownload(src.string(), saved) ? "Downloaded " + saved : "Could not save the picture");
  return;
#endif
  std::error_code ec;
  fs::path dir = galleryFolder();
  // The error_code form does not throw when the folder cannot be made. The code is not read, since
  // the write below then fails and tells the player.
  fs::create_directories(dir, ec);
  fs::path dst = dir / saved;
  // Written through a temporary name and a rename, like every file of ours, so a copy cut
  // short never leaves half a picture in the pictures folder.
  removeStaleTemporaries(dir.string());
  std::string why;
  auto bytes = readWholeFile(src.string(), kMaxFileBytes, &why);
  // When reading fails no write is tried, and the log line carries the reason in why; a failed
  // write is logged without one.
  if (!bytes || !writeFileAtomically(dst.string(), *bytes)) {
    logLine("saveToGallery: cannot copy " + src.string() + " to " + dst.string() +
            (bytes ? "" : ": " + why));
    notice("Could not save the picture");
    return;
  }
  notice("Saved to " + dst.string());
}

void DesktopHost::share(const std::string& file) {
  if (!isBareFileName(file)) {
    logLine("ShareTo: refusing file name " + file);
    return;
  }
  fs::path p = fs::path(Files::get().getWritablePath()) / file;
  System::get().openFile(p.string());
#ifdef __EMSCRIPTEN__
  notice("Downloaded " + file + " to share");  // what opening a file means on a page
#else
  notice("Opened " + file + " to share");
#endif
}

bool DesktopHost::click(int x, int y) {
  (void)x;
  (void)y;
  // The click position does not matter because a card covers the whole window. Banners and notices
  // take no clicks, so without a card the result is false.
  if (card_ == Card::Interstitial) {
    closeCard();
    return true;
  }
  return card_ == Card::Rewarded;  // the video cannot be skipped
}

void DesktopHost::rebuild() {
  // The overlay is drawn in design units over the whole window, like the game.
  overlay_ = Node::create();
  // Captures overlay_ through this, so it adds to the tree just created. Whatever changes a field
  // shown here must call rebuild() afterwards, because nothing is updated in place.
  auto addText = [&](const std::string& text, float size, Vec2 pos, Color4B col) {
    RefPtr<Label> l = Label::createWithTTF(text, kFont, size);
    l->setTextColor(col);
    l->enableOutline({0, 0, 0, 255}, 2);
    l->setPosition(pos);
    overlay_->addChild(l);
  };
  // Without ads only notices are drawn, and lower down: their bar starts at 40, while the one at
  // the end starts at 100 to clear the 70-unit banner.
  if (noAds_) {
    if (!notice_.empty()) {
      RefPtr<ColorLayer> bar = ColorLayer::create({20, 20, 20, 200}, 768, 60);
      bar->setPosition({0, 40});
      overlay_->addChild(bar);
      addText(notice_, 22, {384, 70}, {255, 255, 255, 255});
    }
    return;
  }
  if (banner_) {
    RefPtr<ColorLayer> bar = ColorLayer::create({250, 250, 250, 235}, 768, 70);
    overlay_->addChild(bar);
    addText("AD  banner (desktop host)", 26, {384, 35}, {90, 90, 90, 255});
  }
  if (rectBanner_) {
    RefPtr<ColorLayer> rect = ColorLayer::create({250, 250, 250, 235}, 300, 250);
    // Centres the 300-unit box across the 768-unit width: (768 - 300) / 2 = 234.
    rect->setPosition({234, 560});
    overlay_->addChild(rect);
    addText("AD", 60, {384, 705}, {90, 90, 90, 255});
    addText("rectangle banner", 24, {384, 640}, {90, 90, 90, 255});
  }
  if (card_ != Card::None) {
    RefPtr<ColorLayer> card = ColorLayer::create({30, 30, 40, 240});
    overlay_->addChild(card);
    if (card_ == Card::Interstitial) {
      addText("AD", 120, {384, 600}, {255, 255, 255, 255});
      addText("full-screen advertisement", 34, {384, 480}, {255, 255, 255, 255});
      addText("click to close", 28, {384, 400}, {200, 200, 200, 255});
    } else {
      addText("AD", 120, {384, 600}, {255, 255, 255, 255});
      addText("rewarded video", 34, {384, 480}, {255, 255, 255, 255});
      addText("reward in " + std::to_string(countdown_) + " s", 40, {384, 400},
              {255, 230, 90, 255});
    }
  }
  if (!notice_.empty()) {
    RefPtr<ColorLayer> bar = ColorLayer::create({20, 20, 20, 200}, 768, 60);
    bar->setPosition({0, 100});
    overlay_->addChild(bar);
    addText(notice_, 22, {384, 130}, {255, 255, 255, 255});
  }
}

void DesktopHost::drawOverlay(Frame& frame) {
  if (!overlay_ || overlay_->getChildrenCount() == 0) return;
  Renderer r;
  // Maps 768 x 1024 design units with y upwards to pixels with y downwards. In a 1536 x 2048 frame
  // the scales are 2 and -2, so (384, 35) lands on pixel (768, 1978).
  Affine view{frame.width / 768.0f,    0, 0,
              -frame.height / 1024.0f, 0, static_cast<float>(frame.height)};
  r.begin(&frame, view);
  r.renderSubtree(overlay_.get(), Affine::identity());
  r.end();
}
