#pragma once
// How much of the play field the main camera shows. The level canvas spans the whole visible
// width and, on every screen, world y from +5 at the top down to -5 at the bottom.

#include "platform/engine.h"

namespace qv {

/// The half-height the play field is drawn at: the canvas's band. A scene without a camera is
/// taken to show this much.
inline constexpr float kFieldHalfHeight = 5;
/// The canvas's top edge, height and bottom edge in world units.
inline constexpr float kCanvasTop = kFieldHalfHeight;
inline constexpr float kCanvasHeight = 2 * kFieldHalfHeight;
inline constexpr float kCanvasBottom = kCanvasTop - kCanvasHeight;

struct FieldView {
  float halfHeight = kFieldHalfHeight;
  float aspect = 1;
  /// Half the visible width: from the middle to either side edge.
  float HalfWidth() const { return halfHeight * aspect; }
};

/// The main camera's half-height and aspect ratio; without a camera, kFieldHalfHeight on the
/// screen's own aspect ratio.
FieldView MainView(const Engine& engine);

}  // namespace qv
