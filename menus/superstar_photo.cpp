/*
 * Photographs a node into an off-screen picture, leaves the saving to the background, and later
 * turns the result into a yes or no and a cached texture.
 */
#include "menus/superstar_photo.h"

#include <string>

#include "engine/base/log.h"
#include "engine/loop/game_loop.h"
#include "engine/render/texture.h"

using namespace engine;

const char* const kSuperstarFile = "Superstar.png";

SuperstarPhoto takeSuperstarPhoto(Node* node) {
  TextureCache::get().removeAllTextures();
  TextureCache::get().removeUnusedTextures();

  SuperstarPhoto photo;
  photo.picture = RenderTexture::create(768, 1024);
  Size win = GameLoop::get().getWinSize();
  photo.picture->setPosition({win.width / 2, win.height / 2});
  photo.picture->begin();
  photo.picture->visit(node);
  photo.picture->end();
  photo.file = photo.picture->saveToFileInBackground(kSuperstarFile);
  return photo;
}

bool superstarWritten(const SuperstarPhoto& photo, const char* who) {
  // A photograph that was never taken has a future without shared state, and get() on it would be
  // undefined, so it counts as not written.
  if (!photo.file.valid()) return false;
  const RenderTexture::BackgroundSave& save = photo.file.get();
  if (!save.saved) {
    logLine(save.error);
    logLine(std::string(who) + ": could not write " + kSuperstarFile);
    return false;
  }
  TextureCache::get().offer(save.path, save.written);
  return true;
}
