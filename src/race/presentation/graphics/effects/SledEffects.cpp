/*
 * Turns the sled's particle content from JSON into plain descriptions, builds those as game
 * objects under a sled or a ragdoll, and drives them from the controller's inputs. Reading throws
 * on malformed content; Shipped catches that once and leaves the content null, and the two attach
 * calls that take a level then build nothing. For a sled the order is Attach, which makes the
 * tree, then Init, which hands over the track; until then UpdateEffects and OnLanding return at
 * once. SetEquipment adds the rider's custom trail to the built tree. UpdateEffects moves the
 * anchors, and the systems parented to them follow.
 */
#include "race/presentation/graphics/effects/SledEffects.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/QualityUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "level/LevelObjects.h"
#include "level/builder/Level.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"

using engine::Color;
using engine::MinMaxCurve;
using Json = nlohmann::json;

namespace {

// The text before the colon grows on the way down: the file path, then the list's name, then the
// impact part. A bad range in a splash reads "<path> bandImpacts splash: "speed" is not [min,
// max]". The entry's place in its list is not part of it.
[[noreturn]] void Fail(const std::string& what, const std::string& text) {
  throw ZarnothUtils::FormatError(what + ": " + text);
}

// Only an absent key gives the fallback. A key that is present with another type, null included,
// throws, so a typing slip in the content shows up instead of quietly becoming a default.
float Num(const Json& o, const std::string& what, const char* name, float fallback) {
  if (!o.contains(name)) return fallback;
  const Json& v = o.at(name);
  if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(what, fmt::format("\"{}\" is not a number", name));
  return v.get<float>();
}

bool Flag(const Json& o, const std::string& what, const char* name, bool fallback) {
  if (!o.contains(name)) return fallback;
  if (!o.at(name).is_boolean()) Fail(what, fmt::format("\"{}\" is not true or false", name));
  return o.at(name).get<bool>();
}

// lo and hi go in holding the caller's defaults and stay as they are when the key is absent. Both
// numbers must be given: a single number or a list of one throws.
void Range(const Json& o, const std::string& what, const char* name, float& lo, float& hi) {
  if (!o.contains(name)) return;
  const Json& v = o.at(name);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    Fail(what, fmt::format("\"{}\" is not [min, max]", name));
  lo = v[0].get<float>();
  hi = v[1].get<float>();
}

// Alpha is required too: a list of three numbers throws. The components are taken as written, with
// no clamping to 0..1.
Color ReadColor(const Json& o, const std::string& what, const char* name, Color fallback) {
  if (!o.contains(name)) return fallback;
  const Json& v = o.at(name);
  if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); }))
    Fail(what, fmt::format("\"{}\" is not [r, g, b, a]", name));
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// An absent key gives a flat curve over 0..1 at the constant. The callers here pass 1, so content
// names only the curves that should vary.
engine::AnimationCurve Curve(const Json& o, const std::string& what, const char* name, float constant) {
  if (!o.contains(name)) return engine::AnimationCurve::Constant(0, 1, constant);
  return ZarnothUtils::ReadCurveKeys(o.at(name), what, name);
}

// Every key is optional. An empty object gives a looping system with both emission rates 0 and no
// bursts, so content has to name a rate or a burst to see anything.
ParticleSystemDesc ReadSystem(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "a particle system is not an object");
  ParticleSystemDesc d;
  // value() falls back only when the key is absent. A name that is not a string makes the JSON
  // library throw its own type error, without the location text that Fail adds.
  d.name = o.value("name", std::string("particles"));
  if (o.contains("texture")) {
    if (!o.at("texture").is_string()) Fail(what, "\"texture\" is not a file name");
    d.texture = o.at("texture").get<std::string>();
    // SpriteMaterial appends this name to the Particles folder. A slash is refused even for a
    // subfolder, and two dots in a row even inside a plain name such as a..b.png.
    if (d.texture.find('/') != std::string::npos || d.texture.find("..") != std::string::npos)
      Fail(what, "\"texture\" names a file outside data/Particles");
  }
  d.additive = Flag(o, what, "additive", false);
  d.looping = Flag(o, what, "looping", true);
  Range(o, what, "lifetime", d.lifetimeMin, d.lifetimeMax);
  Range(o, what, "speed", d.speedMin, d.speedMax);
  Range(o, what, "size", d.sizeMin, d.sizeMax);
  d.rateOverTime = Num(o, what, "rateOverTime", 0);
  d.rateOverDistance = Num(o, what, "rateOverDistance", 0);
  // Clamped as a float before the cast, so the conversion to int stays in range: 0 becomes 1,
  // 100000 becomes 5000, and 12.9 is cut to 12.
  d.maxParticles = static_cast<int>(std::clamp(Num(o, what, "maxParticles", 200), 1.0f, 5000.0f));
  d.coneAngle = Num(o, what, "coneAngle", 20);
  d.coneRadius = Num(o, what, "coneRadius", 0.1f);
  d.directionDegrees = Num(o, what, "directionDegrees", 90);
  d.gravity = Num(o, what, "gravity", 0);
  d.fadeOut = Num(o, what, "fadeOut", 1);
  if (o.contains("bursts")) {
    if (!o.at("bursts").is_array()) Fail(what, "\"bursts\" is not a list");
    for (const Json& b : o.at("bursts")) {
      engine::ParticleBurst burst;
      burst.time = Num(b, what, "time", 0);
      // A burst that gives no count emits exactly 10, since both ends of the range start there.
      float lo = 10, hi = 10;
      Range(b, what, "count", lo, hi);
      burst.count = MinMaxCurve::Between(lo, hi);
      burst.cycleCount = static_cast<int>(Num(b, what, "cycleCount", 1));
      // An interval of 0 or less is raised to 0.01, which keeps the cycles of a repeating burst
      // apart in time.
      burst.repeatInterval = std::max(0.01f, Num(b, what, "repeatInterval", 0.01f));
      d.bursts.push_back(burst);
    }
  }
  return d;
}

