#pragma once
// Engine-internal: what a canvas's rebuild produces, the draw path's and the raycaster's view of
// it, and the hooks the draw path calls around the scene.
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Canvas;
class Material;
class Renderer;
}  // namespace engine

namespace engine::detail {

struct FrameTarget;

// A graphic as the raycaster sees it, in draw order.
struct UIHitTarget {
  Graphic* graphic = nullptr;
  Rect clip;  // output pixels; meaningful when clipped
  bool clipped = false;
  bool blocked = false;  // a group above does not block raycasts
};

// Neighbouring quads with one texture, material and clip: one draw.
struct UIBatch {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  TextureRef texture;
  const Material* material = nullptr;
  Rect clip;
  bool clipped = false;
};

struct CanvasBuild {
  // Screen canvases: output pixels; world canvases: the canvas's own space.
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<int> indices;
  std::vector<UIBatch> batches;
  std::vector<UIHitTarget> hits;
  // What drew, kept only while recordDrawn is set (DrawnGraphics sets it on the screen
  // canvases for one rebuild).
  std::vector<DrawnGraphic> drawn;
  bool recordDrawn = false;
  UIGeometry scratch;
  Mesh mesh{"canvas"};
  std::vector<int> lastIndices;  // what the mesh holds (a world canvas splits them into batches)
  bool meshChanged = true;       // by the last rebuild
  // World canvases: the renderer that draws the mesh among the scene's geometry.
  Handle<Renderer> worldRenderer;
  uint64_t builds = 0;

  void Rebuild(Canvas& canvas);
};

// The selected control's frame: the toolkit's look of the selected state on every screen, drawn
// round the control's box (output pixels) over what the control draws.
inline constexpr Color kSelectionFrameColor{1.0f, 0.8f, 0.15f, 1.0f};
void PushSelectionFrame(CanvasBuild& b, const Rect& box, float alpha, bool clipped, const Rect& clip);

struct UIRenderStats {
  int canvases = 0;
  int batches = 0;
  int quads = 0;
};
const UIRenderStats& LastUIRenderStats();

// Before the cameras: the screen size, then every canvas laid out and rebuilt (world canvases
// hand their meshes to their renderers).
void PrepareCanvases(int width, int height);
// After the cameras: the screen canvases over the frame.
void DrawScreenCanvases(FrameTarget& frame);
// Lays out a canvas's tree: safe-area fitters, layout groups and size fitters, rect transforms.
void RunLayout(RectTransform& root);

}  // namespace engine::detail
