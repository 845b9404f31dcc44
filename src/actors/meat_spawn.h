#pragma once
// The remains spawner: when it starts, it throws four pieces up from where it stands, two to
// each side, the second pair higher. It stays itself; give its template an AutoDestroy.

#include "platform/engine.h"

namespace qv {

class MeatSpawn : public Behaviour {
 public:
  const Template* meat1 = nullptr;  // each piece needs a Rigidbody2D to be thrown
  const Template* meat2 = nullptr;

  void Start() override;

  void SpawnMeat();
};

}  // namespace qv
