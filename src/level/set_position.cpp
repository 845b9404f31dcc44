#include "level/set_position.h"

namespace qv {

void SetPosition::Start() {
  const Camera* cam = GetEngine().MainCamera();
  if (!cam) return;
  const float h = cam->halfHeight;
  const float a = cam->Aspect();
  Object().SetPosition({-(h * a), -5, Object().Position().z});
}

}  // namespace qv
