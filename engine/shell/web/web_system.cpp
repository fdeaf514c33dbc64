/*
 * Connects the game to the page through small JavaScript functions for tabs, alerts, downloads and
 * lasting storage. Opening a local file goes through offerDownload, which reads it whole before
 * the page builds a download from the bytes. Separately, keepWritableFolder hooks file writes, so
 * that a write below the folder schedules a copy of the in-memory file system to the browser's
 * storage.
 */
#include "engine/shell/web/web_system.h"

#include <emscripten/emscripten.h>

#include <filesystem>

#include "engine/platform/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// clang-format off
EM_JS(void, web_open_url, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

EM_JS(void, web_alert, (const char* title, const char* text), {
  window.alert(UTF8ToString(title) + '\n\n' + UTF8ToString(text));
});

// The slice copies the bytes out of the program's heap, so the caller's buffer may be freed as
// soon as this returns. The object URL has to outlive the click, which only starts the download,
// so it is released a minute later.
EM_JS(void, web_download, (const char* name, const uint8_t* data, int size, const char* type), {
  var blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(type)});
  var a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
});

// Copies the folder to the page's storage, once for a burst of writes.
EM_JS(void, web_persist, (), {
  if (Module.salonPersistPending) return;
  Module.salonPersistPending = true;
  setTimeout(function() {
    // Cleared before the sync starts: a write that arrives while it runs schedules another sync
    // instead of being dropped.
    Module.salonPersistPending = false;
    // False copies from memory to storage; true would load in the other direction.
    FS.syncfs(false, function(err) {
      if (err) console.warn('spotlight-salon: cannot keep the saved files: ' + err);
      Module.salonPersisted = (Module.salonPersisted | 0) + 1;
    });
  }, 0);
});
// clang-format on

bool isWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

void WebSystem::openUrl(const std::string& url) {
  // A page may open any scheme (javascript: included); the game only ever means the web.
  if (!isWebAddress(url)) {
    logLine("openUrl: refusing " + url);
    return;
  }
  web_open_url(url.c_str());
}

void WebSystem::openFile(const std::string& path) {
  offerDownload(path, std::filesystem::path(path).filename().string());
}

void WebSystem::messageBox(const std::string& title, const std::string& text) {
  web_alert(title.c_str(), text.c_str());
}

bool offerDownload(const std::string& path, const std::string& name) {
  std::string why;
  auto bytes = readWholeFile(path, kMaxFileBytes, &why);
  if (!bytes) {
    logLine("download: cannot read " + path + ": " + why);
    return false;
  }
  // The type follows the offered name, not the path: "a.png" has five characters and gets
  // image/png, while a bare ".png" fails the length test.
  const char* type = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0
                         ? "image/png"
                         : "application/octet-stream";
  web_download(name.c_str(), reinterpret_cast<const uint8_t*>(bytes->data()),
               static_cast<int>(bytes->size()), type);
  return true;
}

void keepWritableFolder(const std::string& folder) {
  // The hook outlives this call, so it holds its own copy of the folder name.
  setFileWrittenHook([folder](const std::string& path) {
    if (path.rfind(folder, 0) == 0) web_persist();
  });
}

}  // namespace engine
