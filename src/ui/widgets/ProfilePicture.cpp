/*
 * Requests avatars and profile frames and puts the answers into two images. The avatar overloads
 * lead to the one with four data arguments, which settles the default cases at once and otherwise
 * asks AvatarManager. Since answers come later, each is checked against the widget's present state
 * before it is shown: avatars by user id, frames by a request number. Both hold the widget by
 * handle, as it may be destroyed in the meantime.
 */
#include "ui/widgets/ProfilePicture.h"

#include <memory>

#include "engine/render/ImageFile.h"
#include "engine/ui/Graphic.h"
#include "garage/ProfileFrameManager.h"
#include "net/GlobalSettings.h"
#include "net/UserRecords.h"
#include "ui/accounts/AvatarManager.h"
#include "net/Credential.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

void ProfilePicture::LoadAvatar(const Listener& listener) {
  // The login test comes first, so the credential below is read only while signed in.
  if (ZarnNet::GlobalSettings::isLoggedIn() && PlayerData().stats.data.hasChosenProfilePicture) {
    LoadAvatar(ZarnNet::Net().credential->userId, "", false, listener, {});
    return;
  }
  UseDefaultAvatar();
}

// With only an id at hand, the address is passed empty and the chosen flag false.
void ProfilePicture::LoadAvatar(const std::string& userId, const Listener& listener, Callback onDone) {
  LoadAvatar(userId, "", false, listener, std::move(onDone));
}

void ProfilePicture::LoadAvatar(const ZarnNet::API::User& user, const Listener& listener, Callback onDone) {
  LoadAvatar(user.userId, user.avatarUrl, user.hasChosenAvatar, listener, std::move(onDone));
}

void ProfilePicture::LoadAvatar(const std::string& userId, const std::string& avatarUrl, bool hasChosenAvatar,
                                const Listener& listener, Callback onDone) {
  // Stored before the early return below, so that a row reused for a bot also turns away the
  // answer still pending for its previous user.
  userId_ = userId;
  if (userId.empty() || ZarnNet::API::IsBot(userId) ||
      (!ZarnNet::GlobalSettings::isLoggedIn() && ZarnNet::API::IsMe(userId))) {
    ShowDefault();
    if (onDone) onDone();
    return;
  }
  // An empty picture draws as a white box while the download (and its retries) runs.
  if (avatarImage && !avatarImage->texture) ShowDefault();
  engine::Handle<ProfilePicture> self(this);
  // One callback is shared by the success and failure paths, and either of them calls it after
  // setting the picture.
  auto shared = std::make_shared<Callback>(std::move(onDone));
  AvatarManager::GetAvatar(listener, userId, avatarUrl, hasChosenAvatar)
      .Then([self, userId, shared](const engine::TextureRef& texture) {
        ProfilePicture* picture = self.Get();
        // An answer for another user ends here without calling back; the caller of a replaced
        // request hears nothing.
        if (!picture || picture->userId_ != userId) return;
        AvatarManager::SetPicture(texture, picture->avatarImage);
        if (*shared) (*shared)();
      })
      .Fail([self, userId, shared] {
        ProfilePicture* picture = self.Get();
        if (!picture || picture->userId_ != userId) return;
        picture->ShowDefault();
        if (*shared) (*shared)();
      });
}

// Clearing the id also cancels what is pending: requests are made only for ids that are not empty,
// so none can match.
void ProfilePicture::UseDefaultAvatar() {
  userId_.clear();
  ShowDefault();
}

void ProfilePicture::ShowDefault() { AvatarManager::SetPicture(AvatarManager::defaultAvatar(), avatarImage); }

// onDone runs only after a frame has been decoded. With no handler, an outdated answer, a missing
// asset or unreadable image data, it is not called.
void ProfilePicture::LoadFrame(const std::string& frameId, const Listener& listener, Callback onDone) {
  const auto& handler = ProfileFrames().frameHandler;
  if (!handler) return;
  // A number rather than the frame id, so even two requests for the same frame are told apart and
  // only the later one is shown.
  const uint64_t request = ++frameRequest_;
  engine::Handle<ProfilePicture> self(this);
  handler->GetFrameSprite(listener, frameId).Then([self, request, onDone](const DownloadableAssetPtr& asset) {
    ProfilePicture* picture = self.Get();
    if (!picture || picture->frameRequest_ != request || !asset) return;
    auto texture = engine::DecodeImage(asset->bytes.data(), asset->bytes.size());
    if (!texture) return;
    if (picture->frameImage) {
      picture->frameImage->texture = *texture;
      // The image may have been built transparent; white makes the frame visible in its own
      // colours.
      picture->frameImage->color = engine::Color::white();
    }
    if (onDone) onDone();
  });
}

std::string ProfilePicture::FrameIdOf(const ZarnNet::API::User* user) {
  if (user) {
    const auto it = user->properties.find(kFrameProperty);
    if (it != user->properties.end()) return it->second;
  }
  return kNoFrame;
}

void ProfilePicture::LoadFrame(const ZarnNet::API::User* user, const Listener& listener, Callback onDone) {
  LoadFrame(FrameIdOf(user), listener, std::move(onDone));
}
