#include "platform/sdl/desktop.h"

#include <SDL.h>

#include "platform/audio/audio_backend.h"
#include "platform/engine.h"
#include "platform/sdl/renderer.h"
#include "platform/sprite.h"

namespace qv {
namespace {

struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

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
  const std::optional<std::string> problem = StartVideo();
  SdlSession sdl;
  if (problem) {
    engine.GetLog().Error(*problem);
    return 1;
  }
  sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    engine.GetLog().Error(std::string("cannot open the window: ") + SDL_GetError());
    return 1;
  }
  sdl.renderer =
      SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) {
    engine.GetLog().Error(std::string("cannot draw to the window: ") + SDL_GetError());
    return 1;
  }

  int drawW = options.width, drawH = options.height;
  SDL_GetRendererOutputSize(sdl.renderer, &drawW, &drawH);
  engine.SetScreenSize(static_cast<float>(drawW), static_cast<float>(drawH));

  bool running = true;
  bool paused = false;
  bool audioPaused = false;
  bool held = false;
  Vec2 pointer;
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  long frames = 0;

  // Window pixels to drawable pixels with the origin at the bottom-left.
  auto toScreen = [&](float wx, float wy) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    const float sx = static_cast<float>(drawW) / static_cast<float>(ww);
    const float sy = static_cast<float>(drawH) / static_cast<float>(wh);
    return Vec2{wx * sx, static_cast<float>(drawH) - wy * sy};
  };

  Renderer renderer(sdl.renderer, engine.GetLog());
  engine.SetInputHook([&] { engine.GetPointer().SetRaw(held, pointer); });
  // The frame is shown only after Frame() returns, so end-of-frame routines can read it back.
  engine.SetDrawHook([&] { renderer.Draw(BuildDrawList(engine)); });
  engine.SetCapture(&renderer);

  while (running) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          // Moving to a display of another pixel density changes the drawable, not the window.
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            SDL_GetRendererOutputSize(sdl.renderer, &drawW, &drawH);
            engine.SetScreenSize(static_cast<float>(drawW), static_cast<float>(drawH));
          } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                     ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
            paused = true;
          } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                     ev.window.event == SDL_WINDOWEVENT_SHOWN) {
            paused = false;
          }
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          renderer.DropTextures();
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          paused = true;
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          paused = false;
          break;
        case SDL_KEYDOWN:
          if (ev.key.keysym.sym == SDLK_F11) {
            const bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (ev.button.button == SDL_BUTTON_LEFT) {
            held = true;
            pointer = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (ev.button.button == SDL_BUTTON_LEFT) {
            pointer = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            if (!engine.GetPointer().IsDown() && held) engine.GetPointer().QueueTap(pointer);
            held = false;
          }
          break;
        case SDL_MOUSEMOTION:
          pointer = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          // Touch coordinates are normalised to the window.
          pointer = {ev.tfinger.x * static_cast<float>(drawW),
                     (1 - ev.tfinger.y) * static_cast<float>(drawH)};
          if (ev.type == SDL_FINGERDOWN) held = true;
          if (ev.type == SDL_FINGERUP) held = false;
          break;
        default:
          break;
      }
    }
    if (paused != audioPaused) {
      engine.Audio().SetPaused(paused);  // sounds hold while the game does not advance
      audioPaused = paused;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    if (paused) {
      SDL_Delay(50);
      continue;
    }
    engine.Frame(dt);
    SDL_RenderPresent(sdl.renderer);
    if (options.maxFrames > 0 && ++frames >= options.maxFrames) running = false;
    const double budget = 1.0 / engine.GetTime().TargetFrameRate();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
  }
  engine.SetInputHook({});
  engine.SetDrawHook({});
  engine.SetCapture(nullptr);
  return 0;
}

}  // namespace qv
