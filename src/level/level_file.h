#pragma once
// The level file's number syntax and error positions. Levels are Tiled maps; the game reads
// numbers the same way whatever the device's regional settings.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// Every number of a level file lies within ±kLevelNumberLimit: a million pixels is a thousand
/// canvases, a million degrees thousands of turns. Anything beyond is a slip of the keyboard,
/// and a number that large would leave the range in which physics and drawing work.
inline constexpr int kLevelNumberLimit = 1'000'000;

/// A level places at most this many objects (the shipped ones place a dozen or so); a file with
/// more is refused at the first one beyond, so a runaway file cannot fill the scene.
inline constexpr int kMostLevelObjects = 1000;

/// Optional white space and sign, decimal digits, optional white space; within the limit.
std::optional<int> ParseLevelInteger(std::string_view text);
/// Optional white space and sign, digits with an optional "." fraction and an optional exponent,
/// optional white space; within the limit. The decimal separator is always ".".
std::optional<float> ParseLevelReal(std::string_view text);

/// Where a level file went wrong: the 1-based line of the offending element.
struct LevelError {
  int line = 0;
  std::string message;
};

/// The 1-based line of a byte offset in `text`.
int LineOfOffset(std::string_view text, std::ptrdiff_t offset);

}  // namespace qv
