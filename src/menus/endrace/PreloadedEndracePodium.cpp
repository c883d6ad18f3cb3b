/*
 * Builds and dresses the podium's riders ahead of time, under one hidden-layer parent. Create
 * instantiates the registered template, Awake reads the resolutions and makes the skin generator,
 * and both public loads funnel into Load, which fills one record per rider. A record keeps its
 * textures and model between loads, while its equipment and helmet effect are replaced by each
 * load. The returned promise follows the dressing of the rider's graphics.
 */
#include "menus/endrace/PreloadedEndracePodium.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/QualityUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "engine/render/RenderLayers.h"
#include "garage/EffectManager.h"
#include "level/builder/Level.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"

void PreloadedEndracePodium::RegisterTemplate() {
  // Registration stores a factory, so no object exists until the resource is instantiated. The
  // factory also links the "Riders" child to the component, because the models and effects are
  // parented there.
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
  // A missing template is a reported failure, so callers have to handle a null podium.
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
  // The skin generator is optional: without its resource the pointer stays null and Load takes the
  // meshes-only path.
  if (engine::Resources::Has("SkinGenerator")) {
    skinGenerator = SkinGenerator::Create(&transform(), riderResolution, sledResolution);
    if (const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks()) skinGenerator->riderMeta = &looks->meta;
  }
}

void PreloadedEndracePodium::OnDestroy() {
  // Assigning empty records drops their texture references and handles together with the loaded
  // flags and sizes, so no record still claims to have textures.
  for (PreloadedPodiumRider* record : {&preloadedPlayer, &preloadedOpponents[0], &preloadedOpponents[1]})
    *record = PreloadedPodiumRider{};
  if (skinGenerator) engine::Destroy(skinGenerator->gameObject());
  skinGenerator = nullptr;
}

Tessolt::Promise<> PreloadedEndracePodium::Load(PreloadedPodiumRider& record, const RiderEquipment& equipment,
                                                const Level* level) {
  // Made once, then reused by every later load of this record.
  if (record.textureSize == 0) {
    if (skinGenerator) {
      record.texture = skinGenerator->AllocateRiderTexture();
      record.texture->name = "riderTexture_podium";
    }
    record.textureSize = riderResolution;
    ++record.texturesMade;
  }
  if (record.normalMapSize == 0) {
    if (skinGenerator) {
      record.textureNormalMap = skinGenerator->AllocateRiderTextureNoAlpha(true);
      record.textureNormalMap->name = "riderNormals_podium";
    }
    // Half of the colour size by integer division: a rider resolution of 1024 records 512 here and
    // for the glow.
    record.normalMapSize = riderResolution / 2;
    ++record.texturesMade;
  }
  if (record.glowSize == 0) {
    if (skinGenerator) {
      record.textureGlow = skinGenerator->AllocateRiderTextureNoAlpha(true);
      record.textureGlow->name = "riderGlow_podium";
    }
    record.glowSize = riderResolution / 2;
    ++record.texturesMade;
  }
  record.equipment = equipment;
  // The helmet's decal names its effect.
  const auto helmet = equipment.rider.riderGearDecal.find(static_cast<int32_t>(RiderGearType::Helmet));
  record.helmetEffect = helmet == equipment.rider.riderGearDecal.end() ? std::string() : helmet->second;
  record.loaded = true;
  // The helmet's effect in its menu form, made again for every load.
  if (engine::GameObject* old = record.effect.Get()) engine::Destroy(old);
  record.effect = {};
  const EffectHandler* effects = Effects().effectHandler.get();
  // The effect needs a loaded handler, a decal name, a non-empty template and a parent. If one is
  // lacking, the handle stays empty and the rider is still loaded without an effect.
  if (const EffectTemplate* t =
          effects && !record.helmetEffect.empty() ? effects->GetHelmetEffect(record.helmetEffect, true) : nullptr;
      t && !t->empty() && riders) {
    record.effect = t->Instantiate();
    record.effect->transform().SetParent(&riders->transform(), false);
    MenuBackground::SetLayerRecursively(record.effect->transform(), engine::kOffscreenRigLayer);
    record.effect->SetActive(false);
  }
  // The model is built once per record; later loads only change the equipment on it.
  if (!record.model.root && riders) {
    const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
    record.model = BuildMenuRider(&riders->transform(), looks ? &looks->meta : nullptr);
    MenuBackground::SetLayerRecursively(record.model.root->transform(), engine::kOffscreenRigLayer);
  }
  // Without a riders parent no model could be built, so there is nothing to dress and the promise
  // has no work behind it.
  if (!record.model.root) return Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), {});
  const engine::TextureRef environment = level ? level->environmentMap : nullptr;
  if (!skinGenerator)
    return record.model.graphics.SetEquipment(this, MeshesOnlyRequest(record.model.genderChanger, equipment.rider),
                                              environment);
  return record.model.graphics.SetEquipment(this, equipment.rider, skinGenerator, record.texture,
                                            record.textureNormalMap, record.textureGlow, environment,
                                            record.model.genderChanger);
}

Tessolt::Promise<> PreloadedEndracePodium::LoadRiders(const std::optional<RiderEquipment>& player,
                                                      const std::vector<RiderEquipment>* opponents,
                                                      const Level* level) {
  const engine::Handle<engine::Component> self(this);
  // Low-end devices skip preloading here, leaving the records untouched; LoadPlayer has no such
  // check.
  if (QualityUtil::isLowEndDevice()) return Tessolt::PromiseFactory::StartNew(self, {});
  std::vector<Tessolt::Promise<>> loads;
  if (opponents) {
    // Surplus opponents are ignored: with two records, a list of five loads the first two, and a
    // list of one leaves the second record as it was.
    const size_t n = std::min(opponents->size(), preloadedOpponents.size());
    for (size_t i = 0; i < n; ++i) loads.push_back(Load(preloadedOpponents[i], (*opponents)[i], level));
  }
  if (player) loads.push_back(Load(preloadedPlayer, *player, level));
  if (loads.empty()) return Tessolt::PromiseFactory::StartNew(self, {});
  // The deferred turns the list of results into a plain promise: it resolves once the joined loads
  // have succeeded and passes on a failure's reason.
  Tessolt::Deferred<> all;
  Tessolt::Promise<>::All(self, std::move(loads))
      .Then([all](const std::vector<Tessolt::Value>&) { all.Resolve(); })
      .Fail([all](const Tessolt::Value& reason) { all.Reject(reason); });
  return all.Promise();
}

Tessolt::Promise<> PreloadedEndracePodium::LoadPlayer(const RiderEquipment& player, const Level* level) {
  return Load(preloadedPlayer, player, level);
}

void PreloadedEndracePodium::DeactivateRiders() {
  if (riders) riders->SetActive(false);
}

void PreloadedEndracePodium::ActivateRiders() {
  if (riders) riders->SetActive(true);
}