// The match is exact, case included. A part added to the enum needs an entry in this table before
// content can name it, and the message below lists the names by hand.
TrackParticles::Part ReadPart(const std::string& name, const std::string& what) {
  static const std::map<std::string, TrackParticles::Part> parts = {
      {"FrontWheel", TrackParticles::Part::FrontWheel},
      {"RearWheel", TrackParticles::Part::RearWheel},
      {"RearWheelBurnout", TrackParticles::Part::RearWheelBurnout},
      {"Ragdoll", TrackParticles::Part::Ragdoll},
      {"Exhaust", TrackParticles::Part::Exhaust},
      {"Trail", TrackParticles::Part::Trail},
      {"Chassis", TrackParticles::Part::Chassis}};
  auto it = parts.find(name);
  if (it == parts.end())
    Fail(what, "\"part\" is not one of FrontWheel, RearWheel, RearWheelBurnout, Ragdoll, Exhaust, Trail, Chassis");
  return it->second;
}

// Only "part" is required; without "system" the setting gets ReadSystem's defaults. The five
// surface flags default to true, so content lists just the surfaces to leave out. The setting's
// particleSystem is not filled here: AddSettings does that once the system is built.
ParticleSettingDesc ReadSetting(const Json& o, const std::string& what) {
  if (!o.is_object() || !o.contains("part") || !o.at("part").is_string())
    Fail(what, "a particle setting needs a \"part\"");
  ParticleSettingDesc d;
  d.system = ReadSystem(o.value("system", Json::object()), what);
  // A reference into d, so what is written to s is already in the returned description.
  auto& s = d.setting;
  s.part = ReadPart(o.at("part").get<std::string>(), what);
  s.colorMin = ReadColor(o, what, "colorMin", Color::white());
  s.colorMax = ReadColor(o, what, "colorMax", Color::white());
  s.emissionByTrackMoisture = Curve(o, what, "emissionByTrackMoisture", 1);
  s.sizeByTrackMoisture = Curve(o, what, "sizeByTrackMoisture", 1);
  s.emissionByTrackHardness = Curve(o, what, "emissionByTrackHardness", 1);
  s.sizeByTrackHardness = Curve(o, what, "sizeByTrackHardness", 1);
  s.alphaByTrackHardness = Curve(o, what, "alphaByTrackHardness", 1);
  s.speedByBikeSpeed = Curve(o, what, "speedByBikeSpeed", 1);
  s.sizeByBikeSpeed = Curve(o, what, "sizeByBikeSpeed", 1);
  s.emissionByBikeSpeed = Curve(o, what, "emissionByBikeSpeed", 1);
  s.playWhileThrottlingOnly = Flag(o, what, "playWhileThrottlingOnly", false);
  s.isUsedAsSpeedTrail = Flag(o, what, "isUsedAsSpeedTrail", false);
  s.alsoPlayWhileInAir = Flag(o, what, "alsoPlayWhileInAir", false);
  s.followGroundLevel = Flag(o, what, "followGroundLevel", false);
  s.useSharedMaterial = Flag(o, what, "useSharedMaterial", true);
  s.useLevelReflectionMap = Flag(o, what, "useLevelReflectionMap", false);
  s.packedSnow = Flag(o, what, "packedSnow", true);
  s.powderSnow = Flag(o, what, "powderSnow", true);
  s.ice = Flag(o, what, "ice", true);
  s.ramp = Flag(o, what, "ramp", true);
  s.water = Flag(o, what, "water", true);
  s.playInAirStartAttuniateTime = Num(o, what, "playInAirStartAttuniateTime", 0);
  s.playInAirStopAttuniateTime = Num(o, what, "playInAirStopAttuniateTime", 0);
  return d;
}

// All three systems must be there, unlike the optional one of a particle setting. The surface
// defaults differ as well: an impact plays on packed snow, powder and ice unless told otherwise,
// but on ramps and water only when the content asks for it.
ImpactEntryDesc ReadImpact(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "an impact entry is not an object");
  ImpactEntryDesc d;
  for (auto [name, desc] :
       {std::pair{"splash", &d.splash}, std::pair{"debris", &d.debris}, std::pair{"smoke", &d.smoke}}) {
    if (!o.contains(name)) Fail(what, fmt::format("an impact entry needs \"{}\"", name));
    *desc = ReadSystem(o.at(name), what + " " + name);
    // The content's own name, looping and rateOverTime are overridden, because an impact is a
    // one-shot. MakeSystem also takes playOnAwake from looping, so false here keeps the splash
    // from going off when the sled is built.
    desc->name = name;
    desc->looping = false;
    desc->rateOverTime = 0;
    // With the rate over time forced to 0, a system without bursts would have nothing to emit on a
    // landing, so it gets one burst with the engine's default values.
    if (desc->bursts.empty()) desc->bursts.push_back({});
  }
  auto& e = d.entry;
  e.impactSpeedNeeded = Num(o, what, "impactSpeedNeeded", 10);
  e.quantityAtImpactSpeed = Curve(o, what, "quantityAtImpactSpeed", 1);
  e.speedAtImpactSpeed = Curve(o, what, "speedAtImpactSpeed", 1);
  e.sizeAtImpactSpeed = Curve(o, what, "sizeAtImpactSpeed", 1);
  e.playOnPacked = Flag(o, what, "playOnPacked", true);
  e.playOnPowder = Flag(o, what, "playOnPowder", true);
  e.playOnIce = Flag(o, what, "playOnIce", true);
  e.playOnRamp = Flag(o, what, "playOnRamp", false);
  e.playOnWater = Flag(o, what, "playOnWater", false);
  e.useSharedMaterial = Flag(o, what, "useSharedMaterial", false);
  e.useLevelReflectionMap = Flag(o, what, "useLevelReflectionMap", false);
  return d;
}

// An absent key is an empty list, not an error. The first bad entry throws and the entries read
// before it are dropped with the list.
template <class T, class F>
std::vector<T> List(const Json& o, const std::string& what, const char* name, F read) {
  std::vector<T> out;
  if (!o.contains(name)) return out;
  if (!o.at(name).is_array()) Fail(what, fmt::format("\"{}\" is not a list", name));
  for (const Json& e : o.at(name)) out.push_back(read(e, what + " " + name));
  return out;
}

// The sprites, loaded once each; the soft dot when the file is not there.
engine::MaterialRef SpriteMaterial(const std::string& texture, bool additive) {
  // The blend mode is part of the key, so one texture used both ways gets two materials. The map
  // keeps them for the life of the program and every system with the same key shares one: changing
  // a returned material changes all of those systems.
  static std::map<std::pair<std::string, bool>, engine::MaterialRef> made;
  // The lookup inserts an empty entry and m refers to it, so the assignment below is what stores
  // the material. It is stored before the file is loaded: a missing sprite is warned of once, and
  // later calls return the untextured material without trying the disk again.
  auto& m = made[{texture, additive}];
  if (m) return m;
  m = std::make_shared<engine::Material>(additive ? "Glimra/ParticlesAdditive" : "Glimra/Particles");
  m->renderQueue = engine::Material::kTransparentQueue;
  if (!texture.empty() && !engine::Application::ContentPath().empty()) {
    const std::string path = engine::Application::ContentPath() + "/Particles/" + texture;
    if (auto t = engine::LoadImageFile(path))
      m->SetTexture("_MainTex", *t);
    else
      engine::Log::Warning("Particle sprite " + path + ": " + t.error());
  }
  m->SetFloat("_InvFade", 1.0f);
  return m;
}

}  // namespace

// --- content ---

SledEffectsContent SledEffectsContent::FromJson(const Json& o, const std::string& what) {
  // An empty object is valid content: the four lists stay empty, both nitro systems stay unset,
  // and the numbers take the defaults given below.
  if (!o.is_object()) Fail(what, "is not an object");
  SledEffectsContent c;
  c.sled = List<ParticleSettingDesc>(o, what, "sled", ReadSetting);
  c.ragdoll = List<ParticleSettingDesc>(o, what, "ragdoll", ReadSetting);
  c.bandImpacts = List<ImpactEntryDesc>(o, what, "bandImpacts", ReadImpact);
  c.skiImpacts = List<ImpactEntryDesc>(o, what, "skiImpacts", ReadImpact);
  // Left unset when the key is absent, which makes Attach build no nitro system and leave the
  // controller's pointer alone.
  if (o.contains("nitroRear")) c.nitroRear = ReadSystem(o.at("nitroRear"), what + " nitroRear");
  if (o.contains("nitroFront")) c.nitroFront = ReadSystem(o.at("nitroFront"), what + " nitroFront");
  c.burnoutParticlesDiffAngle = Num(o, what, "burnoutParticlesDiffAngle", 30);
  c.emitterDepthPositionOffset = Num(o, what, "emitterDepthPositionOffset", 0);
  c.speedTrailTime = Num(o, what, "speedTrailTime", 0.4f);
  c.speedTrailWidth = Num(o, what, "speedTrailWidth", 0.3f);
  return c;
}

SledEffectsContent SledEffectsContent::Load(const std::filesystem::path& folder) {
  const auto path = folder / "SledParticles.json";
  return FromJson(ZarnothUtils::ReadContentJson(path), path.string());
}

std::shared_ptr<const SledEffectsContent> SledEffectsContent::Shipped() {
  static std::shared_ptr<const SledEffectsContent> content;
  static bool tried = false;
  // The flag is set before the attempt, so a failed load is not repeated: the error is logged once
  // and each later call returns null. After a good load all callers share the same constant
  // content.
  if (!tried) {
    tried = true;
    try {
      content = std::make_shared<const SledEffectsContent>(
          Load(std::filesystem::path(engine::Application::ContentPath()) / "Player"));
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Sled particles are off: ") + e.what());
    }
  }
  return content;
}

// --- building ---

