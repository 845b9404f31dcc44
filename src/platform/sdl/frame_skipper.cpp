#include "platform/sdl/frame_skipper.h"

#include <utility>

#include "platform/sdl/renderer.h"

namespace qv {

bool FrameSkipper::Draw(DrawList list) {
  if (valid_ && list == shown_) {
    ++unchanged_;
    drawnThisFrame_ = false;
    return false;
  }
  renderer_.Draw(list);
  shown_ = std::move(list);
  valid_ = true;
  drawnThisFrame_ = true;
  unchanged_ = 0;
  return true;
}

std::optional<RgbImage> FrameSkipper::ReadFrame() {
  if (valid_ && !drawnThisFrame_) {
    renderer_.Draw(shown_);
    drawnThisFrame_ = true;
  }
  return renderer_.ReadFrame();
}

}  // namespace qv
