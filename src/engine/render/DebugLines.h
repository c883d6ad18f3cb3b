#pragma once
// Developer lines in world space (`--debug-lines`): each kept for the frame that asked for it
// (every draw of that frame: a screenshot draws the last one again), or for a time on the
// unscaled clock, and drawn one pixel wide after the transparent geometry by every camera that
// draws into the frame and sees the default layer, depth-tested or over everything. While off,
// nothing is kept. At most kMaxLines wait at once: further ones are dropped until some expire.
#include <cstddef>

#include "core/Math.h"

namespace engine {

class DebugLines {
 public:
  static constexpr size_t kMaxLines = 1 << 16;

  static void SetOn(bool on);
  static bool on();
  // seconds <= 0: drawn by this frame's draws, gone once the next frame steps.
  static void DrawLine(Vector3 start, Vector3 end, Color color, float seconds = 0, bool depthTest = true);
  static void DrawRay(Vector3 start, Vector3 direction, Color color, float seconds = 0, bool depthTest = true) {
    DrawLine(start, start + direction, color, seconds, depthTest);
  }
  // The lines waiting to be drawn.
  static size_t count();
  static void Clear();
};

namespace detail {
struct Mat4;
// The draw path's side: before a draw's cameras the lines whose time is up go; each camera draws
// the rest through its matrix into the bound target.
void BeginDebugLines();
void DrawDebugLines(const Mat4& viewProj);
}  // namespace detail

}  // namespace engine
