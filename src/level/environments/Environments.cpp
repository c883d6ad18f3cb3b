#include "level/environments/Environments.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Registered.h"
#include "level/builder/Batcher.h"
#include "level/builder/LapLine.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/builder/LevelTrack.h"
#include "level/builder/Prefab.h"
#include "level/builder/StartingLine.h"
#include "level/effects/LevelEffects.h"
#include "level/effects/EnvironmentVariations.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/RaceEffects.h"
#include "level/effects/WeatherParticles.h"
#include "level/environments/Props.h"
#include "level/manager/LevelManager.h"

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::MaterialRef;
using engine::MeshRef;
using engine::Vector2;
using engine::Vector3;

namespace LevelEnvironments {
namespace {

constexpr float kTileWidth = 4.0f;
constexpr float kTrackNear = -17.0f;
constexpr float kTrackFar = -1.0f;

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------- meshes

MeshRef Finish(MeshRef m) {
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// The track's top: columns 0.2 apart from x 0..w, one row from z near to far, at y 0. Every
// vertex of a column takes the column's height, surface mix and marks, so rows across z would
// only add triangles (a frame of thin slivers is dear on a software rasteriser).
MeshRef SurfaceGrid() {
  auto m = std::make_shared<engine::Mesh>("trackSurface");
  const int cols = static_cast<int>(std::nearbyint(kTileWidth / 0.2f)) + 1;
  std::vector<Vector3> v;
  for (float z : {kTrackNear, kTrackFar})
    for (int c = 0; c < cols; ++c) v.push_back({static_cast<float>(c) * 0.2f, 0.0f, z});
  std::vector<int> t;
  for (int c = 0; c + 1 < cols; ++c) {
    const int a = c, b = c + cols;
    for (int i : {a, b, a + 1, a + 1, b, b + 1}) t.push_back(i);
  }
  m->SetVertices(v);
  m->SetTriangles(t);
  return Finish(m);
}

// The face of the snow towards the camera, hanging 40 below the track. Its v is the depth below
// the snow's edge, which the track shader layers the snow pack by.
MeshRef FrontFace() {
  auto m = std::make_shared<engine::Mesh>("trackFront");
  const int cols = static_cast<int>(std::nearbyint(kTileWidth / 0.2f)) + 1;
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  for (int c = 0; c < cols; ++c) {
    v.push_back({static_cast<float>(c) * 0.2f, -40.0f, kTrackNear});
    v.push_back({static_cast<float>(c) * 0.2f, 0.0f, kTrackNear});
    uv.push_back({static_cast<float>(c) * 0.2f, 40.0f});
    uv.push_back({static_cast<float>(c) * 0.2f, 0.0f});
  }
  std::vector<int> t;
  for (int c = 0; c + 1 < cols; ++c) {
    const int a = 2 * c;
    for (int i : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) t.push_back(i);
  }
  m->SetVertices(v);
  m->SetUVs(0, uv);
  m->SetTriangles(t);
  return Finish(m);
}

// A silhouette strip facing the camera: from y -60 up to a profile, x 0..width.
MeshRef Silhouette(const std::string& name, float width, float z, Color bottom, Color top,
                   const std::vector<float>& profile) {
  auto m = std::make_shared<engine::Mesh>(name);
  std::vector<Vector3> v;
  std::vector<Color> c;
  const int n = static_cast<int>(profile.size());
  for (int i = 0; i < n; ++i) {
    const float x = width * static_cast<float>(i) / static_cast<float>(n - 1);
    v.push_back({x, -60.0f, z});
    c.push_back(bottom);
    v.push_back({x, profile[static_cast<size_t>(i)], z});
    c.push_back(top);
  }
  std::vector<int> t;
  for (int i = 0; i + 1 < n; ++i) {
    const int a = 2 * i;
    for (int k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) t.push_back(k);
  }
  m->SetVertices(v);
  m->SetColors(c);
  m->SetTriangles(t);
  return Finish(m);
}

// A fir tree: stacked triangles on a trunk, base at the origin.
MeshRef Fir(float height, Color needles, Color snow, Color trunk) {
  auto m = std::make_shared<engine::Mesh>("fir");
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<int> t;
  auto tri = [&](Vector3 a, Vector3 b, Vector3 d, Color ca, Color cb, Color cd) {
    const int i = static_cast<int>(v.size());
    v.insert(v.end(), {a, b, d});
    c.insert(c.end(), {ca, cb, cd});
    t.insert(t.end(), {i, i + 1, i + 2});
  };
  const float w = height * 0.16f;
  tri({-w * 0.25f, 0, 0}, {-w * 0.25f, height * 0.2f, 0}, {w * 0.25f, 0, 0}, trunk, trunk, trunk);
  tri({w * 0.25f, 0, 0}, {-w * 0.25f, height * 0.2f, 0}, {w * 0.25f, height * 0.2f, 0}, trunk, trunk, trunk);
  for (int k = 0; k < 3; ++k) {
    const float base = height * (0.15f + 0.25f * static_cast<float>(k));
    const float half = w * (1.6f - 0.4f * static_cast<float>(k));
    const float top = base + height * 0.45f;
    // Each tier a little in front of the one below, so the depth test keeps it on top.
    const float z = -0.03f * static_cast<float>(k + 1);
    tri({-half, base, z}, {0, top, z}, {half, base, z}, needles, snow, needles);
  }
  m->SetVertices(v);
  m->SetColors(c);
  m->SetTriangles(t);
  return Finish(m);
}

MeshRef Quad(const std::string& name, float x0, float y0, float x1, float y1, float z, Color bottom, Color top) {
  auto m = std::make_shared<engine::Mesh>(name);
  m->SetVertices({{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}});
  m->SetColors({bottom, top, bottom, top});
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  return Finish(m);
}

// A box from lo to hi with one colour.
MeshRef Box(const std::string& name, Vector3 lo, Vector3 hi, Color color) {
  auto m = std::make_shared<engine::Mesh>(name);
  std::vector<Vector3> v;
  std::vector<int> t;
  auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const int i = static_cast<int>(v.size());
    v.insert(v.end(), {a, b, c, d});
    t.insert(t.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
  };
  face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z});  // front
  face({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z});  // top
  face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z});  // right
  face({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z});  // left
  m->SetVertices(v);
  m->SetColors(std::vector<Color>(v.size(), color));
  m->SetTriangles(t);
  return Finish(m);
}

