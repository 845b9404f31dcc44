#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/level_fixture.h"
#include "support/temp_folder.h"
#include "tools/level_tool.h"

namespace qv {
namespace {

using test::ElementsMap;
using test::Object;

std::filesystem::path WriteFile(const TempFolder& dir, const std::string& name,
                                const std::string& text) {
  const auto path = dir.Path() / name;
  std::ofstream(path) << text;
  return path;
}

TEST(LevelTool, CheckNamesEachBadFileWithItsLine) {
  TempFolder dir;
  const auto good =
      WriteFile(dir, "Level4.tmx", ElementsMap(Object(100, 100, {{"thing", "zombie"}})));
  const auto bad =
      WriteFile(dir, "mine.tmx",
                "<map>\n<objectgroup name=\"Elements\">\n<object x=\"1\" y=\"2\"><properties>\n"
                "<property name=\"speed\" "
                "value=\"fast\"/>\n</properties></object>\n</objectgroup>\n</map>\n");
  const auto missing = dir.Path() / "Level9.tmx";
  std::ostringstream out;
  EXPECT_EQ(tool::Check({good}, out), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(tool::Check({good, bad, missing}, out), 1);
  EXPECT_EQ(out.str(), bad.string() + ":4: \"speed\" is not a whole number: \"fast\"\n" +
                           missing.string() + ":0: cannot read the file\n");
}

TEST(LevelTool, DumpDescribesTheBuildInOrder) {
  TempFolder dir;
  const auto file = WriteFile(
      dir, "Level2.tmx",
      ElementsMap(
          Object(480, 270, {{"speed", "2"}, {"range", "30"}, {"life", "20"}, {"thing", "zombie"}}) +
          Object(0, 0, {{"rotate", "90"}, {"thing", "platform"}}) +
          Object(10, 10, {{"thing", "bullet3"}}) + Object(10, 10, {{"thing", "bullet1"}})));
  const auto j = tool::Dump(file);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ok", "error", "widthOffset", "heighOffset",
                                            "originalX", "originalY", "mapName", "zombieTotal",
                                            "bulletTotal", "queue", "player", "objects", "walls"}));
  EXPECT_TRUE(j["ok"]);
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_EQ(j["queue"], (nlohmann::json{"BULLET3", "BULLET1"}));
  ASSERT_EQ(j["objects"].size(), 2u);
  EXPECT_EQ(j["objects"][0]["kind"], "zombie");
  EXPECT_NEAR(j["objects"][0]["position"][0].get<float>(), 0.42f, 1e-4);
  EXPECT_EQ(j["objects"][0]["life"], 20);
  EXPECT_EQ(j["objects"][0]["range"], 30);
  EXPECT_EQ(j["objects"][1]["kind"], "platform");
  EXPECT_NEAR(j["objects"][1]["rotation"].get<float>(), -90, 1e-4)
      << "clockwise in the file, counter-clockwise positive here";
  EXPECT_NEAR(j["walls"]["left"][0].get<float>(), -9.8889f, 1e-3);

  const auto narrow = tool::Dump(file, 4, 3);
  EXPECT_NEAR(narrow["originalX"].get<float>(), -6.6667f, 1e-3);
}

TEST(LevelTool, AFailedBuildStillListsWhatItPlaced) {
  TempFolder dir;
  const auto file = WriteFile(
      dir, "x.tmx", ElementsMap(Object(0, 0, {{"thing", "box1"}}) + "  <object x=\"1\"/>\n"));
  const auto j = tool::Dump(file);
  EXPECT_FALSE(j["ok"]);
  EXPECT_EQ(j["error"]["message"], "<object> has no \"y\"");
  EXPECT_EQ(j["objects"].size(), 1u);
  EXPECT_TRUE(j["walls"].is_null());
}

TEST(LevelTool, CommandLineErrorsAreUsageAndExitTwo) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"dump"},
                                               {"check"},
                                               {"dump", "a.tmx", "--aspect", "wide"},
                                               {"fly"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(tool::Main(args, out, err), 2);
    EXPECT_NE(err.str().find("quorvin-level"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv
