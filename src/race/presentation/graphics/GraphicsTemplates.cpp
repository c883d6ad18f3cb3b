/*
 * Reads the sled and rider templates from JSON and builds the object trees that show them in a
 * race. BuildSledGraphics has to run before BuildRiderGraphics, because the rider's limb chains
 * aim at the grips and footrests in the BuiltSled it returns. The sled comes out of that step
 * without part meshes; Compose adds them for a tier and can be called again to swap them. Template
 * loading is strict, so an absent key is an error, while building is lenient: a part mesh that
 * can't be loaded is skipped and a bone name that isn't found yields null.
 */
#include "race/presentation/graphics/GraphicsTemplates.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "race/mods/PlayerModVisual.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using nlohmann::json;

namespace {

// Takes two or three numbers, so [1, 2] becomes (1, 2, 0). Fewer than two, or a value that isn't a
// number, throws a json exception, which Parse turns into a FormatError.
Vector3 V3(const json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.size() > 2 ? j.at(2).get<float>() : 0.0f};
}
Vector2 V2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// Straight lines through [time, value] points.
engine::AnimationCurve Curve(const json& j) {
  std::vector<engine::Keyframe> keys;
  // Both tangents start at zero. The loop below fills in those that face a neighbour, so the first
  // key's in tangent and the last key's out tangent stay zero, as do both tangents of a lone key.
  for (const auto& p : j) keys.push_back({p.at(0).get<float>(), p.at(1).get<float>(), 0, 0});
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i + 1 < keys.size()) {
      // Points [0, 0] and [2, 1] give a slope of 0.5. Two points at the same time divide by 1e-6
      // instead of zero, which makes a very steep line rather than an infinity. The points need to
      // be in ascending time for the slope to be right.
      const float slope = (keys[i + 1].value - keys[i].value) / std::max(1e-6f, keys[i + 1].time - keys[i].time);
      // A segment is straight only when the tangents at both its ends equal its slope, so this
      // key's out and the next key's in are set together.
      keys[i].outTangent = keys[i + 1].inTangent = slope;
    }
  }
  return engine::AnimationCurve(std::move(keys));
}

// Runs f on the parsed file and returns whatever f returns. Reading stays outside the try, so
// errors from ReadContentJson pass through unchanged, while a missing key or wrong type met inside
// f becomes a FormatError that names the file.
template <class F>
auto Parse(const std::filesystem::path& file, F f) {
  const json j = ZarnothUtils::ReadContentJson(file);
  try {
    return f(j);
  } catch (const json::exception& e) {
    throw ZarnothUtils::FormatError(file.filename().string() + ": " + e.what());
  }
}

// Creates a named object under parent. The position is set after parenting, so local is measured
// in the parent's space and shrinks or grows with the parent's scale.
engine::GameObject* Child(const char* name, engine::Transform* parent, Vector3 local = {}) {
  engine::GameObject* go = engine::GameObject::Create(name).Get();
  go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(local);
  return go;
}

// Returns null in two cases: a key that can't be located, which is not logged here, and a file
// that fails to load, which logs a warning. boneNames is written only on success, so a caller's
// empty list stays empty otherwise.
engine::MeshRef LoadPartMesh(const std::string& key, std::vector<std::string>* boneNames) {
  const auto path = DownloadableAssetManager::Locate(key);
  if (!path) return nullptr;
  auto data = engine::MeshFile::Load(*path);
  if (!data) {
    ZarnothUtils::Log::CrashlyticsLog("Failed to load " + key + ": " + data.error(), "PlainSledComposer:Compose()",
                                      ZarnothUtils::LogType::Warning);
    return nullptr;
  }
  if (boneNames) *boneNames = data->boneNames;
  return data->mesh;
}

// Searches depth first and returns the first match, so with duplicate names the earlier branch
// wins. The start transform itself is not tested, which is why Compose handles "Root" separately.
engine::Transform* FindBelow(engine::Transform* t, const std::string& name) {
  for (engine::Transform* c : t->children()) {
    if (c->gameObject().name == name) return c;
    if (engine::Transform* f = FindBelow(c, name)) return f;
  }
  return nullptr;
}

}  // namespace

