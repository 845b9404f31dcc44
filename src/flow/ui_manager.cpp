#include "flow/ui_manager.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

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
  // One row 30 pixels below the top edge, 20 pixels apart, the first at x = 20; in the canvas's
  // reference pixels, so the row keeps its look on any screen.
  const Canvas* canvas = icon.Root().Get<Canvas>();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  const float n = static_cast<float>(_bulletList.size());
  if (auto* rect = icon.Get<UiRect>())
    rect->PlaceAt({20 * n * scale, GetEngine().ScreenHeight() - 30 * scale});
  if (auto* image = icon.Get<UiImage>()) {
    image->rotation = 90;
    const std::string* pictures[] = {&bullet1Sprite, &bullet2Sprite, &bullet3Sprite,
                                     &bullet4Sprite};
    const int k = static_cast<int>(_type);
    if (k >= 0 && k < 4) image->picture = *pictures[k];
  }
}

void UIManager::ShowGameOver() { isGameOver = true; }

void UIManager::RemoveBullet() {
  if (_bulletList.empty()) return;
  if (GameObject* icon = _bulletList.back()._uiBullet.get()) icon->SetActive(false);
  _bulletList.pop_back();
}

}  // namespace qv
