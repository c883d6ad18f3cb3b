#include "garage/BikePart.h"

#include <cctype>
#include <cmath>

#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageWallet.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::Log;

std::optional<engine::Color> ParseTableColor(const std::string& cell, bool padZeroes) {
  std::string hex = cell;
  if (padZeroes && hex.size() < 6) hex = std::string(6 - hex.size(), '0') + hex;
  auto nibble = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  for (char ch : hex)
    if (nibble(ch) < 0) return std::nullopt;
  float v[4] = {0, 0, 0, 1};
  if (hex.size() == 3 || hex.size() == 4) {
    for (size_t i = 0; i < hex.size(); ++i) v[i] = static_cast<float>(nibble(hex[i]) * 17) / 255.0f;
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (size_t i = 0; i < hex.size(); i += 2)
      v[i / 2] = static_cast<float>(nibble(hex[i]) * 16 + nibble(hex[i + 1])) / 255.0f;
  } else {
    return std::nullopt;
  }
  return engine::Color(v[0], v[1], v[2], v[3]);
}

std::string CustomBikeMeshes::GetBikeMeshPath(const std::string& setName, BikePartType type, int32_t meshIndex) const {
  auto set = sets.find(setName);
  if (set == sets.end()) return {};
  // Indices past a type's meshes name its last one (handlebar, track, hood) or none (seat, skis).
  switch (type) {
    case BikePartType::Bar:
    case BikePartType::Track:
    case BikePartType::Hood:
      meshIndex = meshIndex == 0 ? 0 : 1;
      break;
    case BikePartType::Seat:
      if (meshIndex < 0 || meshIndex > 1) return {};
      break;
    case BikePartType::Skis:
      if (meshIndex < 0 || meshIndex > 2) return {};
      break;
    case BikePartType::Ecu:
    case BikePartType::Engine:
      return {};
  }
  auto mesh = set->second.find({type, meshIndex});
  return mesh == set->second.end() ? std::string() : mesh->second;
}

namespace {

// A colour cell whose text does not parse: the parser's failure value (transparent black),
// counted for the content check.
engine::Color ColourOrClear(const std::string& cell, bool pad, int32_t* bad) {
  auto c = ParseTableColor(cell, pad);
  if (!c && bad) ++*bad;
  return c.value_or(engine::Color::clear());
}

BikePartRarity RarityFromCell(const std::string& cell) {
  const std::string lower = GarageLower(cell);
  for (BikePartRarity r : kAllBikePartRarities)
    if (lower.find(GarageLower(BikePartRarityTools::GetLocalizationKey(r))) != std::string::npos) return r;
  return BikePartRarity::Common;
}

std::string WithoutLod0(std::string text) { return GarageReplaceAll(std::move(text), "_lod0", ""); }

// The stem of a part type's default files; none for the parts that are not drawn.
const char* DefaultFileStem(BikePartType type, const char* hoodStem) {
  switch (type) {
    case BikePartType::Bar:
      return "bar";
    case BikePartType::Seat:
      return "seat";
    case BikePartType::Skis:
      return "skis";
    case BikePartType::Track:
      return "track";
    case BikePartType::Hood:
      return hoodStem;
    case BikePartType::Ecu:
    case BikePartType::Engine:
      break;
  }
  return nullptr;
}

const std::string& Slot(int32_t index, const std::string& a, const std::string& b) { return index == 0 ? a : b; }

}  // namespace

std::shared_ptr<BikePart> BikePart::ReadRow(const ContentTable::Row& row, BikePartType type, int32_t previousTier,
                                            int32_t* bad) {
  auto p = std::make_shared<BikePart>();
  p->type = type;
  p->tier = row.Int("Tier", previousTier);
  p->rarity = RarityFromCell(row.Text("Rarity"));
  p->speed = row.Int("Speed");
  p->acceleration = row.Int("Acceleration");
  p->traction = row.Int("Traction");
  p->weight = row.Int("Weight");
  p->handling = row.Int("Handling");
  p->id = row.Text("Id");
  p->mesh0 = WithoutLod0(row.Text("Mesh0"));
  p->mesh1 = WithoutLod0(row.Text("Mesh1"));
  p->mesh2 = WithoutLod0(row.Text("Mesh2"));
  p->baseDiffuseColor0 = ColourOrClear(row.Text("BaseColor0"), true, bad);
  p->baseDiffuseColor1 = ColourOrClear(row.Text("BaseColor1"), true, bad);
  p->decalDiffuse0 = row.Text("Decal0");
  p->decalDiffuse1 = row.Text("Decal1");
  const float alpha = static_cast<float>(row.Double("DecalAlpha"));
  const std::string tint = row.Text("DecalColor");
  engine::Color rgb = ColourOrClear(tint, false, tint.empty() ? nullptr : bad);
  p->decalDiffuseColor = engine::Color(rgb.r, rgb.g, rgb.b, alpha);
  p->dirtyness = row.Float("Dirt");
  p->roughness0 = row.Text("Rough0");
  p->roughness1 = row.Text("Rough1");
  p->roughnessFactor0 = row.Float("RoughF0");
  p->roughnessFactor1 = row.Float("RoughF1");
  p->normal0 = row.Text("Normal0");
  p->normal1 = row.Text("Normal1");
  p->audioTag = row.Text("Audio");
  p->holeshotDevice = row.Bool("Holeshot");
  p->localizationKey = row.LocalizationKey("Name");
  return p;
}

