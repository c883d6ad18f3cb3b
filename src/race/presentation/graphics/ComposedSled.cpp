/*
 * The constructor hangs empty or template-meshed parts on the race sled, wires them into a
 * SledGraphicsComposer and hides them. Compose then starts a composition and returns its promise;
 * when that lands, a callback fits the equipped track's mesh, shows parts and refreshes the rigid
 * copies. ComposedMeshes and triangles read whatever the last landing left on the parts. The
 * callback may outlive this object, so it works through handles, a serial number and the alive_
 * token.
 */
#include "race/presentation/graphics/ComposedSled.h"

#include <string>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/util/Log.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "race/presentation/compose/SledGraphicsComposer.h"

namespace {

// The position is set after the parenting, so `local` is measured in the parent's space.
engine::GameObject* Child(const std::string& name, engine::Transform* parent, engine::Vector3 local = {}) {
  engine::GameObject* go = engine::GameObject::Create(name).Get();
  go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(local);
  return go;
}

// Makes the filter and its renderer together but gives no mesh; code that later asks such a filter
// for its MeshRenderer relies on this pairing.
engine::MeshFilter* Filter(const std::string& name, engine::Transform* parent, const engine::MaterialRef& material,
                           engine::Vector3 local = {}) {
  engine::GameObject* go = Child(name, parent, local);
  auto* f = go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  return f;
}

// Depth-first search by name: the first match wins, `t` itself is not tested, and null means no
// descendant has the name.
engine::Transform* FindBelow(engine::Transform* t, const std::string& name) {
  for (engine::Transform* c : t->children()) {
    if (c->gameObject().name == name) return c;
    if (engine::Transform* f = FindBelow(c, name)) return f;
  }
  return nullptr;
}

// A mesh skinned on the race sled's skeleton (bones found by name under the model).
engine::SkinnedMeshRenderer* Skinned(const std::string& name, engine::Transform* model,
                                     const engine::MaterialRef& material, const std::string& key) {
  // The object, renderer and material are made before the asset is looked for, so the result is
  // never null: a missing or unreadable file gives a renderer without mesh or bones.
  engine::GameObject* go = Child(name, model);
  auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
  r->SetSharedMaterial(material);
  const auto path = DownloadableAssetManager::Locate(key);
  if (!path) return r;
  auto data = engine::MeshFile::Load(*path);
  if (!data) {
    ZarnothUtils::Log::CrashlyticsLog("Failed to load " + key + ": " + data.error(), "ComposedSled",
                                      ZarnothUtils::LogType::Warning);
    return r;
  }
  std::vector<engine::Transform*> bones;
  // The bones keep the order of the file's names, because skin weights refer to bones by index.
  // "Root" is mapped by hand to the model, which FindBelow would pass over as its own starting
  // point.
  for (const std::string& b : data->boneNames) bones.push_back(b == "Root" ? model : FindBelow(model, b));
  r->SetBones(bones);
  r->rootBone = model;
  r->sharedMesh = data->mesh;
  return r;
}

// A light's glowing spot: a square of side 1 about its centre, drawn from either side.
engine::MeshRef LightSpotMesh() {
  static const engine::MeshRef spot = [] {
    auto m = std::make_shared<engine::Mesh>("lightSpot");
    m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
    m->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    // The last two triangles repeat the first two with the winding reversed (0 1 2 becomes 0 2 1),
    // so back-face culling still leaves one set visible from each side.
    m->SetTriangles({0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1});
    m->RecalculateBounds();
    return m;
  }();
  return spot;
}

// The factory runs after the constructor has returned, so it holds its own copies of the name and
// the light. Each call makes a new object and material; the spot mesh is shared by all of them.
SledGraphicsComposer::EffectFactory LightEffect(const char* name, const SledGraphicsTemplate::Light& light) {
  return [name = std::string(name), light] {
    auto go = engine::GameObject::Create(name);
    auto* spot = Child("Spot", &go->transform());
    // The mesh has side 1, so the scale is the spot's side directly: a size of 0.2 gives a square
    // 0.2 wide.
    spot->transform().SetLocalScale({light.size, light.size, light.size});
    spot->AddComponent<engine::MeshFilter>()->sharedMesh = LightSpotMesh();
    auto material = std::make_shared<engine::Material>("Glimra/Unlit");
    material->name = name;
    material->SetColor(light.color);
    spot->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
  };
}

// Three indices make a triangle, so 12 indices count as 4; no mesh counts as 0.
int Triangles(const engine::MeshRef& mesh) { return mesh ? static_cast<int>(mesh->triangles().size() / 3) : 0; }

}  // namespace

bool ComposedSled::Available() { return engine::Resources::Has("Renderer/SledPartAtlasBuilder"); }

