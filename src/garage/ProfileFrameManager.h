#pragma once
// Profile frames around the player's avatar, from the data asset "ProfileFrameHandler"
// (data/ProfileFrameHandler.json); each frame's picture is a downloadable asset.
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/Promise.h"

class ProfileFrameHandler {
 public:
  struct ProfileFrameData {
    bool hidden = false;
    std::string frameReference;  // the asset key of the frame's texture
    std::string id;
    bool purchasable = false;

    std::string localizationKey() const { return id + "_loc_key"; }
    bool isDefault() const { return id == "none"; }
    bool isOwned() const;
    bool isNew() const;
  };
  std::vector<ProfileFrameData> frameList;

  // Raises on a malformed text, an empty list or a list without "none".
  static std::shared_ptr<ProfileFrameHandler> FromJsonText(const std::string& text);

  const ProfileFrameData& GetProfileFrameData(const std::string& id) const;
  std::vector<const ProfileFrameData*> GetOwnedFrameData() const;

  using Listener = engine::Handle<engine::Component>;
  // Never fails: a texture that cannot be loaded resolves with null (and a warning).
  Tessolt::Promise<DownloadableAssetPtr> GetFrameSprite(const Listener& host, const std::string& id) const;
  // Fails when any owned frame's texture fails.
  Tessolt::Promise<std::vector<Tessolt::Value>> GetOwnedFrameSprites(const Listener& host) const;
  // On the next frame: a new 2 x 2 picture, every pixel transparent black (no frame drawn).
  static Tessolt::Promise<engine::TextureRef> CreateEmptyProfileFrame(const Listener& host);
};

class ProfileFrameManager {
 public:
  static constexpr const char* handlerPath = "ProfileFrameHandler";
  std::shared_ptr<ProfileFrameHandler> frameHandler;

  bool Load();
  engine::Result<void> LoadFromText(const std::string& text);
  bool ContainsValue(const std::string& id);
  bool HasNewFrames();
  void AddFramesToSeenItems();
  std::vector<std::string> Keys();
};

// The installed catalogue (garage/GarageCatalogues.h).
ProfileFrameManager& ProfileFrames();