// Each field is read with at(), so the defaults in the struct don't stand in for keys missing from
// the file: one absent key fails the whole load.
SledGraphicsTemplate SledGraphicsTemplate::Load(const std::filesystem::path& file) {
  return Parse(file, [](const json& j) {
    SledGraphicsTemplate t;
    t.modelOffset = V3(j.at("modelOffset"));
    t.modelScale = j.at("modelScale").get<float>();
    t.snowguardPivot = V3(j.at("snowguardPivot"));
    t.skiOffset = V3(j.at("skiOffset"));
    t.skiHalfGauge = j.at("skiHalfGauge").get<float>();
    auto joint = [&](const char* name, SuspensionJointTemplate& out) {
      const json& s = j.at("suspension").at(name);
      out.top = V2(s.at("top"));
      out.bottom = V2(s.at("bottom"));
      out.curve = Curve(s.at("curve"));
    };
    joint("front", t.front);
    joint("mid", t.mid);
    joint("rear", t.rear);
    t.frontTravel = j.at("travel").at("front").get<float>();
    t.trackRootTravel = j.at("travel").at("trackRoot").get<float>();
    t.rearDegrees = j.at("travel").at("rearDegrees").get<float>();
    // Index 0 is the left side and 1 the right. BuildSledGraphics and the rider's chains rely on
    // the same order.
    for (int i = 0; i < 2; ++i) {
      t.grips[i] = V3(j.at("grips").at(i));
      t.footrests[i] = V3(j.at("footrests").at(i));
    }
    t.cameraShakeAtImpactSpeed = Curve(j.at("cameraShakeAtImpactSpeed"));
    t.trackSpeedBias = j.at("trackSpeedBias").get<float>();
    t.diffuseIntensityNormal = j.at("diffuseIntensityNormal").get<float>();
    t.diffuseIntensityGlowing = j.at("diffuseIntensityGlowing").get<float>();
    t.glowingTime = j.at("glowingTime").get<float>();
    // The keys are free-form and not checked here. Compose looks them up by the colour name in its
    // parts table, so a misspelt key shows up as a grey part, not as an error. Alpha is fixed at
    // 1.
    for (auto it = j.at("partColors").begin(); it != j.at("partColors").end(); ++it) {
      const Vector3 c = V3(*it);
      t.partColors[it.key()] = engine::Color{c.x, c.y, c.z, 1};
    }
    auto light = [&](const char* name, SledGraphicsTemplate::Light& out) {
      const json& l = j.at("lights").at(name);
      out.at = V3(l.at("at"));
      out.size = l.at("size").get<float>();
      const Vector3 c = V3(l.at("color"));
      out.color = engine::Color{c.x, c.y, c.z, 1};
    };
    light("brake", t.brakeLight);
    light("head", t.headLight);
    return t;
  });
}

