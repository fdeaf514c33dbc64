#pragma once
/// The headless System: nothing is shown or started; every call is recorded and passed to
/// optional hooks (tests read the record, scripts print the hooks' lines).
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/system.h"

namespace engine {

/// One call made to the platform.
struct SystemCall {
  enum class Kind { OpenUrl, OpenFile, MessageBox };
  Kind kind;
  std::string text;    ///< the address, the file, or the box's title
  std::string detail;  ///< the box's text
};

class HeadlessSystem : public System {
 public:
  void openUrl(const std::string& url) override {
    calls.push_back({SystemCall::Kind::OpenUrl, url, {}});
    if (onUrl) onUrl(url);
  }
  void openFile(const std::string& path) override {
    calls.push_back({SystemCall::Kind::OpenFile, path, {}});
    if (onFile) onFile(path);
  }
  void messageBox(const std::string& title, const std::string& text) override {
    calls.push_back({SystemCall::Kind::MessageBox, title, text});
    if (onMessageBox) onMessageBox(title, text);
  }
  /// The texts of the recorded calls of one kind, in order.
  std::vector<std::string> recorded(SystemCall::Kind kind) const {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (c.kind == kind) out.push_back(c.text);
    return out;
  }

  std::vector<SystemCall> calls;
  std::function<void(const std::string&)> onUrl;
  std::function<void(const std::string&)> onFile;
  std::function<void(const std::string&, const std::string&)> onMessageBox;
};

}  // namespace engine
