#include "level/follow_path.h"

namespace qv {

void FollowPath::Update() {
  if (path.empty()) return;
  if (currentPoint < 0 || currentPoint >= static_cast<int>(path.size())) currentPoint = 0;
  const GameObject* waypoint = path[static_cast<std::size_t>(currentPoint)].get();
  if (!waypoint) return;
  const Vec3 t = waypoint->Position();
  const Vec3 p = Object().Position();
  const float d = Distance(t, p);
  Object().SetPosition(MoveTowards(p, t, GetTime().DeltaTime() * speed));
  if (d <= reachDist) ++currentPoint;
  if (currentPoint >= static_cast<int>(path.size())) currentPoint = 0;
}

}  // namespace qv