// As strict as the sled's loader: offsets, stance table, head aim and bends must all be present,
// whatever defaults the struct has.
RiderGraphicsTemplate RiderGraphicsTemplate::Load(const std::filesystem::path& file) {
  return Parse(file, [](const json& j) {
    RiderGraphicsTemplate t;
    t.positionOffset = V3(j.at("positionOffset"));
    t.rotationOffset = j.at("rotationOffset").get<float>();
    const json& s = j.at("stance");
    t.frontStanceX = s.at("frontStanceX").get<float>();
    t.middleStanceX = s.at("middleStanceX").get<float>();
    t.rearStanceX = s.at("rearStanceX").get<float>();
    t.frontStanceOffset = V2(s.at("frontPositionOffset"));
    t.middleStanceOffset = V2(s.at("middlePositionOffset"));
    t.rearStanceOffset = V2(s.at("rearPositionOffset"));
    t.frontRotationOffset = s.at("frontRotationOffset").get<float>();
    t.middleRotationOffset = s.at("middleRotationOffset").get<float>();
    t.rearRotationOffset = s.at("rearRotationOffset").get<float>();
    // Angles are kept as Euler degrees by bone name; BuildRiderGraphics converts them to
    // quaternions for the animator.
    for (auto it = j.at("onBike").begin(); it != j.at("onBike").end(); ++it) t.onBike[it.key()] = V3(*it);
    t.armBend = V3(j.at("armBend"));
    t.legBend = V3(j.at("legBend"));
    const json& h = j.at("headAim");
    t.lookAheadX = h.at("lookAheadX").get<float>();
    t.lookAheadY = h.at("lookAheadY").get<float>();
    t.lookAheadVelocityFactor = h.at("lookAheadVelocityFactor").get<float>();
    t.lookUpLimitAngle = h.at("lookUpLimitAngle").get<float>();
    t.lookDownLimitAngle = h.at("lookDownLimitAngle").get<float>();
    // Each entry must be a number. The names go unchecked to SetFloat on both rider materials, so
    // a new shader property needs only a new entry in the JSON.
    for (auto it = j.at("material").begin(); it != j.at("material").end(); ++it)
      t.materialFloats[it.key()] = it->get<float>();
    return t;
  });
}

// ---------------------------------------------------------------- the least composer

