// quorvin: opens the game in a window.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/content.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/sdl/desktop.h"

int main(int argc, char** argv) {
  qv::DesktopOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      options.maxFrames = std::strtol(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: quorvin [--frames N]\n");
      return 2;
    }
  }
  qv::EngineConfig config;
  config.storeFolder = qv::DefaultStoreFolder();
  config.resourceFolder = qv::AssetsFolder() / "levels";
  qv::Engine engine(std::move(config));
  qv::content::RegisterAll(engine);
  engine.LoadSceneNow("Home");
  return qv::Desktop::Run(engine, options);
}
