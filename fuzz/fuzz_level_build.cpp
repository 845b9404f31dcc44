// Fuzz target: the level reader and builder. The input is a level file, played as level 1 by the
// real "Game" scene of a fresh headless engine; a frame runs, so every placed object wakes and
// starts. A crash, a sanitizer report, a leak or an object placed at a place that is not a number
// is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::LevelGame game(std::string_view(reinterpret_cast<const char*>(data), size));
  game.Step();
  return 0;
}
