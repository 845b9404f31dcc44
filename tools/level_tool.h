#pragma once
// The level designer's tool, as functions the command line and the tests share. Every command runs
// the real "Game" scene headless on a fresh store.

#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv::tool {

/// Checks that every file builds; writes one "FILE:LINE: what is wrong" line per bad file to
/// `out`. Returns 0 when all build, 1 otherwise.
int Check(const std::vector<std::filesystem::path>& files, std::ostream& out);

/// Builds `file` on a screen of the given aspect ratio and describes the result.
nlohmann::ordered_json Dump(const std::filesystem::path& file, float aspectW = 16,
                            float aspectH = 9);

/// Runs the command line; returns the exit code.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv::tool
