#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLDevice.h"
#include "engine/render/LODGroup.h"
#include "engine/render/PixelCount.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/CanvasBuild.h"

namespace engine {
namespace {

using detail::FrameTarget;
using detail::GLDevice;
using detail::Mat4;
using detail::Program;

RenderStats gStats;
std::vector<std::string> gLayers = {"Default"};
#ifdef NDEBUG
bool gErrorChecks = false;
#else
bool gErrorChecks = true;
#endif
uint64_t gPassSerial = 0;

// A renderer as this frame draws it.
struct Entry {
  Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;          // in its object's space
  const StaticBatch* batch = nullptr;  // in world space
  GLuint vao = 0;
  Bounds bounds;
  Mat4 model;
  float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int layer = 0;
  int boneFirst = 0;  // skin matrices in gPalette; none for a plain mesh
  int boneCount = 0;
};

// One sub-mesh of a renderer with its material.
struct Item {
  const Entry* entry;
  const Material* material;
  Program* program;
  uint32_t first;
  uint32_t count;
  int queue;
  int layer;
  int order;
  float depth;
  bool blend;      // off for opaque items whose fragments' alpha is one
  bool additive;   // adds its colour instead of blending by alpha
  uint64_t index;  // creation order: renderer, then sub-mesh
};

// What the camera of a pass gives camera-facing and soft-edged programs.
struct Pass {
  Mat4 viewProj;
  Vector3 right, up, position, forward;
  float nearClip = 0.3f, farClip = 1000.0f;
  bool orthographic = false;
  int width = 1, height = 1;
  GLuint sceneDepth = 0;  // the opaque pass's depth copy, 0 when none was made
  const Camera* camera = nullptr;
};

// Kept between frames, so drawing a frame after the first allocates nothing.
std::vector<Entry> gEntries;
std::vector<Camera*> gCameras;
std::vector<Item> gOpaque;
std::vector<Item> gTransparent;
// The skin matrices of this frame's skinned renderers, one run per renderer.
std::vector<Matrix4x4> gPalette;
// Whether this pass collected an opaque backdrop that paints every pixel of the view, and the
// bottom part of the view it says nearer geometry hides (0..1 of its height).
bool gViewCovered = false;
float gViewHiddenBelow = 0.0f;
// Whether a transparent item of this pass fades against the opaque depth ("_InvFade" above 0),
// and the part of the view (clip x and y, -1 to 1) their boxes cover: only that much of the
// depth is copied for them (a full-view copy is a whole pass on a software rasteriser).
bool gNeedsDepth = false;
float gDepthRect[4] = {1, 1, -1, -1};  // x0, y0, x1, y1

// Widens gDepthRect by the box as the view sees it; a box reaching behind the eye takes the
// whole view.
void CoverDepthRect(const Mat4& vp, const Bounds& b) {
  const Vector3 lo = b.min(), hi = b.max();
  for (int i = 0; i < 8; ++i) {
    float v[4];
    vp.Apply({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}, v);
    if (v[3] <= 1e-6f) {
      gDepthRect[0] = gDepthRect[1] = -1;
      gDepthRect[2] = gDepthRect[3] = 1;
      return;
    }
    const float x = v[0] / v[3], y = v[1] / v[3];
    gDepthRect[0] = std::min(gDepthRect[0], x), gDepthRect[1] = std::min(gDepthRect[1], y);
    gDepthRect[2] = std::max(gDepthRect[2], x), gDepthRect[3] = std::max(gDepthRect[3], y);
  }
}
// Merged copies of neighbouring world-space renderers of one material, reused every pass.
std::vector<std::unique_ptr<Mesh>> gStreams;
size_t gStreamsUsed = 0;
std::vector<Vector3> gStreamVertices, gStreamNormals;
std::vector<Color> gStreamColors;
std::vector<Vector2> gStreamUVs;
std::vector<int> gStreamIndices;

// The world matrix of a transform (as TransformPoint maps points) and its world rotation, in one
// walk up the parents.
void WorldMatrix(const Transform& t, Mat4& m, Quaternion& rot) {
  auto local = [](const Transform& x) {
    const Quaternion q = x.localRotation();
    const Vector3 s = x.localScale(), p = x.localPosition();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 l;
    l.m[0] = (1 - 2 * (yy + zz)) * s.x, l.m[1] = 2 * (xy + wz) * s.x, l.m[2] = 2 * (xz - wy) * s.x, l.m[3] = 0;
    l.m[4] = 2 * (xy - wz) * s.y, l.m[5] = (1 - 2 * (xx + zz)) * s.y, l.m[6] = 2 * (yz + wx) * s.y, l.m[7] = 0;
    l.m[8] = 2 * (xz + wy) * s.z, l.m[9] = 2 * (yz - wx) * s.z, l.m[10] = (1 - 2 * (xx + yy)) * s.z, l.m[11] = 0;
    l.m[12] = p.x, l.m[13] = p.y, l.m[14] = p.z, l.m[15] = 1;
    return l;
  };
  m = local(t);
  rot = t.localRotation();
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    m = local(*p) * m;
    rot = p->localRotation() * rot;
  }
  rot = rot.normalized();
}

Bounds WorldBox(const Mat4& m, const Bounds& local) {
  const Vector3 lo = local.min(), hi = local.max();
  Vector3 a, b;
  for (int i = 0; i < 8; ++i) {
    float v[4];
    m.Apply({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}, v);
    const Vector3 w(v[0], v[1], v[2]);
    if (i == 0) {
      a = b = w;
    } else {
      a = {std::min(a.x, w.x), std::min(a.y, w.y), std::min(a.z, w.z)};
      b = {std::max(b.x, w.x), std::max(b.y, w.y), std::max(b.z, w.z)};
    }
  }
  Bounds out;
  out.SetMinMax(a, b);
  return out;
}

void Gather(bool cameras) {
  gEntries.clear();
  gCameras.clear();
  for (Renderer* r : Renderer::registered()) {
    if (!r->enabled() || r->IsDestroyed() || r->sharedMaterials().empty() || r->isParticleRenderer()) continue;
    Entry e;
    e.renderer = r;
    e.batch = r->staticBatch();
    // A static batch member's box is known without its object: whether the object is active
    // waits until the box is in a camera's view (most of a long level's are not), sparing a
    // walk up the hierarchy for each of them.
    if (!e.batch && !r->isActiveAndEnabled()) continue;
    e.mesh = e.batch ? nullptr : r->drawMesh();
    if (!e.batch && (!e.mesh || e.mesh->vertexCount() == 0)) continue;
    gEntries.push_back(e);
  }
  if (cameras)
    for (Camera* c : Camera::registered())
      if (c->isActiveAndEnabled()) gCameras.push_back(c);
  // Uploads, matrices and boxes once for every camera.
  size_t kept = 0;
  size_t bones = 0;
  for (Entry& e : gEntries) {
    const bool any = e.batch ? GLDevice::UploadBatch(*e.batch) : GLDevice::UploadMesh(*e.mesh);
    if (!any) continue;
    e.vao = e.batch ? e.batch->gpu.names[0] : e.mesh->gpuSlot().names[0];
    const auto* skinned = e.batch ? nullptr : dynamic_cast<const SkinnedMeshRenderer*>(e.renderer);
    if (skinned && e.mesh->isSkinned()) {
      // The bones place the vertices in the world: no model matrix.
      if (gPalette.size() < bones + SkinnedMeshRenderer::kMaxBones)
        gPalette.resize(bones + SkinnedMeshRenderer::kMaxBones);
      e.boneFirst = static_cast<int>(bones);
      e.boneCount = skinned->SkinMatrices(&gPalette[bones], SkinnedMeshRenderer::kMaxBones, &e.bounds);
      bones += static_cast<size_t>(e.boneCount);
      e.model = Mat4();
    } else if (!e.batch && e.renderer->batchesInWorldSpace()) {
      e.model = Mat4{};
      e.bounds = e.renderer->bounds();
    } else if (!e.batch) {
      Quaternion rot;
      WorldMatrix(e.renderer->transform(), e.model, rot);
      const Vector3 rx[3] = {rot * Vector3::right(), rot * Vector3::up(), rot * Vector3::forward()};
      for (int c = 0; c < 3; ++c)
        e.normal[c * 3 + 0] = rx[c].x, e.normal[c * 3 + 1] = rx[c].y, e.normal[c * 3 + 2] = rx[c].z;
      // A plain mesh renderer's box from its mesh's, through the matrix just made.
      e.bounds =
          typeid(*e.renderer) == typeid(MeshRenderer) ? WorldBox(e.model, e.mesh->bounds()) : e.renderer->bounds();
    } else {
      e.bounds = e.renderer->bounds();
    }
    gEntries[kept++] = e;
  }
  gEntries.resize(kept);
  // Rising depth, creation order among equals.
  std::sort(gCameras.begin(), gCameras.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

Mat4 ViewProjection(const Camera& cam) {
  const Transform& t = cam.transform();
  const Quaternion inv = Quaternion::Inverse(t.rotation());
  Mat4 view;
  const Vector3 cx = inv * Vector3::right(), cy = inv * Vector3::up(), cz = inv * Vector3::forward();
  const Vector3 tr = inv * t.position();
  view.m[0] = cx.x, view.m[1] = cx.y, view.m[2] = cx.z;
  view.m[4] = cy.x, view.m[5] = cy.y, view.m[6] = cy.z;
  view.m[8] = cz.x, view.m[9] = cz.y, view.m[10] = cz.z;
  view.m[12] = -tr.x, view.m[13] = -tr.y, view.m[14] = -tr.z;
  Mat4 proj;
  const float n = cam.nearClipPlane, f = std::max(cam.farClipPlane, cam.nearClipPlane + 1e-3f);
  const float aspect = cam.aspect();
  std::fill(std::begin(proj.m), std::end(proj.m), 0.0f);
  // Camera space looks along +z: clip w is the depth in front of the camera.
  if (cam.orthographic) {
    const float size = cam.orthographicSize > 0 ? cam.orthographicSize : 1.0f;
    proj.m[0] = 1.0f / (size * aspect);
    proj.m[5] = 1.0f / size;
    proj.m[10] = 2.0f / (f - n);
    proj.m[14] = -(f + n) / (f - n);
    proj.m[15] = 1;
  } else {
    const float k = 1.0f / std::tan(cam.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    proj.m[0] = k / aspect;
    proj.m[5] = k;
    proj.m[10] = (f + n) / (f - n);
    proj.m[11] = 1;
    proj.m[14] = -2.0f * f * n / (f - n);
  }
  return proj * view;
}

// Outside the view when all eight corners lie beyond one clip plane.
bool Culled(const Mat4& vp, const Bounds& b) {
  const Vector3 lo = b.min(), hi = b.max();
  int out[6] = {};
  for (int i = 0; i < 8; ++i) {
    float v[4];
    vp.Apply({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}, v);
    out[0] += v[0] < -v[3];
    out[1] += v[0] > v[3];
    out[2] += v[1] < -v[3];
    out[3] += v[1] > v[3];
    out[4] += v[2] < -v[3];
    out[5] += v[2] > v[3];
  }
  for (int k : out)
    if (k == 8) return true;
  return false;
}

// Whether the texture a program's alpha follows is opaque on this material: unset (white), or an
// image whose device copy has alpha one throughout. A render texture's picture may hold any alpha.
bool AlphaTextureOpaque(const Program& p, const Material& m) {
  if (!p.alphaTexture) return true;
  const auto& props = m.properties();
  const auto it = props.find(std::string_view(p.alphaTexture));
  if (it == props.end()) return true;
  if (const auto* rt = std::get_if<RenderTextureRef>(&it->second)) return !*rt;
  const auto* t = std::get_if<TextureRef>(&it->second);
  return !t || !*t || GLDevice::TextureIsOpaque(**t);
}

void CollectItems(const Camera& cam, const Mat4& vp) {
  gOpaque.clear();
  gTransparent.clear();
  gViewCovered = false;
  gViewHiddenBelow = 0.0f;
  gNeedsDepth = false;
  gDepthRect[0] = gDepthRect[1] = 1;
  gDepthRect[2] = gDepthRect[3] = -1;
  const Vector3 camPos = cam.transform().position();
  const Vector3 forward = cam.transform().forward();
  for (size_t ei = 0; ei < gEntries.size(); ++ei) {
    Entry& e = gEntries[ei];
    if (Culled(vp, e.bounds)) continue;
    const GameObject& go = e.renderer->gameObject();
    if (e.batch && !go.activeInHierarchy()) continue;
    if (go.layer >= 0 && go.layer < 32 && !((cam.cullingMask >> go.layer) & 1)) continue;
    if (const LODGroup* lod = e.renderer->lodGroup(); lod && lod->ActiveLOD(cam) != e.renderer->lodIndex()) continue;
    e.layer = RenderSystem::SortingLayerValue(e.renderer->sortingLayerName.c_str());
    const auto& mats = e.renderer->sharedMaterials();
    const float depth = Vector3::Dot(e.bounds.center - camPos, forward);
    const StaticBatch::Range* range =
        e.batch ? &e.batch->ranges[static_cast<size_t>(e.renderer->staticBatchIndex())] : nullptr;
    const int subMeshes = range ? static_cast<int>(range->subMeshes.size()) : e.mesh->subMeshCount();
    uint32_t first = 0;
    bool drawn = false;
    for (int s = 0; s < subMeshes; ++s) {
      const auto& idx = range ? range->subMeshes[static_cast<size_t>(s)] : e.mesh->GetTriangles(s);
      if (range) first = static_cast<uint32_t>(range->subMeshFirstIndex[static_cast<size_t>(s)]);
      auto count = static_cast<uint32_t>(idx.size() - idx.size() % 3);
      uint32_t at = first;
      first += static_cast<uint32_t>(idx.size());
      if (s == 0 && !range && e.renderer->drawnTriangleCount >= 0) {
        const auto skip = std::min(count, 3 * static_cast<uint32_t>(std::max(e.renderer->drawnFirstTriangle, 0)));
        at += skip;
        count = std::min(count - skip, 3 * static_cast<uint32_t>(e.renderer->drawnTriangleCount));
      }
      if (count == 0) continue;
      const Material* mat = mats[std::min(static_cast<size_t>(s), mats.size() - 1)].get();
      if (!mat) continue;
      bool blended = false, alphaOne = false, additive = false;
      Program* program = GLDevice::ProgramFor(mat->shaderName(), &blended, &alphaOne, &additive, e.boneCount > 0);
      if (!program) continue;
      const bool transparent = blended || additive || mat->renderQueue >= RenderSystem::kTransparentQueueStart;
      if (transparent && program->sceneDepth >= 0 && mat->GetFloat("_InvFade") > 0) {
        gNeedsDepth = true;
        CoverDepthRect(vp, e.bounds);
      }
      const bool opaqueColors = (e.batch ? e.batch->gpu : e.mesh->gpuSlot()).opaqueColors;
      const bool alphaIsOne = alphaOne || (program->alphaOfColors && opaqueColors && mat->color().a >= 1.0f &&
                                           AlphaTextureOpaque(*program, *mat));
      const Item item{&e,
                      mat,
                      program,
                      at,
                      count,
                      mat->renderQueue,
                      e.layer,
                      e.renderer->sortingOrder,
                      depth,
                      transparent || !alphaIsOne,
                      transparent && additive,
                      static_cast<uint64_t>(e.renderer->GetInstanceID()) * 64 + static_cast<uint64_t>(std::min(s, 63))};
      (transparent ? gTransparent : gOpaque).push_back(item);
      drawn = true;
      if (e.renderer->coversViewOf == &cam && !transparent && alphaIsOne) {
        gViewCovered = true;
        gViewHiddenBelow = std::max(gViewHiddenBelow, std::clamp(e.renderer->viewHiddenBelow, 0.0f, 1.0f));
      }
    }
    if (drawn) ++gStats.renderers;
  }
  // Near to far, so the depth test spares the shading of what is covered.
  std::sort(gOpaque.begin(), gOpaque.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.index < b.index;
  });
  std::sort(gTransparent.begin(), gTransparent.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
}

// Ranges of one multi-draw, kept between frames.
std::vector<GLsizei> gCounts;
std::vector<const void*> gOffsets;

bool WorldSpaceBatchable(const Item& it) { return !it.entry->batch && it.entry->renderer->batchesInWorldSpace(); }

// The bottom rows of the view an item is not rasterised in: a backdrop's own cut, or the pass's
// for what lies behind the geometry that makes it.
int HiddenRows(const Renderer& r, const Pass& pass) {
  float below = 0.0f;
  if (r.coversViewOf == pass.camera && r.viewHiddenBelow > 0.0f)
    below = std::min(r.viewHiddenBelow, 1.0f);
  else if (r.behindBackdropCut)
    below = gViewHiddenBelow;
  return below > 0.0f ? static_cast<int>(std::floor(below * static_cast<float>(pass.height))) : 0;
}

// Copies the world-space meshes of items[i, j) into one stream mesh, uploaded; returns it.
const Mesh* MergeWorldSpace(const std::vector<Item>& items, size_t i, size_t j) {
  if (gStreamsUsed == gStreams.size()) gStreams.push_back(std::make_unique<Mesh>("Particle batch"));
  Mesh& out = *gStreams[gStreamsUsed++];
  gStreamVertices.clear();
  gStreamNormals.clear();
  gStreamColors.clear();
  gStreamUVs.clear();
  gStreamIndices.clear();
  for (size_t k = i; k < j; ++k) {
    const Mesh& m = *items[k].entry->mesh;
    const int base = static_cast<int>(gStreamVertices.size());
    const auto n = static_cast<size_t>(m.vertexCount());
    gStreamVertices.insert(gStreamVertices.end(), m.vertices().begin(), m.vertices().end());
    for (size_t v = 0; v < n; ++v) {
      gStreamNormals.push_back(v < m.normals().size() ? m.normals()[v] : Vector3::zero());
      gStreamColors.push_back(v < m.colors().size() ? m.colors()[v] : Color::white());
      gStreamUVs.push_back(v < m.uv(0).size() ? m.uv(0)[v] : Vector2::zero());
    }
    // These renderers draw one sub-mesh: the item's range of it.
    const auto& idx = m.GetTriangles(0);
    const size_t end = std::min(idx.size(), static_cast<size_t>(items[k].first) + items[k].count);
    for (size_t x = items[k].first; x < end; ++x) gStreamIndices.push_back(base + idx[x]);
  }
  out.Assign(gStreamVertices, gStreamNormals, gStreamColors, gStreamUVs, gStreamIndices);
  return GLDevice::UploadMesh(out) ? &out : nullptr;
}

// Draws items in order; neighbours of one static batch with one material go out as one call
// (adjacent index ranges joined), and so do neighbouring world-space renderers of one material
// (merged into a stream mesh). Blending follows each item; it is off afterwards.
void DrawItems(const std::vector<Item>& items, const Pass& pass) {
  const Mat4& vp = pass.viewProj;
  size_t i = 0;
  bool blending = false, adding = false;
  glDisable(GL_BLEND);
  while (i < items.size()) {
    const Item& it = items[i];
    if (it.blend != blending) {
      blending = it.blend;
      if (blending)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    if (it.additive != adding) {
      adding = it.additive;
      // Additive light leaves the destination's alpha as it was.
      if (adding)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gCounts.clear();
    gOffsets.clear();
    auto add = [](uint32_t first, uint32_t count) {
      const auto* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t));
      if (!gCounts.empty() &&
          static_cast<const char*>(gOffsets.back()) + static_cast<size_t>(gCounts.back()) * sizeof(uint32_t) == at)
        gCounts.back() += static_cast<GLsizei>(count);
      else {
        gCounts.push_back(static_cast<GLsizei>(count));
        gOffsets.push_back(at);
      }
    };
    add(it.first, it.count);
    uint32_t triangles = it.count / 3;
    size_t j = i + 1;
    GLuint vao = it.entry->vao;
    const Renderer& r = *it.entry->renderer;
    const int hiddenRows = HiddenRows(r, pass);
    // Neighbours joined into one call share its scissor.
    auto sameCut = [&](const Item& other) { return HiddenRows(*other.entry->renderer, pass) == hiddenRows; };
    if (WorldSpaceBatchable(it)) {
      while (j < items.size() && WorldSpaceBatchable(items[j]) && items[j].material == it.material &&
             sameCut(items[j])) {
        triangles += items[j].count / 3;
        ++j;
      }
      if (j > i + 1) {
        const Mesh* merged = MergeWorldSpace(items, i, j);
        if (!merged) {
          i = j;
          continue;
        }
        vao = merged->gpuSlot().names[0];
        gCounts.clear();
        gOffsets.clear();
        add(0, merged->gpuSlot().indexCount);
      }
    } else if (it.entry->batch) {
      for (; j < items.size() && items[j].entry->batch == it.entry->batch && items[j].material == it.material &&
             sameCut(items[j]);
           ++j) {
        add(items[j].first, items[j].count);
        triangles += items[j].count / 3;
      }
    }
    Program& p = *it.program;
    GLDevice::UseProgram(p.id);
    if (p.cameraSerial != gPassSerial) {
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, vp.m);
      auto vec3 = [](GLint at, Vector3 v) {
        if (at >= 0) glUniform3f(at, v.x, v.y, v.z);
      };
      vec3(p.cameraRight, pass.right);
      vec3(p.cameraUp, pass.up);
      vec3(p.cameraPosition, pass.position);
      vec3(p.cameraForward, pass.forward);
      if (p.depthParams >= 0)
        glUniform4f(p.depthParams, pass.nearClip, pass.farClip, pass.orthographic ? 1.0f : 0.0f,
                    pass.sceneDepth ? 1.0f : 0.0f);
      if (p.invScreen >= 0)
        glUniform2f(p.invScreen, 1.0f / static_cast<float>(pass.width), 1.0f / static_cast<float>(pass.height));
      p.cameraSerial = gPassSerial;
    }
    if (p.sceneDepth >= 0 && pass.sceneDepth) GLDevice::BindRawTexture(GLDevice::kSceneDepthUnit, pass.sceneDepth);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, it.entry->model.m);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, it.entry->normal);
    if (it.entry->boneCount > 0 && p.bones >= 0)
      glUniformMatrix4fv(p.bones, it.entry->boneCount, GL_FALSE, gPalette[static_cast<size_t>(it.entry->boneFirst)].m);
    GLDevice::ApplyMaterial(p, *it.material, gPassSerial);
    GLDevice::BindVertexArray(vao);
    // The rows that nearer geometry hides are cut off: fill spared, picture the same.
    if (hiddenRows > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, hiddenRows, pass.width, pass.height - hiddenRows);
    }
    pixelcount::BeginDraw();
    if (gCounts.size() == 1)
      glDrawElements(GL_TRIANGLES, gCounts[0], GL_UNSIGNED_INT, gOffsets[0]);
    else
      glMultiDrawElements(GL_TRIANGLES, gCounts.data(), GL_UNSIGNED_INT, gOffsets.data(),
                          static_cast<GLsizei>(gCounts.size()));
    pixelcount::EndDraw();
    if (hiddenRows > 0) glDisable(GL_SCISSOR_TEST);
    gStats.triangles += static_cast<int>(triangles);
    ++gStats.drawCalls;
    if (blending) ++gStats.blendedDrawCalls;
    i = j;
  }
  if (blending) glDisable(GL_BLEND);
  if (adding) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// `lines`: the frame's own draw, whose cameras show the debug lines.
void DrawCamera(Camera& cam, FrameTarget& frame, int width, int height, bool lines) {
  FrameTarget* target = &frame;
  bool offscreen = false;
  if (cam.targetTexture) {
    RenderTexture& rt = *cam.targetTexture;
    if (!rt.target().Ensure(rt.width(), rt.height(), rt.antiAliasing(), true)) return;
    target = &rt.target();
    width = rt.width();
    height = rt.height();
    offscreen = true;
  }
  ++gPassSerial;
  ++gStats.cameras;
  cam.pixelWidth = width;
  cam.pixelHeight = height;
  glBindFramebuffer(GL_FRAMEBUFFER, target->DrawFramebuffer());
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  Pass pass;
  pass.viewProj = ViewProjection(cam);
  const Transform& ct = cam.transform();
  pass.right = ct.rotation() * Vector3::right();
  pass.up = ct.rotation() * Vector3::up();
  pass.forward = ct.rotation() * Vector3::forward();
  pass.position = ct.position();
  pass.nearClip = cam.nearClipPlane;
  pass.farClip = std::max(cam.farClipPlane, cam.nearClipPlane + 1e-3f);
  pass.orthographic = cam.orthographic;
  pass.width = width;
  pass.height = height;
  pass.camera = &cam;
  gStreamsUsed = 0;
  const Mat4& vp = pass.viewProj;
  CollectItems(cam, vp);
  if (cam.clearFlags == Camera::ClearFlags::SolidColor && gViewCovered) {
    // A backdrop paints every pixel: clearing the colour would be wasted fill.
    glClear(GL_DEPTH_BUFFER_BIT);
    target->pendingClear = false;
  } else if (cam.clearFlags == Camera::ClearFlags::SolidColor) {
    const Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, offscreen ? bg.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target->pendingClear = false;
  } else {
    target->ClearIfPending();
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // Blending stays on for opaque geometry unless its alpha is one (a program that always writes
  // alpha one, or one whose alpha is its colours' while the vertex colours and "_Color" are
  // opaque): an opaque material's colour may still carry an alpha below one (fading vertex
  // colours), and it blends over what was drawn before it.
  glEnable(GL_DEPTH_TEST);
  DrawItems(gOpaque, pass);
  if (gErrorChecks) gStats.glErrors += GLDevice::CheckErrors("the opaque pass");

  if (gNeedsDepth) {
    // Soft edges read the opaque depth: a copy, since the depth being tested cannot be sampled.
    // Pixels whose centres the covered rectangle may hold, and one more on every side.
    auto px = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
    const auto x0 = static_cast<int>(std::floor(px(std::max(gDepthRect[0], -1.0f), width))) - 1;
    const auto y0 = static_cast<int>(std::floor(px(std::max(gDepthRect[1], -1.0f), height))) - 1;
    const auto x1 = static_cast<int>(std::ceil(px(std::min(gDepthRect[2], 1.0f), width))) + 1;
    const auto y1 = static_cast<int>(std::ceil(px(std::min(gDepthRect[3], 1.0f), height))) + 1;
    pass.sceneDepth = target->CopyDepth(x0, y0, x1, y1);
    ++gPassSerial;  // the programs take the copy's flag afresh
  }
  glDepthMask(GL_FALSE);
  DrawItems(gTransparent, pass);
  glDepthMask(GL_TRUE);
  if (gErrorChecks) gStats.glErrors += GLDevice::CheckErrors("the transparent pass");
  // They are scene geometry of the default layer.
  if (lines && !offscreen && (cam.cullingMask & 1)) {
    detail::DrawDebugLines(vp);
    if (gErrorChecks) gStats.glErrors += GLDevice::CheckErrors("the debug lines");
  }
  target->drawn = true;
  if (offscreen) glBindFramebuffer(GL_FRAMEBUFFER, frame.DrawFramebuffer());
}

}  // namespace

void RenderSystem::RegisterBuiltinShaders() {
  static bool done = false;
  if (done) return;
  done = true;
  Shader::Register({"Glimra/Unlit", {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 2000, "Unlit", {}, {}});
  Shader::Register({"Glimra/Lit", {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 2000, "Lit", {}, {}});
  Shader::Register({"Glimra/UnlitTransparent",
                    {{"_Color", Color::white()}, {"_MainTex", TextureRef()}},
                    3000,
                    "Unlit",
                    {},
                    {},
                    true});
  // Particles and trails: camera-facing, alpha blended or additive, soft against opaque depth
  // when "_InvFade" is above 0.
  const std::vector<std::pair<std::string, MaterialValue>> fx = {
      {"_Color", Color::white()}, {"_MainTex", TextureRef()}, {"_InvFade", 0.0f}};
  Shader::Register({"Glimra/Particles", fx, 3000, "Particles", {}, {}, true});
  Shader::Register({"Glimra/ParticlesAdditive", fx, 3000, "Particles", {}, {}, true, false, true});
  Shader::Register({"Glimra/Trail", fx, 3000, "Particles", {"RIBBON"}, {}, true});
  Shader::Register({"Glimra/TrailAdditive", fx, 3000, "Particles", {"RIBBON"}, {}, true, false, true});
}

const RenderStats& RenderSystem::lastStats() { return gStats; }

void RenderSystem::SetErrorChecks(bool on) { gErrorChecks = on; }
bool RenderSystem::errorChecks() { return gErrorChecks; }

void RenderSystem::SetSortingLayers(const char* const* names, int count) {
  gLayers.assign(names, names + count);
  if (std::find(gLayers.begin(), gLayers.end(), "Default") == gLayers.end()) gLayers.insert(gLayers.begin(), "Default");
}

int RenderSystem::SortingLayerValue(const char* name) {
  for (size_t i = 0; i < gLayers.size(); ++i)
    if (gLayers[i] == name) return static_cast<int>(i);
  return 0;
}

namespace pixelcount {
namespace {
bool gOn = false;
int64_t gPixels = 0;
GLuint gQuery = 0;
}  // namespace

void SetOn(bool on) { gOn = on; }
bool on() { return gOn; }
int64_t lastFrame() { return gPixels; }
void BeginFrame() { gPixels = 0; }
void BeginDraw() {
  if (!gOn) return;
  if (!gQuery) glGenQueries(1, &gQuery);
  glBeginQuery(GL_SAMPLES_PASSED, gQuery);
}
void EndDraw() {
  if (!gOn || !gQuery) return;
  glEndQuery(GL_SAMPLES_PASSED);
  GLint64 n = 0;
  glGetQueryObjecti64v(gQuery, GL_QUERY_RESULT, &n);
  gPixels += n;
}
}  // namespace pixelcount

namespace {
std::vector<void (*)()>& BeforeDrawHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
}  // namespace

void RenderSystem::AddBeforeDraw(void (*hook)()) {
  auto& hooks = BeforeDrawHooks();
  if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void RenderSystem::RunBeforeDraw() {
  for (void (*hook)() : BeforeDrawHooks()) hook();
}

void RenderSystem::Render(Graphics& graphics) {
  RunBeforeDraw();
  RegisterBuiltinShaders();
  gStats = RenderStats{};
  pixelcount::BeginFrame();
  FrameTarget* frame = graphics.PrepareFrameTarget();
  if (!frame) return;
  GLDevice::ResetBindings();
  // The UI: world canvases draw among the scene's geometry, screen canvases over it.
  detail::PrepareCanvases(frame->width, frame->height);
  Gather(true);
  detail::BeginDebugLines();
  for (Camera* cam : gCameras) DrawCamera(*cam, *frame, frame->width, frame->height, true);
  // Anti-aliasing smooths the scene, not the UI drawn over it.
  FrameTarget* out = graphics.FinishScene();
  if (gErrorChecks) gStats.glErrors += GLDevice::CheckErrors("the anti-aliasing pass");
  detail::DrawScreenCanvases(*out);
  // The frame is finished: what waited for its end may read it now, before it is shown.
  FrameCapture::EndOfFrame(&graphics);
}

void RenderSystem::RenderCamera(Camera& camera, Graphics& graphics) {
  RunBeforeDraw();
  RegisterBuiltinShaders();
  gStats = RenderStats{};
  FrameTarget* frame = graphics.PrepareFrameTarget();
  if (!frame) return;
  GLDevice::ResetBindings();
  Gather(false);
  DrawCamera(camera, *frame, frame->width, frame->height, false);
}

}  // namespace engine
