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
    Vec2 force;  // over one physics step
  };
  static constexpr std::array<Throw, 4> kThrows{{{&MeatSpawn::meat1, "meat1", {-50, 350}},
                                                 {&MeatSpawn::meat2, "meat2", {50, 350}},
                                                 {&MeatSpawn::meat1, "meat1", {-50, 450}},
                                                 {&MeatSpawn::meat2, "meat2", {50, 450}}}};
  GameObject& self = Object();
  Random& random = GetEngine().GetRandom();
  for (const Throw& t : kThrows) {
    const Vec3 p = self.Position();
    const float rx = random.Range(-0.5f, 0.5f);
    const float ry = random.Range(-0.5f, 0.5f);
    GameObject* piece =
        SpawnFrom(self, this->*t.piece, t.field, {p.x + rx, p.y + ry, 0}, self.Rotation());
    if (!piece) continue;
    if (Rigidbody2D* body = piece->Get<Rigidbody2D>())
      body->AddForce(t.force);
    else
      GetEngine().GetLog().Error("the " + std::string(t.field) + " piece of '" + self.Name() +
                                 "' has no Rigidbody2D to throw");
  }
}

}  // namespace qv
