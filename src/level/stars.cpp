#include "level/stars.h"

#include <algorithm>

namespace qv {

int StarsFor(int shotsFired, int par) {
  if (shotsFired <= par) return kMostStars;
  // par + 1 written so that it cannot overflow at the largest par
  if (shotsFired - 1 <= par) return 2;
  return 1;
}

std::string StarsKey(int level) {
  return "Stars" + std::to_string(level);
}

int BestStars(const KeyValueStore& store, int level) {
  return std::clamp(store.GetInt(StarsKey(level)), 0, kMostStars);
}

int KeepBestStars(KeyValueStore& store, int level, int stars) {
  const int best = BestStars(store, level);
  if (stars <= best) return best;
  store.SetInt(StarsKey(level), stars);
  return stars;
}

int TotalStars(const KeyValueStore& store, int levels) {
  int total = 0;
  for (int level = 1; level <= levels; ++level) total += BestStars(store, level);
  return total;
}

}  // namespace qv
