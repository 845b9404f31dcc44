// clang-format off
#include "level/builder.h"

#include "flow/outcome.h"
#include <vector>
