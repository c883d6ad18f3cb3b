#pragma once
// Pitch by resampling: SDL_mixer plays every chunk at its own rate, so a channel effect reads
// the chunk itself from a fractional cursor that moves `step` source frames per output frame
// (linear interpolation) and writes the result with a gain per side.
#include <cstddef>
#include <cstdint>

namespace engine::audio {

struct ResampleCursor {
  double position = 0;  // in source frames
  bool ended = false;   // a clip that does not loop ran out
};

// Writes `outFrames` interleaved frames of `channels` (1 or 2) into `out` from `src`
// (`srcFrames` frames of the same layout). Past the end: silence, or the start again when
// `loop`. With two channels gainLeft and gainRight scale the sides; with one, their mean.
void ResampleInto(const int16_t* src, size_t srcFrames, int channels, ResampleCursor& cursor, double step, bool loop,
                  float gainLeft, float gainRight, int16_t* out, size_t outFrames);

}  // namespace engine::audio
