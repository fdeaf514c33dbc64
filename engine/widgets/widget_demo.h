#pragma once
/// A small scene to try the widgets in the window: a list of buttons in a scroll view and a
/// popup over a shield that takes every touch.
#include "engine/core/layer.h"

namespace engine {

/// Tag of the popup while it is open.
constexpr int kWidgetDemoPopupTag = 1010;

/// The demo scene: a horizontal list of twelve buttons (tap one to open the popup), a
/// vertical list with bounce and press zoom, and a swatch showing the last choice.
RefPtr<Scene> makeWidgetDemoScene();

}  // namespace engine