void PlainSledComposer::Compose(const SledGraphicsTemplate& t, engine::Transform* model, engine::Transform* snowguard,
                                engine::Transform* skiLeft, engine::Transform* skiRight, int tier, int lod) {
  // Objects from the previous call go first, including the rigid copies, so that composing again
  // doesn't leave two sleds drawn over each other. The lists and the triangle count restart with
  // them.
  for (engine::GameObject* go : made_) engine::Destroy(go);
  made_.clear();
  meshes_.clear();
  triangles_ = 0;
  // Slot 0 is the base frame, 1 and 2 the two track meshes, 3 and 4 the rigid copies of slots 0
  // and 1. A slot that nothing fills stays null.
  engine::Renderer* lods[5] = {};  // the in-race sled's level-of-detail renderers, in its order
  lod = std::clamp(lod, 0, 1);
  // Out-of-range tiers are pulled to the nearest end: tier 12 uses the meshes of tier 9, and tier
  // 0 those of tier 1.
  const std::string tierText = std::to_string(std::clamp(tier, 1, 9));
  struct Part {
    const char* name;
    BikePartType type;
    int meshIndex;
    const char* color;
    bool tiered;
  };
  // The colour column is a key into partColors and can differ from the mesh name: the seat's
  // second mesh takes "snowguard". The last column says whether the name holds a {} for the tier.
  const Part parts[] = {
      {"hood_t{}_mesh0", BikePartType::Hood, 0, "hood", true},
      {"bar_t{}_mesh0", BikePartType::Bar, 0, "bar", true},
      {"seat_t{}_mesh0", BikePartType::Seat, 0, "seat", true},
      {"seat_t{}_mesh1", BikePartType::Seat, 1, "snowguard", true},
      {"skis_t{}_mesh0", BikePartType::Skis, 0, "skis", true},
      {"track_t{}_mesh0", BikePartType::Track, 0, "track", true},
      {"track_mesh1", BikePartType::Track, 1, "track", false},
      {"baseframe", BikePartType::Engine, 0, "frame", false},
      {"frontplate", BikePartType::Engine, 1, "frame", false},
  };
  for (const Part& p : parts) {
    std::string name = p.name;
    // Only tiered names contain the placeholder. On any other name find would give npos and
    // replace would throw, so a new row's flag must agree with its name.
    if (p.tiered) name.replace(name.find("{}"), 2, tierText);
    std::vector<std::string> boneNames;
    // With tier 3 and lod 1 the hood's key is "SledParts/hood_t3_mesh0_lod1", and the base frame's
    // is "SledParts/baseframe_lod1".
    engine::MeshRef mesh = LoadPartMesh("SledParts/" + name + "_lod" + std::to_string(lod), &boneNames);
    // A skipped part gets no object and no entry in meshes_ either, so users of ComposedMeshes
    // can't count on finding all nine rows.
    if (!mesh) continue;
    auto material = std::make_shared<engine::Material>("Glimra/Lit");
    auto color = t.partColors.find(p.color);
    material->SetColor(color != t.partColors.end() ? color->second : engine::Color{0.6f, 0.6f, 0.6f, 1});
    material->SetFloat("_DiffuseIntensity", t.diffuseIntensityNormal);
    const bool isSki = p.type == BikePartType::Skis;
    const bool isSnowguard = p.type == BikePartType::Seat && p.meshIndex == 1;
    std::vector<engine::Transform*> holders;
    if (isSki) {
      // One ski mesh hangs under both pivots. The two objects share the mesh and the material, so
      // a change to that material shows on both skis.
      holders = {skiLeft, skiRight};
    } else {
      holders = {isSnowguard ? snowguard : model};
    }
    for (engine::Transform* holder : holders) {
      if (!holder) continue;
      engine::GameObject* go = Child(name.c_str(), holder);
      // The snowguard is modelled in place: its holder is the pivot.
      if (isSnowguard) go->transform().SetLocalPosition(-t.snowguardPivot);
      made_.push_back(go);
      // A skinned mesh without bone names can't be bound to the skeleton, so it is drawn rigid
      // like the unskinned parts.
      if (mesh->isSkinned() && !boneNames.empty()) {
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        std::vector<engine::Transform*> bones;
        // The list must keep the order of boneNames, since the mesh's vertex weights refer to
        // bones by index. A name that isn't found adds a null instead of being dropped, which
        // would shift the bones after it.
        for (const std::string& b : boneNames) bones.push_back(b == "Root" ? model : FindBelow(model, b));
        r->SetBones(bones);
        r->rootBone = model;
        r->sharedMesh = mesh;
        r->SetSharedMaterial(material);
        // Performance mode draws the base frame and the first track mesh rigid instead.
        const int slot = p.type == BikePartType::Engine ? 0 : p.meshIndex == 0 ? 1 : 2;
        // The slot follows from part type and mesh index alone. That holds as long as the skinned
        // parts are just the base frame and the two track meshes; another skinned part would take
        // over one of their slots.
        lods[slot] = r;
        // The second track mesh, slot 2, gets no rigid copy. Each copy shares mesh and material
        // with its skinned twin and goes in made_ too, so the next Compose removes it.
        if (slot < 2) {
          engine::GameObject* simple = Child((name + "_simple").c_str(), holder);
          made_.push_back(simple);
          simple->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
          auto* sr = simple->AddComponent<engine::MeshRenderer>();
          sr->SetSharedMaterial(material);
          lods[3 + slot] = sr;
        }
      } else {
        go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
      }
      // A mesh with 300 indices adds 100 triangles. Rigid copies are not added, since they stand
      // in for a skinned mesh already counted.
      triangles_ += static_cast<int>(mesh->triangles().size() / 3);  // the pair of skis counts twice
    }
    // One entry per part, not per object, so the pair of skis appears once.
    meshes_.push_back({p.type, p.meshIndex, material});
  }
  // Without an in-game component the parts are still built; only this hand-over is skipped.
  if (inGame) {
    // All five pointers are overwritten, nulls included, so that none is left pointing at a
    // renderer destroyed at the top of this call. The update comes last because it has to work on
    // the new renderers.
    inGame->baseFrameLod1 = lods[0];
    inGame->trackMesh0Lod1 = lods[1];
    inGame->trackMesh1Lod1 = lods[2];
    inGame->baseFrameLod1Simple = lods[3];
    inGame->trackMesh0Lod1Simple = lods[4];
    inGame->UpdatePerformanceModeDependantGraphics();
  }
}

