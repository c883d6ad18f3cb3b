#include "level/environments/Props.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/ContentJson.h"
#include "level/LevelServices.h"
#include "level/TrackProp.h"
#include "level/builder/Level.h"
#include "level/effects/EnvironmentVariations.h"

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector3;
using nlohmann::json;

namespace LevelProps {
namespace {

// Surface looks follow the outline in this many straight pieces.
constexpr int kSurfaceSegments = 8;
// A look part reaches this far below the prop's foot, so a dip in the ground shows no gap.
constexpr float kBuried = 0.1f;
// Upper limits for an entry: props are small things on a track.
constexpr float kMaxExtent = 50.0f;
constexpr size_t kMaxPolygonPoints = 32;
constexpr size_t kMaxParts = 16;

std::shared_ptr<const TrackPropList>& Shipped() {
  static std::shared_ptr<const TrackPropList> list = std::make_shared<TrackPropList>();
  return list;
}

float Number(const json& j, const char* what) {
  if (!j.is_number()) throw std::runtime_error(std::string(what) + " is not a number");
  const float v = j.get<float>();
  if (!std::isfinite(v) || std::fabs(v) > kMaxExtent) throw std::runtime_error(std::string(what) + " is out of range");
  return v;
}

level::Vec2 Point(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 2) throw std::runtime_error(std::string(what) + " is not [x, y]");
  return {Number(j[0], what), Number(j[1], what)};
}

Color ColorOf(const json& j, const char* what) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error(std::string(what) + " is not [r, g, b]");
  Color c(Number(j[0], what), Number(j[1], what), Number(j[2], what), 1.0f);
  if (c.r < 0 || c.r > 1 || c.g < 0 || c.g > 1 || c.b < 0 || c.b > 1)
    throw std::runtime_error(std::string(what) + " has a channel outside 0..1");
  return c;
}

PropCollisionData Outline(const json& entry) {
  const json& s = entry.at("surface");
  if (!s.is_array() || s.size() != 4) throw std::runtime_error("\"surface\" is four control points");
  PropCollisionData d;
  level::Vec3* pts[] = {&d.splineP1, &d.splineP2, &d.splineP3, &d.splineP4};
  for (size_t i = 0; i < 4; ++i) {
    const level::Vec2 p = Point(s[i], "a surface point");
    *pts[i] = {p.x, p.y, 0};
  }
  // The surface is looked up by x between its first and last point.
  if (!(d.splineP1.x <= d.splineP2.x && d.splineP2.x <= d.splineP3.x && d.splineP3.x <= d.splineP4.x &&
        d.splineP1.x < d.splineP4.x))
    throw std::runtime_error("the surface points must rise in x");
  return d.Rotated(0.0f);  // the box around the points, as a placed outline has it
}

// Triangles of one mesh with a colour per face; every face gets its own corners, so the
// recalculated normals stay flat.
struct MeshBuilder {
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<int> triangles;

