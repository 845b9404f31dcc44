#include "level/key.h"

namespace qv {

void Key::Start() {
  _lockList.clear();
  // The key starts after the whole level is built, so every lock is in place by now.
  for (GameObject* lock : GetEngine().FindWithTag("Lock")) _lockList.emplace_back(lock);
}

void Key::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag("Bullet")) return;
  for (const Ref<GameObject>& lock : _lockList)
    if (lock) lock->SetActive(false);
  Object().SetActive(false);
}

}  // namespace qv