engine::ParticleSystem* SledEffects::MakeSystem(engine::Transform& parent, const ParticleSystemDesc& d) {
  // Of the two turns below, the one about y acts first and brings the cone from +z to +x; the one
  // about z then swings it by directionDegrees. At the default 90 it ends up pointing along +y, at
  // 180 along -x.
  auto go = engine::GameObject::Create(d.name);
  go->transform().SetParent(&parent, false);
  // The cone opens along +z: turned to point along the direction in the x-y plane.
  go->transform().SetLocalRotation(engine::Quaternion::AngleAxis(d.directionDegrees, {0, 0, 1}) *
                                   engine::Quaternion::AngleAxis(90, {0, 1, 0}));
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.looping = d.looping;
  ps->main.duration = 1.0f;
  // A looping system starts by itself, while a one-shot waits for a Play call. Init has to stop
  // the nitro systems for this reason.
  ps->main.playOnAwake = d.looping;
  ps->main.startLifetime = MinMaxCurve::Between(d.lifetimeMin, d.lifetimeMax);
  ps->main.startSpeed = MinMaxCurve::Between(d.speedMin, d.speedMax);
  ps->main.startSize = MinMaxCurve::Between(d.sizeMin, d.sizeMax);
  // Radians: a full turn, so each sprite is born at a random angle and copies of one texture do
  // not line up.
  ps->main.startRotation = MinMaxCurve::Between(0, 6.2831853f);
  // Particles already born stay where they are in the level when the sled moves on; in local space
  // the whole plume would be dragged along with its anchor.
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = d.maxParticles;
  ps->emission.rateOverTime = d.rateOverTime;
  ps->emission.rateOverDistance = d.rateOverDistance;
  ps->emission.bursts = d.bursts;
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = d.coneAngle;
  ps->shape.radius = d.coneRadius;
  // The value is the vertical speed added by the end of a particle's life, not an acceleration.
  // The curve runs over the lifetime from 0 to 1: with gravity -3 a particle gets -1.5 halfway and
  // -3 at the end, whether it lives one second or five.
  if (d.gravity != 0) {
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
    ps->velocityOverLifetime.y = MinMaxCurve::FromCurve(engine::AnimationCurve::Linear(0, 0, 1, d.gravity));
  }
  if (d.fadeOut > 0) {
    engine::Gradient g;
    g.colorKeys = {{Color::white(), 0}, {Color::white(), 1}};
    // Alpha holds at 1 for the first 40% of the life and then falls to 1 - fadeOut: 1 ends
    // invisible, 0.25 ends at 0.75. Values above 1 are clamped, so the last key does not go
    // negative.
    g.alphaKeys = {{1, 0}, {1, 0.4f}, {1 - std::clamp(d.fadeOut, 0.0f, 1.0f), 1}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = engine::MinMaxGradient(g);
  }
  auto* renderer = go->GetComponent<engine::ParticleBillboardRenderer>();
  if (!renderer) renderer = go->AddComponent<engine::ParticleBillboardRenderer>();
  renderer->SetSharedMaterial(SpriteMaterial(d.texture, d.additive));
  return ps;
}

namespace {

// Each setting is copied before it gets its system, because the content is constant and shared:
// several sleds can be built from it, each with systems of its own.
void AddSettings(TrackParticles& model, engine::Transform& at, const std::vector<ParticleSettingDesc>& list) {
  for (const ParticleSettingDesc& d : list) {
    TrackParticles::ParticleSetting s = d.setting;
    s.particleSystem = SledEffects::MakeSystem(at, d.system);
    model.particles.push_back(std::move(s));
  }
}

// The object carries no effect itself. UpdateEffects moves it to a contact point, and the systems
// made under it follow.
engine::Transform* Anchor(engine::Transform& parent, const char* name) {
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent, false);
  return &go->transform();
}

ImpactParticles MakeImpact(engine::Transform& at, const ImpactEntryDesc& d) {
  ImpactParticles e = d.entry;
  e.splash = SledEffects::MakeSystem(at, d.splash);
  // The debris and smoke are children of the splash and play with it.
  e.debris = SledEffects::MakeSystem(e.splash->transform(), d.debris);
  e.smoke = SledEffects::MakeSystem(e.splash->transform(), d.smoke);
  // MakeSystem has turned both by their own directionDegrees. As children of the splash that turn
  // would be added to the splash's, so it is reset: debris and smoke point where the splash
  // points, and a direction given for them in the content has no effect.
  e.debris->transform().SetLocalRotation(engine::Quaternion::identity());
  e.smoke->transform().SetLocalRotation(engine::Quaternion::identity());
  return e;
}

}  // namespace

// Builds the whole tree but leaves the controller without a track, so the caller still has to call
// Init.
BikeParticlesController* SledEffects::Attach(engine::GameObject& parent, const SledEffectsContent& content) {
  auto go = engine::GameObject::Create("SledEffects");
  go->transform().SetParent(&parent.transform(), false);
  auto* c = go->AddComponent<BikeParticlesController>();
  c->burnoutParticlesDiffAngle = content.burnoutParticlesDiffAngle;
  c->emitterDepthPositionOffset = content.emitterDepthPositionOffset;
  c->frontWheelParticles = Anchor(go->transform(), "frontWheelParticles");
  c->rearWheelParticles = Anchor(go->transform(), "rearWheelParticles");
  c->rearWheelBurnoutParticles = Anchor(go->transform(), "rearWheelBurnoutParticles");
  auto model = engine::GameObject::Create("TrackParticles");
  model->transform().SetParent(&go->transform(), false);
  c->bikeParticles = model->AddComponent<TrackParticles>();
  for (const ParticleSettingDesc& d : content.sled) {
    // Only the front and burnout parts have an anchor of their own. All others, Exhaust, Trail and
    // Chassis among them, are emitted from the rear contact point.
    engine::Transform* at = d.setting.part == TrackParticles::Part::FrontWheel         ? c->frontWheelParticles
                            : d.setting.part == TrackParticles::Part::RearWheelBurnout ? c->rearWheelBurnoutParticles
                                                                                       : c->rearWheelParticles;
    AddSettings(*c->bikeParticles, *at, {d});
  }
  // A time of 0 or less in the content means no speed trail object at all, and speedTrail is left
  // as it was.
  if (content.speedTrailTime > 0) {
    auto trail = engine::GameObject::Create("speedTrail");
    trail->transform().SetParent(c->rearWheelParticles, false);
    auto* t = trail->AddComponent<engine::TrailRenderer>();
    t->time = content.speedTrailTime;
    t->widthMultiplier = content.speedTrailWidth;
    t->emitting = false;
    engine::Gradient g;
    g.colorKeys = {{Color(0.85f, 0.93f, 1.0f, 1), 0}, {Color(0.85f, 0.93f, 1.0f, 1), 1}};
    g.alphaKeys = {{0.7f, 0}, {0, 1}};
    t->colorGradient = g;
    c->bikeParticles->speedTrail = t;
  }
  // The custom trail's ribbon takes its time from here as well. When the content switches the
  // speed trail off, the controller's own default is kept, so that a custom trail still gets a
  // length. The width has no such fallback.
  c->trailTime = content.speedTrailTime > 0 ? content.speedTrailTime : c->trailTime;
  c->trailWidth = content.speedTrailWidth;
  if (content.nitroRear) c->nitroRearParticles = MakeSystem(*c->rearWheelParticles, *content.nitroRear);
  if (content.nitroFront) c->nitroFrontParticles = MakeSystem(*c->frontWheelParticles, *content.nitroFront);
  for (const auto& d : content.bandImpacts) c->impacts.band.push_back(MakeImpact(*c->rearWheelParticles, d));
  for (const auto& d : content.skiImpacts) c->impacts.ski.push_back(MakeImpact(*c->frontWheelParticles, d));
  return c;
}

