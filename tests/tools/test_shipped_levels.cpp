#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/assets.h"
#include "support/temp_folder.h"
#include "tools/level_tool.h"

namespace qv {
namespace {

std::vector<std::filesystem::path> ShippedLevels() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(AssetsFolder() / "levels"))
    if (entry.path().extension() == ".tmx") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ShippedLevels, EveryLevelBuilds) {
  const auto files = ShippedLevels();
  ASSERT_GE(files.size(), 3u);
  std::ostringstream out;
  EXPECT_EQ(tool::Check(files, out), 0) << out.str();
}

// Re-saved by the editor (to its JSON format and back), every level builds exactly as before.
TEST(ShippedLevels, SurviveARoundTripThroughTheEditor) {
#ifndef QUORVIN_TILED
  GTEST_SKIP() << "the tiled editor is not installed (scripts/install-deps installs it)";
#else
  TempFolder dir;
  for (const auto& file : ShippedLevels()) {
    SCOPED_TRACE(file.string());
    // Work on a copy beside a copy of the tile set picture: the editor writes the picture's path
    // relative to where it saves.
    const auto copy = dir.Path() / file.filename();
    std::filesystem::create_directories(dir.Path() / "json");
    const auto json = dir.Path() / "json" / (file.stem().string() + ".json");
    const auto back = copy;  // saved back over the copy
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(file, copy, overwrite);
    std::filesystem::copy_file(file.parent_path() / "tiles.png", dir.Path() / "tiles.png",
                               overwrite);
    for (const auto& [from, to, format] :
         {std::tuple{copy, json, "json"}, std::tuple{json, back, "tmx"}}) {
      const std::string command = "QT_QPA_PLATFORM=offscreen '" QUORVIN_TILED "' --export-map " +
                                  std::string(format) + " '" + from.string() + "' '" + to.string() +
                                  "' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    EXPECT_EQ(tool::Dump(back).dump(1), tool::Dump(file).dump(1));
  }
#endif
}

}  // namespace
}  // namespace qv