// Resolves with default Textures whatever the gear look or level, so callers waiting on the
// promise go through the same steps as with a source that makes real maps.
Tessolt::Promise<RiderSkinSource::Textures> FlatRiderSkin::GetRiderTexture(
    const engine::Handle<engine::Component>& listener, const RiderGearLook&, int) {
  // The gear's colours ride on the combined mesh's vertices; the maps stay plain.
  return Tessolt::PromiseFactory::StartNewDeferred<Textures>(
      listener, [](Tessolt::Deferred<Textures> d) { d.Resolve(Textures{}); });
}

// ---------------------------------------------------------------- the sled

namespace {

// A mod's look: a flat bar from `from` to `to` (placement space, on the camera's side) under a
// hidden display object, which the mod shows while its effect is on.
template <class Visual>
void AddModVisual(SledGraphics& sled, engine::Transform* placement, const char* name, Vector2 from, Vector2 to,
                  float halfWidth, engine::Color color) {
  // The holder with the mod's component stays active; only its child is hidden. The component can
  // therefore be reached while its look is off.
  engine::GameObject* holder = Child(name, placement);
  auto* visual = holder->AddComponent<Visual>();
  engine::GameObject* shown = Child("Visual", &holder->transform(), {from.x, from.y, -0.42f});
  const Vector2 d = to - from;
  // The factor is 180 / pi, as atan2 gives radians and Euler takes degrees. The track's bar runs
  // from (-1.12, -0.34) to (0.14, -0.28), so d is (1.26, 0.06), the angle about 2.7 degrees and
  // the length about 1.26.
  shown->transform().SetLocalRotation(Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * 57.29578f));
  const float length = d.magnitude();
  auto mesh = std::make_shared<engine::Mesh>(name);
  // The quad starts at its own origin and runs along +x, so placing it at `from` and rotating it
  // brings the far end to `to`.
  mesh->SetVertices({Vector3(0, -halfWidth, 0), Vector3(length, -halfWidth, 0), Vector3(length, halfWidth, 0),
                     Vector3(0, halfWidth, 0)});
  // Both triangles wind the same way, clockwise with x to the right and y up. Keep the order if
  // the corners change, or one half may be culled.
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  mesh->RecalculateBounds();
  shown->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  auto material = std::make_shared<engine::Material>("Glimra/Unlit");
  material->SetColor(color);
  shown->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  shown->SetActive(false);
  visual->visual = shown;
  sled.modVisuals.push_back(visual);
}

}  // namespace