// No anchors here: all the settings share the one object under parent. The model still needs its
// track, which AttachRagdollSnow supplies.
TrackParticles* SledEffects::AttachRagdoll(engine::GameObject& parent, const SledEffectsContent& content) {
  auto go = engine::GameObject::Create("RagdollTrackParticles");
  go->transform().SetParent(&parent.transform(), false);
  auto* model = go->AddComponent<TrackParticles>();
  AddSettings(*model, go->transform(), content.ragdoll);
  return model;
}

// --- the controller ---

void BikeParticlesController::Init(std::unique_ptr<ParticleTrack> t, const ParticleColours& colours,
                                   bool showDirtParticles, uint32_t seed) {
  // The controller owns the track and hands bikeParticles a plain pointer to it, so it has to keep
  // the track for as long as the particles are in use.
  track = std::move(t);
  if (bikeParticles) {
    bikeParticles->Init(track.get(), colours, seed);
    bikeParticles->quality(showDirtParticles ? TrackParticles::EffectQuality::High
                                             : TrackParticles::EffectQuality::Off);
  }
  // Nitro systems loop unless the content says otherwise and so start by themselves. They are
  // silenced here until UpdateEffects sees nitro burning.
  for (engine::ParticleSystem* n : {nitroRearParticles, nitroFrontParticles})
    if (n) n->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  // The landing bursts' flag reads the other way round: set, each renderer draws its own copy.
  for (auto* list : {&impacts.band, &impacts.ski})
    for (ImpactParticles& e : *list)
      for (engine::ParticleSystem* ps : {e.splash.Get(), e.debris.Get(), e.smoke.Get()})
        ApplyParticleMaterial(ps, e.useSharedMaterial, e.useLevelReflectionMap, colours.environment);
}

void BikeParticlesController::SetEquipment(int totalStats, const std::string& equippedTrailId, bool disableTrailsToggle,
                                           bool onlyNormalTrailsToggle) {
  // Set before the early return, so the flag is true after any call, even when there were no
  // particles to put a trail on.
  loadedCustomTrail = true;
  if (!bikeParticles) return;
  if (const auto& handler = Effects().effectHandler; handler && !handler->trailList.empty()) {
    const auto [groundOnly, effect] = handler->GetTrailEffect(equippedTrailId);
    const bool hasEffect = effect && !effect->empty();
    const bool canChangeColor = handler->GetTrailEffectObject(equippedTrailId).canChangeColor;
    // Built only while no custom emission is attached, so a second call does not stack another
    // trail on the sled. It has to come before SetCustomTrail, which is called in either case.
    if (hasEffect && !bikeParticles->customTrailEmission)
      SledEffects::AttachCustomTrail(*this, *effect, groundOnly, canChangeColor);
    bikeParticles->SetCustomTrail(hasEffect, groundOnly, canChangeColor ? SavedTrailColour() : std::nullopt, 0x7a11u);
  }
  // Outside the block above, so the rules and toggles are applied even when the effect manager
  // holds no trails.
  bikeParticles->SetTrailRules(static_cast<float>(totalStats));
  bikeParticles->ApplyTrailToggles(disableTrailsToggle, onlyNormalTrailsToggle);
}

