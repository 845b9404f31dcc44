#include "level/circle.h"

namespace qv {

void Circle::Start() {
  rb2D = Object().Get<Rigidbody2D>();
}

void Circle::FixedUpdate() {
  if (!rb2D) return;
  rb2D->MoveRotation(rb2D->Rotation() + GetTime().DeltaTime() * turnSpeed);
}

}  // namespace qv
