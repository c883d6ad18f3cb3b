#pragma once
// The draw path: every enabled camera in rising depth clears (when it says so) and paints the
// visible mesh renderers of the loaded scenes through SDL_RenderGeometry on the engine's
// renderer (a window, or the headless software surface).
//
// There is no depth buffer. Within a camera renderers are painted by sorting layer, then far to
// near by the world z of their box centre (the side view looks along +z), then by render queue
// and sorting order; each renderer's own triangles are painted far to near by their mean depth.
// Colours are computed per vertex on the CPU by the material's shader (Material.h).
#include <cstdint>

struct SDL_Renderer;

namespace engine {

class Camera;
class Graphics;

struct RenderStats {
  int cameras = 0;
  int renderers = 0;   // drawn after culling
  int triangles = 0;   // painted
  int drawCalls = 0;
};

class RenderSystem {
 public:
  static void Render(Graphics& graphics);
  static void Render(SDL_Renderer* renderer, int width, int height);
  static void RenderCamera(Camera& camera, SDL_Renderer* renderer, int width, int height);
  static const RenderStats& lastStats();
  // Sorting layers by name; "Default" is 0, unknown names are 0 too.
  static void SetSortingLayers(const char* const* names, int count);
  static int SortingLayerValue(const char* name);
  // Registers the engine's own shaders: "Glimra/Unlit" (vertex colour x "_Color" x "_MainTex")
  // and "Glimra/Lit" (the same, lit from the upper left). Called by the draw path; safe to repeat.
  static void RegisterBuiltinShaders();
};

}  // namespace engine
