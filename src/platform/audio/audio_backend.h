#pragma once
// Where sound goes: the SDL mixer in a window, a silent backend that records what played in
// headless runs.

namespace qv {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
};

}  // namespace qv
