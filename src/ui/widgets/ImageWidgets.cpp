/*
 * Generates the geometry for several custom images. Two of them build an indexed mesh in local
 * space, which EmitTo turns into the quads that the UI geometry takes; the gradient and the fade
 * add one quad directly. The carved overlay derives its drawn hole and its touch test from the
 * same corner box. The fade image refreshes its own material at each populate, while the graph
 * keeps its mesh until a value, the rectangle or the colour changes.
 */
#include "ui/widgets/ImageWidgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

using engine::Color;
using engine::Rect;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;

namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Corners 0..3: lower left, upper left, upper right, lower right, with the quad's uvs.
void OuterQuad(UIMeshData& m, Rect r, const Color c[4]) {
  m.vertices.push_back({{r.xMin(), r.yMin()}, {0, 0}, c[0]});
  m.vertices.push_back({{r.xMin(), r.yMax()}, {0, 1}, c[1]});
  m.vertices.push_back({{r.xMax(), r.yMax()}, {1, 1}, c[2]});
  m.vertices.push_back({{r.xMax(), r.yMin()}, {1, 0}, c[3]});
}

// Points into the sprite, so the result is good only while that sprite lives. Null means there is
// no sprite or it has no texture.
const engine::TextureRef* SpriteTexture(const engine::Image& img) {
  const auto& s = img.activeSprite();
  return s && s->texture ? &s->texture : nullptr;
}

// Null both without a canvas and for an overlay canvas, which draws without a camera. The mode is
// read from the root canvas, since the graphic may sit in a nested one.
const engine::Camera* CanvasCamera(const engine::Graphic& g) {
  engine::Canvas* c = g.canvas();
  if (!c) return nullptr;
  c = c->rootCanvas();
  return c->renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : c->worldCamera.Get();
}

}  // namespace

void UIMeshData::EmitTo(engine::UIGeometry& out, const engine::TextureRef* texture,
                        const engine::Material* material) const {
  // Leftover indices that make no full triangle are ignored: 7 indices give 2 triangles. The
  // indices are not checked against the vertices, so the builder must keep them in range.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    engine::UIGeometry::Quad q;
    q.texture = texture;
    q.material = material;
    q.v[0] = vertices[static_cast<size_t>(triangles[i])];
    q.v[1] = vertices[static_cast<size_t>(triangles[i + 1])];
    q.v[2] = vertices[static_cast<size_t>(triangles[i + 2])];
    q.v[3] = q.v[2];
    out.AddQuad(q);
  }
}

// ---- UICarveImage ----

bool UICarveImage::HoleCorners(Vector3 out[4]) const {
  // Starting from reversed extremes lets the first corner set all four bounds. With no target
  // these extremes end up in `out`, so callers must test the result before using the corners.
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  bool any = false;
  for (const auto& h : carveTargets) {
    const engine::RectTransform* t = h.Get();
    if (!t) continue;
    Vector3 c[4];
    t->GetWorldCorners(c);
    for (const Vector3& p : c) {
      // All targets share one axis-aligned box, gaps included: targets spanning x 0..10 and 30..40
      // give a hole from 0 to 40. A rotated target counts with its bounding box.
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    any = true;
  }
  out[0] = {x0, y0, 0};
  out[1] = {x0, y1, 0};
  out[2] = {x1, y1, 0};
  out[3] = {x1, y0, 0};
  return any;
}

void UICarveImage::BuildMesh(UIMeshData& m) const {
  m.Clear();
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color cs[4] = {color, color, color, color};
  OuterQuad(m, rt->rect(), cs);
  Vector3 hole[4];
  if (!HoleCorners(hole)) {
    m.triangles = {0, 1, 2, 2, 3, 0};
    return;
  }
  const engine::Camera* cam = CanvasCamera(*this);
  // Pushes each hole corner outward by the margin, in the image's local units; a negative margin
  // shrinks the hole.
  const Vector2 grow[4] = {{-margin, -margin}, {-margin, margin}, {margin, margin}, {margin, -margin}};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    // The mesh is in local space but the corners are in world space, so each goes through the
    // screen and back with the same camera.
    const Vector2 screen = engine::RectTransform::WorldToScreenPoint(cam, hole[k]);
    Vector2 local;
    engine::RectTransform::ScreenPointToLocalPointInRectangle(*rt, screen, cam, local);
    m.vertices.push_back({local + grow[k], uvs[k], color});
  }
  // Vertices 0..3 are the outer corners and 4..7 the matching hole corners. Each side takes two
  // triangles, such as 0,1,4 and 4,5,1 for the left one; none covers 4,5,6,7, which leaves the
  // hole open.
  m.triangles = {0, 1, 4, 4, 5, 1, 1, 2, 5, 5, 6, 2, 2, 3, 6, 6, 7, 3, 3, 0, 7, 7, 4, 0};
}

