#pragma once
// The home scene "Home".

#include "platform/engine.h"

namespace qv::content {

void RegisterHomeScene(Engine& engine);

}  // namespace qv::content
