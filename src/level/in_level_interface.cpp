#include "level/in_level_interface.h"

namespace qv {

Ref<InLevelInterface> InLevelInterface::current_;

}  // namespace qv
