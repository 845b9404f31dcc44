#pragma once
// The in-level interface: the ammunition queue shown as a row of icons, and the level's outcome
// flags.

#include <string>
#include <vector>

#include "platform/engine.h"

namespace qv {

class UIManager : public Behaviour {
 public:
  /// One queued shot and the icon that shows it.
  struct UIBullet {
    enum BulletType { BULLET1 = 0, BULLET2 = 1, BULLET3 = 2, BULLET4 = 3 };
    BulletType _currentType = BULLET1;
    Ref<GameObject> _uiBullet;
  };

  static Ref<UIManager> _instance;

  std::vector<UIBullet> _bulletList;
  const Template* _UIBullet = nullptr;
  Ref<GameObject> bulletRoot;
  std::string bullet1Sprite;
  std::string bullet2Sprite;
  std::string bullet3Sprite;
  std::string bullet4Sprite;

  bool isClear = false;
  bool girlDie = false;
  bool isGameOver = false;

  void Awake() override;
  /// Appends one entry and shows its icon.
  void LoadBullet(UIBullet::BulletType _type);
  /// Takes the last entry and hides its icon. The queue must not be empty.
  void RemoveBullet();

  /// The attempt is lost: sets isGameOver and starts the game-over routine.
  void ShowGameOver();
};

}  // namespace qv
