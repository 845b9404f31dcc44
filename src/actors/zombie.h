#pragma once
// A zombie: stands or walks its beat, may wear a hat that absorbs one hit, dies at zero life and
// keeps the level's counters.

#include <vector>

#include "platform/engine.h"

namespace qv {

class Zombie : public Behaviour {
 public:
  const Template* dieEffect = nullptr;
  const Template* meatSpawn = nullptr;
  Ref<GameObject> _hat;
  const Template* _hatBroken = nullptr;

  int _life = 0;
  int _range = 0;
  int _speed = 0;
  Vec3 maxPos;
  Vec3 startPos;
  Vec3 minPos;
  std::vector<Vec3> path;
  int currentPoint = 0;

  int Life() const { return _life; }
  void Life(int value) { _life = value; }
  int Range() const { return _range; }
  void Range(int value) { _range = value; }
  int Speed() const { return _speed; }
  void Speed(int value) { _speed = value; }
};

}  // namespace qv
