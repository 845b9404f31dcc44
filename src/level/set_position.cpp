#include "level/set_position.h"

#include "level/play_field.h"

namespace qv {

void SetPosition::Start() {
  Object().SetPosition({-kFieldHalfWidth, kCanvasBottom, Object().Position().z});
}

}  // namespace qv
