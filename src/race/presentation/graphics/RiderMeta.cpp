/*
 * Turns a rider's equipment record into a per-slot look, and that look into six meshes.
 * RiderMeta::Load reads the JSON table once and loads the default meshes eagerly, so later
 * requests have something to fall back on. A request then runs from LoadMeshes through GetMesh,
 * which picks a path from the set table, to LoadRiderMeshAsset, which fetches it asynchronously or
 * hands back the default. An empty path means "no special mesh" throughout, so unknown sets and
 * unset slots need no separate error route. Slot enum values index the arrays here, which ties
 * their order together.
 */
#include "race/presentation/graphics/RiderMeta.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/render/MeshFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"

namespace {
// Indexed by RiderGearSlot's values, so the order must match the enum: "torso" at 3 is
// RiderGearSlot::Torso. These are also the keys the JSON path objects use.
constexpr std::array<const char*, kRiderGearSlots> kSlotNames = {"helmet", "goggles", "gloves",
                                                                 "torso",  "pants",   "boots"};

// Gives null when the bytes don't parse, which the loader treats like a failed download.
engine::MeshRef ReadMesh(std::span<const uint8_t> bytes, const std::string& name) {
  auto data = engine::MeshFile::Read(bytes);
  if (!data) return nullptr;
  data->mesh->name = name;
  return data->mesh;
}

// Strict about types but not about completeness: a slot the object leaves out keeps an empty path,
// which for a special set means the default mesh is worn there. `where` only prefixes the error
// messages.
RiderMeshPaths PathsOf(const nlohmann::json& j, const std::string& where) {
  RiderMeshPaths p;
  if (!j.is_object()) throw ZarnothUtils::FormatError(where + ": expected an object of six paths");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) throw ZarnothUtils::FormatError(where + "." + it.key() + ": expected a path");
    p.SetVariable(it.key(), it->get<std::string>());
  }
  return p;
}
}  // namespace

RiderGearType GearTypeOfSlot(RiderGearSlot slot) {
  switch (slot) {
    case RiderGearSlot::Helmet:
      return RiderGearType::Helmet;
    case RiderGearSlot::Goggles:
      return RiderGearType::Goggles;
    case RiderGearSlot::Gloves:
      return RiderGearType::Gloves;
    case RiderGearSlot::Torso:
      return RiderGearType::Jersey;
    case RiderGearSlot::Pants:
      return RiderGearType::Pants;
    case RiderGearSlot::Boots:
      return RiderGearType::Boots;
  }
  // Reached only by a value cast from outside the six enumerators; it keeps a return on every
  // path.
  return RiderGearType::Helmet;
}

std::optional<RiderGearSlot> SlotOfGearType(RiderGearType type) {
  switch (type) {
    case RiderGearType::Helmet:
      return RiderGearSlot::Helmet;
    case RiderGearType::Goggles:
      return RiderGearSlot::Goggles;
    case RiderGearType::Gloves:
      return RiderGearSlot::Gloves;
    case RiderGearType::Jersey:
      return RiderGearSlot::Torso;
    case RiderGearType::Pants:
      return RiderGearSlot::Pants;
    case RiderGearType::Boots:
      return RiderGearSlot::Boots;
    default:
      return std::nullopt;
  }
}

