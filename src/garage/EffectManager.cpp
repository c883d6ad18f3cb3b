/*
 * Parses the effects asset into an EffectHandler and answers lookups on it. Load passes the text
 * through LoadDataAsset to LoadFromText and FromJsonText, where a thrown error becomes a failed
 * result. Trail lookups fall back to the first trail, while helmet and bike lookups give null for
 * an unknown texture. EffectManager's own queries work before loading; code that uses the handler
 * directly must check it for null.
 */
#include "garage/EffectManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/particles/ParticleSystem.h"
#include "garage/DataAsset.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Log.h"
#include "garage/BikePart.h"
#include "garage/GarageWallet.h"

using nlohmann::json;
using ZarnothUtils::Log;

engine::Handle<engine::GameObject> EffectTemplate::Instantiate() const {
  auto go = engine::GameObject::Create(name.empty() ? "Effect" : name);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColor = engine::MinMaxGradient(colorStart);
  ps->emission.rateOverTime = rate;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = engine::MinMaxGradient::Between(engine::Color::white(), colorEnd);
  return go;
}

namespace {

// A missing key gives the fallback, but a colour that is present and does not parse throws and so
// fails the whole load.
engine::Color ColourField(const json& j, const char* key, engine::Color fallback) {
  if (!j.contains(key)) return fallback;
  auto c = ParseTableColor(j.at(key).get<std::string>(), false);
  if (!c) throw std::runtime_error(std::string("bad colour in ") + key);
  return *c;
}

EffectTemplate ReadTemplate(const json& j) {
  EffectTemplate t;
  // A missing effect arrives as null and stays a default template, whose empty name makes empty()
  // true.
  if (j.is_null()) return t;
  t.name = j.value("name", std::string());
  t.lifetime = j.value("lifetime", 1.0f);
  t.speed = j.value("speed", 1.0f);
  t.size = j.value("size", 0.2f);
  t.rate = j.value("rate", 20.0f);
  t.colorStart = ColourField(j, "colorStart", engine::Color::white());
  t.colorEnd = ColourField(j, "colorEnd", engine::Color::clear());
  return t;
}

std::array<float, 3> Vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

}  // namespace

// Read with at, and so required, are trailList, the vectors of each offset, the trail ids and the
// texture names; the other fields have defaults. The handler is returned only when complete.
std::shared_ptr<EffectHandler> EffectHandler::FromJsonText(const std::string& text) {
  const json j = ZarnothUtils::ReadContentJson(std::string(EffectManager::handlerPath) + ".json", text);
  auto h = std::make_shared<EffectHandler>();
  h->nitroEffectTemplate = ReadTemplate(j.value("nitroEffectTemplate", json()));
  for (const auto& o : j.value("nitroTierOffset", json::array()))
    h->nitroTierOffset.push_back({Vec3(o.at("posOffset")), Vec3(o.at("rotOffset"))});
  for (const auto& t : j.at("trailList")) {
    BikeTrails trail;
    trail.hidden = t.value("hidden", false);
    trail.icon = t.value("icon", std::string());
    trail.prizeIcon = t.value("prizeIcon", std::string());
    trail.id = t.at("id").get<std::string>();
    trail.purchasableInGarage = t.value("purchasableInGarage", false);
    trail.givenAsPrize = t.value("givenAsPrize", false);
    trail.effect = ReadTemplate(t.value("effect", json()));
    trail.showOnlyOnGround = t.value("showOnlyOnGround", false);
    trail.canChangeColor = t.value("canChangeColor", false);
    h->trailList.push_back(std::move(trail));
  }
  // The fallback lookups call trailList.front(), which is undefined on an empty vector.
  if (h->trailList.empty()) throw std::runtime_error("the trail list is empty");
  for (const auto& f : j.value("helmetFXList", json::array()))
    h->helmetFXList.push_back({f.at("textureName").get<std::string>(), ReadTemplate(f.value("effect", json())),
                               f.value("mainMenuOverride", false), ReadTemplate(f.value("mainMenuEffect", json()))});
  for (const auto& f : j.value("bikeFXList", json::array()))
    h->bikeFXList.push_back({f.at("textureName").get<std::string>(), ReadTemplate(f.value("effect", json()))});
  h->defaultTrailId = j.value("defaultTrailId", std::string("default_trail"));
  return h;
}

// The pro pass lends only trails that are purchasable in the garage. An id such as "default_trail"
// is owned without asking the wallet.
bool EffectHandler::BikeTrails::isOwned() const {
  return isDefault() || GarageWallet::Owns(id) || (purchasableInGarage && GarageWallet::ProPassActive());
}
bool EffectHandler::BikeTrails::isNew() const { return GarageWallet::IsNew(id); }

