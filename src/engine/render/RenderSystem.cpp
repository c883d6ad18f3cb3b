#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

RenderStats gStats;
std::vector<std::string> gLayers = {"Default"};

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color DefaultShade(const ShadeInput& in) {
  Color c = Mul(in.vertexColor, in.material.color());
  if (auto tex = in.material.mainTexture()) c = Mul(c, tex->Sample(in.uv.x, in.uv.y));
  return c;
}

Color LitShade(const ShadeInput& in) {
  Color c = DefaultShade(in);
  if (in.worldNormal.sqrMagnitude() > 0) {
    const Vector3 light = Vector3(-0.35f, 0.85f, -0.4f).normalized();
    const float d = std::max(0.0f, Vector3::Dot(in.worldNormal, light));
    const float k = 0.55f + 0.45f * d;
    c = {c.r * k, c.g * k, c.b * k, c.a};
  }
  return c;
}

struct Tri {
  float rendererDepth;  // world z of the renderer's box centre, relative to the camera
  int rendererIndex;
  float depth;
  int layer;
  int queue;
  int order;
  int first;  // index of its first vertex in the frame's vertex list
};

// The vertices of one renderer in world space with their normals, colours and uvs.
struct Source {
  const std::vector<Vector3>* vertices;
  const std::vector<Vector3>* normals;
  const std::vector<Color>* colors;
  const std::vector<Vector2>* uvs;
  int first;
  int count;
  bool world;  // already in world space (static batch)
};

bool Culled(const Camera& cam, const Bounds& b, int w, int h) {
  const Vector3 lo = b.min(), hi = b.max();
  bool anyInFront = false, allLeft = true, allRight = true, allBelow = true, allAbove = true, allFar = true;
  for (int i = 0; i < 8; ++i) {
    const Vector3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vector3 v = cam.WorldToCameraPoint(c);
    if (v.z <= cam.farClipPlane) allFar = false;
    if (v.z < cam.nearClipPlane) {
      if (!cam.orthographic) return false;  // straddles the camera: keep it
      continue;
    }
    anyInFront = true;
    const Vector3 s = cam.WorldToScreenPoint(c);
    allLeft = allLeft && s.x < 0;
    allRight = allRight && s.x > static_cast<float>(w);
    allBelow = allBelow && s.y < 0;
    allAbove = allAbove && s.y > static_cast<float>(h);
  }
  return !anyInFront || allFar || allLeft || allRight || allBelow || allAbove;
}

}  // namespace

