#include "actors/wood_box.h"

#include "actors/actor_support.h"
#include "audio/audio_manager.h"

namespace qv {

void WoodBox::OnCollisionEnter(const Collision& collision) {
  BreakCrate(Object(), collision, woodEffect, "woodEffect", &AudioManager::PlayCrashBox);
}

}  // namespace qv
