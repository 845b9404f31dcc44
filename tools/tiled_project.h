#pragma once
// The Tiled project of the levels, made from the game's table of kinds: the project file (the
// list of kind words for "thing", the flag type, the commands that play the open map), the
// object types that give each kind its typed modifiers, and one object template per kind with
// its rectangle at the size the game places it. `quorvin-level tiled-project assets/levels`
// writes them; a test fails when the committed files differ from what this makes.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace qv::tool {

struct ProjectFile {
  std::filesystem::path path;  // relative to the levels folder
  std::string text;
};

/// Every file of the project, in a fixed order: quorvin.tiled-project, objecttypes.xml, then
/// templates/WORD.tx for each kind in the table's order.
std::vector<ProjectFile> TiledProject();

/// The rectangle a kind's template is drawn at, in level-file pixels; {0, 0} for a kind that
/// places nothing (its template is a point).
struct PixelSize {
  long width = 0;
  long height = 0;
  bool operator==(const PixelSize&) const = default;
};
/// The sizes of every kind, by the table's order: a figure's box centred on its offset, a
/// copy's drawn pictures (and for a sliding one its whole travel).
std::vector<std::pair<std::string, PixelSize>> KindSizes();

/// Writes the project into `folder` (made when missing), naming each file written on `out`;
/// 0 on success, else 1 with the reason on `err`.
int WriteTiledProject(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace qv::tool