bool BikePart::isOwned() const { return rarity == BikePartRarity::Common || GarageWallet::Owns(id); }

bool BikePart::isEquipped() const {
  const auto& fitted = GarageServices::Get().equippedPartId;
  if (!fitted) return false;
  const BikePart* part = BikeUpgrades().GetBikePart(fitted(tier, static_cast<int>(type)));
  return part && part->Equals(this);
}

BikeUpgradeCost BikePart::cost() const { return UpgradeCosts().GetCost(tier, type, rarity); }

std::string BikePart::localizedType() const {
  return GarageTranslate("Menus/Garage/" + BikePartTypeTools::GetLocalizationKey(type).value_or(""));
}

std::string BikePart::localizedName() const {
  const std::string typeWord = BikePartTypeTools::GetLocalizationKey(type).value_or("");
  const std::string format = GarageTranslate("Store/Name_" + typeWord);
  const std::string name = GarageTranslate(localizationKey);
  if (name.empty()) return localizationKey;
  if (format.empty()) return name;
  return GarageReplaceAll(format, "{[NAME]}", name);
}

const BikePart* BikePart::GetSledPartForDecal(const BikePartDecal* decal) const {
  if (!decal) return this;
  const int32_t meshTier = decal->meshTier();
  if (decal->type == type && meshTier == tier) return this;
  if (decal->type == BikePartType::Ecu) return this;
  for (const auto& p : BikeUpgrades().allPartsList)
    if (p->type == decal->type && p->tier == meshTier) return p.get();
  return this;
}

std::string BikePart::GetMeshPath(int32_t index, int32_t lod, const BikePartDecal* decal,
                                  const CustomBikeMeshes* customMeshes) const {
  const BikePart* drawn = GetSledPartForDecal(decal);
  std::string mesh = index == 0 ? drawn->mesh0 : index == 1 ? drawn->mesh1 : index == 2 ? drawn->mesh2 : "";
  if (decal && customMeshes && customMeshes->HasSet(decal->decalSetName)) {
    std::string custom = customMeshes->GetBikeMeshPath(decal->decalSetName, drawn->type, index);
    if (!custom.empty()) mesh = std::move(custom);
  }
  return mesh + "_lod" + std::to_string(lod);
}

std::string BikePart::DefaultMeshPath(BikePartType type, int32_t index, int32_t lod) {
  const char* stem = DefaultFileStem(type, "hood");
  if (!stem) return {};
  return std::string(stem) + "_t1_mesh" + std::to_string(index) + "_lod" + (lod == 0 ? "0" : "1");
}

std::string BikePart::DefaultDecalTexture(BikePartType type) {
  switch (type) {
    case BikePartType::Bar:
      return "m1_bar_diffuse_vantrel_focus";
    case BikePartType::Seat:
      return "m1_seat_diffuse_vantrel_focus";
    case BikePartType::Hood:
      return "m1_hood_diffuse_vantrel_focus";
    default:
      return {};
  }
}

std::string BikePart::DefaultNormalMap(BikePartType type, int32_t slot) {
  // The hood's normal map is the shared plastic one.
  const char* stem = DefaultFileStem(type, "plastic");
  if (!stem) return {};
  return std::string(stem) + "_t1_normal" + std::to_string(slot);
}

BikePart::TextureRequest BikePart::DecalDiffuseTexture(int32_t index, const BikePartDecal* decal) const {
  const int32_t slot = index == 0 ? 0 : 1;
  const BikePart* drawn = GetSledPartForDecal(decal);
  TextureRequest r;
  r.fallbackPath = DefaultDecalTexture(type);
  if (!decal) {
    r.path = r.fallbackPath;
  } else {
    const std::string& cell = Slot(slot, decal->decalDiffuse0, decal->decalDiffuse1);
    if (cell.empty())
      r.path = Slot(slot, drawn->decalDiffuse0, drawn->decalDiffuse1);
    else if (cell == BikePartDecal::noTexture)
      r.path = r.fallbackPath;
    else
      r.path = cell;
  }
  return r;
}

