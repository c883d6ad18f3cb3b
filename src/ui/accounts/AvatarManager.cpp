/*
 * Supplies profile pictures and puts them on raw images. A request goes to the installed service
 * if there is one; otherwise a promise started for the listener yields the shared default picture.
 * That default is resolved on first need and then reused.
 */
#include "ui/accounts/AvatarManager.h"

#include <cmath>

#include "core/Resources.h"
#include "engine/ui/Graphic.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/UIServices.h"

namespace {

// A head and shoulders in light grey on a darker disc, on transparency.
engine::TextureRef MakeSilhouette() {
  constexpr int kSize = 64;
  auto t = std::make_shared<engine::Texture2D>(kSize, kSize);
  t->name = "DefaultProfilePicture";
  const engine::Color disc{0.28f, 0.33f, 0.42f, 1};
  const engine::Color figure{0.78f, 0.81f, 0.86f, 1};
  const engine::Color clear{0, 0, 0, 0};
  const float c = (kSize - 1) / 2.0f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - c, dy = y - c;
      engine::Color colour = clear;
      if (dx * dx + dy * dy <= c * c) {
        colour = disc;
        // With kSize 64 the head is a circle of radius 10.88 around y 39.68 and the shoulders one
        // of radius 19.2 around y 7.68; they end near y 26.9, about two rows short of the head's
        // edge at 28.8.
        const float hy = y - kSize * 0.62f;
        const bool head = dx * dx + hy * hy <= (kSize * 0.17f) * (kSize * 0.17f);
        const float sy = y - kSize * 0.12f;
        const bool shoulders =
            sy < kSize * 0.3f && dx * dx / (kSize * kSize * 0.09f) + sy * sy / (kSize * kSize * 0.09f) <= 1;
        if (head || shoulders) colour = figure;
      }
      t->SetPixel(x, y, colour);
    }
  }
  t->Apply();
  return t;
}

}  // namespace

engine::TextureRef AvatarManager::defaultAvatar() {
  // Whichever picture the first call gets is kept for the run, so a resource registered later does
  // not replace the silhouette.
  static engine::TextureRef picture = [] {
    engine::TextureRef loaded = engine::Resources::Load<engine::Texture2D>(kDefaultAvatarPath);
    return loaded ? loaded : MakeSilhouette();
  }();
  return picture;
}

Tessolt::Promise<engine::TextureRef> AvatarManager::GetAvatar(const Listener& listener, const std::string& userId,
                                                              const std::string& avatarUrl, bool hasChosenAvatar) {
  if (const auto& ask = UIServices::Get().getAvatar) return ask(listener, userId, avatarUrl, hasChosenAvatar);
  return Tessolt::PromiseFactory::StartNew<engine::TextureRef>(listener, [] { return defaultAvatar(); });
}

void AvatarManager::SetPicture(engine::TextureRef texture, engine::RawImage* image) {
  if (!image) return;
  image->texture = std::move(texture);
  image->SetEnabled(true);
  image->color = engine::Color::white();
}
