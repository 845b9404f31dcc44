// clang-format off
  #  include <flow/outcome.h>
#include "app/main.h"
