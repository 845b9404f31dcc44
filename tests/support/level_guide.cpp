#include "support/level_guide.h"

#include <fstream>

namespace qv::test {

std::filesystem::path LevelGuide() {
  return std::filesystem::path(QUORVIN_TEST_DATA) / ".." / ".." / "docs" / "levels.md";
}

std::map<std::string, std::vector<std::string>> GuideKindRows() {
  std::ifstream in(LevelGuide());
  std::map<std::string, std::vector<std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `thing` |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    if (line.rfind("| `", 0) != 0) break;
    const std::string word = line.substr(3, line.find('`', 3) - 3);
    std::vector<std::string> cells;
    // The cells between the bars after the word's, without the spaces around them.
    for (std::size_t bar = line.find('|', 1); bar + 1 < line.size();) {
      const std::size_t next = line.find('|', bar + 1);
      if (next == std::string::npos) break;
      std::string cell = line.substr(bar + 1, next - bar - 1);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
      bar = next;
    }
    rows[word] = cells;
  }
  return rows;
}

}  // namespace qv::test
