#pragma once
/// The headless System: calls are logged to its hooks, nothing is shown or started.
#include <functional>

#include "engine/platform/system.h"

namespace engine {

class HeadlessSystem : public System {
 public:
  void openUrl(const std::string& url) override {
    if (onUrl) onUrl(url);
  }
  void openFile(const std::string& path) override {
    if (onFile) onFile(path);
  }
  void messageBox(const std::string& title, const std::string& text) override {
    if (onMessageBox) onMessageBox(title, text);
  }
  std::function<void(const std::string&)> onUrl;
  std::function<void(const std::string&)> onFile;
  std::function<void(const std::string&, const std::string&)> onMessageBox;
};

}  // namespace engine