// ---------------------------------------------------------------- environment looks

struct Palette {
  std::string name;
  Color skyTop, skyBottom;
  Color farTop, farBottom;
  Color hillTop, hillBottom;
  Color needles, needleSnow, trunk;
  Color packed, powder, ice, ramp, water;
  Color lightDark, lightBright;
  float treeProbability;
  float farHeight;
};

Palette ForestPalette() {
  return {"Forest",
          {0.36f, 0.58f, 0.86f, 1},
          {0.78f, 0.88f, 0.97f, 1},
          {0.55f, 0.64f, 0.78f, 1},
          {0.40f, 0.48f, 0.62f, 1},
          {0.82f, 0.88f, 0.93f, 1},
          {0.55f, 0.63f, 0.72f, 1},
          {0.10f, 0.30f, 0.18f, 1},
          {0.85f, 0.92f, 0.95f, 1},
          {0.30f, 0.20f, 0.12f, 1},
          {0.88f, 0.91f, 0.95f, 1},
          {0.98f, 0.99f, 1.0f, 1},
          {0.62f, 0.86f, 0.97f, 1},
          {0.62f, 0.42f, 0.22f, 1},
          {0.16f, 0.42f, 0.72f, 0.85f},
          {0.45f, 0.50f, 0.62f, 1},
          {1, 1, 1, 1},
          0.75f,
          26.0f};
}

Palette SwedenPalette() {
  return {"Sweden",
          {0.93f, 0.62f, 0.42f, 1},
          {0.99f, 0.86f, 0.66f, 1},
          {0.58f, 0.50f, 0.62f, 1},
          {0.42f, 0.36f, 0.50f, 1},
          {0.90f, 0.84f, 0.86f, 1},
          {0.62f, 0.56f, 0.64f, 1},
          {0.14f, 0.26f, 0.20f, 1},
          {0.95f, 0.88f, 0.86f, 1},
          {0.28f, 0.18f, 0.12f, 1},
          {0.93f, 0.88f, 0.88f, 1},
          {1.0f, 0.97f, 0.95f, 1},
          {0.70f, 0.84f, 0.95f, 1},
          {0.66f, 0.44f, 0.24f, 1},
          {0.20f, 0.38f, 0.62f, 0.85f},
          {0.55f, 0.45f, 0.55f, 1},
          {1, 0.97f, 0.94f, 1},
          0.55f,
          18.0f};
}