BuiltSled BuildSledGraphics(const SledGraphicsTemplate& t, engine::Transform* parent) {
  BuiltSled b;
  engine::GameObject* root = Child("SledGraphics", parent);
  b.graphics = root->AddComponent<SledGraphics>();
  b.graphics->root = &root->transform();
  b.graphics->diffuseIntensityNormal = t.diffuseIntensityNormal;
  b.graphics->diffuseIntensityGlowing = t.diffuseIntensityGlowing;
  b.graphics->glowingTime = t.glowingTime;

  engine::GameObject* inGameGo = Child("SledGraphicsInGame", &root->transform());
  auto* g = inGameGo->AddComponent<SledGraphicsInGame>();
  b.graphics->snowmobileGraphicsInGame = g;
  engine::Transform* placement = &Child("SledPlacement", &inGameGo->transform())->transform();
  g->sledPlacement = placement;
  // The model and its skeleton, as the mesh sources name the bones.
  engine::Transform* model = &Child("Root", placement, t.modelOffset)->transform();
  // The scale also applies to what hangs below the model: bones, snowguard pivot, grips and
  // footrests. Their offsets are therefore in unscaled model units.
  model->SetLocalScale(Vector3(t.modelScale, t.modelScale, t.modelScale));
  b.model = model;
  // Compose finds these bones by name below the model. Renaming one leaves a null in the bone
  // lists of the meshes that use it.
  engine::Transform* suspFront = &Child("SuspensionFront", model, {0.95f, 0.35f, 0})->transform();
  engine::Transform* suspRear = &Child("SuspensionRear", model, {-0.55f, 0.35f, 0})->transform();
  engine::Transform* wheelFront = &Child("WheelFront", suspRear, {0.45f, 0.18f - 0.35f, 0})->transform();
  // The sums turn model-space places into offsets from SuspensionRear at (-0.55, 0.35): a rear
  // wheel at (-1.15, 0.16) becomes (-0.60, -0.19). Both wheels are its children, so they move
  // along when it does.
  engine::Transform* wheelRear = &Child("WheelRear", suspRear, {-1.15f + 0.55f, 0.16f - 0.35f, 0})->transform();
  (void)suspFront;
  g->snowguardPivot = &Child("SnowguardPivot", model, t.snowguardPivot)->transform();

  // The markers sit beside the placement, not under it, so moving the placement doesn't carry them
  // or the skis along.
  g->frontMarker = &Child("FrontMarker", &inGameGo->transform())->transform();
  g->midMarker = &Child("MidMarker", &inGameGo->transform())->transform();
  g->rearMarker = &Child("RearMarker", &inGameGo->transform())->transform();
  // Left is +z. The skis stand half a gauge to either side, so a half gauge of 0.3 sets them 0.6
  // apart.
  g->skiMeshLeft = &Child("SkiLeft", g->frontMarker, t.skiOffset + Vector3(0, 0, t.skiHalfGauge))->transform();
  g->skiMeshRight = &Child("SkiRight", g->frontMarker, t.skiOffset + Vector3(0, 0, -t.skiHalfGauge))->transform();
  g->impactSplashSki = &Child("ImpactSplashSki", &inGameGo->transform())->transform();

  // The joint ends hang under the placement, not the model, so the model's scale and offset don't
  // affect them.
  auto joint = [&](const SuspensionJointTemplate& jt, SuspensionJoint& out, const char* name) {
    out.top = &Child((std::string(name) + "Top").c_str(), placement, jt.top)->transform();
    out.bottom = &Child((std::string(name) + "Bottom").c_str(), placement, jt.bottom)->transform();
    out.graphicsAtPhysics = jt.curve;
  };
  joint(t.front, g->suspensionMapping.front, "Front");
  joint(t.mid, g->suspensionMapping.mid, "Mid");
  joint(t.rear, g->suspensionMapping.rear, "Rear");
  g->cameraShakeAtImpactSpeed = t.cameraShakeAtImpactSpeed;
  g->trackSpeedBias = t.trackSpeedBias;

  auto* c = model->gameObject().AddComponent<SuspensionVisualController>();
  // The controller gets the very transforms that Compose binds by name, so moving them bends the
  // skinned meshes. trackRoot is the WheelFront bone.
  c->rearWheel = wheelRear;
  c->frontSuspension = suspFront;
  c->trackRoot = wheelFront;
  c->rearSuspension = suspRear;
  c->frontTravel = t.frontTravel;
  c->trackRootTravel = t.trackRootTravel;
  c->rearDegrees = t.rearDegrees;
  g->suspensionVisualController = c;

  for (int i = 0; i < 2; ++i) {
    b.grips[i] = &Child(i == 0 ? "GripLeft" : "GripRight", model, t.grips[i])->transform();
    b.footrests[i] = &Child(i == 0 ? "FootrestLeft" : "FootrestRight", model, t.footrests[i])->transform();
  }
  // The ski, track and roll-cage mods' looks: a glow under the ski, one along the band, the
  // cage's bar over the seat.
  AddModVisual<PlayerModVisualSkis>(*b.graphics, placement, "ModVisualSkis", {0.75f, -0.64f}, {1.75f, -0.64f}, 0.05f,
                                    {0.35f, 0.85f, 1.0f, 1.0f});
  AddModVisual<PlayerModVisualTrack>(*b.graphics, placement, "ModVisualTrack", {-1.12f, -0.34f}, {0.14f, -0.28f}, 0.07f,
                                     {1.0f, 0.55f, 0.15f, 1.0f});
  AddModVisual<PlayerModVisualRollCage>(*b.graphics, placement, "ModVisualRollCage", {-0.26f, 0.31f}, {1.18f, 0.70f},
                                        0.06f, {0.6f, 0.6f, 0.65f, 1.0f});
  b.composer = std::make_unique<PlainSledComposer>();
  // Must be set before the first Compose, or the renderers would be built without reaching the
  // in-game component.
  b.composer->inGame = g;
  // This is a plain pointer; the returned BuiltSled owns the composer. Moving the BuiltSled keeps
  // the pointer valid, but destroying it while the graphics still use the composer would leave it
  // dangling.
  b.graphics->composer = b.composer.get();
  return b;
}

