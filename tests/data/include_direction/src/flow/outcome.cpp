// clang-format off
#include "flow/outcome.h"
#include "level/builder.h"
#include "platform/engine.h"
