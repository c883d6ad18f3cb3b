/*
 * Dresses a sled for a set of equipment: meshes and texture columns load side by side, then one
 * step builds the atlas textures, maps the mesh coordinates into them and hands the renderers one
 * shared material. Compose starts the loads, and Apply takes the joined results unless a newer
 * atlas request has been made meanwhile. Hashes of the applied mesh paths carry over between
 * calls, so an unchanged mesh is not loaded again. Ecu and Engine parts go another way, shown
 * alone with their own textures and no atlas. ComposeRagdoll copies the meshes and material of a
 * sled already composed and loads nothing.
 */
#include "race/presentation/compose/SledGraphicsComposer.h"

#include <utility>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/DeviceInfo.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/SledEquipment.h"
#include "level/effects/LevelEffects.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/PartTextureBuilders.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "race/RaceObjects.h"

using engine::Color;
using engine::Handle;
using engine::MeshRef;
using engine::TextureRef;
using namespace compose;
using Equipment = SledGraphicsComposer::Equipment;
using ComponentType = SledGraphicsComposer::ComponentType;

namespace {

// Several loads joined: resolves with what arrived once all have succeeded, or at the first
// failure at once with what arrived so far; later arrivals are dropped.
template <class Record>
struct Join {
  // What is written here before the loads start, such as base colours, fallback values and mesh
  // hashes, goes out even when a load fails.
  Record record;
  // Set this to the full number of loads before the first one starts. Left at 0, the first arrival
  // would take it to -1 and settle the join with the others still on their way.
  int pending = 0;
  // Goes from false to true once. The callbacks test it before they write a result, so a late
  // arrival does not touch a record that has been handed out.
  bool settled = false;
  Tessolt::Deferred<Record> deferred;

