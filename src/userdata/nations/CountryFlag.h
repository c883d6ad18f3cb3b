#pragma once
// Shows a nation's flag: the shipped sprite of that nation when the flags bundle has one, else
// the backend's "/flags/png250px/<id>.png", cached on disk for 30 days and tried again every
// 5 s (unscaled time) after a failed download, for as long as the component lives.
//
// A nation id reaches a file path and a URL, and may come from the server: only two letters
// (either case, used in lower case) are taken; any other id shows no flag and is logged once.
#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteBundle.h"
#include "enginekit/cache/CachedImage.h"
#include "userdata/nations/UserNation.h"

namespace ZarnNet {

class CountryFlag : public engine::Component {
 public:
  enum class Aspect { BasedOnHeight = 0, BasedOnWidth = 1 };

  static constexpr float DownloadCooldownSeconds = 5.0f;
  static constexpr float CacheSeconds = 2'592'000.0f;  // 30 days

  Aspect aspect = Aspect::BasedOnHeight;
  engine::Handle<engine::RawImage> rawImage;
  engine::Handle<engine::Image> image;
  std::shared_ptr<engine::SpriteBundle> builtInFlags;

  const std::shared_ptr<UserNation>& nation() const { return m_nation; }
  // Another nation (by id) starts over: the downloaded texture is dropped and hidden.
  void SetNation(std::shared_ptr<UserNation> value);

  void SetSprite(const engine::SpriteRef& sprite);
  void SetTexture(const engine::TextureRef& texture);

  bool isLoaded() const { return isLoaded_; }
  float downloadCooldown() const { return downloadCooldown_; }
  const std::optional<ZarnothUtils::CachedImage>& cachedImage() const { return cachedImage_; }

  // The lower-case id when it is two ASCII letters, else none.
  static std::optional<std::string> SafeId(const std::string& nationId);
  // Where the flag of a (safe, lower-case) id is downloaded from and kept.
  static std::string DownloadUrl(const std::string& id);
  static ZarnothUtils::Path DiskPath(const std::string& id);
  // The flags shipped in the content folder ("Flags/<id>.png"), one bundle for all, each
  // decoded on its first ask; for templates that show many nations without downloads.
  static std::shared_ptr<engine::SpriteBundle> ShippedFlags();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::RawImage* RawElement();
  void Resize(engine::RectTransform* rt, int width, int height) const;

  std::shared_ptr<UserNation> m_nation;
  std::optional<ZarnothUtils::CachedImage> cachedImage_;
  bool isLoaded_ = false;
  bool hasCheckedForBuiltInImage_ = false;
  bool refused_ = false;
  float downloadCooldown_ = 0.0f;
};

}  // namespace ZarnNet
