/*
 * Maps each engine touch phase to the event system's own and appends one sample per touch that
 * changed.
 */
#include "engine/ui/InputPointerSource.h"

#include "core/Time.h"
#include "engine/input/Input.h"

namespace engine {

void InputPointerSource::Drain(std::vector<PointerSample>& out) {
  const int64_t frame = Time::frameCount();
  // A repeated call in the same frame returns before it changes out, so no press is delivered
  // twice.
  if (frame == drainedFrame_) return;
  drainedFrame_ = frame;
  for (const Touch& t : Input::touches()) {
    PointerSample::Phase phase;
    switch (t.phase) {
      case TouchPhase::Began:
        phase = PointerSample::Phase::Began;
        break;
      case TouchPhase::Moved:
        phase = PointerSample::Phase::Moved;
        break;
      case TouchPhase::Ended:
        phase = PointerSample::Phase::Ended;
        break;
      case TouchPhase::Canceled:
        phase = PointerSample::Phase::Canceled;
        break;
      default:
        // Goes on to the next touch, past the push_back below the switch.
        continue;
    }
    out.push_back({t.fingerId, phase, t.position});
  }
}

}  // namespace engine
