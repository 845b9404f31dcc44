#pragma once
// Text resources by name ("Level7" is Level7.tmx in the folder), read from disk at every load so
// that a level saved in the editor shows on the next restart of the level. A name never reaches
// outside the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class TextResources {
 public:
  explicit TextResources(std::filesystem::path folder);

  /// The whole text, or nothing when the resource is missing, unreadable or the name is not a
  /// plain resource name (empty, or holding a path separator, "..", or a NUL).
  std::optional<std::string> Load(std::string_view name) const;

  /// Where Load reads `name` from, for naming the file in error messages; empty for a name that
  /// is not a plain resource name.
  std::filesystem::path PathOf(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace qv
