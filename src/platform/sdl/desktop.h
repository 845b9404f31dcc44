#pragma once
// Runs an engine in an SDL window: polls window and pointer events into the engine, steps frames
// of real time at the target frame rate, and stops advancing while the window is minimised or in
// the background.

#include <optional>
#include <string>

namespace qv {

class Engine;

struct DesktopOptions {
  std::string title = "quorvin";
  int width = 1280;
  int height = 720;
  long maxFrames = 0;  // 0: until the window is closed
};

class Desktop {
 public:
  /// Returns the process exit code.
  static int Run(Engine& engine, const DesktopOptions& options);
  /// Starts SDL's video system for a window (Run does it too); what is wrong when it cannot,
  /// or when there is no display to open a window on. SDL_Quit undoes it.
  static std::optional<std::string> StartVideo();
};

}  // namespace qv
