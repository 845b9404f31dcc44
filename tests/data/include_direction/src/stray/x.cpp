// clang-format off
#include "platform/engine.h"
