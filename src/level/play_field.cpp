#include "level/play_field.h"

namespace qv {

FieldView MainView(const Engine& engine) {
  if (const Camera* cam = engine.MainCamera()) return {cam->halfHeight, cam->Aspect()};
  return {kFieldHalfHeight, engine.ScreenWidth() / engine.ScreenHeight()};
}

}  // namespace qv