namespace {

// The decal's own map of `suffix` when the decal names a texture for the slot, else the drawn
// part's map `partMap`.
BikePart::TextureRequest DecalOrPartMap(int32_t slot, const BikePartDecal* decal, const std::string& partMap,
                                        const char* suffix) {
  BikePart::TextureRequest r;
  r.fallbackName = partMap;
  const std::string cell = decal ? Slot(slot, decal->decalDiffuse0, decal->decalDiffuse1) : std::string();
  r.path = cell.empty() ? r.fallbackName : cell + suffix;
  return r;
}

}  // namespace

BikePart::TextureRequest BikePart::RoughnessTexture(int32_t index, const BikePartDecal* decal) const {
  const int32_t slot = index == 0 ? 0 : 1;
  const BikePart* drawn = GetSledPartForDecal(decal);
  TextureRequest r = DecalOrPartMap(slot, decal, Slot(slot, drawn->roughness0, drawn->roughness1), "_Roughness");
  r.missingAllowed = true;
  return r;
}

BikePart::TextureRequest BikePart::GlowTexture(int32_t index, const BikePartDecal* decal) const {
  const int32_t slot = index == 0 ? 0 : 1;
  TextureRequest r;
  if (!decal) {
    r.path = "NoGlow";
  } else {
    r.path = Slot(slot, decal->decalDiffuse0, decal->decalDiffuse1) + "_glow";
    r.fallbackName = "NoGlow";
  }
  return r;
}

BikePart::TextureRequest BikePart::NormalTexture(int32_t index, const BikePartDecal* decal) const {
  const int32_t slot = index == 0 ? 0 : 1;
  const BikePart* drawn = GetSledPartForDecal(decal);
  TextureRequest r = DecalOrPartMap(slot, decal, Slot(slot, drawn->normal0, drawn->normal1), "_Normal");
  r.fallbackPath = DefaultNormalMap(type, slot);
  return r;
}

Tessolt::Promise<DownloadableAssetPtr> BikePart::LoadMesh(const Listener& listener, int32_t index, int32_t lod,
                                                          const BikePartLook& look,
                                                          const CustomBikeMeshes* customMeshes) const {
  return LoadSledPartAsset(listener, GetMeshPath(index, lod, look.decal, customMeshes), "",
                           DefaultMeshPath(type, index, lod), false);
}

Tessolt::Promise<DownloadableAssetPtr> BikePart::LoadTexture(const Listener& listener, const TextureRequest& r) const {
  return LoadSledPartAsset(listener, r.path, r.fallbackName, r.fallbackPath, r.missingAllowed);
}

Tessolt::Promise<DownloadableAssetPtr> BikePart::LoadSledPartAsset(const Listener& listener, const std::string& path,
                                                                   const std::string& fallbackName,
                                                                   const std::string& fallbackPath,
                                                                   bool missingAssetAllowed) {
  Tessolt::Deferred<DownloadableAssetPtr> deferred;
  if (path.empty()) {
    Tessolt::PromiseFactory::StartNew(listener, [deferred]() mutable { deferred.Resolve(DownloadableAssetPtr()); });
    return deferred.Promise();
  }
  const std::string failed = "Failed to load SledParts/" + path;
  constexpr const char* source = "BikePart:LoadSledPartAsset()";
  DownloadableAssetManager::LoadAsset(listener, "SledParts/" + path, "SledParts/" + fallbackName, missingAssetAllowed)
      .Then([deferred](const DownloadableAssetPtr& asset) mutable { deferred.Resolve(asset); })
      .Fail([=](const Tessolt::Value&) mutable {
        Log::CrashlyticsLog(failed, source, ZarnothUtils::LogType::Warning);
        if (fallbackPath.empty()) {
          deferred.Resolve(DownloadableAssetPtr());
          return;
        }
        DownloadableAssetManager::LoadAsset(listener, "SledParts/" + fallbackPath, "SledParts/", false)
            .Then([deferred](const DownloadableAssetPtr& asset) mutable { deferred.Resolve(asset); })
            .Fail([=](const Tessolt::Value&) mutable {
              Log::CrashlyticsLog(failed, source, ZarnothUtils::LogType::Error);
              deferred.Resolve(DownloadableAssetPtr());
            });
      });
  return deferred.Promise();
}

