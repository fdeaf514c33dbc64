#include "engine/shell/sdl/sdl_system.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace engine {
namespace {
SDL_Window* gParent = nullptr;
}  // namespace

void SdlSystem::setParentWindow(SDL_Window* w) { gParent = w; }

void SdlSystem::openUrl(const std::string& url) {
  // xdg-open reads a leading dash as an option; no web address starts with one.
  if (url.empty() || url[0] == '-') {
    logLine("not a web address, not opened: \"" + url + "\"");
    return;
  }
  if (!spawn("xdg-open", url)) logLine("cannot start xdg-open to open \"" + url + "\"");
}

void SdlSystem::openFile(const std::string& path) {
  if (path.empty()) {
    logLine("no file to open");
    return;
  }
  // A relative name starting with a dash would be read as an option: make it a path.
  std::string arg = path[0] == '-' ? "./" + path : path;
  if (!spawn("xdg-open", arg)) logLine("cannot start xdg-open to open \"" + path + "\"");
}

void SdlSystem::messageBox(const std::string& title, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), gParent) !=
      0)
    logLine("message box \"" + title + "\": " + text);
}

}  // namespace engine