ComposedSled::ComposedSled(const SledGraphicsTemplate& t, const BuiltSled& sled, int resolution)
    : resolution_(resolution) {
  // Registration comes first, since the materials made below name the sled shader.
  compose::RegisterComposeShaders();
  SledGraphicsInGame* g = sled.graphics->snowmobileGraphicsInGame;
  engine::Transform* model = sled.model;
  auto material = std::make_shared<engine::Material>(compose::kSledShader);
  material->name = "Sled";
  engine::GameObject* holder = Child("ComposedSled", model);
  auto* c = holder->AddComponent<SledGraphicsComposer>();
  composer_ = c;
  c->sledMaterial = material;
  c->bar = Filter("bar", model, material);
  c->seatMesh0 = Filter("seatMesh0", model, material);
  // The snowguard is modelled in place: its holder is the pivot.
  c->seatMesh1 = Filter("seatMesh1", g->snowguardPivot, material, -t.snowguardPivot);
  c->hood = Filter("hood", model, material);
  c->skiLeft = Filter("skiLeft", g->skiMeshLeft, material);
  c->skiRight = Filter("skiRight", g->skiMeshRight, material);
  // The race sled has one holder for each ski, so both detail levels are given the same transform.
  c->skiTransforms.leftLod0 = c->skiTransforms.leftLod1 = g->skiMeshLeft;
  c->skiTransforms.rightLod0 = c->skiTransforms.rightLod1 = g->skiMeshRight;
  c->frontplate = Filter("frontplate", model, material);
  if (const auto path = DownloadableAssetManager::Locate("SledParts/frontplate_lod1")) {
    if (auto data = engine::MeshFile::Load(*path)) c->frontplate->sharedMesh = data->mesh;
  }
  // The menus' level: the full base frame and track, rigid on the model.
  auto rigid = [&](const char* name, const char* key) {
    engine::MeshFilter* f = Filter(name, model, material);
    if (const auto path = DownloadableAssetManager::Locate(key)) {
      if (auto data = engine::MeshFile::Load(*path)) f->sharedMesh = data->mesh;
    }
    return f;
  };
  c->baseFrameLod0 = rigid("baseFrameLod0", "SledParts/baseframe_lod0");
  c->trackLod0 = rigid("trackLod0", "SledParts/track_t1_mesh0_lod0");
  // This key and trackMeshKey_ record which track each level starts with. FitTrackMesh compares
  // against them, so a composition with that same track loads nothing again.
  trackMeshKeyLod0_ = "SledParts/track_t1_mesh0_lod0";
  c->baseFrameLod1 = Skinned("baseFrameLod1", model, material, "SledParts/baseframe_lod1");
  c->trackMesh0Lod1 = Skinned("trackMesh0Lod1", model, material, "SledParts/track_t1_mesh0_lod1");
  trackMeshKey_ = "SledParts/track_t1_mesh0_lod1";
  // The second track mesh gets a material instance of its own, so values set on the shared one do
  // not reach it.
  c->trackMesh1Lod1 = Skinned("trackMesh1Lod1", model, std::make_shared<engine::Material>(compose::kSledShader),
                              "SledParts/track_mesh1_lod1");
  // Performance mode draws the base frame and track rigid: the skinned meshes' copies, given
  // once a composition lands.
  baseFrameSimple_ = Filter("baseFrameLod1Simple", model, material);
  trackMesh0Simple_ = Filter("trackMesh0Lod1Simple", model, material);
  // The sled's in-game graphics are pointed at the same renderers the composer fills, skinned and
  // rigid alike, so both sides act on one set of objects.
  g->baseFrameLod1 = c->baseFrameLod1.Get();
  g->trackMesh0Lod1 = c->trackMesh0Lod1.Get();
  g->trackMesh1Lod1 = c->trackMesh1Lod1.Get();
  g->baseFrameLod1Simple = baseFrameSimple_->GetComponent<engine::MeshRenderer>();
  g->trackMesh0Lod1Simple = trackMesh0Simple_->GetComponent<engine::MeshRenderer>();
  // The lights come with the first level-1 composition, one of each on the sled.
  c->brakeLightAttach = &Child("BrakeLightAttach", model, t.brakeLight.at)->transform();
  c->headLightAttach = &Child("HeadLightAttach", model, t.headLight.at)->transform();
  c->brakeLightEffect = LightEffect("BrakeLight", t.brakeLight);
  c->headLightEffect = LightEffect("HeadLight", t.headLight);
  // Nothing shows before the first composition lands.
  for (engine::Component* part : std::initializer_list<engine::Component*>{
           c->bar.Get(), c->seatMesh0.Get(), c->seatMesh1.Get(), c->hood.Get(), c->skiLeft.Get(), c->skiRight.Get(),
           c->frontplate.Get(), c->baseFrameLod0.Get(), c->trackLod0.Get(), c->baseFrameLod1.Get(),
           c->trackMesh0Lod1.Get(), c->trackMesh1Lod1.Get(), baseFrameSimple_, trackMesh0Simple_})
    part->gameObject().SetActive(false);
}

