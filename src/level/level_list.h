#pragma once
// Which levels there are: the text resources "Level1", "Level2", ...

#include <string>

namespace qv {

class Engine;

/// The name of level `n`'s text resource: "Level" followed by n in decimal ("Level12").
std::string LevelResourceName(int n);

/// How many levels ship: Level1, Level2, ... up to the first number whose level file cannot
/// be read.
int CountShippedLevels(const Engine& engine);

}  // namespace qv
