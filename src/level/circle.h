#pragma once
// A wheel that turns its physics body at 150 degrees a second, counter-clockwise, through the
// body's move-rotation so that what it touches is swept along.

#include "platform/engine.h"

namespace qv {

class Circle : public Behaviour {
 public:
  Ref<Rigidbody2D> rb2D;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace qv
