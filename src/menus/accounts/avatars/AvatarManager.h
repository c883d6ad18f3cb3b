#pragma once
// The avatar pictures of any user for every row and profile: kept in memory for the most
// recently asked users and on disk for two hours, the address asked of the backend when not
// known, the picture fetched with retries, the default picture otherwise. Main thread only; work
// belongs to the listener passed in (gone: nothing settles).
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "menus/accounts/avatars/AvatarRules.h"

namespace accounts {

// One user's picture state.
struct AvatarDownload {
  std::string userId;
  // As last given by the caller or the backend, before the fetch's scheme and size changes.
  std::string avatarUrl;
  bool hasChosenAvatar = false;
  // When an attempt last started, or the disk copy's write time.
  ZarnothUtils::DateTime lastDownload = ZarnothUtils::DateTime::MinValue();
  engine::TextureRef texture;

  // The picture, or the default one.
  engine::TextureRef avatar() const;
};

// The memory cache of the run (held by the menus' state).
struct AvatarStore {
  AvatarCache<std::shared_ptr<AvatarDownload>> cache;
};

class AvatarManager {
 public:
  using Listener = engine::Handle<engine::Component>;

  // Starts next frame; resolves with the user's picture or the default one, rejects with the
  // last failure's text once every attempt failed.
  static Tessolt::Promise<engine::TextureRef> GetAvatar(const Listener& listener, const std::string& userId,
                                                        const std::string& avatarUrl, bool hasChosenAvatar);
  // Uploads the picture as the player's own (PNG, "uploaduseravatar"), next frame; the disk copy
  // is then the uploaded bytes, so the next GetAvatar for the player needs no request.
  static Tessolt::Promise<> UploadAvatar(const Listener& listener, const engine::TextureRef& texture);
  // The picture of the player's game-service account: its file in the social folder, else the
  // service's; rejects with the reason the service has none.
  static Tessolt::Promise<engine::TextureRef> GetGooglePlayAvatar(const Listener& listener);
  // Stores the chosen profile frame on the account.
  static Tessolt::Promise<> UploadFrameId(const Listener& listener, const std::string& frameId);
  // Removes the player's own picture on the backend and here.
  static Tessolt::Promise<> ClearAvatar(const Listener& listener);
  // Forgets the signed-in player's picture in memory and on disk.
  static void RemoveUserAvatarCache();
  // The user's disk copy.
  static ZarnothUtils::Path GetPicturePath(const std::string& userId);
};

}  // namespace accounts
