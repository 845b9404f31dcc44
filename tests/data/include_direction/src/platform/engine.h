// clang-format off
#pragma once
  #  include <level/builder.h>
#include <SDL.h>
