#include "actors/meat_spawn.h"

#include <array>
#include <string>

#include "actors/actor_support.h"

namespace qv {

void MeatSpawn::Start() {
  SpawnMeat();
}

void MeatSpawn::SpawnMeat() {
  struct Throw {
    const Template* MeatSpawn::*piece;
    const char* field;
  };
  static constexpr std::array<Throw, 4> kThrows{{{&MeatSpawn::meat1, "meat1"},
                                                 {&MeatSpawn::meat2, "meat2"},
                                                 {&MeatSpawn::meat1, "meat1"},
                                                 {&MeatSpawn::meat2, "meat2"}}};
  GameObject& self = Object();
  Random& random = GetEngine().GetRandom();
  for (std::size_t k = 0; k < kThrows.size(); ++k) {
    const Throw& t = kThrows[k];
    const Vec3 p = self.Position();
    const float rx = random.Range(-0.5f, 0.5f);
    const float ry = random.Range(-0.5f, 0.5f);
    GameObject* piece =
        SpawnFrom(self, this->*t.piece, t.field, {p.x + rx, p.y + ry, 0}, self.Rotation());
    if (!piece) continue;
    if (Rigidbody2D* body = piece->Get<Rigidbody2D>())
      body->AddForce(forces[k]);
    else
      GetEngine().GetLog().Error("the " + std::string(t.field) + " piece of '" + self.Name() +
                                 "' has no Rigidbody2D to throw");
  }
}

}  // namespace qv
