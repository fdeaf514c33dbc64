#pragma once
/// Every timed action of the engine in one include.
#include "engine/actions/action.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
