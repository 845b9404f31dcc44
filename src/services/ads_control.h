#pragma once
// The advertising controller: one instance for the whole run, kept across scene loads, through
// which the game asks for an interstitial advertisement (when a level is lost and when it is
// restarted). Every scene may carry one; a later copy removes itself at the end of the frame.

#include "platform/engine.h"

namespace qv {

class AdsControl : public Behaviour {
 public:
  static Ref<AdsControl> _instance;
  /// The single instance, or null.
  static AdsControl* Instance() { return _instance.get(); }

  void Awake() override;

  /// Asks for an interstitial; returns at once and never waits for it to close.
  void showAds();
};

}  // namespace qv
