#include "menus/superstar_photo.h"

#include <string>

#include "engine/base/log.h"
#include "engine/loop/game_loop.h"
#include "engine/render/texture.h"

using namespace engine;

const char* const kSuperstarFile = "Superstar.png";

SuperstarPhoto takeSuperstarPhoto(Node* node, const char* who) {
  TextureCache::get().removeAllTextures();
  TextureCache::get().removeUnusedTextures();

  SuperstarPhoto photo;
  photo.picture = RenderTexture::create(768, 1024);
  Size win = GameLoop::get().getWinSize();
  photo.picture->setPosition({win.width / 2, win.height / 2});
  photo.picture->begin();
  photo.picture->visit(node);
  photo.picture->end();
  photo.saved = photo.picture->saveToFile(kSuperstarFile);
  if (!photo.saved) logLine(std::string(who) + ": could not write " + kSuperstarFile);
  return photo;
}
