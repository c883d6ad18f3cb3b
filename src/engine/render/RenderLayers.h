#pragma once
// Layers the cameras cull by. Off-screen rigs (the part atlas builder, the skin booth and the
// other photograph set-ups) live on their own layer, which every camera leaves out unless told
// to draw it (Camera::cullingMask), so a race or menu camera never shows them.
namespace engine {

constexpr int kOffscreenRigLayer = 30;
constexpr int kOffscreenRigMask = 1 << kOffscreenRigLayer;
// Every layer but the rigs': the default of a camera.
constexpr int kSceneCullingMask = ~kOffscreenRigMask;

}  // namespace engine
