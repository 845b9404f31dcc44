#include "actors/gas_box.h"

#include "actors/actor_support.h"
#include "audio/audio_manager.h"

namespace qv {

void GasBox::OnCollisionEnter(const Collision& collision) {
  BreakCrate(Object(), collision, explosion, "explosion", &AudioManager::PlayExplosion);
}

}  // namespace qv