void UICarveImage::PopulateMesh(engine::UIGeometry& out, float) {
  BuildMesh(mesh_);
  mesh_.EmitTo(out, SpriteTexture(*this), material.get());
}

// Each signed area tells on which side of an edge p lies. Only mixed signs mean outside, so either
// winding works and a zero, on an edge, counts as inside. For (0,0), (0,10), (10,10), the point
// (2,5) gives -20, -50, -30 and is inside; (5,2) gives -50, -80, 30 and is outside.
bool UICarveImage::InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  auto area = [](Vector2 p1, Vector2 p2, Vector2 p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
  };
  const float d1 = area(p, a, b), d2 = area(p, b, c), d3 = area(p, c, a);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool UICarveImage::IsRaycastLocationValid(Vector2 p, const engine::Camera*) const {
  Vector3 h[4];
  if (!HoleCorners(h)) return true;
  const Vector2 c0{h[0].x, h[0].y}, c1{h[1].x, h[1].y}, c2{h[2].x, h[2].y}, c3{h[3].x, h[3].y};
  // The box is split along the diagonal from corner 0 to corner 2.
  return !(InTriangle(p, c0, c1, c2) || InTriangle(p, c2, c3, c0));
}

// ---- UIGradientImage ----

void UIGradientImage::PopulateMesh(engine::UIGeometry& out, float) {
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  // Top-left, top-right, bottom-left, bottom-right.
  Color tl = color, tr = color, bl = color, br = color;
  // The image's own colour tints both ends, alpha included: 0.5 times 0.5 draws at 0.25.
  const Color f = Times(color, firstColor), s = Times(color, secondColor);
  switch (direction) {
    case Direction::TopToBottom:
      tl = f, tr = f, bl = s, br = s;
      break;
    case Direction::LeftToRight:
      tl = f, tr = s, bl = f, br = s;
      break;
    case Direction::BottomToTop:
      tl = s, tr = s, bl = f, br = f;
      break;
    case Direction::RightToLeft:
      tl = s, tr = f, bl = s, br = f;
      break;
  }
  UIMeshData m;
  // Reordered to the corner order of OuterQuad: lower left, upper left, upper right, lower right.
  const Color cs[4] = {bl, tl, tr, br};
  OuterQuad(m, rt->rect(), cs);
  engine::UIGeometry::Quad q;
  q.texture = SpriteTexture(*this);
  q.material = material.get();
  for (int k = 0; k < 4; ++k) q.v[k] = m.vertices[static_cast<size_t>(k)];
  out.AddQuad(q);
}

// ---- UIFadeImage ----

void RegisterUIFadeShader() {
  // Makes repeated calls harmless: each fade image calls this when it first creates its material.
  if (engine::Shader::Find(kUIFadeShader)) return;
  engine::Shader::Register({kUIFadeShader,
                            {{"_MainTex", engine::TextureRef()},
                             {"_Offset", engine::Vector4{0, 0, 0, 0}},
                             {"_Scaling", engine::Vector4{1, 1, 0, 0}},
                             {"_StepMin", 0.4f},
                             {"_StepMax", 0.7f}},
                            3000,
                            "UIFade",
                            {},
                            {},
                            true});
}

