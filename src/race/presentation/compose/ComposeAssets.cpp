#include "race/presentation/compose/ComposeAssets.h"

#include <functional>
#include <set>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "foundation/promise/PromiseFactory.h"
#include "engine/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshFile.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"

namespace compose {

namespace {

void WarnOnce(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) engine::Log::Warning(what);
}

}  // namespace

ComposeAssetStats& composeAssetStats() {
  static ComposeAssetStats s;
  return s;
}

engine::TextureRef TextureOfAsset(const DownloadableAssetPtr& asset) {
  if (!asset) return nullptr;
  const std::string key = "texture:" + asset->path;
  if (auto t = engine::Assets::Find<engine::Texture2D>(key)) return t;
  std::string error;
  auto t = engine::DecodeImage(asset->bytes.data(), asset->bytes.size(), &error);
  if (!t) {
    WarnOnce("The texture " + asset->key + " is no picture: " + error);
    return nullptr;
  }
  ++composeAssetStats().textureDecodes;
  t->name = asset->key;
  return engine::Assets::Add(key, t);
}

engine::MeshRef MeshOfAsset(const DownloadableAssetPtr& asset) {
  if (!asset) return nullptr;
  const std::string key = "mesh:" + asset->path;
  if (auto m = engine::Assets::Find<engine::Mesh>(key)) return m;
  std::string error;
  auto data = engine::MeshFile::Read(asset->bytes, &error);
  if (!data) {
    WarnOnce("The mesh " + asset->key + " is broken: " + error);
    return nullptr;
  }
  ++composeAssetStats().meshDecodes;
  return engine::Assets::Add(key, data->mesh);
}

const BikePart* CurrentPart(Equipment& equipment, BikePartType type) {
  return BikeTools::GetPart(equipment.currentBike(), type);
}

BikePartLook LookOf(Equipment& equipment, const BikePart& part) {
  const auto& bike = equipment.currentBike();
  BikePartLook look;
  look.decal = BikeTools::GetOverrideBikePartDecal(bike, part.id);
  if (const ItemColor* c = BikeTools::GetOverrideBikePartColor0(bike, part.id)) look.color0 = c->color;
  if (const ItemColor* c = BikeTools::GetOverrideBikePartColor1(bike, part.id)) look.color1 = c->color;
  return look;
}

namespace {

// What each texture request came to, so that a sled recomposed with the same looks reads and
// looks up no file: the texture lives in the asset registry (until its unused-asset sweep), a
// request that found nothing is remembered as missing until the engine is reset.
std::set<std::string>& MissingRequests() {
  static std::set<std::string> missing;
  static const int listener = engine::Engine::AddResetListener([] { missing.clear(); });
  (void)listener;
  return missing;
}

Tessolt::Promise<engine::TextureRef> LoadCached(const BikePart::Listener& listener, const std::string& request,
                                                const std::function<Tessolt::Promise<DownloadableAssetPtr>()>& load) {
  ++composeAssetStats().textureLoads;
  const std::string key = "request:" + request;
  auto known = engine::Assets::Find<engine::Texture2D>(key);
  if (known || MissingRequests().count(request))
    return Tessolt::PromiseFactory::StartNew<engine::TextureRef>(listener, std::function<engine::TextureRef()>([known] { return known; }));
  Tessolt::Deferred<engine::TextureRef> d;
  load()
      .Then([d, key, request](const DownloadableAssetPtr& a) {
        engine::TextureRef t = TextureOfAsset(a);
        if (t)
          engine::Assets::Add(key, t);
        else
          MissingRequests().insert(request);
        d.Resolve(t);
      })
      .Fail([d](const Tessolt::Value& r) { d.Reject(r); });
  return d.Promise();
}

}  // namespace

Tessolt::Promise<engine::TextureRef> LoadPartTexture(const BikePart::Listener& listener, const BikePart& part,
                                                     const BikePart::TextureRequest& request) {
  const std::string id = "SledParts/" + request.path + "|" + request.fallbackName + "|" + request.fallbackPath;
  const BikePart* p = &part;
  return LoadCached(listener, id, [=] { return p->LoadTexture(listener, request); });
}

Tessolt::Promise<engine::TextureRef> LoadSledPartTexture(const BikePart::Listener& listener, const std::string& name) {
  return LoadCached(listener, "SledParts/" + name, [=] { return BikePart::LoadSledPartAsset(listener, name, "", "", true); });
}

Tessolt::Promise<engine::TextureRef> LoadGearTexture(const BikePart::Listener& listener, const std::string& key,
                                                     const std::string& fallbackKey) {
  return LoadCached(listener, key + "|" + fallbackKey,
                    [=] { return DownloadableAssetManager::LoadAsset(listener, key, fallbackKey, false); });
}

}  // namespace compose
