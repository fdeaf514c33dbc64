#pragma once
// The desktop stand-in for the phone host: marked ad banners and cards drawn over the game,
// a rewarded video that really grants, saving to the pictures folder, sharing by opening.
#include <string>

#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "host/host.h"

class DesktopHost : public Host {
 public:
  /// With `noAds`, nothing is shown and a rewarded video grants at once.
  explicit DesktopHost(bool noAds);
  ~DesktopHost() override;
  void callStatic(const std::string& cls, const std::string& method,
                  const std::optional<std::string>& arg) override;
  /// Reports what a phone host reports when it starts (a rewarded video is ready).
  void start();
  /// Draws banners, cards and notices over a rendered frame.
  void drawOverlay(engine::Frame& frame);
  /// A click at a window pixel; true when a card took it.
  bool click(int x, int y);
  /// While the game plays itself, saving and sharing only say what they would do: a demo
  /// leaves nothing in the pictures folder and opens no viewer.
  void setDemo(bool on) { demo_ = on; }

  /// The folder saved pictures go to (the user's pictures folder / "Spotlight Salon").
  static std::string galleryFolder();

 private:
  enum class Card { None, Interstitial, Rewarded };
  void showCard(Card c);
  void closeCard();
  void notice(const std::string& text);
  void saveToGallery(const std::string& file);
  void share(const std::string& file);
  void rebuild();

  bool noAds_;
  bool demo_ = false;
  bool banner_ = false;
  bool rectBanner_ = false;
  Card card_ = Card::None;
  int countdown_ = 0;
  std::string notice_;
  engine::RefPtr<engine::Node> timers_;  // owns the host's timed calls
  engine::RefPtr<engine::Node> overlay_;
};

/// True for a plain file name with no folder part (what the host accepts from the game).
inline bool isBareFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
         name.find('\0') == std::string::npos;
}
