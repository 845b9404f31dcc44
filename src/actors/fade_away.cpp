#include "actors/fade_away.h"

#include <algorithm>
#include <cmath>

namespace qv {

void FadeAway::Start() {
  sprites_.clear();
  Collect(Object());
  startScale_ = Object().LocalScale();
  elapsed_ = 0;
}

void FadeAway::Collect(GameObject& object) {
  for (Sprite* s : object.GetAll<Sprite>()) sprites_.emplace_back(s, s->tint.a);
  for (GameObject* child : object.Children()) Collect(*child);
}

void FadeAway::Update() {
  elapsed_ += GetTime().DeltaTime();
  const float into = elapsed_ - delay;
  const float f =
      duration > 0 ? std::clamp(into / duration, 0.0f, 1.0f) : (into >= 0 ? 1.0f : 0.0f);
  for (const auto& [sprite, alpha] : sprites_)
    if (Sprite* s = sprite.get())
      s->tint.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(alpha) * (1 - f)));
  if (growTo != 1) Object().SetLocalScale(startScale_ * (1 + (growTo - 1) * f));
}

}  // namespace qv
