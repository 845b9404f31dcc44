#pragma once
// A picture drawn at its object's place in the world.

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/math.h"

namespace qv {

class Engine;

class Sprite : public Component {
 public:
  std::string picture;  // an SVG file in assets/art
  Vec2 size{1, 1};      // world units, before the object's scale (a negative scale flips)
  Vec2 offset;          // the picture's centre, in the object's local units
  Color tint;
  int layer = 0;  // drawn from low to high
  int order = 0;  // within a layer
  bool visible = true;
};

/// The whole frame: the shown sprites seen by the main camera, sorted by layer, then order,
/// then the order their objects were made in; then the interface. Sprites wholly off the screen
/// are left out, and without a camera no sprite is drawn.
DrawList BuildDrawList(const Engine& engine);

}  // namespace qv
