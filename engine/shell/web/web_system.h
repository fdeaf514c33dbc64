#pragma once
/// The browser's System: links open in a new tab, a local file is handed to the user as a
/// download (the browser's way of giving a file away), message boxes are the page's alerts.
#include <string>

#include "engine/platform/system.h"

namespace engine {

class WebSystem : public System {
 public:
  /// Only web addresses (http, https) are opened; anything else is refused with a log line.
  void openUrl(const std::string& url) override;
  void openFile(const std::string& path) override;
  void messageBox(const std::string& title, const std::string& text) override;
};

/// Offers the file at `path` (in the page's file system) as a download named `name`; false
/// (after a log line) when it cannot be read.
bool offerDownload(const std::string& path, const std::string& name);

/// Keeps `folder` in the browser's lasting storage: the page mounted it and filled it from
/// there before the game started, and every file written from now on is copied back.
void keepWritableFolder(const std::string& folder);

}  // namespace engine
