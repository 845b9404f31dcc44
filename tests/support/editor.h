#pragma once
// The level editor, run headless by the tests that prove a level survives being saved by it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace qv::test {

#ifdef QUORVIN_TILED
/// Saves the map `from` through the editor as JSON into `json` and that back as TMX into `back`.
/// The command that failed, or empty when both worked.
inline std::string SaveThroughTheEditor(const std::filesystem::path& from,
                                        const std::filesystem::path& json,
                                        const std::filesystem::path& back) {
  for (const auto& [in, out, format] :
       {std::tuple{from, json, "json"}, std::tuple{json, back, "tmx"}}) {
    const std::string command = "QT_QPA_PLATFORM=offscreen '" QUORVIN_TILED "' --export-map " +
                                std::string(format) + " '" + in.string() + "' '" + out.string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return command;
  }
  return {};
}
#endif

}  // namespace qv::test
