#pragma once
// What the level builder sets on a zombie it places, before the zombie starts. The actors
// folder's Zombie implements it, so the builder needs nothing above the level folder.

namespace qv {

class ZombieSettings {
 public:
  virtual void Speed(int value) = 0;
  virtual void Range(int value) = 0;
  virtual void Life(int value) = 0;

 protected:
  ZombieSettings() = default;
  ~ZombieSettings() = default;
  ZombieSettings(const ZombieSettings&) = default;
  ZombieSettings& operator=(const ZombieSettings&) = default;
};

}  // namespace qv
