// Building a level file of the most objects a level may have, written out by hand or placed
// from object templates (each object naming one of three templates beside the file): what
// reading the templates adds to a build. Each template is read once a build, so the two should
// stay close.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "level/level_file.h"
#include "tools/level_tool.h"

namespace qv {
namespace {

constexpr const char* kKinds[] = {"box1", "zombie", "bullet1"};

std::string Map(bool fromTemplates) {
  std::string objects =
      "  <object x=\"20\" y=\"400\"><properties><property name=\"thing\" value=\"player\"/>"
      "</properties></object>\n";
  for (int i = 1; i < kMostLevelObjects; ++i) {
    const char* kind = kKinds[i % 3];
    const std::string at = " x=\"" + std::to_string(40 + i % 40 * 22) + "\" y=\"" +
                           std::to_string(20 + i / 40 * 20) + "\"";
    if (fromTemplates)
      objects += "  <object template=\"templates/" + std::string(kind) + ".tx\"" + at + "/>\n";
    else
      objects += "  <object" + at + "><properties><property name=\"thing\" value=\"" + kind +
                 "\"/></properties></object>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" width=\"48\" "
         "height=\"27\" tilewidth=\"20\" tileheight=\"20\">\n <objectgroup name=\"Elements\">\n" +
         objects + " </objectgroup>\n</map>\n";
}

void BM_BuildLevelFile(benchmark::State& state) {
  const bool fromTemplates = state.range(0) != 0;
  const auto folder = std::filesystem::temp_directory_path() / "quorvin-bench-templates";
  std::filesystem::create_directories(folder / "templates");
  for (const char* kind : kKinds)
    std::ofstream(folder / "templates" / (std::string(kind) + ".tx"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"" << kind
        << "\" type=\"" << kind << "\" width=\"43\" height=\"43\">\n  <properties>\n"
        << "   <property name=\"thing\" value=\"" << kind << "\"/>\n  </properties>\n"
        << " </object>\n</template>\n";
  const auto file = folder / "Level1.tmx";
  std::ofstream(file) << Map(fromTemplates);
  for (auto _ : state) {
    const auto built = tool::Dump(file);
    if (!built["ok"]) {
      state.SkipWithError("the level did not build");
      break;
    }
  }
  state.SetLabel(fromTemplates ? "from templates" : "by hand");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BuildLevelFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
