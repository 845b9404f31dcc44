#pragma once
// The level designer's guide, docs/levels.md, as the tests read it: its tables must say what the
// game does.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv::test {

/// docs/levels.md of the source tree.
std::filesystem::path LevelGuide();

/// The guide's table of things, by kind word: the cells of each row after the word, trimmed
/// (what it places, its rectangle, its modifiers).
std::map<std::string, std::vector<std::string>> GuideKindRows();

}  // namespace qv::test
