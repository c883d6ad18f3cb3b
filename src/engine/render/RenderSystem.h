#pragma once
// The draw path, on OpenGL 3.3 core in the window and headless alike. Every enabled camera in
// rising depth draws into its target texture or the frame of a Graphics: it clears, culls the
// mesh renderers of the loaded scenes by layer mask and view, then draws
//  - opaque geometry (render queue below 2500) depth-tested and depth-written, by queue, sorting
//    layer and order, near to far (the depth test then spares the shading of what is covered);
//    it blends too, so an alpha below one still shows what was drawn before it;
//  - then transparent geometry (a transparent shader, or queue 2500 and up) blended and
//    depth-tested without writing depth, by sorting layer, sorting order and queue, then back
//    to front by the depth of its box centre.
// Additive shaders add their colour instead of blending by alpha. Materials whose "_InvFade" is
// above 0 fade where they near the opaque geometry behind them: the opaque depth is copied for
// them once per camera, after the opaque pass.
// Neighbours in that order from one static batch with one material go out as one multi-draw;
// neighbouring world-space renderers (particles, trails) of one material as one draw call.
// Meshes live in vertex buffers (uploaded when their version changes; static batches once),
// textures are uploaded once and after each Apply, and each material draws through its shader's
// GLSL program with its properties as uniforms (Material.h). After the first frame of a scene,
// drawing it allocates nothing on the heap.
#include <cstdint>

namespace engine {

class Camera;
class Graphics;

struct RenderStats {
  int cameras = 0;
  int renderers = 0;  // drawn after culling
  int triangles = 0;  // submitted
  int drawCalls = 0;
  int blendedDrawCalls = 0;
  int glErrors = 0;  // seen by the checks after each pass (when they are on)
};

class RenderSystem {
 public:
  static constexpr int kTransparentQueueStart = 2500;

  // All cameras, into the frame of `graphics` or their target textures.
  static void Render(Graphics& graphics);
  static void RenderCamera(Camera& camera, Graphics& graphics);
  static const RenderStats& lastStats();
  // Sorting layers by name; "Default" is 0, unknown names are 0 too.
  static void SetSortingLayers(const char* const* names, int count);
  static int SortingLayerValue(const char* name);
  // Registers the engine's own shaders: "Glimra/Unlit" (vertex colour x "_Color" x "_MainTex"),
  // "Glimra/Lit" (the same, lit from the upper left), "Glimra/UnlitTransparent" (unlit, a
  // transparent shader), "Glimra/Particles" and "Glimra/ParticlesAdditive" (camera-facing
  // quads, alpha blended or additive) and "Glimra/Trail" and "Glimra/TrailAdditive" (ribbons).
  // Called by the draw path; safe to repeat.
  static void RegisterBuiltinShaders();
  // GL errors are looked for after each pass: on by default in debug builds.
  static void SetErrorChecks(bool on);
  static bool errorChecks();
  // Work that only feeds drawing waits for a draw: each hook runs at the start of every Render
  // and RenderCamera, in the order added (a run that draws nothing never runs them). Adding a
  // hook again keeps the one.
  static void AddBeforeDraw(void (*hook)());
  static void RunBeforeDraw();
};

}  // namespace engine
