#pragma once
// The level designer's tool, as functions the command line and the tests share. Every command runs
// the real "Game" scene headless on a fresh store.

#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::tool {

/// Checks every file: that it builds, and then the designer's checks (tools/level_lint.h). Writes
/// one "FILE:LINE: error: what is wrong" or "FILE:LINE: warning: …" line per finding to `out`.
/// Returns 1 when any file has an error, else 0.
int Check(const std::vector<std::filesystem::path>& files, std::ostream& out);

/// Builds `file` on a screen of the given aspect ratio and describes the result.
nlohmann::ordered_json Dump(const std::filesystem::path& file, float aspectW = 16,
                            float aspectH = 9);

struct PlayShot {
  std::optional<float> degrees;  // turn the arm to this angle, or
  std::string kind;              // aim at the centre of the index-th placed object of this kind
  int index = 0;
};

struct PlayOptions {
  int level = 0;  // 0: the number in the file name, else 1
  std::vector<std::pair<std::string, int>> set;
  std::vector<PlayShot> shots;
  float seconds = 20;
};

/// Plays `file` through the real input path and describes the outcome. The same options give
/// the same result on every run.
nlohmann::ordered_json Play(const std::filesystem::path& file, const PlayOptions& options);

/// Searches shot angles, `step` degrees apart, for a winning sequence: greedily, one shot at a
/// time. Reports the shots and whether they win.
nlohmann::ordered_json Solve(const std::filesystem::path& file, float step = 1);

/// Writes `j` as indented JSON and a line end. Bytes that are not UTF-8 (a level file's texts,
/// a command line's words) are written as U+FFFD, so the output is always valid JSON.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& j);

/// Runs the command line; returns the exit code.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv::tool