void RenderSystem::RegisterBuiltinShaders() {
  static bool done = false;
  if (done) return;
  done = true;
  Shader::Register({"Glimra/Unlit", {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 2000, DefaultShade});
  Shader::Register({"Glimra/Lit", {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 2000, LitShade});
}

const RenderStats& RenderSystem::lastStats() { return gStats; }

void RenderSystem::SetSortingLayers(const char* const* names, int count) {
  gLayers.assign(names, names + count);
  if (std::find(gLayers.begin(), gLayers.end(), "Default") == gLayers.end()) gLayers.insert(gLayers.begin(), "Default");
}

int RenderSystem::SortingLayerValue(const char* name) {
  for (size_t i = 0; i < gLayers.size(); ++i)
    if (gLayers[i] == name) return static_cast<int>(i);
  return 0;
}

void RenderSystem::Render(Graphics& graphics) { Render(graphics.renderer(), graphics.width(), graphics.height()); }

void RenderSystem::Render(SDL_Renderer* renderer, int width, int height) {
  RegisterBuiltinShaders();
  RenderStats total;
  for (Camera* cam : Camera::allCameras()) {
    RenderCamera(*cam, renderer, width, height);
    total.cameras += 1;
    total.renderers += gStats.renderers;
    total.triangles += gStats.triangles;
    total.drawCalls += gStats.drawCalls;
  }
  gStats = total;
}

void RenderSystem::RenderCamera(Camera& cam, SDL_Renderer* renderer, int width, int height) {
  RegisterBuiltinShaders();
  gStats = RenderStats{1, 0, 0, 0};
  cam.pixelWidth = width;
  cam.pixelHeight = height;
  if (cam.clearFlags == Camera::ClearFlags::SolidColor && renderer) {
    const Color bg = cam.backgroundColor;
    SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer);
  }

  std::vector<SDL_Vertex> verts;
  std::vector<Tri> tris;
  std::vector<Vector3> camPos;
  std::vector<SDL_Vertex> shaded;

  for (Renderer* r : FindObjectsOfType<Renderer>()) {
    if (!r->isActiveAndEnabled() || r->isParticleRenderer()) continue;
    const GameObject& go = r->gameObject();
    if (go.layer >= 0 && go.layer < 32 && !((cam.cullingMask >> go.layer) & 1)) continue;
    const Mesh* mesh = r->drawMesh();
    const StaticBatch* batch = r->staticBatch();
    if (!mesh && !batch) continue;
    const auto& mats = r->sharedMaterials();
    if (mats.empty()) continue;
    if (Culled(cam, r->bounds(), width, height)) continue;

    Source src{};
    std::vector<const std::vector<int>*> subMeshes;
    if (batch) {
      const auto& range = batch->ranges[static_cast<size_t>(r->staticBatchIndex())];
      src = {&batch->vertices, &batch->normals, &batch->colors, &batch->uvs, range.firstVertex, range.vertexCount, true};
      for (const auto& s : range.subMeshes) subMeshes.push_back(&s);
    } else {
      src = {&mesh->vertices(), &mesh->normals(), &mesh->colors(), &mesh->uv(0), 0, mesh->vertexCount(), false};
      for (int s = 0; s < mesh->subMeshCount(); ++s) subMeshes.push_back(&mesh->GetTriangles(s));
    }
    if (src.count == 0) continue;
    ++gStats.renderers;
    const int rendererIndex = gStats.renderers;
    const float rendererDepth = r->bounds().center.z - cam.transform().position().z;

    const Transform& t = r->transform();
    const Quaternion rot = t.rotation();
    const int layer = SortingLayerValue(r->sortingLayerName.c_str());
    camPos.resize(static_cast<size_t>(src.count));
    std::vector<Vector3> world(static_cast<size_t>(src.count));
    std::vector<Vector3> normal(static_cast<size_t>(src.count));
    for (int i = 0; i < src.count; ++i) {
      const size_t k = static_cast<size_t>(src.first + i);
      const Vector3 p = (*src.vertices)[k];
      world[static_cast<size_t>(i)] = src.world ? p : t.TransformPoint(p);
      Vector3 n = k < src.normals->size() ? (*src.normals)[k] : Vector3::zero();
      if (!src.world && n.sqrMagnitude() > 0) n = (rot * n).normalized();
      normal[static_cast<size_t>(i)] = n;
      camPos[static_cast<size_t>(i)] = cam.WorldToCameraPoint(world[static_cast<size_t>(i)]);
    }

    for (size_t s = 0; s < subMeshes.size(); ++s) {
      const Material* mat = mats[std::min(s, mats.size() - 1)].get();
      if (!mat) continue;
      const ShaderDefinition* def = Shader::Find(mat->shaderName());
      const auto& shade = def && def->shade ? def->shade : std::function<Color(const ShadeInput&)>(DefaultShade);
      // Shade each used vertex once per sub-mesh.
      shaded.assign(static_cast<size_t>(src.count), SDL_Vertex{});
      std::vector<char> done(static_cast<size_t>(src.count), 0);
      const auto& idx = *subMeshes[s];
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        int local[3];
        bool ok = true;
        float depthSum = 0;
        for (int j = 0; j < 3; ++j) {
          local[j] = idx[i + static_cast<size_t>(j)] - src.first;
          if (local[j] < 0 || local[j] >= src.count) {
            ok = false;
            break;
          }
          const Vector3 cp = camPos[static_cast<size_t>(local[j])];
          if (cp.z < cam.nearClipPlane || cp.z > cam.farClipPlane) {
            if (!cam.orthographic || cp.z > cam.farClipPlane) ok = false;
          }
          depthSum += cp.z;
        }
        if (!ok) continue;
        for (int j : local) {
          const auto u = static_cast<size_t>(j);
          if (done[u]) continue;
          done[u] = 1;
          const size_t k = static_cast<size_t>(src.first + j);
          const Color vc = k < src.colors->size() ? (*src.colors)[k] : Color::white();
          const Vector2 uv = k < src.uvs->size() ? (*src.uvs)[k] : Vector2::zero();
          const Color c = shade(ShadeInput{*mat, vc, uv, world[u], normal[u]});
          const Vector3 sp = cam.WorldToScreenPoint(world[u]);
          shaded[u].position = SDL_FPoint{sp.x, static_cast<float>(height) - sp.y};
          shaded[u].color = SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
          shaded[u].tex_coord = SDL_FPoint{uv.x, uv.y};
        }
        tris.push_back(Tri{rendererDepth, rendererIndex, depthSum / 3.0f, layer, mat->renderQueue, r->sortingOrder, static_cast<int>(verts.size())});
        for (int j : local) verts.push_back(shaded[static_cast<size_t>(j)]);
      }
    }
  }

  std::sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.rendererDepth != b.rendererDepth) return a.rendererDepth > b.rendererDepth;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.order != b.order) return a.order < b.order;
    if (a.rendererIndex != b.rendererIndex) return a.rendererIndex < b.rendererIndex;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.first < b.first;
  });
  gStats.triangles = static_cast<int>(tris.size());
  if (!renderer || tris.empty()) return;

  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  constexpr size_t kChunk = 3 * 8192;
  std::vector<SDL_Vertex> out;
  out.reserve(std::min(kChunk, tris.size() * 3));
  for (const Tri& tri : tris) {
    for (int j = 0; j < 3; ++j) out.push_back(verts[static_cast<size_t>(tri.first + j)]);
    if (out.size() >= kChunk) {
      SDL_RenderGeometry(renderer, nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
      ++gStats.drawCalls;
      out.clear();
    }
  }
  if (!out.empty()) {
    SDL_RenderGeometry(renderer, nullptr, out.data(), static_cast<int>(out.size()), nullptr, 0);
    ++gStats.drawCalls;
  }
}

}  // namespace engine
