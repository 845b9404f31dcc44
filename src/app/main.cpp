// quorvin: opens the game in a window, or draws a scene without one into a PNG file.

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "content/content.h"
#include "platform/assets.h"
#include "platform/desktop/desktop_advertising.h"
#include "platform/desktop/desktop_social_network.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/mixer_backend.h"
#include "platform/sdl/offscreen_screen.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvin [--frames N] [--scene NAME] [--level N] [--size WxH]\n"
    "       quorvin --screenshot FILE [--frames N] [--scene NAME] [--level N] [--size WxH]\n"
    "\n"
    "  --screenshot FILE  draw N frames of 1/60 s without a window or sound and write the\n"
    "                     last one to FILE as a PNG (N defaults to 30)\n"
    "  --frames N         stop after N frames\n"
    "  --scene NAME       start in this scene (default Home)\n"
    "  --level N          store N as the level to play first (with --scene Game)\n"
    "  --size WxH         the window or picture size in pixels (default 1280x720)\n";

constexpr int kUsageExit = 2;
constexpr int kScreenshotFrames = 30;
constexpr int kLargestSide = 16384;

struct Arguments {
  std::optional<std::string> screenshot;
  std::optional<int> frames;
  std::optional<int> level;
  std::string scene = "Home";
  int width = 1280, height = 720;
};

template <class Number>
std::optional<Number> Positive(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

bool ParseSize(std::string_view text, Arguments& out) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto w = Positive<int>(text.substr(0, x));
  const auto h = Positive<int>(text.substr(x + 1));
  if (!w || !h || *w > kLargestSide || *h > kLargestSide) return false;
  out.width = *w;
  out.height = *h;
  return true;
}

// Nothing when the arguments are not understood.
std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return std::nullopt;  // every option takes a value
    const std::string_view value = argv[++i];
    if (option == "--screenshot" && !value.empty()) {
      a.screenshot = std::string(value);
    } else if (option == "--frames") {
      a.frames = Positive<int>(value);
      if (!a.frames) return std::nullopt;
    } else if (option == "--level") {
      a.level = Positive<int>(value);
      if (!a.level) return std::nullopt;
    } else if (option == "--scene" && !value.empty()) {
      a.scene = std::string(value);
    } else if (option == "--size") {
      if (!ParseSize(value, a)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return a;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return true;
  std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

// A headless run: exact 1/60 s frames, a fixed seed and a store of its own, so a screenshot
// never touches the player's progress.
int Screenshot(const Arguments& a) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start the offscreen video system: %s\n", SDL_GetError());
    return 1;
  }
  struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
  } session;

  qv::Headless::Options options;
  options.screenWidth = static_cast<float>(a.width);
  options.screenHeight = static_cast<float>(a.height);
  qv::Headless run(options);
  qv::Engine& engine = run.GetEngine();
  qv::content::RegisterAll(engine);
  if (!engine.HasScene(a.scene)) {
    std::fprintf(stderr, "no scene named '%s'\n", a.scene.c_str());
    return 1;
  }
  auto screen = qv::OffscreenScreen::Create(a.width, a.height, engine.GetLog());
  if (!screen) return 1;
  screen->Attach(engine);
  if (a.level) engine.Store().SetInt("Level", *a.level);
  engine.LoadSceneNow(a.scene);
  run.Step(a.frames.value_or(kScreenshotFrames));

  const std::optional<qv::RgbImage> frame = screen->ReadFrame();
  const std::vector<std::uint8_t> png = frame ? qv::EncodePng(*frame) : std::vector<std::uint8_t>{};
  if (png.empty()) {
    std::fprintf(stderr, "cannot make a PNG of the frame: %s\n", SDL_GetError());
    return 1;
  }
  return WriteFile(*a.screenshot, png) ? 0 : 1;
}

int Window(const Arguments& a) {
  qv::DesktopOptions options;
  options.width = a.width;
  options.height = a.height;
  options.maxFrames = a.frames.value_or(0);
  qv::EngineConfig config;
  config.storeFolder = qv::DefaultStoreFolder();
  config.resourceFolder = qv::AssetsFolder() / "levels";
  qv::Engine engine(std::move(config));
  // Before the first scene: its advertising controller asks for an advertisement as it wakes.
  engine.SetServices({.ads = std::make_unique<qv::DesktopAdvertisingService>(engine),
                      .social = std::make_unique<qv::DesktopSocialNetwork>(engine)});
  qv::content::RegisterAll(engine);
  // Without a sound device the game plays on silently.
  engine.SetAudio(qv::MakeMixerBackend(engine.GetLog()));
  if (a.level) engine.Store().SetInt("Level", *a.level);
  if (!engine.LoadSceneNow(a.scene)) return 1;
  return qv::Desktop::Run(engine, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::optional<Arguments> arguments = Parse(argc, argv);
  if (!arguments) {
    std::fputs(kUsage, stderr);
    return kUsageExit;
  }
  return arguments->screenshot ? Screenshot(*arguments) : Window(*arguments);
}