// Starts a composition and returns its promise at once; the changes to the sled below happen only
// if it succeeds. Calls may overlap, and the serial number tells their landings apart.
Tessolt::Promise<> ComposedSled::Compose(const ZarnNet::Glimra::UserData::Equipment& equipment,
                                         const LevelEffects* levelEffects, int lod, int resolution,
                                         const BikePart* highlightPart) {
  SledGraphicsComposer* c = composer_;
  // Only two levels exist here: 0 stays 0, and any other value, such as 2 or -1, becomes 1.
  lod = lod == 0 ? 0 : 1;
  // The equipped track part's own mesh on the track (the template's is tier 1's).
  std::string trackKey;
  {
    ZarnNet::Glimra::UserData::Equipment copy = equipment;
    // The key is worked out now and captured by value, because `equipment` is only a reference and
    // the callback runs later. Without a track part it stays empty, and FitTrackMesh then leaves
    // the track alone.
    if (const BikePart* track = compose::CurrentPart(copy, BikePartType::Track))
      trackKey =
          "SledParts/" + track->GetMeshPath(0, lod, compose::LookOf(copy, *track).decal, c->customBikeMeshes.get());
  }
  // With two calls in flight the serials are 1 and 2. When the first lands, composeSerial_ is
  // already 2, so its track is not fitted and cannot replace the one the newer call wants.
  const uint64_t serial = ++composeSerial_;
  auto done = c->Compose(engine::Handle<engine::Component>(c), resolution > 0 ? resolution : resolution_, false, lod,
                         levelEffects, equipment, highlightPart);
  engine::Handle<engine::MeshFilter> baseSimple(baseFrameSimple_), trackSimple(trackMesh0Simple_);
  done.Done([this, alive = std::weak_ptr<int>(alive_), serial, trackKey, lod,
             h = engine::Handle<SledGraphicsComposer>(c), baseSimple, trackSimple] {
    // This test must stay ahead of any use of `this`: the weak pointer expires with the
    // ComposedSled, and the handle turns empty if the composer is destroyed with the sled.
    if (!h || alive.expired()) return;
    // The track is fitted before the rigid copies are refreshed below; the other way round,
    // performance mode would keep the previous track's mesh.
    if (serial == composeSerial_) FitTrackMesh(trackKey, lod);
    for (engine::Component* part : std::initializer_list<engine::Component*>{h->seatMesh0.Get(), h->seatMesh1.Get(),
                                                                             h->hood.Get(), h->skiLeft.Get()})
      if (part) part->gameObject().SetActive(true);
    // The second track mesh belongs to the race's skinned track only.
    if (h->trackMesh1Lod1) h->trackMesh1Lod1->gameObject().SetActive(lod == 1);
    // Gives the rigid filter the skinned part's present mesh, material and active flag. Both may
    // end up active together, so the active flag alone does not choose between them; triangles()
    // also looks at whether the renderer is enabled.
    auto copy = [](engine::MeshFilter* simple, engine::SkinnedMeshRenderer* skinned) {
      if (!simple || !skinned) return;
      simple->sharedMesh = skinned->sharedMesh;
      simple->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(skinned->sharedMaterial());
      simple->gameObject().SetActive(skinned->gameObject().activeSelf());
    };
    if (lod == 1) {
      copy(baseSimple.Get(), h->baseFrameLod1.Get());
      copy(trackSimple.Get(), h->trackMesh0Lod1.Get());
    } else {
      // The rigid copies stand for the race's skinned meshes only.
      for (engine::MeshFilter* simple : {baseSimple.Get(), trackSimple.Get()})
        if (simple) simple->gameObject().SetActive(false);
    }
  });
  return done;
}