// The record is copied into shared ownership, so the look stays usable in asynchronous work after
// the caller's record changes or goes away.
RiderGearLook RiderGearLook::From(const ZarnNet::Glimra::UserData::Equipment::Rider& rider) {
  RiderGearLook e;
  e.isMale = rider.isMale;
  e.rider = std::make_shared<const ZarnNet::Glimra::UserData::Equipment::Rider>(rider);
  for (RiderGearType t : {RiderGearType::Helmet, RiderGearType::Goggles, RiderGearType::Gloves, RiderGearType::Jersey,
                          RiderGearType::Pants, RiderGearType::Boots}) {
    // Dereferencing the optional is sound because the loop lists only the six types that have a
    // slot; adding a set or monosuit type here would break that.
    const auto slot = static_cast<size_t>(*SlotOfGearType(t));
    const auto key = static_cast<int32_t>(t);
    // Looks up without inserting; gear with no entry yields an empty id.
    auto id = [&](const auto& map) {
      auto it = map.find(key);
      return it == map.end() ? std::string() : it->second;
    };
    // The separators keep the three fields apart, so a slot with no decal and colours "a" and "b"
    // gives "|a|b", which differs from decal "a" with first colour "b", "a|b|".
    e.descriptions[slot] = id(rider.riderGearDecal) + "|" + id(rider.riderGearColor0) + "|" + id(rider.riderGearColor1);
    if (t == RiderGearType::Helmet) e.helmetDecal = id(rider.riderGearDecal);
    // With no decal found the set name stays empty, which later selects the body's default mesh.
    if (const RiderGearDecal* d = RiderTools::GetRiderGearDecal(rider, t)) e.meshSets[slot] = d->overrideMeshSet;
    const ItemColor* c0 = RiderTools::GetRiderGearColor0(rider, t);
    const ItemColor* c1 = RiderTools::GetRiderGearColor1(rider, t);
    // When the lookup finds no colour, the slot gets a dark blue first colour and a light grey
    // second one.
    e.color0[slot] = c0 ? c0->color : engine::Color{0.2f, 0.25f, 0.5f, 1};
    e.color1[slot] = c1 ? c1->color : engine::Color{0.85f, 0.85f, 0.85f, 1};
  }
  return e;
}

void RiderMeshPaths::SetVariable(const std::string& name, const std::string& value) {
  for (size_t i = 0; i < kSlotNames.size(); ++i)
    if (name == kSlotNames[i]) paths[i] = value;
}