  // Wound so that the face normal points along `outward`.
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 outward) {
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
    const int i = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    colors.insert(colors.end(), {color, color, color});
    triangles.insert(triangles.end(), {i, i + 1, i + 2});
  }

  // The sides of a side profile (a counter-clockwise loop in x-y) from z0 (towards the camera)
  // to z1, but those facing down; sides facing up take the top colour. The far face is never
  // seen from the race camera.
  void Sides(const std::vector<level::Vec2>& loop, float z0, float z1, Color side, Color top) {
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
      const level::Vec2 a = loop[i], b = loop[(i + 1) % n];
      const level::Vec2 d = b - a;
      const float len = d.magnitude();
      if (!(len > 1e-5f)) continue;
      const Vector3 outward(d.y / len, -d.x / len, 0);
      if (outward.y < -0.5f) continue;
      const Color c = outward.y > 0.3f ? top : side;
      const Vector3 a0(a.x, a.y, z0), b0(b.x, b.y, z0), a1(a.x, a.y, z1), b1(b.x, b.y, z1);
      Triangle(a0, a1, b0, c, outward);
      Triangle(b0, a1, b1, c, outward);
    }
  }
  void Front(level::Vec2 a, level::Vec2 b, level::Vec2 c, float z0, Color color) {
    Triangle({a.x, a.y, z0}, {b.x, b.y, z0}, {c.x, c.y, z0}, color, {0, 0, -1});
  }
  // A convex polygon: its face towards the camera as a fan, and its sides.
  void Polygon(const std::vector<level::Vec2>& loop, float z0, float z1, Color front, Color side, Color top) {
    for (size_t i = 1; i + 1 < loop.size(); ++i) Front(loop[0], loop[i], loop[i + 1], z0, front);
    Sides(loop, z0, z1, side, top);
  }
  // The ground under a surface (x rising, any shape) down to a base: its face towards the
  // camera in columns, so a hollow surface stays inside the face, and its sides.
  void UnderSurface(const std::vector<level::Vec2>& surface, float base, float z0, float z1, Color front, Color side,
                    Color top) {
    for (size_t i = 0; i + 1 < surface.size(); ++i) {
      const level::Vec2 a = surface[i], b = surface[i + 1];
      Front({a.x, base}, {b.x, base}, b, z0, front);
      Front({a.x, base}, b, a, z0, front);
    }
    // Counter-clockwise: along the base to the right, then back along the surface.
    std::vector<level::Vec2> loop = {{surface.front().x, base}, {surface.back().x, base}};
    loop.insert(loop.end(), surface.rbegin(), surface.rend());
    Sides(loop, z0, z1, side, top);
  }
};

std::vector<level::Vec2> PolygonOf(const json& part) {
  const json& pts = part.at("points");
  if (!pts.is_array() || pts.size() < 3 || pts.size() > kMaxPolygonPoints)
    throw std::runtime_error("a polygon has 3 to " + std::to_string(kMaxPolygonPoints) + " points");
  std::vector<level::Vec2> out;
  for (const json& p : pts) out.push_back(Point(p, "a polygon point"));
  // Convex and counter-clockwise: every turn goes left.
  for (size_t i = 0; i < out.size(); ++i) {
    const level::Vec2 a = out[i], b = out[(i + 1) % out.size()], c = out[(i + 2) % out.size()];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (cross < -1e-6f) throw std::runtime_error("a polygon must be convex and counter-clockwise");
  }
  return out;
}

// The outline's surface sampled left to right, at least `thickness` above the foot.
std::vector<level::Vec2> SurfaceSamples(const PropCollisionData& outline, float thickness) {
  const float l = outline.L(), r = outline.R();
  std::vector<level::Vec2> out;
  for (int i = 0; i <= kSurfaceSegments; ++i) {
    const float x = l + (r - l) * static_cast<float>(i) / kSurfaceSegments;
    float y = 0;
    if (!outline.EvaluateAt(x, y)) y = 0;
    out.push_back({x, std::max(y, thickness)});
  }
  return out;
}

// What a template is made of, made once per entry and shared by every copy.
struct Design {
  std::string name;
  int32_t id = -1;
  bool isBoostZone = false;
  PropCollisionData outline;
  engine::MeshRef mesh;
};

