/*
 * Places the canvases on the screen and turns their object trees into meshes, batches and hit
 * lists. ForceUpdateCanvases collects the active root canvases and rebuilds them one by one: the
 * root is placed and scaled, layout runs, then a depth-first walk turns graphics into quads. A
 * nested canvas is drawn by its root's walk and gets no rebuild of its own here. The screen size
 * is shared by all canvases and should be set before a rebuild, since scale, safe area and root
 * size derive from it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/CanvasBuild.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// In pixels. SetScreenSize keeps both at 1 or more, so the divisions by them in PlaceRoot and
// SafeAreaFitter::Apply are always defined.
int gScreenW = 1280, gScreenH = 720;

// Camera::main without its search's list: the first enabled camera tagged "MainCamera", else the
// first enabled one, in creation order.
const Camera* MainCamera() {
  // The order of the registered list does not matter, because the lowest instance ID wins in both
  // searches.
  const Camera* tagged = nullptr;
  const Camera* first = nullptr;
  for (const Camera* c : Camera::registered()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera") && (!tagged || c->GetInstanceID() < tagged->GetInstanceID())) tagged = c;
    if (!first || c->GetInstanceID() < first->GetInstanceID()) first = c;
  }
  return tagged ? tagged : first;
}

// A 3D affine map: rows of a 3x3 matrix and a translation.
struct Affine {
  // Indexed [row][column]. The columns are the images of the x, y and z axes, rotated and scaled:
  // with no rotation and a scale of (2, 1, 1) the first column is (2, 0, 0).
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 t;
  static Affine Local(const Transform& x) {
    Affine a;
    const Quaternion q = x.localRotation();
    const Vector3 s = x.localScale();
    const Vector3 cx = q * Vector3::right() * s.x, cy = q * Vector3::up() * s.y, cz = q * Vector3::forward() * s.z;
    a.m[0][0] = cx.x, a.m[1][0] = cx.y, a.m[2][0] = cx.z;
    a.m[0][1] = cy.x, a.m[1][1] = cy.y, a.m[2][1] = cy.z;
    a.m[0][2] = cz.x, a.m[1][2] = cz.y, a.m[2][2] = cz.z;
    a.t = x.localPosition();
    return a;
  }
  Vector3 Apply(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
  }
  // The right operand applies first, so its translation passes through the left one. A left map
  // that scales by 2 and moves x by 10, times a right map that moves x by 3, moves x by 2 * 3 + 10
  // = 16.
  Affine operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = Apply(o.t);
    return r;
  }
  // Climbs to the top of the tree, putting each ancestor on the left. The full matrix is kept, so
  // the skew of a rotated child under an unevenly scaled parent survives, which a position,
  // rotation and scale could not hold.
  static Affine World(const Transform& x) {
    Affine a = Local(x);
    for (const Transform* p = x.parent(); p; p = p->parent()) a = Local(*p) * a;
    return a;
  }
};

}  // namespace

// Constructor and destructor stand here, where detail::CanvasBuild is a complete type, as
// unique_ptr needs to delete it.
Canvas::Canvas() : build_(std::make_unique<detail::CanvasBuild>()) {}
Canvas::~Canvas() = default;

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

// Does not stop at the first canvas found: the outermost one wins, and a canvas with none above it
// returns itself.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

// Null for an overlay and also for a camera canvas with no camera set, which PlaceRoot and
// ScreenCanvasesInOrder treat as an overlay. Only a world canvas falls back to the main camera.
const Camera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return worldCamera ? worldCamera.Get() : (renderMode == RenderMode::WorldSpace ? MainCamera() : nullptr);
}

// For screen canvases this is the scale PlaceRoot stored last, so PlaceRoot has to run first for
// it to be current.
float Canvas::pixelsPerUnit() const {
  if (renderMode != RenderMode::WorldSpace) return scaleFactor_;
  if (referencePixelsPerUnit > 0) return referencePixelsPerUnit;
  // From the camera that sees it, in whole quarter octaves, so that a moving camera does not
  // lay the texts out again every frame.
  const Camera* cam = eventCamera();
  const float depth = cam ? cam->WorldToCameraPoint(transform().position()).z : 0.0f;
  // Written as a negated comparison so that a NaN depth also ends here, as does a canvas behind
  // the camera.
  if (!cam || !(depth > cam->nearClipPlane * 0.5f)) return 1.0f;
  const float ppu = cam->PixelsPerUnitAt(depth) * std::fabs(transform().lossyScale().y);
  if (!(ppu > 0) || !std::isfinite(ppu)) return 1.0f;
  // For 100 pixels per unit: log2 is 6.64, times 4 is 26.6, rounded 27, so the result is 2^6.75,
  // about 107.6. It stays there until the true value crosses the middle between two steps.
  return std::clamp(std::exp2(std::round(std::log2(ppu) * 4.0f) / 4.0f), 1.0f / 64.0f, 4096.0f);
}

void Canvas::SetScreenSize(int width, int height) {
  gScreenW = std::max(width, 1);
  gScreenH = std::max(height, 1);
}
int Canvas::screenWidth() { return gScreenW; }
int Canvas::screenHeight() { return gScreenH; }

// Left and bottom are clamped first and the opposite sides get what remains, so the size never
// goes negative. At a width of 1280, insets of 1000 and 500 become 1000 and 280, leaving a width
// of 0.
Rect Canvas::SafeArea() {
  const auto& in = DeviceInfo::current().safeAreaInsets;
  const float w = static_cast<float>(gScreenW), h = static_cast<float>(gScreenH);
  const float l = std::clamp(in.left, 0.0f, w), r = std::clamp(in.right, 0.0f, w - l);
  const float b = std::clamp(in.bottom, 0.0f, h), t = std::clamp(in.top, 0.0f, h - b);
  return {l, b, w - l - r, h - b - t};
}

// With a reference of 1000x1000 and an area of 2000x500 the ratios are 2 and 0.5: Expand gives
// 0.5, so the whole reference fits, and Shrink gives 2. The early return also keeps zero and
// negative sizes from the divisions and logarithms.
float CanvasScaler::ScaleFor(Vector2 area) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.x <= 0 || area.y <= 0) return 1.0f;
  const float rw = area.x / referenceResolution.x, rh = area.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blended as logarithms so that doubling and halving cancel out: ratios 2 and 0.5 at a match of
  // 0.5 give 1, where a plain average would give 1.25.
  const float lw = std::log2(rw), lh = std::log2(rh);
  return std::exp2(lw + (lh - lw) * m);
}

// The safe area affects only the scale. PlaceRoot still sizes the canvas to the whole screen.
void CanvasScaler::HandleScaleWithScreenSize() {
  const float w = static_cast<float>(gScreenW), h = static_cast<float>(gScreenH);
  const Rect area = fitSafeArea ? Canvas::SafeArea() : Rect{0, 0, w, h};
  SetScaleFactor(ScaleFor(area.size()));
}

// Sets the root's rect, position, rotation and scale from the screen size, overwriting what was
// there. A world canvas keeps its own placement and only has its scale factor reset to 1.
void Canvas::PlaceRoot() {
  RectTransform* rt = rectTransform();
  if (!rt || renderMode == RenderMode::WorldSpace) {
    scaleFactor_ = 1.0f;
    return;
  }
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera && worldCamera ? worldCamera.Get() : nullptr;
  const float w = static_cast<float>(gScreenW), h = static_cast<float>(gScreenH);
  // A camera that draws into a texture keeps its own pixel size.
  if (cam && !cam->targetTexture) {
    // It projects through its camera before the camera draws (and sets these itself).
    cam->pixelWidth = gScreenW;
    cam->pixelHeight = gScreenH;
  }
  float s = 1.0f;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    scaler->HandleScaleWithScreenSize();
    s = scaler->scaleFactor();
  }
  scaleFactor_ = s;
  // The size is in canvas units: a 1280x720 screen at a scale of 2 gives 640x360.
  const Vector2 size{w / s, h / s};
  // Compared first, so that a frame in which nothing changed writes none of these again.
  if (rt->anchorMin() != Vector2(0.5f, 0.5f) || rt->anchorMax() != Vector2(0.5f, 0.5f) ||
      rt->pivot() != Vector2(0.5f, 0.5f) || rt->sizeDelta() != size || rt->anchoredPosition() != Vector2::zero()) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta(size);
  }
  if (!cam) {
    // With the pivot in the middle, this puts the lower left corner at (0, 0), so world units of
    // an overlay are output pixels.
    rt->SetPosition({w * 0.5f, h * 0.5f, 0});
    rt->SetRotation(Quaternion::identity());
    // The parent's world scale is divided out so that the root ends up at scale s whatever it
    // hangs under. A parent scale of zero counts as 1 to avoid dividing by it.
    const Vector3 ps = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    rt->SetLocalScale({s / (ps.x ? ps.x : 1), s / (ps.y ? ps.y : 1), 1});
    return;
  }
  // Fills the camera's view at planeDistance: one output pixel spans `unit` world units there.
  const float d = std::max(planeDistance, cam->nearClipPlane + 1e-3f);
  // The height of the view at distance d, which is kept just beyond the near plane so that the
  // canvas is not cut off.
  const float viewH = cam->orthographic
                          ? 2.0f * cam->orthographicSize
                          : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  // World units per canvas unit. For an orthographic size of 5, a height of 720 and s of 2 it is
  // 10 / 720 * 2, about 0.028; the canvas is 360 units high, which gives back the view's 10.
  const float unit = viewH / h * s;
  const Transform& ct = cam->transform();
  rt->SetPosition(ct.position() + ct.forward() * d);
  rt->SetRotation(ct.rotation());
  const Vector3 ps = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
  rt->SetLocalScale({unit / (ps.x ? ps.x : 1), unit / (ps.y ? ps.y : 1), unit / (ps.z ? ps.z : 1)});
}

void Canvas::ForceUpdateCanvases() {
  // Copied first: a rebuild never adds canvases, but the list must not move under the loop.
  static std::vector<Canvas*> roots;
  roots.clear();
  for (Canvas* c : registered())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Sorted by ID so that the rebuild order does not depend on the order of the registered list.
  std::sort(roots.begin(), roots.end(),
            [](const Canvas* a, const Canvas* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  for (Canvas* c : roots) c->build_->Rebuild(*c);
}

// Forces a full rebuild with recording switched on for the screen canvases, then returns their
// records from back to front. Records with no alpha or an empty box are dropped.
std::vector<DrawnGraphic> DrawnGraphics() {
  std::vector<Canvas*> screens;
  Canvas::ScreenCanvasesInOrder(screens);
  for (Canvas* c : screens) c->build().recordDrawn = true;
  Canvas::ForceUpdateCanvases();
  for (Canvas* c : screens) c->build().recordDrawn = false;
  // Gathered again, so that the result follows the canvases and their order as they stand after
  // the rebuild.
  Canvas::ScreenCanvasesInOrder(screens);
  std::vector<DrawnGraphic> out;
  for (Canvas* c : screens) {
    for (const DrawnGraphic& d : c->build().drawn)
      if (d.alpha > 0 && d.box.width > 0 && d.box.height > 0) out.push_back(d);
    c->build().drawn.clear();
  }
  return out;
}

// Back to front: the last canvas in the list is the topmost.
void Canvas::ScreenCanvasesInOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : registered())
    if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) out.push_back(c);
  auto key = [](const Canvas* c) {
    // Camera canvases by their camera's depth, overlays after all of them.
    const bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay || !c->worldCamera;
    return overlay ? 1e30f : c->worldCamera->depth;
  };
  std::sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
    if (key(a) != key(b)) return key(a) < key(b);
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // The ID settles the remaining ties. std::sort is not stable, so without it equal canvases
    // could swap places between calls.
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

// Turns the safe area into anchors, which are fractions of the parent, so the parent is expected
// to fill the screen. With a left inset of 128 on a width of 1280, the minimum x anchor is 0.1.
void SafeAreaFitter::Apply() {
  RectTransform* rt = AsRect(transform());
  if (!rt) return;
  const Rect safe = Canvas::SafeArea();
  const float w = static_cast<float>(Canvas::screenWidth()), h = static_cast<float>(Canvas::screenHeight());
  const Vector2 mn{safe.x / w, safe.y / h}, mx{safe.xMax() / w, safe.yMax() / h};
  if (rt->anchorMin() == mn && rt->anchorMax() == mx && rt->sizeDelta() == Vector2::zero() &&
      rt->anchoredPosition() == Vector2::zero())
    return;
  rt->SetAnchors(mn, mx);
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

namespace detail {

namespace {

// What stays the same for a whole rebuild. What changes from node to node travels as arguments of
// Visit.
struct Walk {
  CanvasBuild& b;
  Canvas& canvas;
  const Camera* camera;  // camera canvases: vertices go through it into pixels
  float ppu;
  const GameObject* selected;  // wears the selection frame; null: none shown
};

// Output pixels of a rectangle's corners: their bounding box.
Rect PixelBox(const Affine& m, const Rect& r, const Camera* camera) {
  // Starts inside out, so the first corner replaces all four values. For a rotated rectangle the
  // result is larger than the rectangle itself.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const Vector3 c[4] = {
      {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  for (const Vector3& p : c) {
    Vector3 w = m.Apply(p);
    if (camera) w = camera->WorldToScreenPoint(w);
    x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// One quad into the build, joining the last batch when its texture, material and clip match.
void PushQuad(CanvasBuild& b, const TextureRef* tex, const Material* material, bool clipped, const Rect& clip,
              const Vector3 (&p)[4], const Color (&c)[4], const Vector2 (&uv)[4]) {
  const Texture2D* texPtr = tex ? tex->get() : nullptr;
  const auto first = static_cast<uint32_t>(b.indices.size());
  // Only the last batch may be joined. Joining an earlier one would draw this quad beneath quads
  // that came before it.
  UIBatch* last = b.batches.empty() ? nullptr : &b.batches.back();
  if (!last || last->texture.get() != texPtr || last->material != material || last->clipped != clipped ||
      (clipped && !(last->clip == clip))) {
    UIBatch nb;
    nb.firstIndex = first;
    if (tex) nb.texture = *tex;
    nb.material = material;
    nb.clip = clip;
    nb.clipped = clipped;
    b.batches.push_back(std::move(nb));
    // Taken again because push_back may have moved the batches.
    last = &b.batches.back();
  }
  const int base = static_cast<int>(b.positions.size());
  for (int k = 0; k < 4; ++k) {
    b.positions.push_back(p[k]);
    b.colors.push_back(c[k]);
    b.uvs.push_back(uv[k]);
  }
  // Two triangles that share the diagonal from corner 0 to corner 2. With 8 vertices already
  // stored the indices are 8, 9, 10, 8, 10, 11.
  for (int k : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + k);
  last->indexCount += 6;
}

// A ring of plain colour between an outer and an inner box, as four quads (pixels).
void PushRing(CanvasBuild& b, const Rect& outer, const Rect& inner, Color color, bool clipped, const Rect& clip) {
  // The lower and upper sides take the full width and the other two fit between them, so no corner
  // is covered twice and a translucent colour stays even.
  const Rect sides[4] = {Rect::MinMax(outer.xMin(), outer.yMin(), outer.xMax(), inner.yMin()),
                         Rect::MinMax(outer.xMin(), inner.yMax(), outer.xMax(), outer.yMax()),
                         Rect::MinMax(outer.xMin(), inner.yMin(), inner.xMin(), inner.yMax()),
                         Rect::MinMax(inner.xMax(), inner.yMin(), outer.xMax(), inner.yMax())};
  const Color c[4] = {color, color, color, color};
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const Rect& r : sides) {
    if (r.width <= 0 || r.height <= 0) continue;
    const Vector3 p[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    PushQuad(b, nullptr, nullptr, clipped, clip, p, c, uv);
  }
}

Rect Grown(const Rect& r, float by) { return Rect::MinMax(r.xMin() - by, r.yMin() - by, r.xMax() + by, r.yMax() + by); }

}  // namespace

void PushSelectionFrame(CanvasBuild& b, const Rect& box, float alpha, bool clipped, const Rect& clip) {
  // A bright band on the control's edge between two dark lines: it reads on light and dark alike.
  const Color bright{kSelectionFrameColor.r, kSelectionFrameColor.g, kSelectionFrameColor.b, alpha};
  const Color dark{0.04f, 0.06f, 0.12f, 0.9f * alpha};
  // The bands meet without overlapping: dark from 5 to 3 pixels outside the edge, bright from 3
  // outside to 1 inside, dark from 1 to 3 inside.
  PushRing(b, Grown(box, 5), Grown(box, 3), dark, clipped, clip);
  PushRing(b, Grown(box, 3), Grown(box, -1), bright, clipped, clip);
  PushRing(b, Grown(box, -1), Grown(box, -3), dark, clipped, clip);
}

namespace {

// Alpha, blocking and clip are passed by value, so what a node changes reaches its own subtree and
// not its siblings.
void Visit(Walk& w, Transform& t, const Affine& parent, float alpha, bool blocked, bool clipped, Rect clip, bool root) {
  GameObject& go = t.gameObject();
  // Leaves out the whole subtree, hit entries included.
  if (!go.activeSelf()) return;
  // For the root, the map passed in is already its own, so its local transform must not be applied
  // a second time.
  const Affine m = root ? parent : parent * Affine::Local(t);
  auto* rt = AsRect(t);
  RectTransform::UIParts none;
  RectTransform::UIParts& parts = rt ? rt->uiParts() : none;
  if (auto* g = LivePart(parts.group)) {
    // A group at 0.5 under a parent at 0.5 gives 0.25, or 0.5 when it ignores its parents.
    alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    if (!g->blocksRaycasts) blocked = true;
  }
  const bool world = w.canvas.renderMode == RenderMode::WorldSpace;
  // Done before the node's own graphic, so a mask clips that too. Nested masks intersect: x from 0
  // to 100 and from 50 to 200 leaves 50 to 100. World canvases are not clipped, since the boxes
  // are in output pixels.
  if (LivePart(parts.mask) && rt && !world) {
    const Rect box = PixelBox(m, rt->rect(), w.camera);
    clip = clipped ? Rect::Intersect(clip, box) : box;
    clipped = true;
  }
  if (auto* g = LivePart(parts.graphic); g && rt) {
    // Recorded before the visibility test, so graphics that are clipped away or fully transparent
    // are listed as well. The list is in drawing order, later entries being on top.
    w.b.hits.push_back({g, clip, clipped, blocked});
    const bool hidden =
        clipped && (clip.width <= 0 || clip.height <= 0 || !clip.Overlaps(PixelBox(m, rt->rect(), w.camera)));
    if (!hidden && alpha > 0) {
      w.b.scratch.Clear();
      g->PopulateMesh(w.b.scratch, w.ppu);
      DrawnGraphic* seen = nullptr;
      if (w.b.recordDrawn && !w.b.scratch.quads().empty()) {
        DrawnGraphic d;
        d.graphic = g;
        d.canvas = &w.canvas;
        d.box = Rect::MinMax(1e30f, 1e30f, -1e30f, -1e30f);
        d.clip = clip;
        d.clipped = clipped;
        w.b.drawn.push_back(d);
        // Stays valid through the loop below, because nothing is added to the records until the
        // next graphic is visited.
        seen = &w.b.drawn.back();
      }
      for (const UIGeometry::Quad& q : w.b.scratch.quads()) {
        const UIVertex* v = q.v;
        const Color& tint = g->stateTint;
        Vector3 p[4];
        Color c[4];
        for (int k = 0; k < 4; ++k) {
          p[k] = m.Apply({v[k].position.x, v[k].position.y, 0});
          if (w.camera) p[k] = w.camera->WorldToScreenPoint(p[k]);
          // Screen canvases are flat pixels, so the depth left by the projection is dropped. World
          // canvases keep theirs.
          if (!world) p[k].z = 0;
          c[k] = {v[k].color.r * tint.r, v[k].color.g * tint.g, v[k].color.b * tint.b, v[k].color.a * tint.a * alpha};
        }
        const Vector2 uv[4] = {v[0].uv, v[1].uv, v[2].uv, v[3].uv};
        PushQuad(w.b, q.texture, q.material, clipped, clip, p, c, uv);
        if (seen) {
          for (int k = 0; k < 4; ++k) {
            seen->box = Rect::MinMax(std::min(seen->box.xMin(), p[k].x), std::min(seen->box.yMin(), p[k].y),
                                     std::max(seen->box.xMax(), p[k].x), std::max(seen->box.yMax(), p[k].y));
            // The most opaque vertex counts, so a graphic that fades out at one side is still
            // reported as drawn.
            seen->alpha = std::max(seen->alpha, c[k].a);
          }
          // A material's own picture (a video's render texture) textures the quad too.
          const bool materialPicture =
              q.material && (q.material->mainTexture() || q.material->GetRenderTexture("_MainTex"));
          if (!(q.texture ? q.texture->get() : nullptr) && !materialPicture) seen->untextured = true;
        }
      }
    }
  }
  // Children come after the node's own graphic and so are drawn over it.
  for (Transform* c : t.children()) {
    // A nested canvas draws as part of this one.
    Visit(w, *c, m, alpha, blocked, clipped, clip, false);
  }
  // Over the control and what it holds, so no screen's own look can hide it.
  if (&go == w.selected && rt && !world && alpha > 0)
    PushSelectionFrame(w.b, PixelBox(m, rt->rect(), w.camera), alpha, clipped, clip);
}

}  // namespace

// The order matters: PlaceRoot sets the root's size and scale, layout works within that size, and
// the walk reads the finished rects and the pixels per unit.
void CanvasBuild::Rebuild(Canvas& canvas) {
  ++builds;
  canvas.PlaceRoot();
  if (RectTransform* rt = canvas.rectTransform()) RunLayout(*rt);
  positions.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  batches.clear();
  hits.clear();
  drawn.clear();
  const bool world = canvas.renderMode == RenderMode::WorldSpace;
  // Null for an overlay, a world canvas or a camera canvas with no camera; the walk then skips the
  // projection.
  const Camera* cam =
      canvas.renderMode == RenderMode::ScreenSpaceCamera && canvas.worldCamera ? canvas.worldCamera.Get() : nullptr;
  const EventSystem* es = EventSystem::current();
  const GameObject* selected = es && es->selectionShown() ? es->currentSelectedGameObject() : nullptr;
  Walk w{*this, canvas, cam, canvas.pixelsPerUnit(), selected};
  // Screen canvases in output pixels (through the camera for camera canvases), world canvases
  // in their own space.
  const Affine start = world ? Affine{} : Affine::World(canvas.transform());
  Visit(w, canvas.transform(), start, 1.0f, false, false, {}, true);
  // An unchanged picture keeps its mesh (and its buffers on the device).
  meshChanged =
      !(positions == mesh.vertices() && colors == mesh.colors() && uvs == mesh.uv(0) && indices == lastIndices);
  // Only the mesh is skipped when nothing moved. Batches and hits are made anew each time, because
  // a texture, material or clip can change while the vertices stay equal.
  if (meshChanged) {
    mesh.Assign(positions, colors, uvs, indices);
    lastIndices.assign(indices.begin(), indices.end());
  }
}

}  // namespace detail
}  // namespace engine
