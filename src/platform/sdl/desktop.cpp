#include "platform/sdl/desktop.h"

#include <SDL.h>

#include "platform/audio/audio_backend.h"
#include "platform/engine.h"
#include "platform/sdl/frame_skipper.h"
#include "platform/sdl/renderer.h"
#include "platform/sprite.h"

namespace qv {
namespace {

// After this many frames without a change the window waits for input, up to kIdleWaitMs, instead
// of drawing 60 times a second; a press wakes it at once.
constexpr long kIdleAfterFrames = 30;
constexpr Uint32 kIdleWaitMs = 100;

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

int Desktop::Run(Engine& engine, const DesktopOptions& options) {
  // One touch is one pointer: no mouse events made up from touches, and no touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine.GetLog().Error(std::string("cannot start the video system: ") + SDL_GetError());
    return 1;
  }
  SdlSession sdl;
  sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    engine.GetLog().Error(std::string("cannot open the window: ") + SDL_GetError());
    return 1;
  }
  // The software renderer draws into the window's own framebuffer. Unless told so, SDL first
  // opens a hidden OpenGL window to ask whether the framebuffer could be a texture instead,
  // which loads the whole OpenGL driver (tens of megabytes, tens of milliseconds) for nothing.
  const auto softwareFramebuffer = [] {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  };
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
      driver && SDL_strcasecmp(driver, "software") == 0)
    softwareFramebuffer();
  sdl.renderer =
      SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl.renderer) {
    softwareFramebuffer();
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  }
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
  FrameSkipper skipper(renderer);
  bool drew = false;
  engine.SetInputHook([&] { engine.GetPointer().SetRaw(held, pointer); });
  // The frame is shown only after Frame() returns, so end-of-frame routines can read it back.
  engine.SetDrawHook([&] { drew = skipper.Draw(BuildDrawList(engine)); });
  engine.SetCapture(&skipper);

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
            skipper.Invalidate();
          } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
            skipper.Invalidate();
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
          skipper.Invalidate();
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
    drew = false;
    engine.Frame(dt);
    if (drew) SDL_RenderPresent(sdl.renderer);
    if (options.maxFrames > 0 && ++frames >= options.maxFrames) running = false;
    const double budget = 1.0 / engine.GetTime().TargetFrameRate();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (skipper.Unchanged() >= kIdleAfterFrames)
      SDL_WaitEventTimeout(nullptr, static_cast<int>(kIdleWaitMs));
    else if (spent < budget)
      SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
  }
  engine.SetInputHook({});
  engine.SetDrawHook({});
  engine.SetCapture(nullptr);
  return 0;
}

}  // namespace qv
