#pragma once
// Images that build their own mesh: an overlay with a hole around target widgets that lets
// touches through it, a four-corner gradient, a quad whose material gets fade parameters, and a
// line graph of a ring buffer of values (filled under the curve, one column per pixel).
#include <vector>

#include "core/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Vertices and triangles (three indices each) in the image's own space.
struct UIMeshData {
  std::vector<engine::UIVertex> vertices;
  std::vector<int> triangles;
  void Clear() {
    vertices.clear();
    triangles.clear();
  }
  // Adds every triangle to out (each as a quad of its three corners, the last twice).
  void EmitTo(engine::UIGeometry& out, const engine::TextureRef* texture, const engine::Material* material) const;
};

class UICarveImage : public engine::Image, public engine::ICanvasRaycastFilter {
 public:
  // Missing entries are skipped; with no target present the overlay is whole.
  std::vector<engine::Handle<engine::RectTransform>> carveTargets;
  float margin = 0;

  // The overlay and the hole for the present targets, through the canvas's camera.
  void BuildMesh(UIMeshData& out) const;
  void PopulateMesh(engine::UIGeometry& out, float pixelsPerUnit) override;
  // Outside the targets' hole: a hit; inside it (edges included): the touch passes through.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;
  using engine::Image::IsRaycastLocationValid;

  // Whether p lies in the triangle (a, b, c), edges included.
  static bool InTriangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

 private:
  // The union of the present targets' world corners (lower left, upper left, upper right,
  // lower right); false when none is present.
  bool HoleCorners(engine::Vector3 out[4]) const;
  mutable UIMeshData mesh_;
};

class UIGradientImage : public engine::Image {
 public:
  enum class Direction { TopToBottom = 0, LeftToRight = 1, BottomToTop = 2, RightToLeft = 3 };
  engine::Color firstColor = engine::Color::white();
  engine::Color secondColor = engine::Color::black();
  Direction direction = Direction::TopToBottom;

  void PopulateMesh(engine::UIGeometry& out, float pixelsPerUnit) override;
};

// Draws with "Glimra/UIFade" (data/Shaders/UIFade.frag): the sprite tiled at its pixel size over
// the rectangle, its alpha stepped smoothly between stepMin and stepMax.
class UIFadeImage : public engine::Image {
 public:
  engine::Vector2 offset{0, 0};
  engine::Vector2 scaling{1, 1};
  float stepMin = 0.4f;
  float stepMax = 0.7f;

  // The material drawn with, its fade parameters set from the sprite and the rectangle now.
  const engine::MaterialRef& GetModifiedMaterial();
  void PopulateMesh(engine::UIGeometry& out, float pixelsPerUnit) override;

 private:
  engine::MaterialRef fadeMaterial_;
};

inline constexpr const char* kUIFadeShader = "Glimra/UIFade";
void RegisterUIFadeShader();

class UIGraph : public engine::Image {
 public:
  std::vector<float> values;  // the ring buffer, one slot per pixel of width once drawn
  int endIndex = 0;           // the newest value's slot

  // Stores a value in the next slot (nothing while the buffer is empty).
  void Add(float value);
  // Columns from the oldest value on the left to the newest, which ends the graph.
  void BuildMesh(UIMeshData& out);
  void PopulateMesh(engine::UIGeometry& out, float pixelsPerUnit) override;

 private:
  UIMeshData mesh_;
  bool dirty_ = true;
  engine::Rect lastRect_{};
  engine::Color lastColor_{};
};
