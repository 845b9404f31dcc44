#include "platform/ui/ui.h"

namespace qv::ui {

void ProcessInput(Engine&) {}
void AppendDrawList(const Engine&, DrawList&) {}

}  // namespace qv::ui
