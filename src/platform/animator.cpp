#include "platform/animator.h"

namespace qv {

void UpdateAnimators(Engine&) {}

}  // namespace qv