// The pointer leads into trailList, so it is valid only while the handler lives and the list is
// unchanged. An unknown id gives the first trail's effect with the ground flag false.
std::pair<bool, const EffectTemplate*> EffectHandler::GetTrailEffect(const std::string& id) const {
  for (const auto& t : trailList)
    if (t.id == id) return {t.showOnlyOnGround, &t.effect};
  return {false, &trailList.front().effect};
}

const EffectHandler::BikeTrails& EffectHandler::GetTrailEffectObject(const std::string& id) const {
  for (const auto& t : trailList)
    if (t.id == id) return t;
  return trailList.front();
}

// "rwd_cyber_trail" matches the trail "cyber_trail". An unknown key also yields a trail, so ask
// IsATrailReward first when that matters.
const EffectHandler::BikeTrails& EffectHandler::GetTrailEffectObjectReward(const std::string& rewardKey) const {
  for (const auto& t : trailList)
    if (t.rewardKey() == rewardKey) return t;
  return trailList.front();
}

const EffectTemplate* EffectHandler::GetHelmetEffect(const std::string& textureName, bool isInMenus) const {
  const HelmetFX* fx = GetHelmetEffectObject(textureName);
  // Null means an unknown texture. An entry without effect data gives a pointer to an empty
  // template instead.
  if (!fx) return nullptr;
  return isInMenus ? &fx->mainMenuEffect : &fx->effect;
}

const EffectHandler::HelmetFX* EffectHandler::GetHelmetEffectObject(const std::string& textureName) const {
  for (const auto& f : helmetFXList)
    if (f.textureName == textureName) return &f;
  return nullptr;
}

const EffectHandler::BikeFX* EffectHandler::GetBikeEffectObject(const std::string& textureName) const {
  for (const auto& f : bikeFXList)
    if (f.textureName == textureName) return &f;
  return nullptr;
}

const EffectHandler::NitroPositionOffset& EffectHandler::GetNitroTierPositionOffset(int32_t tier) const {
  // Tiers 1 to 7 map to indices 0 to 6, others to 0. An index beyond the list also falls back to
  // 0: tier 5 with three entries uses entry 0. An empty list makes at throw.
  const size_t index = tier >= 1 && tier <= 7 ? static_cast<size_t>(tier - 1) : 0;
  return nitroTierOffset.at(index < nitroTierOffset.size() ? index : 0);
}

engine::Result<void> EffectManager::LoadFromText(const std::string& text) {
  try {
    // Assigned only after parsing succeeded, so a failure here keeps the previous handler; Load
    // then drops it.
    effectHandler = EffectHandler::FromJsonText(text);
    return {};
  } catch (const std::exception& e) {
    return engine::Failure{e.what()};
  }
}

bool EffectManager::Load() {
  return garage::LoadDataAsset(
      handlerPath, "EffectManager:Load()", "EffectHandler is null",
      [this](const std::string& text) { return LoadFromText(text); }, [this] { effectHandler.reset(); });
}

bool EffectManager::IsATrailReward(const std::string& rewardKey) {
  if (!effectHandler) return false;
  for (const auto& t : effectHandler->trailList)
    if (t.rewardKey() == rewardKey) return true;
  return false;
}

bool EffectManager::ContainsValue(const std::string& id) {
  if (!effectHandler) return false;
  for (const auto& t : effectHandler->trailList)
    if (t.id == id) return true;
  return false;
}

std::vector<std::string> EffectManager::Keys() {
  std::vector<std::string> out;
  if (effectHandler)
    for (const auto& t : effectHandler->trailList) out.push_back(t.id);
  return out;
}

void EffectManager::CheckMissingTrailsForPlayer() {
  if (!effectHandler) return;
  // An id missing from the trail list is judged by the first trail, through the fallback lookup;
  // if that is a default trail, it counts as owned and nothing is granted.
  const auto owned = [this](const char* trail) { return effectHandler->GetTrailEffectObject(trail).isOwned(); };
  bool granted = false;
  for (auto [decal, trail] : {std::pair{"cyber_plastic_decal", "cyber_trail"},
                              std::pair{"hellracer1_helmet_decal", "hellracer_fire_trail"}}) {
    if (owned(trail) || !GarageWallet::Owns(decal)) continue;
    GarageWallet::EarnReward(trail, "trail_post_reward");
    granted = true;
  }
  // Both grants share one save and one synchronisation.
  if (!granted) return;
  GarageWallet::Save();
  GarageWallet::Synchronize();
}
