/*
 * Maps scene codes to the functions that build the screens. A lookup creates nothing; the scene is
 * built when the caller runs the factory. The result can therefore also serve as a test of whether
 * a code exists.
 */
#include "app/scene_table.h"

#include "menus/ContestDecoration.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "scenes/home_spa/BackSpa.h"
#include "scenes/home_spa/CarRepairing.h"
#include "scenes/home_spa/FaceSpa.h"
#include "scenes/home_spa/SleepingView.h"
#include "scenes/nails/Manicure.h"
#include "scenes/nails/Pedicure.h"
#include "scenes/styling/GirlDressup.h"
#include "scenes/styling/HairSelection.h"
#include "scenes/styling/MakeUp.h"
#include "scenes/styling/MehndiSelection.h"

// Any other code returns nothing, so the loading screen stays where it is.
SceneFactory sceneForCode(int code) {
  switch (code) {
    case 0:
      return &LevelScreen::createScene;
    case 1:
      return &SleepingView::createScene;
    case 2:
      return &CarRepairing::createScene;
    case 3:
      return &BackSpa::createScene;
    case 4:
      return &Manicure::createScene;
    case 5:
      return &Pedicure::createScene;
    case 6:
      return &FaceSpa::createScene;
    // Both codes give the same factory, and it takes no argument, so nothing in it tells the scene
    // which of the two was asked for.
    case 7:
    case 8:
      return &MehndiSelection::createScene;
    case 9:
      return &MakeUp::createScene;
    case 10:
      return &GirlDressup::createScene;
    case 11:
      return &HairSelection::createScene;
    case 12:
      return &ContestDecoration::createScene;
    case 100:
      return &MainScreen::createScene;
    // An empty function tests as false but throws when called, so callers must check it first.
    default:
      return {};
  }
}
