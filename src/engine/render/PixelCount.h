#pragma once
// Covered pixels of a frame, for the benchmarks' drawing floors: while counting is on, every draw
// call of the camera passes and of the UI pass sits inside a samples-passed query, and the
// frame's fragments (overdraw included) are summed. Off by default: each count waits for the GPU.
#include <cstdint>

namespace engine::pixelcount {

void SetOn(bool on);
bool on();
// Fragments that passed the depth test in the frame drawn last (RenderSystem::Render).
int64_t lastFrame();

// The draw path's side: a frame starts, a draw call begins and ends.
void BeginFrame();
void BeginDraw();
void EndDraw();

}  // namespace engine::pixelcount
