#include "shooting/character_controller.h"

namespace qv {

void CharacterController::Start() {
  GetTime().SetTargetFrameRate(60);
}

void CharacterController::RotateArm(float alpha) {
  if (!shootArm) {
    GetEngine().GetLog().Error("shooter '" + Object().Name() + "' has no arm to turn");
    return;
  }
  // World rotation, so a shooter mirrored to face left still points where it is told.
  shootArm->SetRotation(alpha);
}

}  // namespace qv