RiderMeta RiderMeta::Load(const std::filesystem::path& file) {
  const nlohmann::json j = ZarnothUtils::ReadContentJson(file);
  const std::string where = file.filename().string();
  RiderMeta meta;
  // Fills both levels of one body. A default that can't be found or parsed throws instead of being
  // skipped, since these meshes are what the later loads fall back on.
  auto defaults = [&](const char* member, std::array<RiderMeshes, 2>& out) {
    const auto& lods = j.at(member);
    if (!lods.is_array() || lods.size() != 2)
      throw ZarnothUtils::FormatError(where + "." + member + ": expected two levels");
    for (size_t lod = 0; lod < 2; ++lod) {
      const RiderMeshPaths p = PathsOf(lods[lod], where + "." + member);
      for (size_t s = 0; s < kRiderGearSlots; ++s) {
        const std::string key = "RiderGear/" + p.paths[s];
        const auto found = DownloadableAssetManager::Locate(key);
        if (!found) throw ZarnothUtils::IOError(where + ": no mesh " + key);
        auto data = engine::MeshFile::Load(*found);
        if (!data) throw ZarnothUtils::FormatError(*found + ": " + data.error());
        data->mesh->name = p.paths[s];
        out[lod].meshes[s] = data->mesh;
      }
    }
  };
  try {
    // The inner catch adds the file name to layout errors. JSON library exceptions don't derive
    // from std::runtime_error, so a missing "textureLayout" key passes it by and is converted by
    // the outer catch.
    try {
      meta.textureLayout = compose::RiderTextureLayout::FromJsonText(where, j.at("textureLayout").dump());
    } catch (const std::runtime_error& e) {
      throw ZarnothUtils::FormatError(where + ": " + e.what());
    }
    defaults("maleLods", meta.maleLods);
    defaults("femaleLods", meta.femaleLods);
    // Special sets are optional, but a set that is listed must have both male levels; the female
    // ones are required only when hasFemaleMesh is true.
    if (j.contains("meshDict")) {
      for (auto it = j.at("meshDict").begin(); it != j.at("meshDict").end(); ++it) {
        RiderMeshList list;
        const std::string at = where + ".meshDict." + it.key();
        list.hasFemaleMesh = it->value("hasFemaleMesh", false);
        list.maleLod0 = PathsOf(it->at("maleLod0"), at + ".maleLod0");
        list.maleLod1 = PathsOf(it->at("maleLod1"), at + ".maleLod1");
        if (list.hasFemaleMesh) {
          list.femaleLod0 = PathsOf(it->at("femaleLod0"), at + ".femaleLod0");
          list.femaleLod1 = PathsOf(it->at("femaleLod1"), at + ".femaleLod1");
        }
        meta.meshDict[it.key()] = std::move(list);
      }
    }
    if (j.contains("customMeshInfo")) {
      for (const auto& e : j.at("customMeshInfo")) {
        CustomMeshInfo info;
        info.meshReference = e.at("meshReference").get<std::string>();
        // The three maps default to an empty key, while a missing meshReference throws, as an
        // entry without it could not be looked up.
        info.normal = e.value("normal", "");
        info.roughness = e.value("roughness", "");
        info.AO = e.value("AO", "");
        meta.customMeshInfo.push_back(std::move(info));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    throw ZarnothUtils::FormatError(where + ": " + e.what());
  }
  return meta;
}

// Body is decided before level: a female rider at lod 2 in a set without female meshes gets
// maleLod1.
std::string RiderMeta::GetTypeToMeshName(const RiderMeshList& set, RiderGearSlot slot, int lod, bool male) {
  const RiderMeshPaths& p = !male && set.hasFemaleMesh ? (lod == 0 ? set.femaleLod0 : set.femaleLod1)
                                                       : (lod == 0 ? set.maleLod0 : set.maleLod1);
  return p[slot];
}

std::string RiderMeta::GetTypeToMeshName(const RiderMeshList& set, RiderGearType type, int lod, bool male) {
  const auto slot = SlotOfGearType(type);
  return slot ? GetTypeToMeshName(set, *slot, lod, male) : std::string();
}

std::string RiderMeta::GetMeshAssetKey(const std::string& setName, RiderGearType type, int lod,
                                       const RiderGearDecal& decal, bool male) const {
  if (setName.empty()) {
    // The name may be null, and appending a null pointer to a std::string is undefined, hence the
    // check in the message below.
    const char* typeName = RiderGearTypeHelpers::Name(decal.type);
    ZarnothUtils::Log::Error("Decal with empty set name found:\nDecal name: " + decal.name + "\nDecal type: " +
                             (typeName ? typeName : "") + "\nDecal brand: " + decal.brand + "\nDecal id: " + decal.id);
    return {};
  }
  auto it = meshDict.find(setName);
  return it == meshDict.end() ? std::string() : GetTypeToMeshName(it->second, type, lod, male);
}

const CustomMeshInfo* RiderMeta::GetCustomMeshInfo(const std::string& reference) const {
  if (reference.empty()) return nullptr;
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char may hold for non-ASCII bytes.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  for (const CustomMeshInfo& info : customMeshInfo)
    if (std::ranges::equal(info.meshReference, reference, {}, lower, lower)) return &info;
  return nullptr;
}

// An empty result covers no set, an unknown set and a set with no path for this slot alike;
// GetMesh passes it on and the default is used.
std::string RiderMeta::MeshPathFor(const std::string& set, RiderGearSlot slot, int lod, bool male) const {
  if (set.empty()) return {};
  auto it = meshDict.find(set);
  return it == meshDict.end() ? std::string() : GetTypeToMeshName(it->second, slot, std::clamp(lod, 0, 1), male);
}

// Clamping keeps the array index valid: lod 3 reads level 1 and lod -1 reads level 0.
const RiderMeshes& RiderMeta::Fallbacks(int lod, bool male) const {
  const size_t l = static_cast<size_t>(std::clamp(lod, 0, 1));
  return male ? maleLods[l] : femaleLods[l];
}

Tessolt::Promise<engine::MeshRef> RiderMeta::GetMesh(const engine::Handle<engine::Component>& listener, int lod,
                                                     bool male, const std::string& meshSet, RiderGearSlot slot) const {
  return LoadRiderMeshAsset(listener, MeshPathFor(meshSet, slot, lod, male), slot, Fallbacks(lod, male));
}

// Both outcomes of the load resolve the promise, so a caller sees a mesh rather than a failure,
// and the warning in the log is the trace of a missing asset.
Tessolt::Promise<engine::MeshRef> RiderMeta::LoadRiderMeshAsset(const engine::Handle<engine::Component>& listener,
                                                                const std::string& path, RiderGearSlot slot,
                                                                const RiderMeshes& fallbacks) {
  // Copied out before the load starts, so the callbacks hold the mesh itself and don't depend on
  // `fallbacks` still existing when they run.
  const engine::MeshRef fallback = fallbacks[slot];
  if (path.empty()) {
    return Tessolt::PromiseFactory::StartNewDeferred<engine::MeshRef>(
        listener, [fallback](Tessolt::Deferred<engine::MeshRef> d) { d.Resolve(fallback); });
  }
  Tessolt::Deferred<engine::MeshRef> deferred;
  const std::string failed = "Failed to load RiderGear/" + path;
  const auto load = DownloadableAssetManager::LoadAsset(listener, "RiderGear/" + path, "RiderGear/", false);
  load.Done([=](const DownloadableAssetPtr& asset) mutable {
    // A load can succeed and still give no asset or unreadable bytes; both end in the same warning
    // and default as a failed load.
    engine::MeshRef mesh = asset ? ReadMesh(asset->bytes, path) : nullptr;
    if (!mesh) {
      ZarnothUtils::Log::CrashlyticsLog(failed, "RiderMeta:LoadRiderMeshAsset()", ZarnothUtils::LogType::Warning);
      mesh = fallback;
    }
    deferred.Resolve(mesh);
  });
  load.Fail([=]() mutable {
    ZarnothUtils::Log::CrashlyticsLog(failed, "RiderMeta:LoadRiderMeshAsset()", ZarnothUtils::LogType::Warning);
    deferred.Resolve(fallback);
  });
  return deferred.Promise();
}

Tessolt::Promise<RiderMeshes> RiderMeta::LoadMeshes(const engine::Handle<engine::Component>& listener,
                                                    const RiderGearLook& e, int lod) const {
  // The results and the countdown are shared by the callbacks, which may run after this method has
  // returned.
  auto result = std::make_shared<RiderMeshes>();
  // Set to the full six before the first request, so a request that settles at once can't bring
  // the count to zero while others are still to be issued.
  auto left = std::make_shared<int>(kRiderGearSlots);
  Tessolt::Deferred<RiderMeshes> deferred;
  auto settle = [result, left, deferred]() mutable {
    if (--*left == 0) deferred.Resolve(*result);
  };
  for (RiderGearSlot slot : {RiderGearSlot::Boots, RiderGearSlot::Pants, RiderGearSlot::Torso, RiderGearSlot::Gloves,
                             RiderGearSlot::Goggles, RiderGearSlot::Helmet}) {
    const auto mesh = GetMesh(listener, lod, e.isMale, e.meshSets[static_cast<size_t>(slot)], slot);
    mesh.Done([result, slot, settle](const engine::MeshRef& m) mutable {
      (*result)[slot] = m;
      settle();
    });
    // A failure must count too, otherwise the countdown would stop at one or more and the combined
    // promise would never resolve.
    mesh.Fail([settle]() mutable { settle(); });
  }
  return deferred.Promise();
}

// hasFemaleMesh stays false on the new entry, so female riders get these male paths as well.
void RiderMeta::AddMesh(const std::string& setName, const RiderMeshPaths& lod0, const RiderMeshPaths& lod1) {
  RiderMeshList list;
  list.maleLod0 = lod0;
  list.maleLod1 = lod1;
  meshDict[setName] = list;
}

Tessolt::Promise<RiderMeshes> RiderMeshGenderChanger::UpdateMesh(const RiderGearLook& equipment, int lod) {
  Tessolt::Deferred<RiderMeshes> deferred;
  // Without a table the promise still resolves, with six empty meshes, and the renderers keep what
  // they had.
  if (!riderMeta) {
    deferred.Resolve(RiderMeshes{});
    return deferred.Promise();
  }
  riderMeta->LoadMeshes(engine::Handle<engine::Component>(this), equipment, lod)
      .Done([this, equipment, deferred](const RiderMeshes& m) mutable {
        // The callback runs before the swap, so a listener that looks at the renderers still finds
        // the previous meshes.
        if (onMeshChange) onMeshChange(equipment);
        for (size_t i = 0; i < renderers.size(); ++i)
          if (renderers[i]) renderers[i]->sharedMesh = m.meshes[i];
        deferred.Resolve(m);
      });
  return deferred.Promise();
}
