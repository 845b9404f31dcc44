// clang-format off
// a tool reaching in sideways
#include "../src/flow/outcome.h"