// Puts the equipped track's mesh on the given level, keeping a separate fitted key for each level:
// a track fitted at level 0 still has to be loaded for level 1. An empty key, an unchanged key or
// a missing track part ends it early.
void ComposedSled::FitTrackMesh(const std::string& key, int lod) {
  SledGraphicsComposer* c = composer_;
  std::string& fitted = lod == 0 ? trackMeshKeyLod0_ : trackMeshKey_;
  if (key.empty() || key == fitted || (lod == 0 ? !c->trackLod0 : !c->trackMesh0Lod1)) return;
  const auto path = DownloadableAssetManager::Locate(key);
  if (!path) {
    ZarnothUtils::Log::CrashlyticsLog("No track mesh " + key + ": the sled keeps its track", "ComposedSled",
                                      ZarnothUtils::LogType::Warning);
    return;
  }
  auto data = engine::MeshFile::Load(*path);
  SledPartAtlasBuilder* builder = SledPartAtlasBuilder::instance();
  // The rig's track quad supplies the position and scale of the track's rectangle in the atlas;
  // without it the coordinates cannot be mapped, so the old mesh stays on.
  engine::Transform* rect = builder ? builder->subTexture(AtlasSlot::Track) : nullptr;
  if (!data || !rect) {
    ZarnothUtils::Log::CrashlyticsLog("Failed to load " + key + ": " + data.error(), "ComposedSled",
                                      ZarnothUtils::LogType::Warning);
    return;
  }
  // Every tier's track is skinned on the same sled skeleton: the renderer keeps its bones.
  auto mesh = data->mesh->Clone();
  // Mapping works in place, hence the clone. With a rectangle at (0.5, 0.25) and scale 0.5, the
  // coordinate (0.2, 0.4) becomes (0.6, 0.45); mapping the same mesh twice would move u on to 0.8.
  SledPartAtlasBuilder::TransformUVs(*mesh, *rect);
  if (lod == 0) {
    c->trackLod0->SetMesh(mesh);
  } else {
    c->trackMesh0Lod1->sharedMesh = mesh;
  }
  // Recorded only once the mesh is on. The failure returns above leave the old key, so the next
  // composition with this track tries again.
  fitted = key;
}

// Lists the parts that have a mesh, all with the one runtime material; the list is empty until the
// composer has that material. Type and index together name a part: the seat's two meshes are Seat
// 0 and Seat 1.
std::vector<SledComposing::PartMesh> ComposedSled::ComposedMeshes() const {
  std::vector<PartMesh> out;
  const SledGraphicsComposer* c = composer_;
  if (!c->runtimeMaterial) return out;
  const engine::MaterialRef& m = c->runtimeMaterial;
  auto add = [&](engine::MeshFilter* f, BikePartType type, int index) {
    if (f && f->sharedMesh) out.push_back({type, index, m});
  };
  add(c->hood.Get(), BikePartType::Hood, 0);
  add(c->bar.Get(), BikePartType::Bar, 0);
  add(c->seatMesh0.Get(), BikePartType::Seat, 0);
  add(c->seatMesh1.Get(), BikePartType::Seat, 1);
  // The right ski stands for the pair, so the skis appear once.
  add(c->skiRight.Get(), BikePartType::Skis, 0);
  // The level last composed: its base frame and track are the active ones.
  auto active = [](engine::Component* r) { return r && r->gameObject().activeSelf(); };
  // The full track is taken only while active; otherwise the skinned one is listed if it has a
  // mesh. The else keeps the two levels from both appearing as Track 0, and the base frame below
  // follows the same pattern.
  if (active(c->trackLod0.Get()) && c->trackLod0->sharedMesh) {
    out.push_back({BikePartType::Track, 0, m});
  } else if (c->trackMesh0Lod1 && c->trackMesh0Lod1->sharedMesh) {
    out.push_back({BikePartType::Track, 0, m});
  }
  if (active(c->baseFrameLod0.Get()) && c->baseFrameLod0->sharedMesh) {
    out.push_back({BikePartType::Engine, 0, m});
  } else if (c->baseFrameLod1 && c->baseFrameLod1->sharedMesh) {
    out.push_back({BikePartType::Engine, 0, m});
  }
  // Index 1, because the base frame already holds Engine 0.
  add(c->frontplate.Get(), BikePartType::Engine, 1);
  return out;
}

// Counts the triangles of parts that are switched on, skinned and rigid. Only each object's own
// active flag is read, so hiding a parent does not lower the count.
int ComposedSled::triangles() const {
  const SledGraphicsComposer* c = composer_;
  int n = 0;
  for (engine::MeshFilter* f :
       {c->bar.Get(), c->seatMesh0.Get(), c->seatMesh1.Get(), c->hood.Get(), c->skiLeft.Get(), c->skiRight.Get(),
        c->frontplate.Get(), c->baseFrameLod0.Get(), c->trackLod0.Get(), baseFrameSimple_, trackMesh0Simple_}) {
    const auto* r = f ? f->GetComponent<engine::MeshRenderer>() : nullptr;
    if (f && f->gameObject().activeSelf() && (!r || r->enabled())) n += Triangles(f->sharedMesh);
  }
  // The enabled test matters here: a skinned mesh and its rigid copy can both be active, and
  // counting by that flag alone would add the same triangles twice.
  for (engine::SkinnedMeshRenderer* r : {c->baseFrameLod1.Get(), c->trackMesh0Lod1.Get(), c->trackMesh1Lod1.Get()})
    if (r && r->gameObject().activeSelf() && r->enabled()) n += Triangles(r->sharedMesh);
  return n;
}
