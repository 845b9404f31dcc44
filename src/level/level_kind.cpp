#include "level/level_kind.h"

namespace qv {

std::vector<std::string_view> LevelKind::Modifiers() const {
  std::vector<std::string_view> names;
  if (turns) names.push_back("rotate");
  if (counts == Counts::Zombie) names.insert(names.end(), {"speed", "life", "range"});
  if (facing) names.insert(names.end(), {"facetoright", "facetoleft"});
  return names;
}

const LevelKind* FindKind(std::span<const LevelKind> kinds, std::string_view word) {
  for (const LevelKind& kind : kinds)
    if (word == kind.word) return &kind;
  return nullptr;
}

int ZombieLifeFrom(int life) {
  constexpr int kBare = 10, kWithHat = 20;
  return life > kBare ? kWithHat : kBare;
}

}  // namespace qv
