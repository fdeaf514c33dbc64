// The SDL key symbols are the one part of the shell's input rules that needs SDL itself; the
// rest (shell_input.cpp) is shared with shells that have no SDL.
#include <SDL_keycode.h>

#include "engine/shell/shell_input.h"

namespace engine {

KeyCode mapSdlKey(int32_t sdlKey) {
  switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    default:
      return KeyCode::Other;
  }
}

}  // namespace engine
