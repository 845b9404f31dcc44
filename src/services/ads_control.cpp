#include "services/ads_control.h"

namespace qv {

Ref<AdsControl> AdsControl::_instance;

void AdsControl::Awake() {
  // Another live controller (the kept one, or a sibling of this scene that woke first) wins.
  // One already on its way out does not count, so two made in the same scene leave one.
  for (const AdsControl* other : GetEngine().FindObjectsOfType<AdsControl>()) {
    if (other == this || other->Object().IsRemoving()) continue;
    GetEngine().Destroy(Object());
    return;
  }
  _instance = this;
  GetEngine().KeepAcrossLoads(Object());
}

void AdsControl::showAds() {
  GetEngine().GetLog().Debug("AdsControl: an interstitial is asked for");
}

}  // namespace qv
