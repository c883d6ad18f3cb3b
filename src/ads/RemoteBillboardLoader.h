#pragma once
// Downloads and caches the billboard pictures "ads_remote_billboards" names: each picture's bytes
// as they came in the temporary folder "Billboards" as "<id>.png" (id: the url's FNV-1a hash in
// lower-case hex), never expiring. Start-up makes sure the loader exists once remote settings are
// ready; it lives for the run. A picture that cannot be read or decoded is dropped (a bad cache
// file is deleted) and tried again at the next GetTextures; a picture is downloaded up to
// engine::kMaxPictureBytes and decoded up to engine::kMaxPictureSide a side.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "foundation/singleton/SceneSingleton.h"

class RemoteBillboardLoader : public ZarnothUtils::SceneSingleton<RemoteBillboardLoader> {
 public:
  // Every entry of the remote list not yet loaded or loading starts its load (from the cache
  // file, else the url).
  void LoadTextures();
  // LoadTextures, then the loaded pictures in the list's order (loads in flight left out).
  std::vector<engine::TextureRef> GetTextures();
  // The picture in the bytes, named `name`; null when they do not decode (warned once a run,
  // naming the url).
  static engine::TextureRef CreateBillboardTextureFromBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                                            const std::string& url);

  // Id to picture in insertion order; null while that id loads.
  const std::vector<std::pair<std::string, engine::TextureRef>>& loadedTextures() const { return loadedTextures_; }

 protected:
  void Init() override;
  void Awake() override;

 private:
  bool Has(const std::string& id) const;
  void Remove(const std::string& id);
  void Store(const std::string& id, engine::TextureRef texture);
  void LoadFromCache(const std::string& id, const std::string& name, const std::string& url, const std::string& path);
  void Download(const std::string& id, const std::string& name, const std::string& url, const std::string& path);

  std::vector<std::pair<std::string, engine::TextureRef>> loadedTextures_;
};
