#pragma once
// The accounts' picture service as the profile widgets use it: a user's picture is asked of
// UIServices::getAvatar (the accounts' service; none there: the default picture, a frame later);
// the default picture is the resource "ProfilePictures/DefaultProfilePicture" (none registered: a
// plain silhouette made here); shown pictures go on a raw image, enabled and untinted.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"

namespace engine {
class RawImage;
}

class AvatarManager {
 public:
  static constexpr const char* kDefaultAvatarPath = "ProfilePictures/DefaultProfilePicture";
  using Listener = engine::Handle<engine::Component>;

  // Made once.
  static engine::TextureRef defaultAvatar();
  // The user's picture; the request lives while the listener does.
  static Tessolt::Promise<engine::TextureRef> GetAvatar(const Listener& listener, const std::string& userId,
                                                        const std::string& avatarUrl, bool hasChosenAvatar);
  // Shows the texture on the image, enabled and white.
  static void SetPicture(engine::TextureRef texture, engine::RawImage* image);
};
