#include "platform/sprite.h"

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace qv {

DrawList BuildDrawList(const Engine& engine) {
  DrawList list;
  ui::AppendDrawList(engine, list);
  return list;
}

}  // namespace qv
