#pragma once
// Left and right as a menu that pages sideways reads them: the arrow keys, the pad's D-pad, and
// the left stick once per push past half way (held out, it moves no further).
#include <cstdint>

namespace menukeys {

// -1, 0 or 1 this frame; `stickHeld` is the caller's memory of the stick being out.
int32_t HorizontalStep(bool& stickHeld);

}  // namespace menukeys
