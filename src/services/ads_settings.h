#pragma once
// The advertising unit identifiers and the store pages come from a settings file that ships
// with the assets, never from the code: a release build gets its own units without a code
// change, and a development build never shows (or clicks) the real ones.
//
//   { "interstitialUnit": { "android": "...", "ios": "..." },
//     "storePages": { "developer": "https://...", "game": "https://..." } }

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

struct AdsSettings {
  std::string androidUnit;
  std::string iosUnit;
  /// The page listing the maker's games.
  std::string developerPage;
  /// This game's own page, where the player can rate it.
  std::string gamePage;
};

/// The settings in `json`. A value that is missing or not text stays empty; `problem`, when
/// given, gets what was wrong with the text (empty when nothing was).
AdsSettings ParseAdsSettings(std::string_view json, std::string* problem = nullptr);

/// The shipped file, assets/settings/advertising.json.
std::filesystem::path AdsSettingsFile();

}  // namespace qv
