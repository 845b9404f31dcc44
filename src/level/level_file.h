#pragma once
// The level file's number syntax and error positions. Levels are Tiled maps; the game reads
// numbers the same way whatever the device's regional settings.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// Optional white space and sign, decimal digits, optional white space; fits 32 bits.
std::optional<int> ParseLevelInteger(std::string_view text);
/// Optional white space and sign, digits with an optional "." fraction and an optional exponent,
/// optional white space. The decimal separator is always ".".
std::optional<float> ParseLevelReal(std::string_view text);

/// Where a level file went wrong: the 1-based line of the offending element.
struct LevelError {
  int line = 0;
  std::string message;
};

/// The 1-based line of a byte offset in `text`.
int LineOfOffset(std::string_view text, std::ptrdiff_t offset);

}  // namespace qv