const engine::MaterialRef& UIFadeImage::GetModifiedMaterial() {
  // Made once and then kept; later calls only rewrite the parameters. Cloning keeps those writes
  // off the assigned material, which other images may use.
  if (!fadeMaterial_) {
    RegisterUIFadeShader();
    fadeMaterial_ = material ? material->Clone() : std::make_shared<engine::Material>(kUIFadeShader);
  }
  float w = 1, h = 1;
  if (const auto& s = activeSprite()) w = s->rect.width, h = s->rect.height;
  // Written as a negated test so that NaN is replaced as well as zero and negative sizes, before
  // the divisions below.
  if (!(w > 0)) w = 1;
  if (!(h > 0)) h = 1;
  const engine::RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  // Pixels become fractions of a sprite: with a sprite 50 wide, an offset of 25 gives 0.5, and a
  // rectangle 200 wide at scaling 1 gives 4 repeats.
  fadeMaterial_->SetVector("_Offset", {offset.x / w, offset.y / h, 0, 0});
  fadeMaterial_->SetVector("_Scaling", {r.width / w * scaling.x, r.height / h * scaling.y, 0, 0});
  fadeMaterial_->SetFloat("_StepMin", stepMin);
  fadeMaterial_->SetFloat("_StepMax", stepMax);
  return fadeMaterial_;
}

void UIFadeImage::PopulateMesh(engine::UIGeometry& out, float) {
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  out.AddQuad(SpriteTexture(*this), GetModifiedMaterial().get(), rt->rect(), {0, 0, 1, 1}, color);
}

// ---- UIGraph ----

void UIGraph::Add(float value) {
  // Also keeps the modulo below from dividing by zero.
  if (values.empty()) return;
  // Wraps onto the oldest value: with 4 slots and endIndex 3, the next value goes to slot 0.
  endIndex = static_cast<int>((static_cast<size_t>(std::max(endIndex, 0)) + 1) % values.size());
  values[static_cast<size_t>(endIndex)] = value;
  dirty_ = true;
}

void UIGraph::BuildMesh(UIMeshData& m) {
  m.Clear();
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const float rounded = std::nearbyint(r.width);  // halves to even
  // The negated test also rejects NaN, and the upper limit bounds the buffer's size. Passing it
  // means at least one value, which the minimum and maximum below need.
  if (!(rounded >= 1) || rounded > 1e6f) return;
  const auto n = static_cast<size_t>(rounded);
  if (values.size() != n) {
    // Shrinking drops the highest slots. If the newest was among them, endIndex moves to the last
    // one left: from 100 to 60 slots, 80 becomes 59.
    values.resize(n, 0.0f);
    if (static_cast<size_t>(std::max(endIndex, 0)) >= n) endIndex = static_cast<int>(n - 1);
  }
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const float min = *lo, max = *hi;
  const size_t end = static_cast<size_t>(std::max(endIndex, 0));
  // n columns need n + 1 vertex pairs, so the newest value is used twice. With n = 4 and endIndex
  // 1 the slots read are 2, 3, 0, 1, 1.
  for (size_t j = 0; j <= n; ++j) {
    // The oldest value stands first; the newest ends the graph (in the last two columns).
    const float sample = values[(end + 1 + std::min(j, n - 1)) % n];
    // Scaled to the range of the current values: 15 between 10 and 30 stands at 0.25. Equal values
    // lie flat at 0, which avoids dividing zero by zero.
    const float level = max == min ? 0.0f : std::clamp((sample - min) / (max - min), 0.0f, 1.0f);
    const float u = static_cast<float>(j) / static_cast<float>(n);
    const float x = r.x + r.width * u;
    m.vertices.push_back({{x, r.y + r.height * level}, {u, level}, color});
    m.vertices.push_back({{x, r.y}, {u, 0}, color});
    if (j > 0) {
      // Each pair holds its top vertex at an even index and its base at the next odd one, so t is
      // this pair's top and t - 2 the previous one's. The first column gives 0,1,2 and 1,2,3.
      const int t = static_cast<int>(2 * j);
      m.triangles.insert(m.triangles.end(), {t - 2, t - 1, t, t - 1, t, t + 1});
    }
  }
}

void UIGraph::PopulateMesh(engine::UIGeometry& out, float) {
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  // Values written straight into `values` are not noticed here; Add is what marks the mesh as
  // stale.
  if (dirty_ || !(rt->rect() == lastRect_) || !(color == lastColor_)) {
    BuildMesh(mesh_);
    dirty_ = false;
    lastRect_ = rt->rect();
    lastColor_ = color;
  }
  mesh_.EmitTo(out, SpriteTexture(*this), material.get());
}
