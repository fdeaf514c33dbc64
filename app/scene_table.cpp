#include "app/scene_table.h"

#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "scenes/home_spa/SleepingView.h"
#include "scenes/nails/Manicure.h"
#include "scenes/styling/MehndiSelection.h"

// Codes of screens that are not part of the game yet return nothing, so the loading screen
// stays where it is, as for any unknown code.
SceneFactory sceneForCode(int code) {
  switch (code) {
    case 0:
      return &LevelScreen::createScene;
    case 1:
      return &SleepingView::createScene;
    case 4:
      return &Manicure::createScene;
    case 7:
    case 8:
      return &MehndiSelection::createScene;
    case 100:
      return &MainScreen::createScene;
    default:
      return {};
  }
}
