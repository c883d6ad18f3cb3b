#pragma once
// The UI's pointers from engine input: every touch (the mouse's left button is a finger too)
// becomes a pointer with its finger id. A frame's touches are handed over once, however often
// the event system asks during that frame; a touch that only stood still sends nothing.
#include <cstdint>

#include "engine/ui/EventSystem.h"

namespace engine {

class InputPointerSource : public PointerSource {
 public:
  void Drain(std::vector<PointerSample>& out) override;

 private:
  int64_t drainedFrame_ = -1;
};

}  // namespace engine
