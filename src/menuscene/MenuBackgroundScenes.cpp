/*
 * Turns a JSON description of the background scenes into live objects under a MenuBackground
 * component. LoadedDescription reads and caches the file, ParseDescription resolves inheritance
 * between scenes and checks the values, and Build creates the stage, cameras, surroundings, sky,
 * snow and duck from the result. Build also fills the component's public fields, such as the
 * camera, the backdrop and the carousel's row, so the podium, sled and rider nodes must exist
 * before it runs. The two components at the end act later: one draws the duck's chance on waking,
 * the other loads its textures and then lays fog and lookup textures over the finished objects.
 */
#include "menuscene/MenuBackgroundScenes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Application.h"
#include "core/Assets.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/Renderer.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/SharedRandom.h"
#include "menuscene/MenuBackground.h"

using nlohmann::json;

namespace menuscene {

namespace {

constexpr const char* kLitShader = "Glimra/MenuLit";
constexpr const char* kSkyShader = "Glimra/MenuSky";
constexpr const char* kBackdropShader = "Glimra/MenuBackdrop";

// Registers the three shaders that are still unknown, so it can be called repeatedly. Functions
// that make a material from one of these names call it first, since the material is created by
// shader name.
void RegisterShaders() {
  using engine::Color;
  using engine::TextureRef;
  // The surroundings are plain colours: no texture sample for every pixel they cover (on a
  // software rasteriser that sample is a large share of the frame).
  if (!engine::Shader::Find(kLitShader))
    engine::Shader::Register(
        {kLitShader,
         {{"_Color", Color::white()}, {"_FogRamp", TextureRef()}, {"_FogDist_Min", 0.0f}, {"_FogDist_Max", 0.0f}},
         2000,
         "Lit",
         {"FOG", "UNTEXTURED"},
         {}});
  if (!engine::Shader::Find(kSkyShader))
    engine::Shader::Register(
        {kSkyShader, {{"_Color", Color::white()}, {"_SkyTexture", TextureRef()}}, 2000, "Sky", {}, {}});
  // The backdrop fades in and out: blended, lit like the rest.
  if (!engine::Shader::Find(kBackdropShader))
    engine::Shader::Register(
        {kBackdropShader, {{"_Color", Color::white()}, {"_MainTex", TextureRef()}}, 3000, "Lit", {}, {}, true});
}

// Thrown by the readers below with the JSON path of the bad value in its text. ParseDescription
// catches it together with the JSON library's own type errors and turns both into a Failure.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Callers pass a null default for a missing key; null is no array, so a missing vector is reported
// here under its path just like a malformed one.
engine::Vector3 Vec3(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw ParseError(where + ": needs three numbers");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

engine::Color Col(const json& v, const std::string& where) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    throw ParseError(where + ": a colour is three or four numbers");
  for (const auto& e : v)
    if (!e.is_number()) throw ParseError(where + ": a colour is three or four numbers");
  // With three numbers the alpha is 1: [0.2, 0.4, 0.6] is an opaque colour.
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

float Num(const json& o, const char* key, const std::string& where) {
  if (!o.contains(key) || !o[key].is_number()) throw ParseError(where + ": \"" + key + "\" needs a number");
  return o[key].get<float>();
}

// A single number scales evenly: 2 gives (2, 2, 2), while [1, 3, 1] stretches the height alone.
engine::Vector3 Scale(const json& v, const std::string& where) {
  if (v.is_number()) return engine::Vector3::one() * v.get<float>();
  return Vec3(v, where);
}

// A decoration entry: one object, or with "copies" ([x, y, z, scale, yaw] each) one per copy.
void ReadPlaced(const json& e, const std::string& where, std::vector<Placed>& out) {
  if (!e.is_object()) throw ParseError(where + ": not an object");
  Placed p;
  p.name = e.value("name", "");
  p.mesh = e.value("mesh", "");
  // The group remembers the entry's name. A single object keeps group and name equal; a copy gets
  // a numbered name but keeps the group, and Build tells the two cases apart by that difference.
  p.group = p.name;
  if (p.name.empty() || p.mesh.empty()) throw ParseError(where + ": needs a \"name\" and a \"mesh\"");
  if (e.contains("color")) p.color = Col(e["color"], where + ".color");
  if (e.contains("at")) p.position = Vec3(e["at"], where + ".at");
  if (e.contains("turn")) p.rotation = Vec3(e["turn"], where + ".turn");
  if (e.contains("scale")) p.scale = Scale(e["scale"], where + ".scale");
  p.unlit = e.value("unlit", false);
  if (!e.contains("copies")) {
    out.push_back(std::move(p));
    return;
  }
  const json& copies = e["copies"];
  if (!copies.is_array() || copies.empty()) throw ParseError(where + ".copies: needs a list");
  for (size_t i = 0; i < copies.size(); ++i) {
    const json& c = copies[i];
    const std::string at = fmt::format("{}.copies[{}]", where, i);
    if (!c.is_array() || c.size() != 5) throw ParseError(at + ": needs x, y, z, scale and yaw");
    for (const auto& n : c)
      if (!n.is_number()) throw ParseError(at + ": needs x, y, z, scale and yaw");
    // A copy takes over mesh, colour, unlit flag and group, while its own five numbers replace the
    // placement, so the entry's "at", "turn" and "scale" do not show. In an entry "pine", the copy
    // [4, 0, 9, 1.5, 90] at index 2 becomes "pine_2" at (4, 0, 9), one and a half times the size
    // and turned 90 degrees about the vertical.
    Placed one = p;
    one.name = fmt::format("{}_{}", p.name, i);
    one.position = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
    one.scale = engine::Vector3::one() * c[3].get<float>();
    one.rotation = {0, c[4].get<float>(), 0};
    out.push_back(std::move(one));
  }
}

// The fields a scene object sets, over what it inherited.
void ReadScene(const json& o, const std::string& where, SceneDescription& s) {
  // A key that is absent leaves the inherited or default value in s. Compound entries are read
  // whole: a "carousel", for instance, needs start, direction and spacing together, even if the
  // parent scene already has them.
  if (!o.is_object()) throw ParseError(where + ": not an object");
  if (o.contains("lod")) {
    s.lod = o["lod"].get<int>();
    if (s.lod < 0 || s.lod > 1) throw ParseError(where + ".lod: 0 or 1");
  }
  if (o.contains("carousel")) {
    const json& c = o["carousel"];
    const std::string at = where + ".carousel";
    s.carouselStart = Vec3(c.value("start", json()), at + ".start");
    const engine::Vector3 d = Vec3(c.value("direction", json()), at + ".direction");
    // The length is a divisor two lines on, so a direction near zero is refused first.
    if (d.magnitude() < 1e-4f) throw ParseError(at + ".direction: must not be zero");
    // Made a unit vector so that the spacing is a true distance between neighbouring sleds: [3, 0,
    // 4] has length 5 and becomes (0.6, 0, 0.8).
    s.carouselDirection = d * (1.0f / d.magnitude());
    s.sledSpacing = Num(c, "spacing", at);
    if (!(s.sledSpacing > 0)) throw ParseError(at + ".spacing: must be above 0");
  }
  if (o.contains("riderOffset")) s.riderOffset = Vec3(o["riderOffset"], where + ".riderOffset");
  if (o.contains("riderTurn")) s.riderTurn = Vec3(o["riderTurn"], where + ".riderTurn");
  if (o.contains("podium")) s.podium = Vec3(o["podium"], where + ".podium");
  if (o.contains("podiumColor")) s.podiumColor = Col(o["podiumColor"], where + ".podiumColor");
  if (o.contains("backdrop")) {
    s.backdropAt = Vec3(o["backdrop"].value("at", json()), where + ".backdrop.at");
    s.backdropColor = Col(o["backdrop"].value("color", json()), where + ".backdrop.color");
  }
  if (o.contains("customizationBackground"))
    s.customizationColor =
        Col(o["customizationBackground"].value("color", json()), where + ".customizationBackground.color");
  if (o.contains("cameraBackground")) s.cameraBackground = Col(o["cameraBackground"], where + ".cameraBackground");
  if (o.contains("viewpoints")) {
    // The list replaces the inherited one as a whole. A scene that names a single viewpoint loses
    // its parent's others, whose cameras Build then creates without placing them.
    s.viewpoints.clear();
    for (const auto& [name, v] : o["viewpoints"].items()) {
      const std::string at = where + ".viewpoints." + name;
      // A misspelt name fails the parse; otherwise the entry would be stored under a key that
      // Build does not look up, and the camera would stay unplaced without a word.
      const bool known =
          name == kMainCamera || std::find_if(kViewpoints.begin(), kViewpoints.end(),
                                              [&](const char* n) { return name == n; }) != kViewpoints.end();
      if (!known) throw ParseError(at + ": no viewpoint of that name");
      Viewpoint p;
      p.position = Vec3(v.value("at", json()), at + ".at");
      p.lookAt = Vec3(v.value("lookAt", json()), at + ".lookAt");
      p.fieldOfView = Num(v, "fov", at);
      // PlaceCamera makes the viewing direction from the difference of the two points, which has
      // no direction when they coincide.
      if ((p.lookAt - p.position).magnitude() < 1e-4f) throw ParseError(at + ": looks at its own place");
      s.viewpoints[name] = p;
    }
  }
  if (o.contains("environment")) {
    const json& e = o["environment"];
    // Stored top, horizon, ground. EnvironmentMap relies on this order when it reads the three
    // backwards.
    s.environment = {Col(e.value("top", json()), where + ".environment.top"),
                     Col(e.value("horizon", json()), where + ".environment.horizon"),
                     Col(e.value("ground", json()), where + ".environment.ground")};
  }
  if (o.contains("fog")) {
    // An explicit null removes the fog inherited from the parent; leaving the key out keeps it.
    if (o["fog"].is_null()) {
      s.fog.reset();
    } else {
      const json& f = o["fog"];
      Fog fog{Col(f.value("color", json()), where + ".fog.color"), Num(f, "from", where + ".fog"),
              Num(f, "to", where + ".fog")};
      if (!(fog.to > fog.from)) throw ParseError(where + ".fog: \"to\" must lie beyond \"from\"");
      s.fog = fog;
    }
  }
  if (o.contains("snow")) {
    const json& n = o["snow"];
    s.snow.rate = Num(n, "rate", where + ".snow");
    // The number is read as a float and truncated, so 99.9 gives 99 particles.
    s.snow.maxParticles = static_cast<int>(Num(n, "maxParticles", where + ".snow"));
    s.snow.box = Vec3(n.value("box", json()), where + ".snow.box");
    s.snow.center = Vec3(n.value("center", json()), where + ".snow.center");
    // Zero for the rate or the particle count is accepted and means no snow: AddSnow then creates
    // nothing.
    if (s.snow.rate < 0 || s.snow.maxParticles < 0 || s.snow.maxParticles > 5000)
      throw ParseError(where + ".snow: the rate at least 0, at most 5000 particles");
  }
  if (o.contains("duckChance")) {
    s.duckChance = Num(o, "duckChance", where);
    if (s.duckChance < 0 || s.duckChance > 1) throw ParseError(where + ".duckChance: 0 to 1");
  }
  if (o.contains("duck")) {
    std::vector<Placed> one;
    // Works on a copy, because ReadPlaced insists on a name and a mesh, which the description need
    // not give for the duck. The inherited duck is replaced entirely: placement fields left out
    // fall back to the defaults of Placed, not to the parent's values.
    json d = o["duck"];
    d["name"] = kDuck;
    d["mesh"] = "duck";
    ReadPlaced(d, where + ".duck", one);
    // ReadPlaced has either thrown or added at least one entry, so front() exists. Were "copies"
    // given, the first one would be the duck.
    s.duck = one.front();
    // Without a colour of its own the duck is yellow instead of the default colour of Placed.
    s.duck.color = o["duck"].contains("color") ? s.duck.color : engine::Color(1.0f, 0.84f, 0.18f, 1);
  }
  if (o.contains("decoration")) {
    // "decoration" starts afresh and drops the parent's objects, whereas "decorationExtra" below
    // appends to whatever is there. A scene may use both; the extra entries then follow its own.
    s.decoration.clear();
    const json& list = o["decoration"];
    if (!list.is_array()) throw ParseError(where + ".decoration: needs a list");
    for (size_t i = 0; i < list.size(); ++i)
      ReadPlaced(list[i], fmt::format("{}.decoration[{}]", where, i), s.decoration);
  }
  if (o.contains("decorationExtra")) {
    const json& list = o["decorationExtra"];
    if (!list.is_array()) throw ParseError(where + ".decorationExtra: needs a list");
    for (size_t i = 0; i < list.size(); ++i)
      ReadPlaced(list[i], fmt::format("{}.decorationExtra[{}]", where, i), s.decoration);
  }
}

}  // namespace

// Succeeds or fails as a whole: one bad scene or sky yields a Failure with the message, and the
// scenes already built are discarded.
engine::Result<Description> ParseDescription(const std::string& jsonText) {
  Description d;
  try {
    const json doc = ZarnothUtils::ReadContentJson(kDescriptionFile, jsonText);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
      throw ParseError("the description needs \"scenes\"");
    if (doc.contains("skies")) {
      for (const auto& [name, sky] : doc["skies"].items())
        d.skies[name] = {Col(sky.value("top", json()), "skies." + name + ".top"),
                         Col(sky.value("horizon", json()), "skies." + name + ".horizon")};
    }
    const json& scenes = doc["scenes"];
    // Inheritance: a scene's parent first, each scene once; a loop is an error.
    std::map<std::string, int> state;  // 1 building, 2 done
    // Builds a scene after its parent, whatever order the file's keys come in. State 1 marks the
    // scenes on the current chain: if A inherits B and B inherits A, build(A) calls build(B),
    // which calls build(A) again, finds state 1 and throws instead of recursing without end.
    std::function<void(const std::string&)> build = [&](const std::string& name) {
      if (state[name] == 2) return;
      if (state[name] == 1) throw ParseError("scenes." + name + ": inherits from itself");
      state[name] = 1;
      const json& o = scenes[name];
      SceneDescription s;
      if (o.contains("inherits")) {
        const std::string parent = o["inherits"].get<std::string>();
        if (!scenes.contains(parent)) throw ParseError("scenes." + name + ": inherits an unknown scene " + parent);
        build(parent);
        // Copies the parent's finished description, so a chain of several ancestors is already
        // folded into it and ReadScene need only lay this scene's fields over it.
        s = d.scenes[parent];
      }
      ReadScene(o, "scenes." + name, s);
      // Set after the copy, which carried the parent's name with it.
      s.name = name;
      // Catches a scene that stands alone and forgot its surroundings. An explicit empty list
      // passes, as does a scene that inherits, even when nothing remains to decorate it.
      if (s.decoration.empty() && !o.contains("decoration") && !o.contains("inherits"))
        throw ParseError("scenes." + name + ": no decoration");
      d.scenes[name] = std::move(s);
      state[name] = 2;
    };
    for (const auto& [name, o] : scenes.items()) build(name);
  } catch (const std::exception& e) {
    return engine::Failure{e.what()};
  }
  return d;
}

// Keeps one description, read again when the content path changes. A failure is cached too: the
// empty description stays and the error is logged once for that path, so correcting the file shows
// after a path change or a restart. The returned reference is to the static object, whose contents
// a later reload replaces; do not hold on to entries across a change of path.
const Description& LoadedDescription() {
  static Description description;
  static std::string loadedFrom;
  static bool loaded = false;
  const std::string path = engine::Application::ContentPath() + "/" + kDescriptionFile;
  if (loaded && loadedFrom == path) return description;
  loaded = true;
  loadedFrom = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("The menu background description " + path + " cannot be read");
    description = {};
    return description;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = ParseDescription(text.str());
  description = parsed ? std::move(*parsed) : Description{};
  if (!parsed) engine::Log::Error("The menu background description " + path + ": " + parsed.error());
  return description;
}

// ---------------------------------------------------------------- textures and materials

namespace {

engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A vertical gradient, bottom row first: `stops` evenly spaced from bottom to top.
engine::TextureRef Gradient(const std::string& name, const std::vector<engine::Color>& stops, int height) {
  // Needs at least two stops and two rows: height - 1 is a divisor below, and stops.size() - 2
  // would wrap round for a single stop.
  auto t = std::make_shared<engine::Texture2D>(2, height);
  t->name = name;
  t->SetWrapMode(engine::TextureWrapMode::Clamp);
  for (int y = 0; y < height; ++y) {
    // The row's position measured in stops. With three stops and 16 rows, row 6 gives 6 / 15 * 2 =
    // 0.8, which is four fifths of the way from the first stop to the second.
    const float f = static_cast<float>(y) / static_cast<float>(height - 1) * static_cast<float>(stops.size() - 1);
    // Holds the top row inside the last pair. There f is 2 for three stops; the limit makes i 1
    // and the blend 1, which is exactly the last stop, instead of reading past the end.
    const size_t i = std::min(static_cast<size_t>(f), stops.size() - 2);
    const engine::Color c = Mix(stops[i], stops[i + 1], f - static_cast<float>(i));
    for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
  }
  t->Apply();
  return t;
}

// Meshes are shared through Assets under their key, so a second request gets the same object and
// must not alter it. A missing or unreadable mesh gives null after a warning and is not
// remembered, so the next request tries again. AddMesh accepts the null and leaves an object that
// has a renderer but no mesh.
engine::MeshRef LoadMesh(const std::string& key) {
  if (auto m = engine::Assets::Find<engine::Mesh>("mesh:" + key)) return m;
  const auto path = DownloadableAssetManager::Locate(key);
  if (!path) {
    engine::Log::Warning("The menu background has no mesh " + key);
    return nullptr;
  }
  std::ifstream in(*path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = engine::MeshFile::Read(bytes);
  if (!data) {
    engine::Log::Warning("The menu background's mesh " + key + " is broken: " + data.error());
    return nullptr;
  }
  return engine::Assets::Add("mesh:" + key, data->mesh);
}

engine::MaterialRef LitMaterial(engine::Color color, bool unlit) {
  RegisterShaders();
  // A new material per call, so objects can be coloured or changed separately although they share
  // a shader.
  auto m = std::make_shared<engine::Material>(unlit ? "Glimra/Unlit" : kLitShader);
  m->SetColor(color);
  return m;
}

engine::Handle<engine::GameObject> Child(engine::Transform& parent, const std::string& name) {
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent, false);
  return go;
}

engine::MeshRenderer* AddMesh(engine::GameObject& go, const std::string& key, engine::MaterialRef material) {
  auto* filter = go.AddComponent<engine::MeshFilter>();
  filter->sharedMesh = LoadMesh(key);
  auto* r = go.AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  return r;
}

void Place(engine::Transform& t, const Placed& p) {
  t.SetLocalPosition(p.position);
  t.SetLocalEulerAngles(p.rotation);
  t.SetLocalScale(p.scale);
}

void PlaceCamera(engine::Camera& camera, const Viewpoint& v) {
  engine::Transform& t = camera.transform();
  t.SetLocalPosition(v.position);
  // The position is relative to the cameras' parent node, and so is the direction, as both points
  // come from the same description entry.
  t.SetLocalRotation(engine::LookRotation(v.lookAt - v.position, engine::Vector3::up()));
  camera.fieldOfView = v.fieldOfView;
  camera.nearClipPlane = 0.1f;
  // The sky quad stands 220 units along z, so the far plane has to stay well beyond it; a shorter
  // range would cut the sky away.
  camera.farClipPlane = 600;
}

// The sprite is optional: without a content path or a loadable image the material is returned
// untextured. A loaded sprite is shared through Assets, while the material is new each time.
engine::MaterialRef ParticleMaterial(const std::string& sprite, bool additive) {
  auto m = std::make_shared<engine::Material>(additive ? "Glimra/ParticlesAdditive" : "Glimra/Particles");
  m->renderQueue = engine::Material::kTransparentQueue;
  if (!engine::Application::ContentPath().empty()) {
    const std::string key = "texture:Particles/" + sprite;
    engine::TextureRef t = engine::Assets::Find<engine::Texture2D>(key);
    if (!t) {
      auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/Particles/" + sprite);
      if (loaded) t = engine::Assets::Add(key, *loaded);
    }
    if (t) m->SetTexture("_MainTex", t);
  }
  return m;
}

// Flakes falling through the view: the box's +z points down; prewarmed so the first frame shows
// them already spread.
void AddSnow(engine::Transform& root, const Snow& snow) {
  if (snow.rate <= 0 || snow.maxParticles <= 0) return;
  auto go = Child(root, kAmbientSnow);
  // The emitting box is a thin slab at this point, so the centre is where flakes start to fall and
  // not the middle of the snowy space.
  go->transform().SetLocalPosition(snow.center);
  go->transform().SetLocalEulerAngles({90, 0, 0});
  auto* renderer = go->AddComponent<engine::ParticleBillboardRenderer>();
  renderer->SetSharedMaterial(ParticleMaterial("snow_flake.png", false));
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.duration = 10;
  ps->main.looping = true;
  // The box's height becomes a lifetime, using a speed near the middle of the range below. A
  // height of 11 gives 10 seconds, in which the slowest flakes fall 9 units and the fastest 14.
  // Change the speeds and this divisor together.
  ps->main.startLifetime = snow.box.y / 1.1f;
  ps->main.startSpeed = engine::MinMaxCurve::Between(0.9f, 1.4f);
  ps->main.startSize = engine::MinMaxCurve::Between(0.05f, 0.12f);
  ps->main.startColor = engine::Color(1, 1, 1, 0.85f);
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = snow.maxParticles;
  ps->emission.rateOverTime = snow.rate;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Box;
  // The node is pitched by 90 degrees, so its local y runs along the scene's z. That is why box.z
  // is the second size here, and box.y appears in the lifetime instead.
  ps->shape.boxSize = {snow.box.x, snow.box.z, 0.1f};
  ps->velocityOverLifetime.enabled = true;
  ps->velocityOverLifetime.x = engine::MinMaxCurve::Between(-0.3f, 0.3f);
  ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
}

// The sparkle burst of a newly unlocked sled, played from the podium.
engine::ParticleSystem* AddUnlockParticles(engine::Transform& podium) {
  auto go = Child(podium, kUnlockParticles);
  go->transform().SetLocalPosition({0, 0.3f, 0});
  // Turns the emitter's +z upward, so that the cone throws the sparkles up from the podium.
  go->transform().SetLocalEulerAngles({-90, 0, 0});
  auto* renderer = go->AddComponent<engine::ParticleBillboardRenderer>();
  renderer->SetSharedMaterial(ParticleMaterial("soft_round.png", true));
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.duration = 1;
  ps->main.looping = false;
  // Stays quiet when the scene appears; the burst waits until it is played for an unlocked sled.
  ps->main.playOnAwake = false;
  ps->main.startLifetime = engine::MinMaxCurve::Between(0.8f, 1.4f);
  ps->main.startSpeed = engine::MinMaxCurve::Between(2.5f, 5.5f);
  ps->main.startSize = engine::MinMaxCurve::Between(0.12f, 0.3f);
  ps->main.startColor = engine::MinMaxGradient::Between({1, 0.9f, 0.5f, 1}, {0.6f, 0.85f, 1, 1});
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // Room for one burst of at most 90. Two bursts alive together need at least 140, so a quick
  // repeat would not be shown in full.
  ps->main.maxParticles = 120;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, engine::MinMaxCurve::Between(70, 90), 1, 0.01f, 1});
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 35;
  ps->shape.radius = 1.8f;
  ps->colorOverLifetime.enabled = true;
  engine::Gradient fade;
  fade.colorKeys = {{engine::Color::white(), 0}, {engine::Color::white(), 1}};
  // Opaque for the first 60 percent of a sparkle's life, then fading to nothing at its end rather
  // than vanishing at once.
  fade.alphaKeys = {{1, 0}, {1, 0.6f}, {0, 1}};
  ps->colorOverLifetime.color = fade;
  return ps;
}

// The sky: one quad far behind everything, its gradient from the sky material.
void AddSky(engine::Transform& root) {
  auto go = Child(root, kSky);
  go->transform().SetLocalPosition({20, 0, 220});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "MenuSky";
  const float w = 700, bottom = -10, top = 120;
  mesh->SetVertices({{-w, bottom, 0}, {w, bottom, 0}, {w, top, 0}, {-w, top, 0}});
  // The texture's v runs from 0 at the bottom edge to 1 at the top, matching Gradient's bottom row
  // first: the horizon colour lies low and the top colour high.
  mesh->SetUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetColors({engine::Color::white(), engine::Color::white(), engine::Color::white(), engine::Color::white()});
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  mesh->RecalculateBounds();
  auto* filter = go->AddComponent<engine::MeshFilter>();
  filter->sharedMesh = mesh;
  // The renderer gets no material here. ApplySky supplies it later and finds this object by its
  // name below the root, so neither the name nor the parent may change on its own.
  go->AddComponent<engine::MeshRenderer>();
}

}  // namespace