// Empty when no sled is saved for the current tier or when its colour id is not known.
// SetEquipment also passes an empty colour for a trail whose colour cannot be changed, without
// asking here.
std::optional<Color> BikeParticlesController::SavedTrailColour() {
  const auto& saved = PlayerData().equipment.data;
  const auto* bike = saved.FindBike(saved.bikeTier);
  if (!bike) return std::nullopt;
  const ItemColor* colour = ItemColors().GetItemColor(bike->equippedTrailColorId);
  if (!colour) return std::nullopt;
  return colour->color;
}

TrailEmissionHandler* SledEffects::MakeTrailEffect(engine::Transform& parent, const EffectTemplate& effect,
                                                   float trailTime, float trailWidth, bool groundOnly,
                                                   bool canChangeColor) {
  // The root carries the ribbon and the handler, so the toggles switch the whole effect.
  auto root = engine::GameObject::Create("customTrail");
  root->transform().SetParent(&parent, false);
  auto* ribbon = root->AddComponent<engine::TrailRenderer>();
  ribbon->time = trailTime;
  ribbon->widthMultiplier = trailWidth;
  ribbon->emitting = false;
  engine::Gradient g;
  g.colorKeys = {{effect.colorStart, 0}, {effect.colorEnd, 1}};
  // The alphas of the two colours get keys of their own, since a gradient keeps colour and alpha
  // apart; without them the template's transparency would be lost.
  g.alphaKeys = {{effect.colorStart.a, 0}, {effect.colorEnd.a, 1}};
  ribbon->colorGradient = g;
  auto* handler = root->AddComponent<TrailEmissionHandler>();
  handler->trailRenderers = {ribbon};
  handler->customizableColors = canChangeColor;
  handler->customColoredTrails = {ribbon};

  engine::Handle<engine::GameObject> particles = effect.Instantiate();
  particles->transform().SetParent(&root->transform(), false);
  auto* ps = particles->GetComponent<engine::ParticleSystem>();
  auto* renderer = particles->AddComponent<engine::ParticleBillboardRenderer>();
  renderer->SetSharedMaterial(SpriteMaterial({}, false));
  handler->particleSystems = {ps};
  if (groundOnly) {
    // Behind the band while the track touches the ground, at the designers' own rate.
    TrackParticles::ParticleSetting s;
    s.part = TrackParticles::Part::Trail;
    s.particleSystem = ps;
    // All eight curves are flat at 1, so neither the track's state nor the sled's speed scales the
    // template's look. A trail that is not ground-only gets no setting at all.
    const auto one = engine::AnimationCurve::Constant(0, 1, 1);
    s.emissionByTrackMoisture = s.sizeByTrackMoisture = s.emissionByTrackHardness = s.sizeByTrackHardness = one;
    s.alphaByTrackHardness = s.speedByBikeSpeed = s.sizeByBikeSpeed = s.emissionByBikeSpeed = one;
    handler->particleSettings = {s};
  }
  return handler;
}

// Returns null and builds nothing without particles or a rear anchor. The customTrailEmission set
// here is also what SetEquipment tests to see whether a trail is already there.
TrailEmissionHandler* SledEffects::AttachCustomTrail(BikeParticlesController& c, const EffectTemplate& effect,
                                                     bool groundOnly, bool canChangeColor) {
  if (!c.bikeParticles || !c.rearWheelParticles) return nullptr;
  TrailEmissionHandler* handler =
      MakeTrailEffect(*c.rearWheelParticles, effect, c.trailTime, c.trailWidth, groundOnly, canChangeColor);
  c.bikeParticles->customTrailEmission = handler;
  // front() is valid because MakeTrailEffect puts exactly one ribbon in the list.
  c.bikeParticles->customTrail = handler->trailRenderers.front();
  return handler;
}

// The impact's x is the first of three that exists: the given sledX, the anchor's position, the
// hub from the inputs. The anchor stands where the last UpdateEffects put it, so a landing
// reported before this frame's update uses the previous contact point.
void BikeParticlesController::OnLanding(bool band, float impactSpeed, std::optional<float> sledX) {
  if (!track || !bikeParticles) return;
  if (band) {
    const float x =
        sledX.value_or(rearWheelParticles ? rearWheelParticles->position().x : inputs.rearBandHubPosition.x);
    impacts.PlayImpactParticlesBand(impactSpeed, x, *track, *bikeParticles);
  } else {
    const float x =
        sledX.value_or(frontWheelParticles ? frontWheelParticles->position().x : inputs.frontSkiHubPosition.x);
    impacts.PlayImpactParticlesSki(impactSpeed, x, *track, *bikeParticles);
  }
}

