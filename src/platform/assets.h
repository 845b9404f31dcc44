#pragma once
// Where the game's files are: the assets folder of the source tree when it is there (so a level
// saved in the editor shows on the next restart without a rebuild), else the one beside the
// program; in a browser the packed /assets. Everything in it is read through resources.h.

#include <filesystem>

namespace qv {

std::filesystem::path AssetsFolder();

}  // namespace qv
