#include "tools/level_tool.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <sstream>

#include "actors/zombie.h"
#include "content/content.h"
#include "flow/ui_manager.h"
#include "level/level_load.h"
#include "platform/headless.h"

namespace qv::tool {
namespace {

// One built level: the file copied into a folder of its own as LevelN.tmx, and the play scene
// run until the controller has built it.
class Session {
 public:
  Session(const std::filesystem::path& file, int level, float aspectW, float aspectH) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      readError_ = "cannot read the file";
      return;
    }
    std::stringstream text;
    text << in.rdbuf();
    Headless::Options o;
    o.screenHeight = 720;
    o.screenWidth = 720 * aspectW / aspectH;
    folder_ =
        std::filesystem::temp_directory_path() / ("quorvin-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / ("Level" + std::to_string(level) + ".tmx"), std::ios::binary)
        << text.str();
    o.resourceFolder = folder_;
    h_ = std::make_unique<Headless>(o);
    Engine& e = h_->GetEngine();
    e.GetLog().SetSink(logs_.Sink());
    content::RegisterAll(e);
    e.Store().SetInt("Level", level);
    e.LoadSceneNow("Game");
    // One frame runs the start steps, and so the build; with time held nothing moves yet.
    e.GetTime().SetTimeScale(0);
    h_->Step(1);
  }
  ~Session() {
    h_.reset();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  const std::string& ReadError() const { return readError_; }
  LevelLoad* Loader() const { return LevelLoad::_instance.get(); }
  Headless& H() { return *h_; }

 private:
  std::string readError_;
  std::filesystem::path folder_;
  LogCapture logs_;
  std::unique_ptr<Headless> h_;
};

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "Level12.tmx" plays as level 12; any other name as level 1.
int LevelNumberOf(const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  const std::string_view digits = std::string_view(stem).substr(std::min<std::size_t>(5, stem.size()));
  if (stem.rfind("Level", 0) != 0 || !AllDigits(digits) || digits.size() > 6) return 1;
  return std::stoi(std::string(digits));
}

nlohmann::ordered_json Vec(Vec3 v) {
  return nlohmann::ordered_json::array({v.x, v.y, v.z});
}

const char* BulletName(UIManager::UIBullet::BulletType t) {
  static const char* kNames[] = {"BULLET1", "BULLET2", "BULLET3", "BULLET4"};
  return kNames[static_cast<int>(t)];
}

}  // namespace

int Check(const std::vector<std::filesystem::path>& files, std::ostream& out) {
  int code = 0;
  for (const auto& file : files) {
    Session s(file, LevelNumberOf(file), 16, 9);
    if (!s.ReadError().empty()) {
      out << file.string() << ":0: " << s.ReadError() << "\n";
      code = 1;
    } else if (const auto& err = s.Loader()->lastError) {
      out << file.string() << ":" << err->line << ": " << err->message << "\n";
      code = 1;
    }
  }
  return code;
}

nlohmann::ordered_json Dump(const std::filesystem::path& file, float aspectW, float aspectH) {
  Session s(file, LevelNumberOf(file), aspectW, aspectH);
  nlohmann::ordered_json j;
  if (!s.ReadError().empty()) {
    j["ok"] = false;
    j["error"] = {{"line", 0}, {"message", s.ReadError()}};
    return j;
  }
  const LevelLoad& l = *s.Loader();
  j["ok"] = !l.lastError.has_value();
  j["error"] = l.lastError ? nlohmann::ordered_json{{"line", l.lastError->line},
                                                    {"message", l.lastError->message}}
                           : nlohmann::ordered_json(nullptr);
  j["widthOffset"] = l.widthOffset;
  j["heighOffset"] = l.heighOffset;
  j["originalX"] = l.originalX;
  j["originalY"] = l.originalY;
  j["mapName"] = l.mapName;
  j["zombieTotal"] = l._zombieTotal;
  j["bulletTotal"] = l._bulletTotal;
  auto queue = nlohmann::ordered_json::array();
  if (l._uiManager)
    for (const auto& b : l._uiManager->_bulletList) queue.push_back(BulletName(b._currentType));
  j["queue"] = queue;
  const GameObject* player = l._player.get();
  j["player"] = {{"position", Vec(player->Position())},
                 {"rotation", player->Rotation()},
                 {"scale", Vec(player->LocalScale())}};
  auto objects = nlohmann::ordered_json::array();
  for (const auto& p : l.placed) {
    const GameObject* o = p.object.get();
    if (!o) continue;
    nlohmann::ordered_json entry{{"kind", p.kind},
                                 {"position", Vec(o->Position())},
                                 {"rotation", o->Rotation()},
                                 {"scale", Vec(o->LocalScale())}};
    if (const Zombie* z = o->Get<Zombie>()) {
      entry["speed"] = z->Speed();
      entry["range"] = z->Range();
      entry["life"] = z->Life();
    }
    objects.push_back(entry);
  }
  j["objects"] = objects;
  if (l.wallsPlaced)
    j["walls"] = {{"left", Vec(l.verticalWall1->Position())},
                  {"right", Vec(l.verticalWall2->Position())}};
  else
    j["walls"] = nullptr;
  return j;
}

namespace {

constexpr const char* kUsage =
    "usage: quorvin-level check FILE...\n"
    "       quorvin-level dump FILE [--aspect W:H]\n";

std::optional<float> PositiveNumber(std::string_view text) {
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !(value > 0)) return std::nullopt;
  return value;
}

std::optional<std::pair<float, float>> ParseAspect(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto w = PositiveNumber(text.substr(0, colon));
  const auto h = PositiveNumber(text.substr(colon + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& command = args[0];
  if (command == "check") {
    if (args.size() < 2) {
      err << kUsage;
      return 2;
    }
    std::vector<std::filesystem::path> files(args.begin() + 1, args.end());
    return Check(files, out);
  }
  if (command == "dump") {
    std::optional<std::string> file;
    std::pair<float, float> aspect{16, 9};
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--aspect" && i + 1 < args.size()) {
        const auto a = ParseAspect(args[++i]);
        if (!a) {
          err << "quorvin-level: --aspect takes W:H, such as 16:9\n";
          return 2;
        }
        aspect = *a;
      } else if (!file && args[i].rfind("--", 0) != 0) {
        file = args[i];
      } else {
        err << kUsage;
        return 2;
      }
    }
    if (!file) {
      err << kUsage;
      return 2;
    }
    out << Dump(*file, aspect.first, aspect.second).dump(2) << "\n";
    return 0;
  }
  err << kUsage;
  return 2;
}

}  // namespace qv::tool