engine::TextureRef EnvironmentMap(const SceneDescription& scene) {
  // Reads the stored top, horizon, ground backwards, as Gradient wants its stops from bottom to
  // top.
  return Gradient("MenuEnvironment_" + scene.name, {scene.environment[2], scene.environment[1], scene.environment[0]},
                  16);
}

// Returns one shared material per sky name, or null for a name the description does not know.
// Because it is found in Assets first, altering the returned material alters every user of that
// sky.
engine::MaterialRef SkyMaterial(const std::string& name) {
  const std::string key = "menusky:" + name;
  if (auto m = engine::Assets::Find<engine::Material>(key)) return m;
  const Description& d = LoadedDescription();
  const auto it = d.skies.find(name);
  if (it == d.skies.end()) return nullptr;
  RegisterShaders();
  auto m = std::make_shared<engine::Material>(kSkyShader);
  m->name = name;
  m->SetTexture("_SkyTexture", Gradient(name, {it->second.horizon, it->second.top}, 32));
  return engine::Assets::Add(key, m);
}

// Leaves the sky as it is when no skybox is set, the sky object is absent or the name is unknown,
// so a wrong name keeps the previous material instead of clearing it.
void ApplySky(MenuBackground& background) {
  if (!background.skybox) return;
  engine::Transform* sky = background.transform().Find(kSky);
  if (!sky) return;
  engine::MaterialRef m = SkyMaterial(*background.skybox);
  if (!m) return;
  if (auto* r = sky->GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(std::move(m));
}

// ---------------------------------------------------------------- the scene

void Build(MenuBackground& bg, const std::string& sceneName) {
  // A scene without a description returns here with the component's fields untouched, so code
  // using the main camera, backdrop or particles must allow for their being null.
  const Description& description = LoadedDescription();
  const auto found = description.scenes.find(sceneName);
  if (found == description.scenes.end()) {
    engine::Log::Warning("The menu background scene " + sceneName + " has no description: built bare");
    return;
  }
  const SceneDescription& s = found->second;
  RegisterShaders();
  // Settings first: the duck draws its chance on waking.
  engine::ConstructionScope building;
  engine::Transform& root = bg.transform();
  const std::string lod = fmt::format("_lod{}", s.lod);
  // Joins folder, mesh and detail level: "podium" in a scene with lod 0 becomes
  // "MenuBackground/podium_lod0".
  auto meshKey = [&lod](const std::string& mesh) { return "MenuBackground/" + mesh + lod; };

  // The stage: podium, backdrop, the carousel's row and the rider's place.
  engine::Transform& podium = bg.podiumTransform->transform();
  podium.SetLocalPosition(s.podium);
  AddMesh(*bg.podiumTransform, meshKey("podium"), LitMaterial(s.podiumColor, false));
  auto backdrop = Child(podium, kBackdrop);
  // The description gives the backdrop in scene coordinates, but its parent is the podium, so the
  // podium's position is taken off. A podium at (2, 0, 3) and a backdrop at (2, 1, 10) give the
  // local position (0, 1, 7).
  backdrop->transform().SetLocalPosition(s.backdropAt - s.podium);
  RegisterShaders();
  auto backdropMaterial = std::make_shared<engine::Material>(kBackdropShader);
  engine::Color transparent = s.backdropColor;
  // Starts fully transparent, so the first fade begins from nothing rather than from a solid wall.
  transparent.a = 0;
  backdropMaterial->SetColor(transparent);
  bg.sledSelectionBackdrop = AddMesh(*backdrop, meshKey("backdrop"), backdropMaterial);
  backdrop->SetActive(false);  // shown by ShowBackdrop
  bg.unlockSledParticles = AddUnlockParticles(podium);

  bg.carouselStart = s.carouselStart;
  bg.carouselDirection = s.carouselDirection;
  bg.sledSpacing = s.sledSpacing;
  // Height is left at 0 because ShowBike uses the node's height to show or hide the sleds; the
  // start's own height must not be put here.
  bg.bikesNode->transform().SetLocalPosition({s.carouselStart.x, 0, s.carouselStart.z});
  engine::Transform& rider = bg.riderTransform->transform();
  rider.SetLocalPosition(s.carouselStart + s.riderOffset);
  rider.SetLocalEulerAngles(s.riderTurn);
  bg.environmentMap = EnvironmentMap(s);

  // The cameras: the main one draws, the viewpoints are markers it moves between.
  auto cameras = Child(root, kCameras);
  auto mainObject = Child(cameras->transform(), kMainCamera);
  mainObject->tag = "MainCamera";
  auto* main = mainObject->AddComponent<engine::Camera>();
  main->backgroundColor = s.cameraBackground;
  // Copies the mask as it stands now. Changing renderingMask afterwards does not reach the cameras
  // by itself.
  main->cullingMask = bg.renderingMask;
  if (const auto v = s.viewpoints.find(kMainCamera); v != s.viewpoints.end()) PlaceCamera(*main, v->second);
  bg.mainCamera = main;
  for (const char* name : kViewpoints) {
    auto go = Child(cameras->transform(), name);
    auto* c = go->AddComponent<engine::Camera>();
    c->cullingMask = bg.renderingMask;
    if (const auto v = s.viewpoints.find(name); v != s.viewpoints.end()) PlaceCamera(*c, v->second);
    // Disabled so that it does not draw beside the main camera. A viewpoint missing from the
    // description still gets its object, with default placement, so that it can be found by name.
    c->SetEnabled(false);
  }
  bg.riderCameraNode = Child(cameras->transform(), kRiderCameraNode);
  bg.riderCameraNode->transform().SetLocalPosition(s.carouselStart + s.riderOffset);
  // The gear close-ups' backdrop, moved under a viewpoint by the camera manager.
  auto custom = Child(cameras->transform(), kCustomizationBackground);
  // Unlit, so the colour behind a close-up appears as described, whatever the lighting.
  AddMesh(*custom, meshKey("backdrop"), LitMaterial(s.customizationColor, true));
  custom->SetActive(false);

  // Surroundings.
  // Copies of one entry become one mesh: a draw call each entry, not each tree.
  auto decoration = Child(root, kDecoration);
  for (size_t i = 0; i < s.decoration.size();) {
    const Placed& p = s.decoration[i];
    // Finds the run of neighbours to merge. For rock, tree_0, tree_1, tree_2 the rock stands
    // alone, then i = 1 and end = 4 cover the trees. The test against the name keeps two single
    // objects that are both called "rock" apart. The run takes mesh, colour and unlit flag from
    // its first member, so entries with copies that follow one another need different names.
    size_t end = i + 1;
    while (end < s.decoration.size() && s.decoration[end].group == p.group && p.group != p.name) ++end;
    if (p.group == p.name) {
      auto go = Child(decoration->transform(), p.name);
      Place(go->transform(), p);
      AddMesh(*go, meshKey(p.mesh), LitMaterial(p.color, p.unlit));
    } else if (engine::MeshRef piece = LoadMesh(meshKey(p.mesh))) {
      std::vector<engine::CombineInstance> copies;
      for (size_t k = i; k < end; ++k) {
        const Placed& c = s.decoration[k];
        // Each copy's placement is baked into the vertices, which is why the combined object
        // itself is not placed. One copy can therefore no longer be moved or hidden separately.
        copies.push_back(
            {piece.get(), -1, engine::Matrix4x4::TRS(c.position, engine::Quaternion::Euler(c.rotation), c.scale)});
      }
      auto combined = std::make_shared<engine::Mesh>();
      combined->name = p.group;
      combined->CombineMeshes(copies);
      auto go = Child(decoration->transform(), p.group);
      auto* filter = go->AddComponent<engine::MeshFilter>();
      filter->sharedMesh = combined;
      go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(LitMaterial(p.color, p.unlit));
    }
    i = end;
  }
  AddSky(root);
  // Must follow AddSky, since ApplySky looks for the object made there. With no default skybox the
  // sky waits without a material for a later ApplySky.
  if (const MenuBackgroundList* list = MenuBackgroundList::instance(); list && list->defaultSkybox) {
    bg.skybox = list->defaultSkybox;
    ApplySky(bg);
  }
  AddSnow(root, s.snow);

  auto duck = Child(decoration->transform(), kDuck);
  Place(duck->transform(), s.duck);
  AddMesh(*duck, meshKey("duck"), LitMaterial(s.duck.color, false));
  // The chance is set after the component is added, so the construction scope opened at the top of
  // Build must still be in force here; an earlier waking would draw against the default value.
  duck->AddComponent<RubberDuckSurprise>()->percentage = s.duckChance;

  auto* look = root.gameObject().AddComponent<MenuBackgroundLevelEffects>();
  look->setting = LevelEffects::Setting(sceneName);
  look->setting.hasFog = s.fog.has_value();
  if (s.fog) {
    look->setting.fog.enabled = true;
    look->setting.fog.distance = {s.fog->from, s.fog->to};
    look->setting.fog.skyColor = s.fog->color;
    engine::Color clear = s.fog->color;
    // The clear end keeps the fog's colour and drops just its alpha, so the ramp gains strength
    // without passing through another tint.
    clear.a = 0;
    engine::Color thick = s.fog->color;
    // Even the far end stays at 0.8, so distant objects keep a fifth of their own colour.
    thick.a = 0.8f;
    look->fogRamp = Gradient("MenuFog_" + sceneName, {clear, thick}, 32);
  }
}

// Lets other code add a lit mesh the same way. The key is used as given: the folder and detail
// suffix that Build adds have to be part of it.
engine::MeshRenderer* AddSceneMesh(engine::GameObject& go, const std::string& key, engine::Color color) {
  return AddMesh(go, key, LitMaterial(color, false));
}

}  // namespace menuscene