engine::Color BikePart::GetBaseDiffuseColor(int32_t index, const BikePartLook& look) const {
  const bool first = index == 0;
  if (const auto& c = first ? look.color0 : look.color1) return *c;
  if (look.decal) {
    if (const auto& c = first ? look.decal->baseDiffuseColor0 : look.decal->baseDiffuseColor1) return *c;
  }
  return first ? baseDiffuseColor0 : baseDiffuseColor1;
}

std::string BikePart::ToMenuBikeStats(double value, double subtractFromConstant) {
  const double shown = subtractFromConstant != -1 ? subtractFromConstant - value : value;
  return std::to_string(static_cast<long long>(std::round(shown)));
}

std::string BikePart::ToMenuBikeStatComparison(double value, bool flipSign) {
  const double v = flipSign ? -value : value;
  const std::string text = std::to_string(static_cast<long long>(std::round(v)));
  return v >= 1 ? "+" + text : text;
}

int BikePart::CompareGarageOrder(const BikePart& a, const BikePart& b) {
  if (a.tier != b.tier) return a.tier < b.tier ? -1 : 1;
  if (a.rarity != b.rarity) return a.rarity < b.rarity ? -1 : 1;
  return 0;
}

bool BikePart::Equals(const BikePart* o) const {
  if (o == this) return true;
  if (!o) return false;
  return id == o->id && speed == o->speed && acceleration == o->acceleration && traction == o->traction &&
         weight == o->weight && handling == o->handling && holeshotDevice == o->holeshotDevice;
}

bool operator==(const BikePart& a, const BikePart& b) { return a.Equals(&b); }

std::shared_ptr<BikePartDecal> BikePartDecal::ReadRow(const ContentTable::Row& row, int32_t* bad) {
  auto d = std::make_shared<BikePartDecal>();
  d->tier = row.Int("Tier");
  d->brandShared = std::make_shared<const std::string>(row.Text("Brand"));
  const std::string typeCell = row.Text("Type");
  if (GarageLower(typeCell) == "wheel") Log::Error("Wheels shouldnt be!");
  auto type = BikePartTypeFromString(typeCell);
  if (!type) row.Refuse("Unknown BikePart type \"" + typeCell + "\"");
  d->type = *type;
  d->name = row.Text("Name");
  d->id = row.Text("Id");
  d->isDefault = row.Bool("Default");
  const std::string availability = GarageLower(row.Text("Available"));
  d->isPurchasable = availability.empty() || availability == "true" || availability == "yes" || availability == "y";
  d->isRewardedAdReward = availability == "rewardedad";
  d->localizationIfNotPurchasable = row.Text("NotForSaleText");
  d->decalDiffuse0 = row.Text("Decal0");
  d->decalDiffuse1 = row.Text("Decal1");
  d->baseDiffuse0 = row.Text("Base0");
  d->baseDiffuse1 = row.Text("Base1");
  for (const auto& [column, colour] :
       {std::pair{"BaseColor0", &d->baseDiffuseColor0}, std::pair{"BaseColor1", &d->baseDiffuseColor1}}) {
    const std::string cell = row.Text(column);
    if (cell.empty()) continue;
    *colour = ParseTableColor(cell, true);
    if (!*colour && bad) ++*bad;
  }
  d->dirtyness = row.Float("Dirt");
  d->localizationKey = row.LocalizationKey("Name#2");
  d->brandTier = row.Int("BrandTier");
  d->decalSetName = row.Text("Set");
  d->willEquipFullSet = row.Bool("FullSet");
  return d;
}

const std::string& BikePartDecal::brand() const {
  static const std::string none;
  return brandShared ? *brandShared : none;
}

bool BikePartDecal::isOwned() const {
  if (isDefault) return BikeUpgrades().OwnsBikePart(type, tier, BikePartRarity::Common);
  return GarageWallet::Owns(id);
}

bool BikePartDecal::isNew() const { return GarageWallet::IsNew(id); }

int32_t BikePartDecal::meshTier() const {
  if (decalDiffuse0.size() < 2 || !std::isdigit(static_cast<unsigned char>(decalDiffuse0[1]))) return 1;
  return decalDiffuse0[1] - '0';
}

std::string BikePartDecal::localizedName() const { return GarageTranslate(localizationKey); }

std::string BikePartDecal::localizedNameAndType() const {
  const std::string typeWord = BikePartTypeTools::GetLocalizationKey(type).value_or("");
  const std::string named = GarageReplaceAll(GarageTranslate("Store/Name_" + typeWord), "{[NAME]}", localizedName());
  return GarageReplaceAll(GarageTranslate("Store/Decal"), "{[NAME]}", named);
}

std::string BikePartDecal::localizedBikeDecals() { return GarageTranslate("Store/Bike_Decals"); }