Palette NorwayPalette() {
  return {"Norway",
          {0.20f, 0.34f, 0.58f, 1},
          {0.62f, 0.74f, 0.88f, 1},
          {0.80f, 0.86f, 0.93f, 1},
          {0.38f, 0.44f, 0.56f, 1},
          {0.76f, 0.82f, 0.90f, 1},
          {0.46f, 0.53f, 0.64f, 1},
          {0.08f, 0.22f, 0.20f, 1},
          {0.88f, 0.93f, 0.97f, 1},
          {0.25f, 0.18f, 0.12f, 1},
          {0.86f, 0.90f, 0.95f, 1},
          {0.97f, 0.98f, 1.0f, 1},
          {0.58f, 0.82f, 0.96f, 1},
          {0.60f, 0.40f, 0.22f, 1},
          {0.10f, 0.30f, 0.52f, 0.88f},
          {0.40f, 0.46f, 0.60f, 1},
          {1, 1, 1, 1},
          0.45f,
          48.0f};
}

std::vector<float> Profile(int n, float base, float amp, uint32_t seed, bool peaks) {
  std::vector<float> p(static_cast<size_t>(n));
  LevelRandom rnd(seed);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // Ends meet at the base so neighbouring tiles join.
    const float env = std::sin(t * 3.14159265f);
    const float wave =
        peaks ? std::fabs(std::sin(t * 3.14159265f * 2.0f)) : 0.5f + 0.5f * std::sin(t * 6.2831853f * 1.5f);
    p[static_cast<size_t>(i)] = base + amp * env * (0.6f * wave + 0.4f * rnd.NextFloat());
  }
  return p;
}

struct Assets {
  Palette pal;
  MaterialRef track, trackFront, water, waterEdge, vertexLit, sky;
  std::vector<MeshRef> surfaceMeshes;
  MeshRef front;
};