void BikeParticlesController::UpdateEffects() {
  if (!track) return;
  const SledParticleInputs& in = inputs;
  const float zE = transform().position().z - emitterDepthPositionOffset;
  // The point 0.32 from the hub at the given angle, counted from +x towards +y. A hub at (5, 1)
  // with angle 270 gives (5, 0.68), straight below it.
  auto at = [&](engine::Vector2 hub, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return engine::Vector3{hub.x + 0.32f * std::cos(a), hub.y + 0.32f * std::sin(a), zE};
  };
  const engine::Vector3 front = at(in.frontSkiHubPosition, in.frontSkiContactAngle);
  const engine::Vector3 rear = at(in.rearBandHubPosition, in.rearBandContactAngle);
  if (frontWheelParticles) frontWheelParticles->SetPosition(front);
  if (rearWheelParticles) rearWheelParticles->SetPosition(rear);
  // The burnout anchor sits back along the same circle. With contact at 270 and a difference of
  // 30, b is 240, which is 0.16 to the left of the hub and about 0.28 below it. The turn of b + 90
  // = 330 degrees lays the anchor's x axis along the circle's tangent there.
  const float b = in.rearBandContactAngle - burnoutParticlesDiffAngle;
  if (rearWheelBurnoutParticles) {
    rearWheelBurnoutParticles->SetPosition(at(in.rearBandHubPosition, b));
    rearWheelBurnoutParticles->SetRotation(engine::Quaternion::Euler(0, 0, b + 90));
  }
  if (bikeParticles) {
    // These fields are filled before UpdateParticles runs, so that the update works with this
    // frame's rider state and not the last one's.
    bikeParticles->hasPlayer = true;
    bikeParticles->playerIsProtagonist = in.isProtagonist;
    bikeParticles->playerLandingBonus = in.landingBonusAmount;
    bikeParticles->transform().SetPosition(front);
    // Sampled separately at the two contact points, so the front and the rear can throw up
    // different snow while the sled crosses from one surface to another.
    const TrackMaterialProportions frontMix = track->MaterialAt(front.x), rearMix = track->MaterialAt(rear.x);
    // In a replay the throttle may be held while the gate is still closed; that counts as not
    // throttling.
    const bool throttling = in.isThrottling && !in.isReplayBehindClosedGate;
    bikeParticles->UpdateParticles(frontMix, rearMix, front, rear, in.hasFrontSkiContact, in.hasRearBandContact,
                                   in.speed, throttling, in.isCrashing, in.airBorneForTime);
  }
  // Acts only on a change: Play is skipped while the system emits and Stop while it does not, so
  // calling it every frame does not restart the effect. Stopping ends the emission and lets the
  // particles already born live out their time.
  auto nitro = [](engine::ParticleSystem* ps, bool play) {
    if (!ps) return;
    if (play && !ps->isEmitting()) ps->Play(true);
    if (!play && ps->isEmitting()) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  };
  nitro(nitroRearParticles, in.isBurningNitro);
  // The front plume also needs the ski on the ground, so it stops in a jump while the rear one
  // burns on.
  nitro(nitroFrontParticles, in.isBurningNitro && in.hasFrontSkiContact);
}

// Null means no effects, either because the level run has them switched off or because the content
// did not load; the caller has to allow for it. Otherwise the result is ready for UpdateEffects.
BikeParticlesController* SledEffects::AttachToSled(engine::GameObject& parent, Level& level, uint32_t seed) {
  if (!LevelRun().enablePlayerParticles) return nullptr;
  const auto content = SledEffectsContent::Shipped();
  if (!content) return nullptr;
  BikeParticlesController* c = Attach(parent, *content);
  c->Init(std::make_unique<LevelParticleTrack>(level), ParticleColours::FromLevel(level),
          QualityUtil::showDirtParticles(), seed);
  return c;
}

TrackParticles* SledEffects::AttachRagdollSnow(engine::GameObject& parent, Level& level, uint32_t seed) {
  if (!LevelRun().enablePlayerParticles) return nullptr;
  const auto content = SledEffectsContent::Shipped();
  // Content without ragdoll settings is valid, and then no object is made.
  if (!content || content->ragdoll.empty()) return nullptr;
  TrackParticles* model = AttachRagdoll(parent, *content);
  // A ragdoll has no controller to hold the track, so the model keeps it itself. It is stored
  // before Init, which receives only the plain pointer.
  model->ownedTrack = std::make_shared<LevelParticleTrack>(level);
  model->Init(model->ownedTrack.get(), ParticleColours::FromLevel(level), seed);
  model->quality(QualityUtil::showDirtParticles() ? TrackParticles::EffectQuality::High
                                                  : TrackParticles::EffectQuality::Off);
  return model;
}
