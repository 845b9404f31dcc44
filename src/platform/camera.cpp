#include "platform/camera.h"

#include "platform/engine.h"

namespace qv {

float Camera::Aspect() const {
  return GetProjection().Aspect();
}

Projection Camera::GetProjection() const {
  const Engine& e = GetEngine();
  return Projection{Object().Position().xy(), halfHeight, e.ScreenWidth(), e.ScreenHeight()};
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
  return {GetProjection().ScreenToWorld(screen), 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  return GetProjection().WorldToScreen(world.xy());
}

}  // namespace qv
