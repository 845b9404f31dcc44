#pragma once
// The monkey: random presses, drags, releases, taps on the buttons shown and Back, driven
// through the real "Home" and "Game" scenes headless, with the desktop stand-ins of the outside
// services.
// It stops at the first fault it sees: an object at a place that is not a number, or an attempt
// with no shots left and no bullet flying that shows no result within 10 s of game time. A crash
// or a sanitizer report ends the process with a line naming the event.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {
class Engine;
}

namespace qv::tool {

struct MonkeyOptions {
  std::uint32_t seed = 1;
  int events = 200;
  /// Start with an empty store, as a first run does; otherwise every shipped level is unlocked,
  /// so the monkey can reach them all.
  bool fresh = false;
  float width = 1280;
  float height = 720;
  /// The first scene.
  std::string scene = "Home";
  /// Runs on the engine before the first scene loads, after the scenes are registered (a test
  /// plants a fault here).
  std::function<void(Engine&)> prepare;
  /// Called as each event begins, with its 1-based number and what it will do.
  std::function<void(int event, const std::string& what)> onEvent;
};

struct MonkeyReport {
  /// Empty when the run went through; otherwise what went wrong.
  std::string failure;
  /// The 1-based event during which the fault showed (0: none).
  int event = 0;
  std::string eventWhat;  // what that event was doing

  int events = 0;  // events run
  long frames = 0;
  std::set<std::string> scenes;
  std::set<int> levels;               // levels that built and were shown
  std::map<std::string, int> tapped;  // button (its path under the canvas) -> taps
  std::set<std::string> seen;         // every button that was there to tap
  int shots = 0;                      // shots fired (the queue got shorter)
  int results = 0;                    // result panels shown
  int backs = 0;                      // Back presses delivered

  bool Ok() const { return failure.empty(); }
};

/// Runs the monkey; the same options give the same run.
MonkeyReport RunMonkey(const MonkeyOptions& options);

/// `monkey --seed S --events N [--fresh] [--size WxH]`: one line on standard output when the
/// run goes through (exit 0), one line on standard error naming the fault and the event
/// otherwise (exit 1).
int MonkeyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The first object, of the loaded scene or of those kept across loads, whose world position or
/// rotation is not a finite number, described with its name and values; nothing when all are.
std::optional<std::string> NonFiniteObject(const Engine& engine);

}  // namespace qv::tool
