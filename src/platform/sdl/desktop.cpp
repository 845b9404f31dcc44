#include "platform/sdl/desktop.h"

#include <SDL.h>

#include "platform/sdl/window_session.h"

namespace qv {

std::optional<std::string> Desktop::StartVideo() {
  // One touch is one pointer: no mouse events made up from touches, and no touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("cannot start the video system: ") + SDL_GetError();
  // Without a display SDL falls back to a driver that draws nowhere; unless asked for, the game
  // would run unseen, so it ends with one line instead.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
    return std::string("no display to open a window on (--screenshot FILE draws without one)");
  return std::nullopt;
}

int Desktop::Run(Engine& engine, const DesktopOptions& options) {
  WindowSession session(engine, options);
  if (!session.Open()) return 1;
  while (session.Turn()) session.WaitForNextFrame();
  return 0;
}

}  // namespace qv
