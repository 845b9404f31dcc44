#pragma once
// The play scene "Game": camera, backgrounds and grounds, walls and ceiling that close the field,
// the shooter, the level controller and the in-level interface.

#include "content/level_templates.h"

namespace qv::content {

void RegisterGameScene(Engine& engine, const LevelTemplates& templates);

}  // namespace qv::content
