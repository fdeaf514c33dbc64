#pragma once
// Which scene each scene code builds.
#include <functional>

#include "engine/core/layer.h"

using SceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

/// The factory for a scene code, or an empty function for a code the game does not have.
SceneFactory sceneForCode(int code);
