#pragma once
// Animation controllers.

namespace qv {
class Engine;

/// Step 4 of the frame, after the per-frame calls: advances every shown animator.
void UpdateAnimators(Engine& engine);

}  // namespace qv
