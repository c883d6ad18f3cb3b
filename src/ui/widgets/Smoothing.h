#pragma once
// Shared by the currency counters that roll toward the wallet: a critically damped spring step
// and the rounding of its value to a shown number.
#include <cstdint>

namespace widgets {

// Moves current toward target as a critically damped spring reaching it in about smoothTime
// seconds, with no speed limit, over one step of dt seconds; velocity carries between steps.
// It never overshoots the target. dt of 0 or less: no move.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// To the nearest whole number, exact halves to the even neighbour, kept within 32 bits.
int32_t RoundToInt32(float value);

}  // namespace widgets
