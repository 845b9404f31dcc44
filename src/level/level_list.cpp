#include "level/level_list.h"

#include "platform/engine.h"

namespace qv {

namespace {
// More than any plan for the game; it only keeps a folder of stray files from being read on.
constexpr int kMostLevels = 999;
}  // namespace

std::string LevelResourceName(int n) {
  return "Level" + std::to_string(n);
}

int CountShippedLevels(const Engine& engine) {
  int n = 0;
  while (n < kMostLevels && engine.Resources().Load(LevelResourceName(n + 1))) ++n;
  return n;
}

}  // namespace qv
