#include "flow/ui_manager.h"

namespace qv {

Ref<UIManager> UIManager::_instance;

void UIManager::Awake() {
  _instance = this;
  isClear = false;
  girlDie = false;
  isGameOver = false;
  _bulletList.clear();
}

void UIManager::LoadBullet(UIBullet::BulletType _type) {
  UIBullet entry;
  entry._currentType = _type;
  _bulletList.push_back(entry);
  if (!_UIBullet) return;
  GameObject& icon = GetEngine().Instantiate(*_UIBullet, Object().Position(), Object().Rotation());
  _bulletList.back()._uiBullet = &icon;
  if (bulletRoot) icon.SetParent(bulletRoot.get(), true);
}

void UIManager::RemoveBullet() {
  if (_bulletList.empty()) return;
  if (GameObject* icon = _bulletList.back()._uiBullet.get()) icon->SetActive(false);
  _bulletList.pop_back();
}

}  // namespace qv
