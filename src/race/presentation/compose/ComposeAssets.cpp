#include "race/presentation/compose/ComposeAssets.h"

#include <set>

#include "engine/Assets.h"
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

Tessolt::Promise<engine::TextureRef> LoadPartTexture(const BikePart::Listener& listener, const BikePart& part,
                                                     const BikePart::TextureRequest& request) {
  ++composeAssetStats().textureLoads;
  Tessolt::Deferred<engine::TextureRef> d;
  part.LoadTexture(listener, request)
      .Then([d](const DownloadableAssetPtr& a) { d.Resolve(TextureOfAsset(a)); })
      .Fail([d](const Tessolt::Value& r) { d.Reject(r); });
  return d.Promise();
}

Tessolt::Promise<engine::TextureRef> LoadSledPartTexture(const BikePart::Listener& listener, const std::string& name) {
  ++composeAssetStats().textureLoads;
  Tessolt::Deferred<engine::TextureRef> d;
  BikePart::LoadSledPartAsset(listener, name, "", "", true)
      .Then([d](const DownloadableAssetPtr& a) { d.Resolve(TextureOfAsset(a)); })
      .Fail([d](const Tessolt::Value& r) { d.Reject(r); });
  return d.Promise();
}

}  // namespace compose