Design DesignOf(const json& entry) {
  Design d;
  d.outline = Outline(entry);
  d.name = entry.at("displayName").get<std::string>();
  d.id = entry.at("uniqueID").get<int32_t>();
  d.isBoostZone = entry.value("isBoostZone", false);
  MeshBuilder mesh;
  const json& look = entry.at("look");
  if (!look.is_array() || look.empty() || look.size() > kMaxParts)
    throw std::runtime_error("\"look\" has 1 to " + std::to_string(kMaxParts) + " parts");
  for (const json& part : look) {
    const std::string shape = part.at("shape").get<std::string>();
    const json& z = part.at("z");
    if (!z.is_array() || z.size() != 2) throw std::runtime_error("\"z\" is [near, far]");
    const float z0 = Number(z[0], "z"), z1 = Number(z[1], "z");
    if (!(z0 < z1)) throw std::runtime_error("\"z\" must run from near to far");
    const Color side = ColorOf(part.at("side"), "\"side\"");
    const Color top = part.contains("top") ? ColorOf(part["top"], "\"top\"") : side;
    const Color front = part.contains("front") ? ColorOf(part["front"], "\"front\"") : side;
    if (shape == "surface") {
      const float thickness = part.contains("thickness") ? Number(part["thickness"], "\"thickness\"") : 0.0f;
      mesh.UnderSurface(SurfaceSamples(d.outline, thickness), -kBuried, z0, z1, front, side, top);
    } else if (shape == "polygon") {
      mesh.Polygon(PolygonOf(part), z0, z1, front, side, top);
    } else {
      throw std::runtime_error("unknown look shape \"" + shape + "\"");
    }
  }
  d.mesh = std::make_shared<engine::Mesh>(d.name);
  d.mesh->SetVertices(std::move(mesh.vertices));
  d.mesh->SetColors(std::move(mesh.colors));
  d.mesh->SetTriangles(std::move(mesh.triangles));
  d.mesh->RecalculateNormals();
  d.mesh->RecalculateBounds();
  return d;
}

const engine::MaterialRef& PropMaterial() {
  // The environments' fogged look, so a variation's fog reaches the props as it reaches the
  // background.
  static const engine::MaterialRef material = [] {
    auto mat = std::make_shared<engine::Material>(LevelEffectVariations::FoggedShader("Glimra/VertexLit"));
    mat->name = "prop";
    return mat;
  }();
  return material;
}

Handle<GameObject> Make(const Design& d) {
  auto go = GameObject::Create(d.name);
  auto* prop = go->AddComponent<TrackProp>();
  prop->ID = d.id;
  prop->isBoostZone = d.isBoostZone;
  prop->SetCollisionData(d.outline);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = d.mesh;
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(PropMaterial());
  return go;
}

}  // namespace

std::string RegistryPath() { return ZarnothUtils::PathUtil::StreamingAssetsPath() + "/Props/props.json"; }

Handle<GameObject> MakeTemplate(const json& entry) { return Make(DesignOf(entry)); }

void RegisterAll() {
  auto list = std::make_shared<TrackPropList>();
  const std::string path = RegistryPath();
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the file");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json file = ZarnothUtils::ReadContentJson(path, text);
    TrackPropList read = TrackPropList::FromJson(file);
    // Every template is made once here, so a refused entry is reported at start-up and not
    // when a level first spawns it.
    std::vector<std::pair<std::string, std::shared_ptr<const Design>>> designs;
    for (const json& entry : file.at("propList")) {
      try {
        designs.emplace_back(entry.at("Template").get<std::string>(), std::make_shared<Design>(DesignOf(entry)));
      } catch (const std::exception& e) {
        throw std::runtime_error(entry.value("displayName", std::string("a prop")) + ": " + e.what());
      }
    }
    for (auto& [resource, design] : designs)
      engine::Resources::Register(resource, [design = design] { return Make(*design); });
    *list = std::move(read);
  } catch (const std::exception& e) {
    engine::Log::Error("Props: " + path + ": " + e.what());
    list->propList.clear();
  }
  Shipped() = list;
  engine::Resources::RegisterData<TrackPropList>("TrackPropList", [list] { return list; });
}

std::shared_ptr<const TrackPropList> Registry() { return Shipped(); }

std::function<TrackProp*(Level&, const TrackPropData&)> Spawner() {
  return [](Level& level, const TrackPropData& placement) -> TrackProp* {
    if (!level.propList) return nullptr;
    return level.propList->Spawn(placement, &level.transform());
  };
}

void InstallSpawner() {
  LevelServices::Edit([](LevelServices& services) { services.propSpawner = Spawner(); });
}

}  // namespace LevelProps