  // Call this after the result is stored in the record, since the last call resolves at once. With
  // pending at 3, the first two calls only count down to 1 and the third reaches 0 and settles.
  void Arrived() {
    if (settled) return;
    if (--pending <= 0) Settle();
  }
  // Resolves rather than rejects: the receiver gets a partial record and has to cope with empty
  // fields. One failed texture therefore does not stop Apply from running.
  void Failed() {
    if (!settled) Settle();
  }
  // Also called directly when there is nothing to load, as no arrival would ever trigger it then.
  // The flag is raised before Resolve, so anything that comes back into the join from there finds
  // it closed.
  void Settle() {
    settled = true;
    deferred.Resolve(record);
  }
};

engine::MeshRenderer* RendererOf(engine::MeshFilter* f) {
  return f ? f->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

void SetActive(engine::Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}

// The tier of an overriding decal wins over the part's own tier, and a missing part counts as tier
// 1. Apply passes the hood and bar tiers on to the diffuse atlas.
int TierWithDecal(const Equipment::Bike& bike, const BikePart* part) {
  if (!part) return 1;
  if (const BikePartDecal* d = BikeTools::GetOverrideBikePartDecal(bike, part->id)) return d->tier;
  return part->tier;
}

}  // namespace

// 32-bit FNV-1a: each byte is XORed in first and then multiplied, with unsigned arithmetic
// wrapping at 2^32. An empty path gives 2166136261 and "a" gives 0xE40C292C. LoadMeshes compares
// these values in place of the paths themselves.
uint32_t SledGraphicsComposer::PathHash(const std::string& path) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned char keeps values from 0x80 up from being sign-extended, which would
  // flip the upper 24 bits of the hash.
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The shaders are registered first because the fallback material below is made from one of them.
// The base material is the one already assigned, else the hood renderer's, else a new one; Apply
// clones it and leaves the base itself unchanged.
void SledGraphicsComposer::Awake() {
  RegisterComposeShaders();
  if (!sledMaterial) {
    if (auto* r = RendererOf(hood.Get())) sledMaterial = r->sharedMaterial();
    if (!sledMaterial) sledMaterial = std::make_shared<engine::Material>(kSledShader);
  }
  if (!customBikeMeshes) customBikeMeshes = engine::Resources::Load<CustomBikeMeshes>("CustomBikeMeshes");
}

void SledGraphicsComposer::OnDestroy() { runtimeMaterial.reset(); }

// Null until the first Apply or ComposeRagdoll has created the runtime material.
engine::TextureRef SledGraphicsComposer::diffuseAtlas() const {
  return runtimeMaterial ? runtimeMaterial->GetTexture("_Diffuse") : nullptr;
}
// Null as well after a composition at any level other than 0, because Apply then clears the normal
// slot.
engine::TextureRef SledGraphicsComposer::normalAtlas() const {
  return runtimeMaterial ? runtimeMaterial->GetTexture("_Normal") : nullptr;
}

// Bar, Seat and Hood own two meshes each: index 0 is the main one, and any other index gives the
// second. For Bar, 0 is the bar and 1 the frontplate. Track has no filter here, and the
// single-part Compose skips a null result.
engine::MeshFilter* SledGraphicsComposer::GetMeshFilter(BikePartType type, int meshIndex) const {
  const bool first = meshIndex == 0;
  switch (type) {
    case BikePartType::Bar:
      return first ? bar.Get() : frontplate.Get();
    case BikePartType::Seat:
      return first ? seatMesh0.Get() : seatMesh1.Get();
    case BikePartType::Ecu:
      return ecu.Get();
    case BikePartType::Skis:
      return skiRight.Get();
    case BikePartType::Hood:
      return first ? hood.Get() : sideplate.Get();
    case BikePartType::Engine:
      return engineFilter.Get();
    case BikePartType::Track:
      return nullptr;
  }
  return nullptr;
}

// Switches only these five; seat, hood and sideplate keep their state. The single-part Compose
// turns them off before loading, and Apply turns them on again.
void SledGraphicsComposer::SetPartsActive(bool active) {
  SetActive(bar.Get(), active);
  SetActive(frontplate.Get(), active);
  SetActive(skiRight.Get(), active);
  SetActive(ecu.Get(), active);
  SetActive(engineFilter.Get(), active);
}

// With sharing, later changes to the material show on this renderer too. Without it the renderer
// gets a clone, and changes made afterwards to the original do not reach it.
void SledGraphicsComposer::SetMaterialOnMesh(engine::Renderer* renderer, const engine::MaterialRef& material,
                                             bool shareMaterial) {
  if (!renderer || !material) return;
  renderer->SetSharedMaterial(shareMaterial ? material : material->Clone());
}

// A null filter gives a null renderer, which the overload above ignores, so callers can pass
// optional parts unchecked.
void SledGraphicsComposer::SetMaterialOnMesh(engine::MeshFilter* filter, const engine::MaterialRef& material,
                                             bool shareMaterial) {
  SetMaterialOnMesh(RendererOf(filter), material, shareMaterial);
}

// Returns before anything is loaded; the promise resolves after Apply, or without it when a newer
// request has taken over. The highlighted part and decal are kept as plain pointers and read by
// the loaders, so they must outlive the loading.
Tessolt::Promise<> SledGraphicsComposer::Compose(const Listener& listener, int resolution, bool /*combineMeshes*/,
                                                 int lod, const LevelEffects* levelEffects, const Equipment& equipment,
                                                 const BikePart* highlightPart, const BikePartDecal* decal) {
  // These two parts are not in the atlas, and Apply hides their filters, so a preview of them
  // needs the single-part path.
  if (highlightPart && (highlightPart->type == BikePartType::Ecu || highlightPart->type == BikePartType::Engine))
    return Compose(listener, *highlightPart, lod, &equipment);

  // Works on a copy in both cases, so the caller's equipment is not changed by the preview below
  // and may change while the loads run.
  auto eq = highlightPart ? std::make_shared<Equipment>(equipment, Equipment::CopySetting::OnlyEquipped)
                          : std::make_shared<Equipment>(equipment);
  // Puts the previewed part in the slot of its type, so the loaders pick it up as if it were
  // equipped.
  if (highlightPart) eq->currentBike().bikePartsIds[static_cast<int32_t>(highlightPart->type)] = highlightPart->id;

  // Each atlas request takes the next number. If request 1 finishes loading after request 2 was
  // made, 1 no longer equals latestCompose_ and its results are dropped, so a slow old load cannot
  // overwrite a newer look.
  const uint64_t serial = ++latestCompose_;
  Handle<SledGraphicsComposer> self = this;
  Handle<LevelEffects> effects = const_cast<LevelEffects*>(levelEffects);
  const bool hasEffects = levelEffects != nullptr;

  // The order here is a contract with the casts below, which read the results by position.
  // Swapping meshes with a texture column would make any_cast throw; swapping two texture columns
  // would go unnoticed, as they share one type.
  std::vector<Tessolt::Promise<>> loads = {
      LoadMeshes(listener, lod, *eq).Untyped(), LoadDecalTextures(listener, *eq, highlightPart, decal).Untyped(),
      LoadMudData(listener, *eq).Untyped(), LoadRoughnessTextures(listener, *eq).Untyped()};
  // Normals must stay last: they exist only at level 0, and the callback tells that from a fifth
  // result being there.
  if (lod == 0) loads.push_back(LoadNormalTextures(listener, *eq).Untyped());

  Tessolt::Deferred<> done;
  const auto all = Tessolt::Promise<>::All(listener, std::move(loads));
  // A part that will not load ends the composition, so nobody waits on it for ever.
  all.Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  all.Done([=](const std::vector<Tessolt::Value>& results) {
    if (!self) return;
    auto meshes = std::any_cast<BikeMeshData>(results[0]);
    auto decals = std::any_cast<AtlasTextureData>(results[1]);
    auto mud = std::any_cast<AtlasTextureData>(results[2]);
    auto roughness = std::any_cast<AtlasTextureData>(results[3]);
    std::optional<AtlasTextureData> normals;
    if (results.size() > 4) normals = std::any_cast<AtlasTextureData>(results[4]);
    // Checked before anything on the sled is touched. Mesh hashes are stored only while applying,
    // so a dropped request leaves no mesh marked as loaded. The waiting caller is still told it is
    // done.
    if (serial != self->latestCompose_) {
      // A newer composition was asked for: it decides the look.
      ++self->droppedCount;
      done.Resolve();
      return;
    }
    const LevelEffects* fx = hasEffects ? effects.Get() : nullptr;
    self->Apply(lod, fx, *eq, highlightPart, resolution, meshes, decals, mud, roughness, normals ? &*normals : nullptr);
    done.Resolve();
  });
  return done.Promise();
}

// Loads only meshes whose path differs from the one last applied. A member left null in the result
// means "keep the current mesh", be it because it was unchanged, has no part or did not arrive.
Tessolt::Promise<SledGraphicsComposer::BikeMeshData> SledGraphicsComposer::LoadMeshes(const Listener& listener, int lod,
                                                                                      Equipment& equipment) {
  // The callback may run after this call has returned, so it holds its own copy instead of the
  // caller's reference.
  auto eq = std::make_shared<Equipment>(equipment);
  Handle<SledGraphicsComposer> self = this;
  return Tessolt::PromiseFactory::StartNewDeferred<BikeMeshData>(listener, [=](Tessolt::Deferred<BikeMeshData> d) {
    auto join = std::make_shared<Join<BikeMeshData>>();
    join->deferred = d;
    if (!self) return;
    struct Slot {
      ComponentType type;
      BikePartType part;
      int index;
      MeshRef BikeMeshData::*member;
    };
    // Lists the right ski only; Apply uses the same mesh for the left one. The snowguard is mesh 1
    // of the seat part, but has its own component type and so its own hash.
    static constexpr Slot kSlots[] = {{ComponentType::Bar, BikePartType::Bar, 0, &BikeMeshData::bar},
                                      {ComponentType::Seat, BikePartType::Seat, 0, &BikeMeshData::seatMesh0},
                                      {ComponentType::Snowguard, BikePartType::Seat, 1, &BikeMeshData::seatMesh1},
                                      {ComponentType::Hood, BikePartType::Hood, 0, &BikeMeshData::hood},
                                      {ComponentType::Skis, BikePartType::Skis, 0, &BikeMeshData::skiRight}};
    struct Started {
      Slot slot;
      const BikePart* part;
      BikePartLook look;
    };
    std::vector<Started> started;
    for (const Slot& s : kSlots) {
      const BikePart* part = CurrentPart(*eq, s.part);
      if (!part) continue;
      const BikePartLook look = LookOf(*eq, *part);
      const uint32_t hash = PathHash(part->GetMeshPath(s.index, lod, look.decal, self->customBikeMeshes.get()));
      auto known = self->loadedMeshHashes.find(s.type);
      // The path is built from mesh index, level and decal, so a change in one of them that leads
      // to another path causes a new load.
      if (known != self->loadedMeshHashes.end() && known->second == hash) continue;
      // Only noted in the record for now. ApplyMeshIfChanged moves it to loadedMeshHashes once the
      // mesh is on its filter.
      join->record.hashes[s.type] = hash;
      started.push_back({s, part, look});
    }
    join->pending = static_cast<int>(started.size());
    // All meshes are up to date or have no part: an empty record is a normal result and lets the
    // composition go on.
    if (started.empty()) {
      join->Settle();
      return;
    }
    for (const Started& s : started) {
      ++composeAssetStats().meshLoads;
      const Slot slot = s.slot;
      s.part->LoadMesh(listener, slot.index, lod, s.look, self->customBikeMeshes.get())
          .Then([join, slot](const DownloadableAssetPtr& asset) {
            if (join->settled) return;
            MeshRef mesh = MeshOfAsset(asset);
            if (!mesh) {
              // Without a mesh the hash must go too. Slots still loading keep theirs in the
              // record, but ApplyMeshIfChanged returns on their null mesh before storing it, so
              // they are tried again next time.
              join->record.hashes.erase(slot.type);
              join->Failed();
              return;
            }
            join->record.*(slot.member) = mesh;
            join->Arrived();
          })
          .Fail([join, slot](const Tessolt::Value&) {
            join->record.hashes.erase(slot.type);
            join->Failed();
          });
    }
  });
}

namespace {

// Picks which texture LoadColumn requests from a part, and whether it fills in base colours
// (Decal) or roughness fallback values (Roughness).
enum class Column { Decal, Roughness, Normal };

// The eight loads of a texture column, slot by slot (see the atlas slot order).
Tessolt::Promise<AtlasTextureData> LoadColumn(const SledGraphicsComposer::Listener& listener,
                                              std::shared_ptr<Equipment> eq, Column column,
                                              const BikePart* highlightPart, const BikePartDecal* decal) {
  return Tessolt::PromiseFactory::StartNewDeferred<AtlasTextureData>(
      listener, [=](Tessolt::Deferred<AtlasTextureData> d) {
        auto join = std::make_shared<Join<AtlasTextureData>>();
        join->deferred = d;
        const BikePart* bar = CurrentPart(*eq, BikePartType::Bar);
        const BikePart* seat = CurrentPart(*eq, BikePartType::Seat);
        const BikePart* track = CurrentPart(*eq, BikePartType::Track);
        const BikePart* hood = CurrentPart(*eq, BikePartType::Hood);
        const BikePart* skis = CurrentPart(*eq, BikePartType::Skis);
        // The previewed decal replaces the equipped one only on the highlighted part. The
        // roughness and normal columns pass null for both pointers and so use the equipped look.
        auto look = [&](const BikePart* p) {
          BikePartLook l = p ? LookOf(*eq, *p) : BikePartLook{};
          if (decal && highlightPart && p && p->id == highlightPart->id) l.decal = decal;
          return l;
        };
        struct Load {
          AtlasSlot slot;
          const BikePart* part;  // null: the named sled part asset
          int index;
          const char* asset;
        };
        std::vector<Load> loads;
        auto add = [&](AtlasSlot s, const BikePart* p, int i, const char* asset = nullptr) {
          loads.push_back({s, p, i, asset});
        };
        // Colours and values of the record.
        auto& r = join->record;
        // Runs before the loads start, so the colours are in the record even if a texture fails. A
        // missing part leaves the record's default.
        auto colour = [&](AtlasSlot s, const BikePart* p, int i) {
          if (p) r.color(s) = p->GetBaseDiffuseColor(i, look(p));
        };
        auto factor = [&](AtlasSlot s, const BikePart* p, int i) {
          if (p) r.value(s) = p->GetRoughnessFallbackValue(i);
        };
        switch (column) {
          case Column::Decal:
            // Base frame, track and skis take a fixed sled texture here and not one from a part.
            // Their colours still come from equipment: the track from the track part, base frame
            // and skis both from the skis part.
            add(AtlasSlot::Bar, bar, 0), add(AtlasSlot::BaseFrame, nullptr, 0, "baseframe_diffuse");
            add(AtlasSlot::Seat, seat, 0), add(AtlasSlot::Track, nullptr, 0, "track_diffuse");
            add(AtlasSlot::Hood, hood, 0), add(AtlasSlot::Skis, nullptr, 0, "skis_diffuse");
            add(AtlasSlot::Frontplate, bar, 1), add(AtlasSlot::Sideplate, hood, 1);
            colour(AtlasSlot::Bar, bar, 0), colour(AtlasSlot::BaseFrame, skis, 0), colour(AtlasSlot::Seat, seat, 0);
            colour(AtlasSlot::Track, track, 0), colour(AtlasSlot::Hood, hood, 0), colour(AtlasSlot::Skis, skis, 0);
            colour(AtlasSlot::Frontplate, bar, 1), colour(AtlasSlot::Sideplate, hood, 1);
            break;
          case Column::Roughness:
            add(AtlasSlot::Bar, bar, 0), add(AtlasSlot::Seat, seat, 0), add(AtlasSlot::Track, track, 0);
            add(AtlasSlot::Hood, hood, 0), add(AtlasSlot::Skis, skis, 0), add(AtlasSlot::Frontplate, bar, 1);
            add(AtlasSlot::Sideplate, hood, 1);
            factor(AtlasSlot::Bar, bar, 0), factor(AtlasSlot::Seat, seat, 0), factor(AtlasSlot::Track, track, 0);
            factor(AtlasSlot::Hood, hood, 0), factor(AtlasSlot::Skis, skis, 0), factor(AtlasSlot::Frontplate, bar, 1);
            factor(AtlasSlot::Sideplate, hood, 1);
            // The base frame has no roughness load and no part to ask for a fallback, so it gets
            // this fixed value.
            r.value(AtlasSlot::BaseFrame) = 0.5f;
            break;
          case Column::Normal:
            add(AtlasSlot::Bar, bar, 0), add(AtlasSlot::BaseFrame, nullptr, 0, "baseframe_normal");
            add(AtlasSlot::Seat, seat, 0), add(AtlasSlot::Track, track, 0), add(AtlasSlot::Hood, hood, 0);
            add(AtlasSlot::Skis, skis, 0), add(AtlasSlot::Frontplate, bar, 1), add(AtlasSlot::Sideplate, hood, 1);
            break;
        }
        // Removes slots whose part is not equipped; it must come before the count. With no bar,
        // the decal column drops Bar and Frontplate and waits for 6 loads instead of 8.
        std::erase_if(loads, [](const Load& l) { return !l.part && !l.asset; });
        join->pending = static_cast<int>(loads.size());
        if (loads.empty()) {
          join->Settle();
          return;
        }
        for (const Load& l : loads) {
          auto start = [&]() {
            // A named asset is tested first, because such entries have a null part that the lines
            // below would dereference.
            if (l.asset) return LoadSledPartTexture(listener, l.asset);
            const BikePartLook lk = look(l.part);
            const auto request = column == Column::Decal       ? l.part->DecalDiffuseTexture(l.index, lk.decal)
                                 : column == Column::Roughness ? l.part->RoughnessTexture(l.index, lk.decal)
                                                               : l.part->NormalTexture(l.index, lk.decal);
            return LoadPartTexture(listener, *l.part, request);
          };
          Tessolt::Promise<TextureRef> p = start();
          const AtlasSlot slot = l.slot;
          // Unlike in LoadMeshes, a null texture counts as arrived and leaves its slot empty.
          p.Then([join, slot](const TextureRef& t) {
             if (join->settled) return;
             join->record.texture(slot) = t;
             join->Arrived();
           }).Fail([join](const Tessolt::Value&) { join->Failed(); });
        }
      });
}

}  // namespace

Tessolt::Promise<AtlasTextureData> SledGraphicsComposer::LoadDecalTextures(const Listener& listener,
                                                                           Equipment& equipment,
                                                                           const BikePart* highlightPart,
                                                                           const BikePartDecal* decal) {
  return LoadColumn(listener, std::make_shared<Equipment>(equipment), Column::Decal, highlightPart, decal);
}

// Loads nothing, but answers as a promise so that it can be joined with the real loads. All slots
// get the same mud colour, and the value is the part's dirtyness, 0 without a part. Textures stay
// empty.
Tessolt::Promise<AtlasTextureData> SledGraphicsComposer::LoadMudData(const Listener& listener, Equipment& equipment) {
  auto eq = std::make_shared<Equipment>(equipment);
  return Tessolt::PromiseFactory::StartNewDeferred<AtlasTextureData>(
      listener, [eq](Tessolt::Deferred<AtlasTextureData> d) {
        AtlasTextureData r;
        r.colors.fill(HardcodedMudColor);
        auto dirt = [&](BikePartType t) {
          const BikePart* p = CurrentPart(*eq, t);
          return p ? p->dirtyness : 0.0f;
        };
        // Slots drawn from the same part get the same dirt: frontplate follows the bar, sideplate
        // the hood, and the base frame follows the skis.
        r.value(AtlasSlot::Bar) = r.value(AtlasSlot::Frontplate) = dirt(BikePartType::Bar);
        r.value(AtlasSlot::BaseFrame) = r.value(AtlasSlot::Skis) = dirt(BikePartType::Skis);
        r.value(AtlasSlot::Seat) = dirt(BikePartType::Seat);
        r.value(AtlasSlot::Track) = dirt(BikePartType::Track);
        r.value(AtlasSlot::Hood) = r.value(AtlasSlot::Sideplate) = dirt(BikePartType::Hood);
        d.Resolve(r);
      });
}

Tessolt::Promise<AtlasTextureData> SledGraphicsComposer::LoadRoughnessTextures(const Listener& listener,
                                                                               Equipment& equipment) {
  return LoadColumn(listener, std::make_shared<Equipment>(equipment), Column::Roughness, nullptr, nullptr);
}

Tessolt::Promise<AtlasTextureData> SledGraphicsComposer::LoadNormalTextures(const Listener& listener,
                                                                            Equipment& equipment) {
  return LoadColumn(listener, std::make_shared<Equipment>(equipment), Column::Normal, nullptr, nullptr);
}

// Puts a loaded mesh on a filter with its coordinates mapped to the slot's rectangle. A null mesh
// leaves filter and hash as they were. With no type, as for the left ski, the hash is not stored.
bool SledGraphicsComposer::ApplyMeshIfChanged(engine::MeshFilter* filter, const MeshRef& mesh, AtlasSlot slot,
                                              std::optional<ComponentType> type, BikeMeshData& data) {
  if (!filter || !mesh) return false;
  // The filter's own copy is mapped: the loaded asset keeps its coordinates.
  filter->SetMesh(mesh->Clone());
  SledPartAtlasBuilder::TransformUVs(*filter->sharedMesh, *SledPartAtlasBuilder::instance()->subTexture(slot));
  if (type) {
    auto h = data.hashes.find(*type);
    if (h != data.hashes.end()) loadedMeshHashes[*type] = h->second;
  }
  return true;
}

// Runs with all loads finished and puts the whole look on in one go. Meshes and textures that are
// missing from the records are tolerated; the rest is still applied.
void SledGraphicsComposer::Apply(int lod, const LevelEffects* levelEffects, Equipment& equipment,
                                 const BikePart* highlightPart, int resolution, BikeMeshData& meshes,
                                 AtlasTextureData& decals, AtlasTextureData& mud, AtlasTextureData& roughness,
                                 AtlasTextureData* normals) {
  SledPartAtlasBuilder* builder = SledPartAtlasBuilder::instance();
  ApplyMeshIfChanged(bar.Get(), meshes.bar, AtlasSlot::Bar, ComponentType::Bar, meshes);
  ApplyMeshIfChanged(seatMesh0.Get(), meshes.seatMesh0, AtlasSlot::Seat, ComponentType::Seat, meshes);
  // The snowguard shares the seat's rectangle, since both meshes are textured from the seat slot.
  ApplyMeshIfChanged(seatMesh1.Get(), meshes.seatMesh1, AtlasSlot::Seat, ComponentType::Snowguard, meshes);
  ApplyMeshIfChanged(hood.Get(), meshes.hood, AtlasSlot::Hood, ComponentType::Hood, meshes);
  ApplyMeshIfChanged(skiRight.Get(), meshes.skiRight, AtlasSlot::Skis, ComponentType::Skis, meshes);
  // The left ski maps the newly loaded skis mesh from its own coordinates.
  ApplyMeshIfChanged(skiLeft.Get(), meshes.skiRight, AtlasSlot::Skis, std::nullopt, meshes);

  // Exactly one set of base frame and track is shown at levels 0 and 1. At level 2, for instance,
  // both are hidden.
  SetActive(baseFrameLod0.Get(), lod == 0);
  SetActive(trackLod0.Get(), lod == 0);
  SetActive(baseFrameLod1.Get(), lod == 1);
  SetActive(trackMesh0Lod1.Get(), lod == 1);
  SetActive(trackMesh1Lod1.Get(), lod == 1);
  if (lod == 0 || lod == 1) {
    engine::Transform* left = lod == 0 ? skiTransforms.leftLod0.Get() : skiTransforms.leftLod1.Get();
    engine::Transform* right = lod == 0 ? skiTransforms.rightLod0.Get() : skiTransforms.rightLod1.Get();
    if (skiLeft && left) skiLeft->transform().SetParent(left, false);
    if (skiRight && right) skiRight->transform().SetParent(right, false);
    if (skiLeft) skiLeft->transform().SetLocalPosition({0, 0, 0});
    if (skiRight) skiRight->transform().SetLocalPosition({0, 0, 0});
  }

  if (lod == 1) {
    // Gives an empty handle when the factory, the attach point or the made object is missing, so
    // the next composition at level 1 tries again. The local transform is reset to sit exactly on
    // the attach point.
    auto place = [](const EffectFactory& make, engine::Transform* at) -> Handle<engine::GameObject> {
      if (!make || !at) return {};
      Handle<engine::GameObject> fx = make();
      if (!fx) return {};
      fx->transform().SetParent(at, false);
      fx->transform().SetLocalPosition({0, 0, 0});
      fx->transform().SetLocalRotation(engine::Quaternion::identity());
      fx->transform().SetLocalScale({1, 1, 1});
      return fx;
    };
    // One of each: a sled composed at level 1 again keeps its lights.
    if (!brakeLightEffectObject) brakeLightEffectObject = place(brakeLightEffect, brakeLightAttach.Get());
    if (!headLightEffectObject) headLightEffectObject = place(headLightEffect, headLightAttach.Get());
  }

  // Base frame and track are not loaded per equipment; the meshes already on them are mapped in
  // place of a fresh copy. Running this twice would map coordinates that are already mapped, hence
  // the flag. Both levels are done at once, whichever is being composed.
  if (!isBaseDone) {
    auto* baseRect = builder->subTexture(AtlasSlot::BaseFrame);
    auto* trackRect = builder->subTexture(AtlasSlot::Track);
    auto mapFilter = [](engine::MeshFilter* f, engine::Transform* rect) {
      if (!f || !f->sharedMesh || !rect) return;
      f->SetMesh(f->sharedMesh->Clone());
      SledPartAtlasBuilder::TransformUVs(*f->sharedMesh, *rect);
    };
    mapFilter(baseFrameLod0.Get(), baseRect);
    mapFilter(trackLod0.Get(), trackRect);
    if (baseFrameLod1 && baseRect) SledPartAtlasBuilder::TransformUVsToAtlas(*baseFrameLod1, *baseRect);
    if (trackMesh0Lod1 && trackRect) SledPartAtlasBuilder::TransformUVsToAtlas(*trackMesh0Lod1, *trackRect);
    isBaseDone = true;
  }

  // A new clone for each composition keeps the base material free of this sled's textures.
  runtimeMaterial = sledMaterial ? sledMaterial->Clone() : std::make_shared<engine::Material>(kSledShader);
  // Previews of a highlighted part go without mipmaps, whatever the race setting says.
  const bool mips = Race().useSledAndRiderMipMaps && !highlightPart;
  auto& bike = equipment.currentBike();
  auto diffuse = std::make_shared<engine::Texture2D>(resolution, resolution, mips);
  diffuse->name = "bikeTexture";
  diffuse->format = engine::TextureFormat::RGBA32;
  const int hoodTier = TierWithDecal(bike, CurrentPart(equipment, BikePartType::Hood));
  const int barTier = TierWithDecal(bike, CurrentPart(equipment, BikePartType::Bar));
  builder->BuildDiffuseAndRoughnessAtlas(decals, mud, roughness, *diffuse, bike.isPlateNumberActivated,
                                         bike.plateNumber.value_or(""), bike.plateNumberFont, bike.plateNumberColor,
                                         hoodTier, barTier);
  runtimeMaterial->SetTexture("_Diffuse", diffuse);
  // The normal atlas is built at level 0 only; otherwise the slot is cleared, so that a normal map
  // already on the base material does not show.
  if (lod == 0 && normals) {
    auto normal = std::make_shared<engine::Texture2D>(resolution, resolution, mips);
    normal->name = "bikeNormals";
    normal->format = engine::TextureFormat::RGB565;
    builder->BuildNormalAtlas(*normals, *normal);
    runtimeMaterial->SetTexture("_Normal", normal);
  } else {
    runtimeMaterial->SetTexture("_Normal", nullptr);
  }

  // Undoes the hiding done by the single-part Compose. Ecu and engine are switched off again right
  // after, as they have no place in the atlas.
  SetPartsActive(true);
  SetActive(ecu.Get(), false);
  SetActive(engineFilter.Get(), false);
  for (engine::MeshFilter* f : {bar.Get(), seatMesh0.Get(), seatMesh1.Get(), hood.Get(), skiRight.Get(), skiLeft.Get(),
                                frontplate.Get(), sideplate.Get(), baseFrameLod0.Get(), trackLod0.Get()})
    SetMaterialOnMesh(f, runtimeMaterial, true);
  SetMaterialOnMesh(baseFrameLod1.Get(), runtimeMaterial, true);
  SetMaterialOnMesh(trackMesh0Lod1.Get(), runtimeMaterial, true);

  // Set after the renderers got the material, which works because they all share this very object.
  // Had they been given clones, these values would not show.
  runtimeMaterial->SetTexture("_Environment", environmentMapMenusDefault);
  runtimeMaterial->SetColor("_RimColor", rimColorDefault);
  // Level colours and reflections replace the menu defaults set just above; without level effects
  // the defaults stay.
  if (levelEffects) {
    auto& setting = const_cast<LevelEffects*>(levelEffects)->currentSetting();
    runtimeMaterial->SetColor("_RimColor", setting.fogSkyColor());
    runtimeMaterial->SetTexture("_Environment", setting.GetTexture(LevelEffects::EffectTextureTypes::ENVIRONMENT));
  }
  ++appliedCount;
  const int memory = engine::DeviceInfo::current().systemMemoryMB;
  // Frees unused assets on small devices only: 1023 MB triggers it, 1024 does not, and neither
  // does a reading of 0.
  if (memory > 0 && memory <= 1023) engine::Assets::UnloadUnusedAssets();
}

// Shows one part with its own textures. Each mesh that has a filter loads mesh, normal map and
// diffuse together, and the results are put on in one step at the end. The part is held by
// pointer, so it must outlive the loading.
Tessolt::Promise<> SledGraphicsComposer::Compose(const Listener& listener, const BikePart& part, int lod,
                                                 const Equipment* equipment) {
  SetPartsActive(false);
  struct Sub {
    Handle<engine::MeshFilter> filter;
    SubMeshData data;
  };
  auto subs = std::make_shared<std::vector<Sub>>();
  std::vector<Tessolt::Promise<>> loads;
  std::shared_ptr<const Equipment> eq = equipment ? std::make_shared<Equipment>(*equipment) : nullptr;
  const BikePart* p = &part;
  auto custom = customBikeMeshes;
  for (int i = 0; i < part.numMeshes(); ++i) {
    engine::MeshFilter* f = GetMeshFilter(part, i);
    if (!f) continue;
    // The callback keeps the index and not a pointer, because later push_backs may move the
    // vector's elements.
    const size_t at = subs->size();
    subs->push_back({f, {}});
    loads.push_back(
        Tessolt::PromiseFactory::StartNewDeferred<SubMeshData>(listener, [=](Tessolt::Deferred<SubMeshData> d) {
          auto join = std::make_shared<Join<SubMeshData>>();
          join->deferred = d;
          // One each for mesh, normal map and diffuse texture. A failure of one settles the join
          // with what has come in so far.
          join->pending = 3;
          const int t = BikePartTypeTools::GetTextureIndexForMesh(p->type, i);
          BikePartLook look;
          if (eq) {
            // LookOf gets a local copy to work on, because the shared equipment is const.
            Equipment copy = *eq;
            look = LookOf(copy, *p);
          }
          ++composeAssetStats().meshLoads;
          p->LoadMesh(listener, i, lod, BikePartLook{}, custom.get())
              .Then([join](const DownloadableAssetPtr& a) {
                if (join->settled) return;
                join->record.mesh = MeshOfAsset(a);
                join->record.mesh ? join->Arrived() : join->Failed();
              })
              .Fail([join](const Tessolt::Value&) { join->Failed(); });
          LoadPartTexture(listener, *p, p->NormalTexture(t, look.decal))
              .Then([join](const TextureRef& tex) {
                if (join->settled) return;
                join->record.normal = tex;
                join->Arrived();
              })
              .Fail([join](const Tessolt::Value&) { join->Failed(); });
          BikePartTextureBuilder::instance()
              ->BuildTexture(listener, *p, t, HardcodedMudColor, eq.get())
              .Then([join](const TextureRef& tex) {
                if (join->settled) return;
                join->record.diffuse = tex;
                join->Arrived();
              })
              .Fail([join](const Tessolt::Value&) { join->Failed(); });
        }).Then([subs, at](const SubMeshData& data) {
            (*subs)[at].data = data;
          }).Untyped());
  }
  Handle<SledGraphicsComposer> self = this;
  Tessolt::Deferred<> done;
  auto finish = [=]() {
    if (!self) return;
    const engine::Transform& t = self->transform();
    for (int c = 0; c < t.childCount(); ++c) t.GetChild(c)->gameObject().SetActive(true);
    for (auto& s : *subs) {
      if (!s.filter) continue;
      // Assigned without cloning or mapping: these textures belong to the part alone, so the mesh
      // keeps its own coordinates. If no mesh arrived, the filter keeps the one it has.
      if (s.data.mesh) s.filter->sharedMesh = s.data.mesh;
      s.filter->gameObject().SetActive(true);
      // Each mesh needs its own clone, as diffuse and normal differ from mesh to mesh;
      // runtimeMaterial is not involved.
      auto m = self->sledMaterial ? self->sledMaterial->Clone() : std::make_shared<engine::Material>(kSledShader);
      m->SetTexture("_Diffuse", s.data.diffuse);
      m->SetTexture("_Normal", s.data.normal);
      if (auto* r = RendererOf(s.filter.Get())) r->SetSharedMaterial(m);
    }
    done.Resolve();
  };
  // With nothing to load, the final step is still started through the factory, so the returned
  // promise resolves here as well.
  if (loads.empty())
    Tessolt::PromiseFactory::StartNew(listener, finish);
  else
    Tessolt::Promise<>::All(listener, std::move(loads)).Done([finish](const std::vector<Tessolt::Value>&) {
      finish();
    });
  return done.Promise();
}

// Copies the look of another sled as it is now. That sled must have been composed before; without
// a runtime material nothing happens. The meshes are already mapped to the atlas, so no
// coordinates are changed here.
void SledGraphicsComposer::ComposeRagdoll(const SledGraphicsComposer& other) {
  if (!other.runtimeMaterial) return;
  // A clone of its own, so later colour or texture changes on either sled do not show on the
  // other.
  runtimeMaterial = other.runtimeMaterial->Clone();
  // With a composite mesh all renderers share the one runtime material; without it each gets a
  // separate clone.
  const bool share = static_cast<bool>(composite);
  auto copyFilter = [](engine::MeshFilter* to, const engine::MeshFilter* from) {
    // Both sleds then point to the same mesh object, so an edit made in place would show on both.
    if (to && from) to->sharedMesh = from->sharedMesh;
  };
  copyFilter(composite.Get(), other.composite.Get());
  copyFilter(bar.Get(), other.bar.Get());
  copyFilter(seatMesh0.Get(), other.seatMesh0.Get());
  copyFilter(seatMesh1.Get(), other.seatMesh1.Get());
  copyFilter(hood.Get(), other.hood.Get());
  copyFilter(skiRight.Get(), other.skiRight.Get());
  copyFilter(skiLeft.Get(), other.skiLeft.Get());
  copyFilter(baseFrameLod0.Get(), other.baseFrameLod0.Get());
  copyFilter(trackLod0.Get(), other.trackLod0.Get());
  if (baseFrameLod1 && other.baseFrameLod1) baseFrameLod1->sharedMesh = other.baseFrameLod1->sharedMesh;
  if (trackMesh0Lod1 && other.trackMesh0Lod1) trackMesh0Lod1->sharedMesh = other.trackMesh0Lod1->sharedMesh;
  if (composite) SetMaterialOnMesh(composite.Get(), runtimeMaterial, share);
  for (engine::MeshFilter* f : {bar.Get(), seatMesh0.Get(), seatMesh1.Get(), hood.Get(), skiRight.Get(), skiLeft.Get()})
    SetMaterialOnMesh(f, runtimeMaterial, share);
  SetMaterialOnMesh(baseFrameLod1.Get(), runtimeMaterial, share);
  SetMaterialOnMesh(trackMesh0Lod1.Get(), runtimeMaterial, share);
  SetMaterialOnMesh(baseFrameLod0.Get(), runtimeMaterial, share);
  SetMaterialOnMesh(trackLod0.Get(), runtimeMaterial, share);
}
