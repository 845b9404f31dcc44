#include "platform/assets.h"

#include <SDL.h>

#include <system_error>

namespace qv {

std::filesystem::path AssetsFolder() {
#ifdef QUORVIN_WEB_ASSETS
  return QUORVIN_WEB_ASSETS;  // packed into the page's data file
#else
  std::error_code ec;
#ifdef QUORVIN_SOURCE_ASSETS
  std::filesystem::path source = QUORVIN_SOURCE_ASSETS;
  if (std::filesystem::is_directory(source / "levels", ec)) return source;
#endif
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "assets";
    SDL_free(base);
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return std::filesystem::current_path(ec) / "assets";
#endif
}

}  // namespace qv