// ---------------------------------------------------------------- the rider

RiderGraphics* BuildRiderGraphics(const RiderGraphicsTemplate& t, RiderMeta* meta, const BuiltSled& sled,
                                  engine::Transform* parent) {
  engine::GameObject* go = Child("RiderGraphics", parent);
  auto* r = go->AddComponent<RiderGraphics>();
  r->meta = meta;
  r->positionOffset = t.positionOffset;
  r->rotationOffset = t.rotationOffset;
  r->frontStanceOffset = t.frontStanceOffset;
  r->middleStanceOffset = t.middleStanceOffset;
  r->rearStanceOffset = t.rearStanceOffset;
  r->frontStanceX = t.frontStanceX;
  r->middleStanceX = t.middleStanceX;
  r->rearStanceX = t.rearStanceX;
  r->frontRotationOffset = t.frontRotationOffset;
  r->middleRotationOffset = t.middleRotationOffset;
  r->rearRotationOffset = t.rearRotationOffset;

  // The skeleton as the gear meshes bind it (every piece carries the whole skeleton).
  std::vector<std::string> names;
  std::vector<int> parents;
  std::vector<engine::Matrix4x4> binds;
  // If the torso mesh can't be found or loaded, the three lists stay empty. The rig is still
  // built, with no bones and null wherever one is looked up by name.
  if (const auto path = DownloadableAssetManager::Locate("RiderGear/default_male_torso_lod1")) {
    if (auto data = engine::MeshFile::Load(*path)) {
      names = data->boneNames;
      parents = data->boneParents;
      binds = data->mesh->bindposes();
    }
  }
  std::vector<engine::Transform*> bones(names.size(), nullptr);
  std::map<std::string, engine::Transform*> byName;
  for (size_t i = 0; i < names.size(); ++i) {
    // A bind pose takes mesh space to bone space, so its inverse applied to the origin gives the
    // bone's place in the mesh. A bind pose that moves by (0, -1, 0) belongs to a bone at (0, 1,
    // 0).
    const Vector3 at = binds[i].inverse().MultiplyPoint3x4(Vector3());
    // Parents have to come before their children in the file's list, because bones[] is filled as
    // the loop goes. A negative parent marks a root, which hangs on the rider object.
    engine::Transform* p = parents[i] >= 0 ? bones[static_cast<size_t>(parents[i])] : &go->transform();
    engine::GameObject* b = engine::GameObject::Create(names[i]).Get();
    b->transform().SetParent(p, false);
    // SetPosition, not SetLocalPosition: the place from the bind pose isn't relative to the parent
    // bone. Only the position is taken from the bind pose, not its rotation.
    b->transform().SetPosition(at);
    bones[i] = &b->transform();
    byName[names[i]] = bones[i];
  }
  // Gives null for an unknown name. Code here that uses the result directly, as for the hips and
  // the head, checks it first; the chains store it as it is.
  auto bone = [&](const char* n) -> engine::Transform* {
    auto it = byName.find(n);
    return it == byName.end() ? nullptr : it->second;
  };
  r->pelvis = bone("Hips");
  // Taken now, before any pose moves the pelvis, and in the parent's space.
  if (r->pelvis) r->bindPelvisPosition = r->pelvis->localPosition();

  auto* animator = go->AddComponent<RiderAnimator>();
  // The pelvis is the pose's own: the animator leaves it alone.
  for (engine::Transform* b : bones)
    if (b != r->pelvis) animator->bones.push_back(b);
  for (const auto& [n, e] : t.onBike) animator->onBikeRotations[n] = Quaternion::Euler(e);
  r->animator = animator;

  // Chains: the far (left, +z) and near limbs reach for the sled's grips and footrests.
  auto chain = [&](FullBodySolver::Limb limb, const char* upper, const char* mid, const char* end,
                   engine::Transform* goal, Vector3 bend) {
    // The limb's enum value is the index into chains, so the enum and the array must stay in step.
    // The one bend vector serves as both default directions.
    LimbChain& c = r->ik.chains[static_cast<size_t>(limb)];
    c.upper = bone(upper);
    c.mid = bone(mid);
    c.end = bone(end);
    c.goal = goal;
    c.bendDefaultLocalDirection = bend;
    c.bendDefaultChildDirection = bend;
  };
  chain(FullBodySolver::LeftArm, "UpperArm.L", "LowerArm.L", "Hand.L", sled.grips[0], t.armBend);
  chain(FullBodySolver::RightArm, "UpperArm.R", "LowerArm.R", "Hand.R", sled.grips[1], t.armBend);
  chain(FullBodySolver::LeftLeg, "UpperLeg.L", "LowerLeg.L", "Foot.L", sled.footrests[0], t.legBend);
  chain(FullBodySolver::RightLeg, "UpperLeg.R", "LowerLeg.R", "Foot.R", sled.footrests[1], t.legBend);

  auto* head = go->AddComponent<RiderHeadAim>();
  head->lookAheadX = t.lookAheadX;
  head->lookAheadY = t.lookAheadY;
  head->lookAheadVelocityFactor = t.lookAheadVelocityFactor;
  head->lookUpLimitAngle = t.lookUpLimitAngle;
  head->lookDownLimitAngle = t.lookDownLimitAngle;
  head->neck = bone("Neck");
  engine::Transform* headBone = bone("Head");
  // Without a head bone neither the face nor the effects holder is made here, so both fields keep
  // their initial values.
  if (headBone) head->face = &Child("Face", headBone, {0.12f, 0.05f, 0})->transform();
  // Helmet effects rise from the top of the helmet.
  if (headBone) r->fxHolder = &Child("FxHolder", headBone, {0.0f, 0.27f, 0})->transform();
  head->scriptIkGoalHead = &Child("ScriptIkGoalHead", &go->transform())->transform();
  head->animationIkGoalHead = &Child("AnimationIkGoalHead", &go->transform())->transform();
  head->blendedIkGoal = &Child("BlendedIkGoal", &go->transform())->transform();
  head->aimIK.bone = headBone;
  // The solver follows the blended goal only, turning the head's +x axis, the sled's forward
  // direction, towards it. All three goals hang on the rider object, not on the head, so turning
  // the head doesn't drag its own target.
  head->aimIK.goal = head->blendedIkGoal;
  head->aimIK.axis = Vector3(1, 0, 0);
  r->riderHeadAim = head;

  // The part renderers are bone sources for the bake; only the combined one draws.
  for (size_t s = 0; s < kRiderGearSlots; ++s) {
    engine::GameObject* p = Child("Part", &go->transform());
    auto* pr = p->AddComponent<engine::SkinnedMeshRenderer>();
    // Each part gets the full skeleton in the same order, so a bone index means the same bone in
    // all of them.
    pr->SetBones(bones);
    pr->SetEnabled(false);
    r->renderers.parts[s] = pr;
  }
  auto* combined = Child("Combined", &go->transform())->AddComponent<engine::SkinnedMeshRenderer>();
  combined->rootBone = r->pelvis;
  r->renderers.combined = combined;
  // Two separate materials with equal starting values, so a later change to the local player's
  // doesn't show on opponents. The first pass fills the local one.
  for (bool local : {true, false}) {
    auto m = std::make_shared<engine::Material>("Glimra/Lit");
    for (const auto& [k, v] : t.materialFloats) m->SetFloat(k, v);
    m->SetColor(engine::Color::white());
    (local ? r->playerIngameLocal : r->playerIngameOpponent) = m;
  }
  return r;
}