// ---------------------------------------------------------------- scene components

void RubberDuckSurprise::Awake() {
  // Hidden first, then shown if the draw succeeds. Each waking takes one value from the shared
  // random source, which shifts the values that later users of it get.
  gameObject().SetActive(false);
  if (ZarnothUtils::SharedRandom::value() <= percentage) gameObject().SetActive(true);
}

std::string RubberDuckSurprise::authoringText() const {
  // The field is a fraction despite its name: 0.25 reads as "25%".
  return fmt::format("Chance of showing: {}%", percentage * 100);
}

void MenuBackgroundLevelEffects::Start() { Load(); }

void MenuBackgroundLevelEffects::Load() {
  // A second call during a load is dropped. LoadAndApply clears the flag once the textures are
  // there, after which a further call loads and applies anew.
  if (isLoading) return;
  isLoading = true;
  StartRoutine(LoadAndApply());
}

engine::Routine MenuBackgroundLevelEffects::LoadAndApply() {
  co_await setting.LoadTextures();
  isLoading = false;
  // The setting's own ramp wins; Build's gradient is the fallback. Whether one exists is known
  // only after the textures have loaded, and the choice has to be made before Apply hands the fog
  // to the materials.
  if (fogRamp && !setting.fog.rampTexture) setting.fog.SetFogRamp(fogRamp);
  Apply();
}

// Gathers the renderers of the whole subtree as it is now, so objects added later stay without
// these effects until Apply runs again. The fog is written into shared materials and thus reaches
// whatever else uses them.
void MenuBackgroundLevelEffects::Apply() {
  std::vector<engine::Renderer*> renderers;
  std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
    for (engine::Renderer* r : t.gameObject().GetComponents<engine::Renderer>()) renderers.push_back(r);
    for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
  };
  walk(transform());
  for (engine::Renderer* r : renderers) {
    // The property test picks the materials meant to take fog. The lit shader declares "_FogRamp";
    // the sky and backdrop shaders do not, so those two keep their plain colours.
    if (setting.hasFog && setting.fog.enabled)
      for (const auto& m : r->sharedMaterials())
        if (m && m->HasProperty("_FogRamp")) setting.fog.Apply(*m);
    if (skyRenderer == r) setting.ApplySkyTexture(*r);
    setting.ApplyLutTexture(*r);
  }
}

// The counterpart of LoadTextures: the setting's textures are held for as long as this component
// lives.
void MenuBackgroundLevelEffects::OnDestroy() { setting.UnloadTextures(); }