Handle<GameObject> MakeRenderObject(const std::string& name, MeshRef mesh, MaterialRef mat) {
  auto go = GameObject::Create(name);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

Handle<GameObject> MakeTrackTile(const std::shared_ptr<Assets>& a) {
  auto tile = GameObject::Create("TrackTile");
  tile->tag = "Track";
  auto* track = tile->AddComponent<LevelTrack>();
  track->collider = tile->AddComponent<engine::MeshCollider>();
  track->trackBounds =
      engine::Bounds({kTileWidth * 0.5f, 0, (kTrackNear + kTrackFar) * 0.5f}, {kTileWidth, 2, kTrackFar - kTrackNear});
  auto layer = [&](const char* name, std::vector<MeshRef> meshes, MaterialRef material) {
    auto go = MakeRenderObject(name, meshes.back(), std::move(material));
    go->transform().SetParent(&tile->transform(), false);
    auto* l = go->AddComponent<LevelTrackLayer>();
    l->meshes = std::move(meshes);
    l->followTrackSurfaceLevel = true;
    track->trackLayers.push_back(l);
    return l;
  };
  track->renderer = layer("Surface", a->surfaceMeshes, a->track)->renderer;
  layer("Front", {a->front}, a->trackFront)->mergeFlatColumns = true;
  return tile;
}

Handle<GameObject> MakeSilhouetteTile(const std::shared_ptr<Assets>& a, const std::string& name, float width, float z,
                                      Color bottom, Color top, std::vector<float> profile, float weight) {
  auto tile = GameObject::Create(name);
  tile->tag = "Background";
  auto* t = tile->AddComponent<LevelTile>();
  t->bendWeight = engine::AnimationCurve::Constant(0, 1, weight);
  auto body = MakeRenderObject("body", Silhouette(name, width, 0, bottom, top, profile), a->vertexLit);
  // Behind the track's far edge: the rows the track hides under the sky's cut are not drawn.
  body->GetComponent<engine::MeshRenderer>()->behindBackdropCut = true;
  body->transform().SetParent(&tile->transform(), false);
  body->transform().SetLocalPosition({0, 0, z});
  body->AddComponent<LevelBendableMesh>();
  return tile;
}

Handle<GameObject> MakeForestTile(const std::shared_ptr<Assets>& a, uint32_t seed) {
  const Palette& p = a->pal;
  const float width = 24.0f, z = 22.0f;
  auto tile = MakeSilhouetteTile(a, "forestHill", width, z, p.hillBottom, p.hillTop,
                                 Profile(13, -1.0f, 2.0f, seed, false), 1.0f);
  LevelRandom rnd(seed * 7 + 1);
  for (int i = 0; i < 6; ++i) {
    const float x = 1.5f + static_cast<float>(i) * 3.8f + rnd.NextFloat() * 1.5f;
    const float h = 5.0f + rnd.NextFloat() * 5.0f;
    auto tree = MakeRenderObject("fir", Fir(h, p.needles, p.needleSnow, p.trunk), a->vertexLit);
    tree->GetComponent<engine::MeshRenderer>()->behindBackdropCut = true;
    tree->transform().SetParent(&tile->transform(), false);
    tree->transform().SetLocalPosition({x, 0.0f, z - 1.0f - rnd.NextFloat() * 3.0f});
    auto* s = tree->AddComponent<LevelPropSettings>();
    s->probability = p.treeProbability;
    s->maxTiltDegrees = 40.0f;
  }
  return tile;
}

// The sky's far backdrop follows the camera. The part of the view the track hides under its far
// edge only feeds the draw: it is worked out before a drawn frame, for the camera as the frame
// left it, so a run that draws nothing never does it.
struct SkyFollower : engine::Component, engine::Registered<SkyFollower> {
  void LateUpdate() override {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float d = std::min(cam->farClipPlane * 0.9f, 900.0f);
    const float h = 2 * d * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f) * 1.2f;
    transform().SetPosition(cam->transform().position() + cam->transform().forward() * d);
    transform().SetRotation(cam->transform().rotation());
    transform().SetLocalScale({h * cam->aspect(), h, 1});
    // 1.2 views tall and wide, opaque: that camera need not clear its colour.
    if (auto* r = GetComponent<engine::MeshRenderer>()) {
      r->coversViewOf = cam->orthographic ? nullptr : cam;
      sight_ = Level::CameraSight::Of(*cam);
      cutPending_ = true;
      static const bool hooked = [] {
        engine::RenderSystem::AddBeforeDraw(&SkyFollower::WorkOutCuts);
        return true;
      }();
      (void)hooked;
    }
  }

  static void WorkOutCuts() {
    for (SkyFollower* s : registered()) {
      if (!s->cutPending_ || s->IsDestroyed()) continue;
      s->cutPending_ = false;
      auto* r = s->GetComponent<engine::MeshRenderer>();
      if (!r) continue;
      // Under the track's far edge the track hides the sky.
      const Level* level = s->GetComponentInParent<Level>();
      r->viewHiddenBelow = r->coversViewOf && level ? level->ViewHiddenBelow(s->sight_) : 0.0f;
    }
  }

 private:
  Level::CameraSight sight_;
  bool cutPending_ = false;
};

