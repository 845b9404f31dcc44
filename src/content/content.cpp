#include "content/content.h"

#include "platform/camera.h"
#include "platform/engine.h"

namespace qv::content {

void RegisterAll(Engine& engine) {
  engine.RegisterScene("Home", [](Engine& e) { e.CreateObject("Main Camera").Add<Camera>(); });
}

}  // namespace qv::content
