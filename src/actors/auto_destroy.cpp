#include "actors/auto_destroy.h"

namespace qv {

void AutoDestroy::Start() {
  GetEngine().Destroy(Object(), lifeTime);
}

}  // namespace qv