Handle<GameObject> MakeEnvironment(const Palette& palette) {
  auto a = std::make_shared<Assets>();
  a->pal = palette;
  a->track = std::make_shared<engine::Material>("Glimra/Track");
  a->track->name = palette.name + " track";
  a->track->SetColor("_PackedColor", palette.packed);
  a->track->SetColor("_PowderColor", palette.powder);
  a->track->SetColor("_IceColor", palette.ice);
  a->track->SetColor("_RampColor", palette.ramp);
  a->track->SetColor("_WaterColor", Color(palette.water.r, palette.water.g, palette.water.b, 1));
  a->trackFront = std::make_shared<engine::Material>("Glimra/TrackFront");
  a->trackFront->name = palette.name + " track front";
  for (const auto& [key, value] : a->track->properties())
    if (std::holds_alternative<Color>(value)) a->trackFront->SetColor(key, std::get<Color>(value));
  a->water = std::make_shared<engine::Material>("Glimra/Water");
  a->water->SetColor(palette.water);
  a->waterEdge = std::make_shared<engine::Material>("Glimra/WaterEdge");
  a->waterEdge->SetColor(palette.water);
  a->vertexLit = std::make_shared<engine::Material>(LevelEffectVariations::FoggedShader("Glimra/VertexLit"));
  a->sky = std::make_shared<engine::Material>("Glimra/Unlit");
  a->surfaceMeshes = {SurfaceGrid()};
  a->front = FrontFace();

  auto root = GameObject::Create("Environment " + palette.name);
  auto* effects = root->AddComponent<LevelEffects>();
  LevelEffects::Setting def;
  def.variation = LevelEffects::defaultVariation;
  def.lighting.ramp.colorKeys = {{palette.lightDark, 0.0f}, {palette.lightBright, 1.0f}};
  // The sleds' snow takes the lighting, a little brighter; water a blue tint.
  def.packedParticleColor = def.powderParticleColor = def.iceParticleColor = def.rampParticleColor =
      Color(0.62f, 0.63f, 0.66f, 1);
  def.waterParticleColor = Color(0.42f, 0.52f, 0.62f, 1);
  effects->settings = {def};
  effects->currentSettingIndex = 0;
  root->AddComponent<Batcher>();
  auto* level = root->AddComponent<Level>();
  level->effects = effects;
  level->waterBlend = a->water;
  level->waterAlpha = a->waterEdge;
  level->baseLine = 0.0f;

  // Track tile template.
  auto tileTemplate = Prefab::Make([a] { return MakeTrackTile(a); });
  tileTemplate->transform().SetParent(&root->transform(), false);
  level->trackTile = tileTemplate->GetComponent<LevelTrack>();

  // Background layers, far to near.
  auto layersRoot = GameObject::Create("Layers");
  layersRoot->transform().SetParent(&root->transform(), false);
  auto addLayer = [&](const std::string& name, std::vector<std::vector<Handle<GameObject>>> sequences) {
    Level::Layer layer;
    layer.name = name;
    int k = 0;
    for (auto& seq : sequences) {
      Level::TileSequence s;
      s.name = name + " " + std::to_string(k++);
      for (auto& go : seq) {
        go->transform().SetParent(&layersRoot->transform(), false);
        s.tiles.push_back(go->GetComponent<LevelTile>());
      }
      layer.sequences.push_back(std::move(s));
    }
    level->layers.push_back(std::move(layer));
  };
  auto far = [a](uint32_t seed) {
    return Prefab::Make([a, seed] {
      return MakeSilhouetteTile(a, "mountains", 90.0f, 160.0f, a->pal.farBottom, a->pal.farTop,
                                Profile(19, 4.0f, a->pal.farHeight, seed, true), 0.25f);
    });
  };
  addLayer("Mountains", {{far(11)}, {far(23)}, {far(37)}});
  auto mid = [a](uint32_t seed) {
    return Prefab::Make([a, seed] {
      return MakeSilhouetteTile(a, "ridge", 50.0f, 70.0f, a->pal.hillBottom, Lerp(a->pal.hillTop, a->pal.farTop, 0.5f),
                                Profile(15, 1.0f, 8.0f, seed, false), 0.6f);
    });
  };
  addLayer("Ridges", {{mid(5)}, {mid(9)}});
  auto forest = [a](uint32_t seed) { return Prefab::Make([a, seed] { return MakeForestTile(a, seed); }); };
  addLayer("Forest", {{forest(3), forest(4)}, {forest(8)}});

  // Sky: a far backdrop that follows the camera.
  auto sky =
      MakeRenderObject("Sky", Quad("sky", -0.5f, -0.5f, 0.5f, 0.5f, 0, palette.skyBottom, palette.skyTop), a->sky);
  sky->transform().SetParent(&root->transform(), false);
  sky->transform().SetLocalPosition({0, 0, 900});
  sky->transform().SetLocalScale({2000, 900, 1});
  sky->AddComponent<SkyFollower>();
  sky->AddComponent<BatchSettings>()->isDynamic = true;  // follows the camera: never merged in place
  LevelEffectVariations::AddAuthoredVariations(*effects, palette.name, *root, sky.Get());
  return root;
}

