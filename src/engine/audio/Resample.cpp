/*
 * Reads interleaved samples at a fractional position, blends two neighbouring frames and scales
 * the result. Position and end flag live in the caller's cursor, so the next call goes on where
 * this one stopped.
 */
#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

void ResampleInto(const int16_t* src, size_t srcFrames, int channels, ResampleCursor& cursor, double step, bool loop,
                  float gainLeft, float gainRight, int16_t* out, size_t outFrames) {
  channels = std::clamp(channels, 1, 2);
  if (!(step > 0) || !std::isfinite(step)) step = 0;
  const float mono = 0.5f * (gainLeft + gainRight);
  for (size_t f = 0; f < outFrames; ++f) {
    if (srcFrames == 0 || cursor.ended) {
      for (int c = 0; c < channels; ++c) out[f * channels + c] = 0;
      continue;
    }
    if (cursor.position >= double(srcFrames)) {
      if (!loop) {
        cursor.ended = true;
        --f;  // write this frame as silence
        continue;
      }
      // Keeps the fraction, so the wrap does not shift the sound: position 10.5 in a 10-frame clip
      // goes on at 0.5.
      cursor.position = std::fmod(cursor.position, double(srcFrames));
    }
    const size_t i0 = size_t(cursor.position);
    // The last frame blends into frame 0 when looping, otherwise into itself.
    const size_t i1 = i0 + 1 < srcFrames ? i0 + 1 : (loop ? 0 : i0);
    const float t = float(cursor.position - double(i0));
    for (int c = 0; c < channels; ++c) {
      const float a = src[i0 * channels + c], b = src[i1 * channels + c];
      const float gain = channels == 2 ? (c == 0 ? gainLeft : gainRight) : mono;
      const float v = (a + (b - a) * t) * gain;
      out[f * channels + c] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
    }
    cursor.position += step;
  }
}

}  // namespace engine::audio
