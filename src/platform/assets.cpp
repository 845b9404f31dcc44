#include "platform/assets.h"

#include <SDL.h>

#include <system_error>

namespace qv {

std::filesystem::path AssetsFolder() {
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
}

}  // namespace qv
