#include "tools/rate.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <string_view>

namespace qv::tool {
namespace {

constexpr int kMostAttempts = 1000000;

template <class Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

nlohmann::ordered_json Rate(const std::filesystem::path& file, const RateOptions& options) {
  nlohmann::ordered_json j;
  const auto built = Dump(file);
  if (!built.value("ok", false)) {
    j["error"] = built["error"];
    return j;
  }
  const std::size_t shots = built["queue"].size();
  std::mt19937 random(options.seed);
  // Whole tenths of a degree over the turn: the same draws on every platform's library.
  std::uniform_int_distribution<int> tenths(-1800, 1799);
  int wins = 0;
  for (int attempt = 0; attempt < options.attempts; ++attempt) {
    PlayOptions play;
    play.seconds = 6;
    play.size = options.size;
    for (std::size_t k = 0; k < shots; ++k)
      play.shots.push_back({static_cast<float>(tenths(random)) / 10.0f, "", 0});
    if (Play(file, play)["result"] == "Level Clear") ++wins;
  }
  j["attempts"] = options.attempts;
  j["wins"] = wins;
  j["share"] = options.attempts > 0 ? static_cast<double>(wins) / options.attempts : 0.0;
  return j;
}

int RateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RateOptions o;
  std::optional<std::string> file;
  auto bad = [&](const char* why) {
    err << "quorvin-level: " << why << "\n";
    return 2;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--attempts" && hasValue) {
      const auto n = WholeNumber<int>(args[++i]);
      if (!n || *n < 1 || *n > kMostAttempts)
        return bad("--attempts takes a whole number from 1 to 1000000");
      o.attempts = *n;
    } else if (a == "--seed" && hasValue) {
      const auto n = WholeNumber<std::uint32_t>(args[++i]);
      if (!n) return bad("--seed takes a whole number from 0 to 4294967295");
      o.seed = *n;
    } else if (a == "--size" && hasValue) {
      const auto size = ParseSize(args[++i]);
      if (!size) return bad(kSizeUsage);
      o.size = *size;
    } else if (!file && a.rfind("--", 0) != 0) {
      file = a;
    } else {
      return bad("usage: quorvin-level rate FILE [--size WxH] [--attempts N] [--seed S]");
    }
  }
  if (!file) return bad("usage: quorvin-level rate FILE [--size WxH] [--attempts N] [--seed S]");
  const auto j = Rate(*file, o);
  PrintJson(out, j);
  return j.contains("error") ? 1 : 0;
}

}  // namespace qv::tool
