#pragma once
// The level designer's tool, as functions the command line and the tests share. Every command runs
// the real "Game" scene headless on a fresh store.

#include <filesystem>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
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

/// A screen in pixels: the field is the same on every one, the view around it is not.
struct ScreenSize {
  float width = 1280;
  float height = 720;
};

/// "WxH" in pixels, each side from 16 to 10000 and the shape within 1:8 and 8:1; nothing for
/// anything else. `kSizeUsage` is the line that says so.
std::optional<ScreenSize> ParseSize(std::string_view text);
extern const char* const kSizeUsage;

struct PlayOptions {
  int level = 0;  // 0: the number in the file name, else 1
  ScreenSize size;
  std::vector<std::pair<std::string, int>> set;
  std::vector<PlayShot> shots;
  float seconds = 20;
};

/// Plays `file` through the real input path and describes the outcome. The same options give
/// the same result on every run.
nlohmann::ordered_json Play(const std::filesystem::path& file, const PlayOptions& options);

/// How a search for winning shots goes.
struct SolveOptions {
  ScreenSize size;
  float step = 1;  // degrees between the angles tried
  int beam = 6;    // windows carried on to the next shot
};

/// Searches shot angles, `step` degrees apart, for a winning sequence, shot by shot: the angles
/// of one shot that end alike (the same kills, neither lost nor won) form windows, the best few
/// windows (most kills, then widest) go on from their centres to the next shot. An attempt that
/// ends in Game Over or kills the hostage is never kept. Reports "solved", the "shots", and for
/// each shot the window of angles around it that still wins with the others held
/// ("windows": [[lo, hi], ...], `step` apart at the ends).
nlohmann::ordered_json Solve(const std::filesystem::path& file, const SolveOptions& options);
inline nlohmann::ordered_json Solve(const std::filesystem::path& file, float step = 1) {
  return Solve(file, SolveOptions{.size = {}, .step = step, .beam = 3});
}

/// Writes `j` as indented JSON and a line end. Bytes that are not UTF-8 (a level file's texts,
/// a command line's words) are written as U+FFFD, so the output is always valid JSON.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& j);

/// Runs the command line; returns the exit code.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv::tool
