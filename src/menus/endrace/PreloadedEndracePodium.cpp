#include "menus/endrace/PreloadedEndracePodium.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/QualityUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/RiderGearManager.h"

void PreloadedEndracePodium::RegisterTemplate() {
  engine::Resources::Register(resourcePath, [] {
    engine::Handle<engine::GameObject> go = engine::GameObject::Create("PreloadedEndRacePodium");
    auto* podium = go->AddComponent<PreloadedEndracePodium>();
    engine::Handle<engine::GameObject> riders = engine::GameObject::Create("Riders");
    riders->transform().SetParent(&go->transform(), false);
    podium->riders = riders.Get();
    return go;
  });
}

PreloadedEndracePodium* PreloadedEndracePodium::Create() {
  if (!engine::Resources::Has(resourcePath)) {
    engine::Log::Error(std::string("No resource \"") + resourcePath + "\": the podium has no preloaded riders");
    return nullptr;
  }
  auto* podium = engine::Resources::Instantiate<PreloadedEndracePodium>(resourcePath);
  if (podium) podium->gameObject().name = "PreloadedEndRacePodium";
  return podium;
}

void PreloadedEndracePodium::Awake() {
  riderResolution = QualityUtil::endracePodiumRiderResolution();
  sledResolution = QualityUtil::endracePodiumSledResolution();
}

void PreloadedEndracePodium::OnDestroy() {
  for (PreloadedPodiumRider* record : {&preloadedPlayer, &preloadedOpponents[0], &preloadedOpponents[1]})
    *record = PreloadedPodiumRider{};
}

Tessolt::Promise<> PreloadedEndracePodium::Load(PreloadedPodiumRider& record, const RiderEquipment& equipment) {
  // Made once, then reused by every later load of this record.
  if (record.textureSize == 0) {
    record.textureSize = riderResolution;
    ++record.texturesMade;
  }
  if (record.normalMapSize == 0) {
    record.normalMapSize = riderResolution / 2;
    ++record.texturesMade;
  }
  if (record.glowSize == 0) {
    record.glowSize = riderResolution / 2;
    ++record.texturesMade;
  }
  record.equipment = equipment;
  // The helmet's decal names its effect.
  const auto helmet = equipment.rider.riderGearDecal.find(static_cast<int32_t>(RiderGearType::Helmet));
  record.helmetEffect = helmet == equipment.rider.riderGearDecal.end() ? std::string() : helmet->second;
  record.loaded = true;
  return Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), {});
}

Tessolt::Promise<> PreloadedEndracePodium::LoadRiders(const std::optional<RiderEquipment>& player,
                                                      const std::vector<RiderEquipment>* opponents, const Level*) {
  const engine::Handle<engine::Component> self(this);
  if (QualityUtil::isLowEndDevice()) return Tessolt::PromiseFactory::StartNew(self, {});
  std::vector<Tessolt::Promise<>> loads;
  if (opponents) {
    const size_t n = std::min(opponents->size(), preloadedOpponents.size());
    for (size_t i = 0; i < n; ++i) loads.push_back(Load(preloadedOpponents[i], (*opponents)[i]));
  }
  if (player) loads.push_back(Load(preloadedPlayer, *player));
  if (loads.empty()) return Tessolt::PromiseFactory::StartNew(self, {});
  Tessolt::Deferred<> all;
  Tessolt::Promise<>::All(self, std::move(loads))
      .Then([all](const std::vector<Tessolt::Value>&) { all.Resolve(); })
      .Fail([all](const Tessolt::Value& reason) { all.Reject(reason); });
  return all.Promise();
}

Tessolt::Promise<> PreloadedEndracePodium::LoadPlayer(const RiderEquipment& player, const Level*) {
  return Load(preloadedPlayer, player);
}

void PreloadedEndracePodium::DeactivateRiders() {
  if (riders) riders->SetActive(false);
}

void PreloadedEndracePodium::ActivateRiders() {
  if (riders) riders->SetActive(true);
}
