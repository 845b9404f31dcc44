#pragma once
// Small builders for interface widgets, the way a scene editor lays them out.

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fill.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace qv::content {

/// A widget object under `parent`, anchored at `anchor` of it, `position` from there, `size` big
/// (reference pixels).
GameObject& Widget(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);
UiText& Label(GameObject& parent, std::string name, std::string text, Vec2 anchor, Vec2 position,
              Vec2 size, float pixelSize, bool bold = false, Color color = {244, 241, 232, 255});
UiImage& Picture(GameObject& parent, std::string name, std::string picture, Vec2 anchor,
                 Vec2 position, Vec2 size);
/// A button with a picture and, when `text` is not empty, a label over it.
UiButton& Button(GameObject& parent, std::string name, std::string picture, std::string text,
                 Vec2 anchor, Vec2 position, Vec2 size, std::function<void()> onClick);

}  // namespace qv::content
