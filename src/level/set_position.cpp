#include "level/set_position.h"

#include "level/play_field.h"

namespace qv {

void SetPosition::Start() {
  if (!GetEngine().MainCamera()) return;
  const float halfWidth = MainView(GetEngine()).HalfWidth();
  Object().SetPosition({-halfWidth, kCanvasBottom, Object().Position().z});
}

}  // namespace qv
