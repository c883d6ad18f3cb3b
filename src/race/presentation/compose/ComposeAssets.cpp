/*
 * Turns loaded asset bytes into textures and meshes and remembers what texture requests came to.
 * The three texture loaders build a request string and hand it to LoadCached with a function that
 * does the real loading. LoadCached answers from the remembered registry key if it can; otherwise
 * it runs the loader, passes the asset through TextureOfAsset and notes the outcome. The memory
 * holds registry keys and no textures, so it does not keep a swept texture alive.
 */
#include "race/presentation/compose/ComposeAssets.h"

#include <functional>
#include <map>
#include <set>

#include "core/Assets.h"
#include "core/Engine.h"
#include "foundation/promise/PromiseFactory.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshFile.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"

namespace compose {

namespace {

// The whole message is the key, so the same asset failing with a different error is logged again.
// The set is not cleared by an engine reset.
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
  // The prefix keeps a texture and a mesh of the same path apart in the registry. LoadCached
  // builds the same key by hand, so the two must change together.
  const std::string key = "texture:" + asset->path;
  if (auto t = engine::Assets::Find<engine::Texture2D>(key)) return t;
  auto decoded = engine::DecodeImage(asset->bytes.data(), asset->bytes.size());
  if (!decoded) {
    WarnOnce("The texture " + asset->key + " is no picture: " + decoded.error());
    return nullptr;
  }
  // Counted after a successful decode: a registry hit or a broken picture leaves the number as it
  // was.
  ++composeAssetStats().textureDecodes;
  engine::TextureRef t = std::move(decoded).value();
  t->name = asset->key;
  return engine::Assets::Add(key, t);
}

engine::MeshRef MeshOfAsset(const DownloadableAssetPtr& asset) {
  if (!asset) return nullptr;
  const std::string key = "mesh:" + asset->path;
  if (auto m = engine::Assets::Find<engine::Mesh>(key)) return m;
  auto data = engine::MeshFile::Read(asset->bytes);
  if (!data) {
    WarnOnce("The mesh " + asset->key + " is broken: " + data.error());
    return nullptr;
  }
  ++composeAssetStats().meshDecodes;
  return engine::Assets::Add(key, data->mesh);
}

const BikePart* CurrentPart(Equipment& equipment, BikePartType type) {
  return BikeTools::GetPart(equipment.currentBike(), type);
}

// A colour without an override keeps the value a fresh BikePartLook gives it.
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
// looks up no file: the registry key of its texture (which lives there until its unused-asset
// sweep), or nothing for a request that found none. Forgotten when the engine is reset.
std::map<std::string, std::string>& KnownRequests() {
  static std::map<std::string, std::string> known;
  // A static, so the listener is added once, on the first call and before an entry can be stored.
  static const int listener = engine::Engine::AddResetListener([] { known.clear(); });
  (void)listener;
  return known;
}

Tessolt::Promise<engine::TextureRef> LoadCached(const BikePart::Listener& listener, const std::string& request,
                                                const std::function<Tessolt::Promise<DownloadableAssetPtr>()>& load) {
  // Counts every request, also those answered from memory below.
  ++composeAssetStats().textureLoads;
  auto known = KnownRequests().find(request);
  if (known != KnownRequests().end()) {
    // An empty key is a remembered miss and answers null at once. A key that no longer finds its
    // texture falls through to a new load.
    engine::TextureRef t = known->second.empty() ? nullptr : engine::Assets::Find<engine::Texture2D>(known->second);
    // A texture swept from the registry is loaded again.
    if (t || known->second.empty())
      return Tessolt::PromiseFactory::StartNew<engine::TextureRef>(
          listener, std::function<engine::TextureRef()>([t] { return t; }));
  }
  Tessolt::Deferred<engine::TextureRef> d;
  // The outcome is noted when the load resolves, so equal requests made before that each run their
  // loader. A rejected load is not noted, and the next request tries again.
  load()
      .Then([d, request](const DownloadableAssetPtr& a) {
        engine::TextureRef t = TextureOfAsset(a);
        // An asset that arrives but is no picture is noted as a miss too.
        KnownRequests()[request] = t && a ? "texture:" + a->path : std::string();
        d.Resolve(t);
      })
      .Fail([d](const Tessolt::Value& r) { d.Reject(r); });
  return d.Promise();
}

}  // namespace

Tessolt::Promise<engine::TextureRef> LoadPartTexture(const BikePart::Listener& listener, const BikePart& part,
                                                     const BikePart::TextureRequest& request) {
  // Both fallbacks are in the id because the same path may come to another texture with other
  // fallbacks. The part is not: parts asking for the same three strings share one result.
  const std::string id = "SledParts/" + request.path + "|" + request.fallbackName + "|" + request.fallbackPath;
  // LoadCached calls the function before it returns, so p is followed while the caller's part is
  // still there. The request is captured by value.
  const BikePart* p = &part;
  return LoadCached(listener, id, [=] { return p->LoadTexture(listener, request); });
}

Tessolt::Promise<engine::TextureRef> LoadSledPartTexture(const BikePart::Listener& listener, const std::string& name) {
  return LoadCached(listener, "SledParts/" + name,
                    [=] { return BikePart::LoadSledPartAsset(listener, name, "", "", true); });
}

Tessolt::Promise<engine::TextureRef> LoadGearTexture(const BikePart::Listener& listener, const std::string& key,
                                                     const std::string& fallbackKey) {
  return LoadCached(listener, key + "|" + fallbackKey,
                    [=] { return DownloadableAssetManager::LoadAsset(listener, key, fallbackKey, false); });
}

}  // namespace compose