// ---------------------------------------------------------------- commons

Handle<GameObject> MakeLineTemplate(const std::string& name, Color a, Color b, float width) {
  auto line = GameObject::Create(name);
  auto mat = std::make_shared<engine::Material>("Glimra/Line");
  mat->SetColor("_Color", a);
  mat->SetColor("_Color2", b);
  line->AddComponent<engine::MeshFilter>()->sharedMesh =
      Box(name + " template", {-width * 0.5f, 0, -8}, {width * 0.5f, 0.01f, 8}, Color::white());
  line->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
  auto* l = line->AddComponent<LapLine>();
  l->offset = {0, 0.04f, 0};
  // A hair nearer than the track tiles' centre, so the strip is painted over the snow.
  line->transform().SetLocalPosition({0, 0, (kTrackNear + kTrackFar) * 0.5f - 0.05f});
  return line;
}

void AddGatePosts(GameObject& parent, const std::string& name, Color post, Color banner, Color banner2) {
  auto mat = std::make_shared<engine::Material>("Glimra/VertexLit");
  auto add = [&](const std::string& n, MeshRef m) {
    auto go = MakeRenderObject(n, std::move(m), mat);
    go->transform().SetParent(&parent.transform(), false);
  };
  // Posts at the near and far edge of the track, a banner between them.
  add(name + " near post", Box("post", {-0.25f, 0, kTrackNear - 0.6f}, {0.25f, 6.5f, kTrackNear - 0.1f}, post));
  add(name + " far post", Box("post", {-0.25f, 0, kTrackFar + 0.1f}, {0.25f, 6.5f, kTrackFar + 0.6f}, post));
  auto bannerMesh = std::make_shared<engine::Mesh>("banner");
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<int> t;
  const int cells = 8;
  for (int i = 0; i < cells; ++i)
    for (int row = 0; row < 2; ++row) {
      const float z0 = kTrackNear - 0.35f + (kTrackFar - kTrackNear + 0.7f) * static_cast<float>(i) / cells;
      const float z1 = kTrackNear - 0.35f + (kTrackFar - kTrackNear + 0.7f) * static_cast<float>(i + 1) / cells;
      const float y0 = 5.2f + 0.6f * static_cast<float>(row), y1 = y0 + 0.6f;
      const Color col = ((i + row) % 2) ? banner : banner2;
      const int k = static_cast<int>(v.size());
      // Faces the camera across the track (normal towards -x).
      v.insert(v.end(), {{0, y0, z0}, {0, y1, z0}, {0, y0, z1}, {0, y1, z1}});
      c.insert(c.end(), {col, col, col, col});
      t.insert(t.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
    }
  bannerMesh->SetVertices(v);
  bannerMesh->SetColors(c);
  bannerMesh->SetTriangles(t);
  add(name + " banner", Finish(bannerMesh));
}

Handle<GameObject> MakeCommons() {
  auto root = GameObject::Create("LevelCommons");
  auto* commons = root->AddComponent<LevelCommons>();

  auto cameraObject = GameObject::Create("RaceCamera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform().SetParent(&root->transform(), false);
  auto* cam = cameraObject->AddComponent<engine::Camera>();
  cam->fieldOfView = 40.0f;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 1500.0f;
  commons->raceCamera = cameraObject->AddComponent<RaceCameraBase>();

  auto gate = GameObject::Create("StartingLine");
  gate->transform().SetParent(&root->transform(), false);
  commons->startingLine = gate->AddComponent<StartingLine>();
  AddGatePosts(*gate, "start gate", {0.85f, 0.15f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.15f, 0.12f, 1});
  auto billboard = GameObject::Create("billboardRoot");
  billboard->transform().SetParent(&gate->transform(), false);
  billboard->SetActive(false);
  commons->startingLine->billboardRoot = billboard.Get();

  auto lap = Prefab::Make([] {
    return MakeLineTemplate("LapLine", {0.15f, 0.45f, 0.95f, 1}, {0.98f, 0.85f, 0.15f, 1}, 1.1f);
  });
  lap->transform().SetParent(&root->transform(), false);
  commons->lapLine = lap->GetComponent<LapLine>();

  auto finish = MakeLineTemplate("FinishLine", {0.05f, 0.05f, 0.05f, 1}, {0.97f, 0.97f, 0.97f, 1}, 2.2f);
  finish->transform().SetParent(&root->transform(), false);
  commons->finishLine = finish->GetComponent<LapLine>();
  auto finishGate = GameObject::Create("FinishGate");
  finishGate->transform().SetParent(&finish->transform(), false);
  finishGate->transform().SetLocalPosition({0, 0, -(kTrackNear + kTrackFar) * 0.5f});
  AddGatePosts(*finishGate, "finish gate", {0.1f, 0.1f, 0.1f, 1}, {0.05f, 0.05f, 0.05f, 1}, {0.97f, 0.97f, 0.97f, 1});
  // The end gate box stops the sleds well after the line.
  auto endGate = GameObject::Create("EndGate");
  endGate->transform().SetParent(&finish->transform(), false);
  endGate->transform().SetLocalPosition({60, 0, 0});
  auto* box = endGate->AddComponent<engine::BoxCollider>();
  box->Set({0, 10, 0}, {2, 40, kTrackFar - kTrackNear + 6});
  endGate->AddComponent<GoalGateCollisionResponse>();
  commons->finishLine->endgateCollider = box;
  // The celebration across the track: its depths in the finish line's own coordinates.
  const float lineZ = finish->transform().localPosition().z;
  commons->finishLineFX =
      LevelRaceEffects::MakeFinishLineEffects(finish->transform(), kTrackNear - lineZ, kTrackFar - lineZ);
  commons->weatherParticles = LevelRaceEffects::MakeWeatherParticles(root->transform(), commons->raceCamera);
  return root;
}

}  // namespace

void RegisterShaders() {
  using engine::Shader;
  // The programs are data/Shaders/<program>.frag.
  const std::vector<std::pair<std::string, engine::MaterialValue>> track = {
      {"_PackedColor", Color::white()},     {"_PowderColor", Color::white()}, {"_IceColor", Color::white()},
      {"_RampColor", Color::white()},       {"_WaterColor", Color::white()},  {"_Ramp", engine::TextureRef()},
      {"_TraceMask", engine::TextureRef()}, {"_TraceMask_Res", 1.0f},         {"_TrackLength", 0.0f}};
  Shader::Register({"Glimra/Track", track, 2000, "Track", {}, {}, false, true});
  // The face of the snow towards the camera: the same colours, layered by depth, no marks.
  Shader::Register({"Glimra/TrackFront", track, 2000, "Track", {"FRONT"}, {}, false, true});
  Shader::Register({"Glimra/Water",
                    {{"_Color", Color::white()}, {"_Reflection", engine::TextureRef()}},
                    3000,
                    "Water",
                    {},
                    {},
                    true});
  Shader::Register({"Glimra/WaterEdge",
                    {{"_Color", Color::white()}, {"_WorldLeftBound", 0.0f}, {"_WorldRightBound", 0.0f}},
                    3000,
                    "Water",
                    {"EDGE"},
                    {},
                    true});
  Shader::Register({"Glimra/VertexLit", {{"_Color", Color::white()}}, 2000, "VertexLit", {}, {}});
  Shader::Register({"Glimra/Line", {{"_Color", Color::white()}, {"_Color2", Color::white()}}, 2450, "Line", {}, {}});
}

void RegisterAll() {
  engine::RenderSystem::RegisterBuiltinShaders();
  RegisterShaders();
  engine::Resources::Register("Environment/Forest", [] { return MakeEnvironment(ForestPalette()); });
  engine::Resources::Register("Environment/Sweden", [] { return MakeEnvironment(SwedenPalette()); });
  engine::Resources::Register("Environment/Norway", [] { return MakeEnvironment(NorwayPalette()); });
  engine::Resources::Register("LevelCommons", [] { return MakeCommons(); });
  LevelProps::RegisterAll();
  engine::Resources::Register("LevelManager", [] {
    auto go = GameObject::Create("LevelManager");
    go->AddComponent<LevelManager>()->levelPropList = engine::Resources::Load<TrackPropList>("TrackPropList");
    return go;
  });
}

}  // namespace LevelEnvironments
