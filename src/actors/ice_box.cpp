#include "actors/ice_box.h"

#include "actors/actor_support.h"
#include "audio/audio_manager.h"

namespace qv {

void IceBox::OnCollisionEnter(const Collision& collision) {
  BreakCrate(Object(), collision, iceBroken, "iceBroken", &AudioManager::PlayCrashBox);
}

}  // namespace qv
