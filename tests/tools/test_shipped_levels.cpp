#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/assets.h"
#include "platform/text_resources.h"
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

// The build's list is the files: every LevelN.tmx in the folder is listed, numbered from 1 with
// no gap, so a level added to the folder is never left out of the menus.
TEST(ShippedLevels, TheBuildListsEveryFile) {
  const auto files = ShippedLevels();
  EXPECT_EQ(BuiltInShippedLevels(), static_cast<int>(files.size()));
  for (int n = 1; n <= BuiltInShippedLevels(); ++n)
    EXPECT_TRUE(std::filesystem::is_regular_file(AssetsFolder() / "levels" /
                                                 ("Level" + std::to_string(n) + ".tmx")))
        << n;
}

TEST(ShippedLevels, EveryLevelBuildsAndChecksWithoutAWarning) {
  const auto files = ShippedLevels();
  ASSERT_GE(files.size(), 3u);
  std::ostringstream out;
  EXPECT_EQ(tool::Check(files, out), 0) << out.str();
  EXPECT_EQ(out.str(), "");
}

// Every shipped level is won by the shots recorded for it: the list is a test, so the level must
// stay winnable as the game changes.
TEST(ShippedLevels, EachIsWonByItsRecordedShots) {
  std::ifstream in(std::filesystem::path(QUORVIN_TEST_DATA) / "solutions.json");
  ASSERT_TRUE(in);
  const auto solutions = nlohmann::json::parse(in);
  for (const auto& file : ShippedLevels()) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(solutions.contains(file.filename().string())) << "no recorded shots";
    tool::PlayOptions o;
    for (const auto& shot : solutions[file.filename().string()]) {
      if (shot.contains("shot")) {
        o.shots.push_back({shot["shot"].get<float>(), "", 0});
      } else {
        const std::string at = shot["shot-at"];
        const auto colon = at.find(':');
        o.shots.push_back({std::nullopt, at.substr(0, colon),
                           colon == std::string::npos ? 0 : std::stoi(at.substr(colon + 1))});
      }
    }
    const auto result = tool::Play(file, o);
    EXPECT_EQ(result["result"], "Level Clear") << result.dump(1);
  }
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
