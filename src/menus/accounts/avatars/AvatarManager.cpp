/*
 * Supplies user pictures from memory, disk or the network, and sends the player's own picture and
 * frame to the backend. GetAvatar takes the user's record from the cache or builds one from the
 * disk copy; a stale record goes through Attempt, which asks the backend for the address if none
 * is known, and FetchPicture, which downloads, decodes and stores the picture. Network failures go
 * back to Attempt through RetryOrFail until the retries run out. The record is shared by the cache
 * and the running callbacks, so a download can finish after its user was dropped from the cache.
 * Changes to the player's own picture discard its cached copies first.
 */
#include "menus/accounts/avatars/AvatarManager.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "menus/MenuObjects.h"
#include "menus/accounts/login/LoginFlow.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/AccountEndpoints.h"
#include "platform/gameservice/GameService.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/accounts/AvatarManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace fs = std::filesystem;
using Tessolt::Deferred;
using Tessolt::Promise;
using Tessolt::PromiseFactory;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

namespace accounts {

namespace {

using Record = std::shared_ptr<AvatarDownload>;
using Listener = AvatarManager::Listener;

// What the image decoder yields for data it cannot read.
constexpr int kUnreadablePictureWidth = 8;

// The store is made on first use and lives in the menus' state, so the cached records go when that
// state lets go of it.
AvatarStore& Store() {
  MenuState& menus = Menus();
  if (!menus.avatars) menus.avatars = std::make_shared<AvatarStore>();
  return *menus.avatars;
}

// Gives nothing when the time cannot be read, as for a missing file. A tick is 100 ns, so each
// millisecond since the Unix epoch adds 10000 ticks to the epoch's own count.
std::optional<DateTime> LastWriteUtc(const fs::path& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const auto sys = std::chrono::file_clock::to_sys(written);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
  return DateTime(DateTime::UnixEpochTicks + ms * 10000, DateTimeKind::Utc);
}

bool IsStale(const DateTime& time) {
  return ZarnothUtils::TimeUtil::IsOlderThanTimeSpan(time, TimeSpan::FromSeconds(AvatarRules::kTimeToLiveSeconds));
}

// The file's write time stands in for the last download, so a copy written an hour ago is used
// without a request, while one three hours old is left undecoded and leads to a new download.
// Without a file, lastDownload keeps its minimum value and the record is stale from the start.
Record NewRecord(const std::string& userId, const std::string& avatarUrl, bool hasChosenAvatar) {
  auto record = std::make_shared<AvatarDownload>();
  record->userId = userId;
  record->avatarUrl = avatarUrl;
  record->hasChosenAvatar = hasChosenAvatar;
  const fs::path file = AvatarManager::GetPicturePath(userId).unsafePath();
  if (auto written = LastWriteUtc(file)) {
    record->lastDownload = *written;
    if (!IsStale(*written)) {
      try {
        const auto bytes = ZarnothUtils::FileIO::ReadAllBytes(file.string());
        auto decoded = engine::DecodeImage(bytes.data(), bytes.size(), AvatarRules::kMaxPictureSide);
        if (decoded) {
          (*decoded)->name = "avatarTexture";
          record->texture = *decoded;
          // A picture on disk overrides what the caller said about the user having chosen one.
          record->hasChosenAvatar = true;
        } else {
          engine::Log::Warning("Cannot read avatar picture " + file.string() + ": " + decoded.error());
        }
      } catch (const std::exception& e) {
        engine::Log::Warning("Cannot read avatar picture " + file.string() + ": " + e.what());
      }
    }
  }
  return record;
}

bool IsPlayer(const std::string& userId) {
  const auto& credential = ZarnNet::Net().credential;
  return credential && credential->userId == userId;
}

// Needs a signed-in player, as the credential is used unchecked; FetchPicture calls it only after
// IsPlayer has confirmed one.
void MarkPlayerPicture(const std::string& address) {
  auto& stats = PlayerData().stats;
  if (!stats.data.hasChosenProfilePicture) {
    stats.data.hasChosenProfilePicture = true;
    stats.Save();
  }
  const auto& credential = ZarnNet::Net().credential;
  credential->avatarUrl = address;
  // Only a credential that has a path is written back; otherwise the new address stays in memory.
  if (credential->path) credential->Save();
}

// Stores the bytes as downloaded, not the decoded picture. A failure is only logged, because the
// caller already holds the picture in memory.
void WritePicture(const std::string& userId, const std::vector<uint8_t>& bytes) {
  const ZarnothUtils::Path path = AvatarManager::GetPicturePath(userId);
  try {
    fs::create_directories(path.AsDir().unsafePath());
    ZarnothUtils::FileIO::WriteAllBytes(path.unsafePath(), bytes);
  } catch (const std::exception& e) {
    engine::Log::Error("Failed to write downloaded picture to \"" + path.unsafePath() + "\": " + e.what());
    return;
  }
  // An empty .nomedia file makes Android's media scanner skip the folder, which keeps the avatars
  // out of the gallery.
  const fs::path marker = fs::path(path.AsDir().unsafePath()) / ".nomedia";
  std::error_code ec;
  if (!fs::exists(marker, ec)) {
    try {
      ZarnothUtils::FileIO::WriteAllBytes(marker.string(), {});
    } catch (const std::exception&) {
      // Only a hint to media scanners.
    }
  }
}

// Declared ahead because Attempt, FetchPicture and RetryOrFail call each other in a circle.
void Attempt(const Listener& listener, const Record& record, int retries, Deferred<engine::TextureRef> deferred,
             float delay);

// Another attempt after the pause, or the failure once none is left.
void RetryOrFail(const Listener& listener, const Record& record, int retries, Deferred<engine::TextureRef> deferred,
                 const std::string& failure) {
  // The count is of attempts still allowed after this one. Starting from 5, there are at most six
  // attempts with five pauses of 8 seconds, so a final failure comes no sooner than 40 seconds
  // after the first attempt.
  if (retries < 1) {
    deferred.Reject(failure);
    return;
  }
  Attempt(listener, record, retries - 1, deferred, AvatarRules::kRetryIntervalSeconds);
}

void FetchPicture(const Listener& listener, const Record& record, const std::string& url, bool hasChosenAvatar,
                  int retries, Deferred<engine::TextureRef> deferred) {
  // Kept in the record so that a retry after a failed download goes straight to this address
  // without asking the backend again.
  record->avatarUrl = url;
  record->hasChosenAvatar = hasChosenAvatar;
  const std::string backend = engine::Application::BackendUrl();
  const auto adjusted = AvatarRules::WithBackendScheme(url, backend);
  // No chosen picture, no address or an address that is not http(s) is a valid outcome, not a
  // failure: the promise resolves with the default picture and nothing is retried.
  if (!hasChosenAvatar || url.empty() || !adjusted) {
    if (!url.empty() && !adjusted) engine::Log::Warning(record->userId + " avatar address is not http(s)");
    record->texture = nullptr;
    deferred.Resolve(record->avatar());
    return;
  }
  // The credential gets the address in the backend's scheme but without the size suffix, which is
  // added only for the download below.
  if (IsPlayer(record->userId)) MarkPlayerPicture(*adjusted);
  const std::string address = *AvatarRules::PictureAddress(url, backend);
  ZarnothUtils::FileUtil::LoadURL(listener, address, AvatarRules::kMaxPictureBytes)
      .Fail([listener, record, retries, deferred, address](const Tessolt::Value& reason) {
        const std::string error = LoginFailureText(reason);
        engine::Log::Warning(record->userId + " avatar download error=" + error + " url=" + address);
        // A text starting with "404 " means the picture does not exist, so the default is the
        // answer and a retry would be pointless. Other download failures use up a retry.
        if (error.rfind("404 ", 0) == 0) {
          record->texture = nullptr;
          deferred.Resolve(record->avatar());
          return;
        }
        RetryOrFail(listener, record, retries, deferred, error);
      })
      .Done([record, deferred, address](const ZarnothUtils::UrlRequestPtr& request) {
        const auto& bytes = request->bytes();
        auto decoded = engine::DecodeImage(bytes.data(), bytes.size(), AvatarRules::kMaxPictureSide);
        if (!decoded || (*decoded)->width() == kUnreadablePictureWidth) {
          record->texture = nullptr;
          engine::Log::Warning(record->userId + " avatar download missing image at url=" + address);
          deferred.Reject(decoded ? std::string("Unreadable picture") : decoded.error());
          return;
        }
        engine::TextureRef picture = *decoded;
        std::vector<engine::Color32> pixels = picture->pixels();
        // Every pixel is made opaque, so transparent areas show whatever color they hold.
        for (auto& pixel : pixels) pixel.a = 255;
        picture->SetPixels32(std::move(pixels));
        picture->name = "avatarTexture";
        picture->Apply();
        record->texture = picture;
        WritePicture(record->userId, bytes);
        deferred.Resolve(record->avatar());
      });
}

void Attempt(const Listener& listener, const Record& record, int retries, Deferred<engine::TextureRef> deferred,
             float delay) {
  PromiseFactory::StartNew(
      listener,
      [listener, record, retries, deferred] {
        // Set at the start and not on success: from here on, other GetAvatar calls for this user
        // find the record fresh and resolve with what it holds, instead of starting a second
        // download. After a final failure the user is likewise not tried again for two hours.
        record->lastDownload = DateTime::UtcNow();
        if (!record->avatarUrl.empty()) {
          FetchPicture(listener, record, record->avatarUrl, record->hasChosenAvatar, retries, deferred);
          return;
        }
        ZarnNet::API::GetAvatar::SendRequest(
            listener, true, [id = record->userId](ZarnNet::API::GetAvatarRequest& r) { r.userId = id; })
            .Fail([listener, record, retries, deferred](const Tessolt::Value& reason) {
              RetryOrFail(listener, record, retries, deferred, LoginFailureText(reason));
            })
            .Done([listener, record, retries, deferred](const std::shared_ptr<ZarnNet::API::GetAvatarResponse>& a) {
              // An empty response counts as no address and no chosen picture, which ends in the
              // default one.
              FetchPicture(listener, record, a ? a->imageUrl : std::string(), a && a->hasChosenAvatar, retries,
                           deferred);
            });
      },
      delay);
}

}  // namespace

// The default is never stored in the record, so an empty texture keeps meaning that the user has
// no picture loaded.
engine::TextureRef AvatarDownload::avatar() const { return texture ? texture : ::AvatarManager::defaultAvatar(); }

ZarnothUtils::Path AvatarManager::GetPicturePath(const std::string& userId) {
  return GamePaths::socialPicturesPath().WithFileName(AvatarRules::PictureFileName(userId));
}

Promise<engine::TextureRef> AvatarManager::GetAvatar(const Listener& listener, const std::string& userId,
                                                     const std::string& avatarUrl, bool hasChosenAvatar) {
  Deferred<engine::TextureRef> deferred;
  PromiseFactory::StartNew(listener, [listener, userId, avatarUrl, hasChosenAvatar, deferred] {
    if (userId.empty()) {
      deferred.Resolve(::AvatarManager::defaultAvatar());
      return;
    }
    auto& cache = Store().cache;
    Record record;
    // A kept record wins over the arguments: the caller's address and flag are used only when a
    // new record is made. The pointer is copied out because a later insert may drop the cache
    // entry.
    if (Record* kept = cache.Find(userId))
      record = *kept;
    else
      record = cache.Insert(userId, NewRecord(userId, avatarUrl, hasChosenAvatar));
    if (IsStale(record->lastDownload))
      Attempt(listener, record, AvatarRules::kRetryCount, deferred, 0);
    else
      deferred.Resolve(record->avatar());
  });
  return deferred.Promise();
}

Promise<> AvatarManager::UploadFrameId(const Listener& listener, const std::string& frameId) {
  Deferred<> deferred;
  PromiseFactory::StartNew(listener, [listener, frameId, deferred] {
    ZarnNet::API::SetUserProperties::SendRequest(listener, true, [frameId](ZarnNet::API::SetUserPropertiesRequest& r) {
      r.propertyValues = {{"glimra_frame", frameId}};
    }).Fail([deferred](const Tessolt::Value& reason) {
        deferred.Reject(LoginFailureText(reason));
      }).Done([deferred] { deferred.Resolve(); });
  });
  return deferred.Promise();
}

// The local copies go only after the backend agreed, so a failed request leaves the current
// picture in place.
Promise<> AvatarManager::ClearAvatar(const Listener& listener) {
  Deferred<> deferred;
  ZarnNet::API::ClearAvatar::SendRequest(listener, true, [](ZarnNet::API::ClearAvatarRequest& r) {
    r.clearAvatar = true;
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(LoginFailureText(reason));
    }).Done([deferred] {
    RemoveUserAvatarCache();
    deferred.Resolve();
  });
  return deferred.Promise();
}

// Does nothing when nobody is signed in. The error code overload keeps a missing file from
// throwing. The next GetAvatar then starts from a new record.
void AvatarManager::RemoveUserAvatarCache() {
  const auto& credential = ZarnNet::Net().credential;
  if (!credential) return;
  Store().cache.Remove(credential->userId);
  std::error_code ec;
  fs::remove(GetPicturePath(credential->userId).unsafePath(), ec);
}

Promise<> AvatarManager::UploadAvatar(const Listener& listener, const engine::TextureRef& texture) {
  Deferred<> deferred;
  PromiseFactory::StartNew(listener, [listener, texture, deferred] {
    // The cast gives null both for no texture and for a texture of another kind, and both are
    // rejected here.
    auto* picture = dynamic_cast<engine::Texture2D*>(texture.get());
    if (!picture) {
      deferred.Reject(LocalizationManager::GetTranslation("Error/Avatar/TextureNull"));
      return;
    }
    auto png = engine::EncodePNG(*picture);
    if (!png) {
      deferred.Reject(png.error());
      return;
    }
    if (png->empty()) {
      deferred.Reject(std::string("Profile image is compressed and can't be converted to PNG."));
      return;
    }
    const std::vector<uint8_t> bytes = *png;
    ZarnNet::API::UploadAvatar::SendRequest(listener, {ZarnNet::ZNFile{"blob", bytes}})
        .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
        .Done([deferred, bytes](const auto&) {
          // Must come before the write below, as it deletes the same file. With the old record
          // gone, the next GetAvatar builds one from the new file, whose recent write time makes
          // it fresh.
          RemoveUserAvatarCache();
          if (const auto& credential = ZarnNet::Net().credential) {
            const ZarnothUtils::Path path = GetPicturePath(credential->userId);
            try {
              fs::create_directories(path.AsDir().unsafePath());
              ZarnothUtils::FileIO::WriteAllBytes(path.unsafePath(), bytes);
            } catch (const std::exception& e) {
              // Only logged: the backend already has the picture, so the upload still resolves.
              engine::Log::Error("Failed writing profile picture to \"" + path.unsafePath() + "\": " + e.what());
            }
          }
          deferred.Resolve();
        });
  });
  return deferred.Promise();
}

Promise<engine::TextureRef> AvatarManager::GetGooglePlayAvatar(const Listener& listener) {
  Deferred<engine::TextureRef> deferred;
  PromiseFactory::StartNew(listener, [deferred] {
    auto fail = [deferred](const char* term) { deferred.Reject(LocalizationManager::GetTranslation(term)); };
    platform::GameService& service = platform::GameService::Current();
    if (!service.available()) return fail("Error/GooglePlay/NoAvatarGameServices");
    const auto user = service.localUser();
    if (!user || !user->authenticated) return fail("Error/GooglePlay/NoAvatarNotLoggedIn");
    if (user->id.empty()) return fail("Error/GooglePlay/NoAvatarNoId");
    const ZarnothUtils::Path file =
        GamePaths::socialPicturesPath().WithFileName(AvatarRules::PictureFileName(user->id));
    // A readable file in the social folder wins whatever its age. If it cannot be loaded, its
    // error is dropped and the service's picture is tried; only that second error reaches the
    // message.
    if (auto own = engine::LoadImageFile(file.unsafePath())) return deferred.Resolve(*own);
    const std::string picture = service.picturePath();
    std::string error = "no picture";
    if (!picture.empty()) {
      auto loaded = engine::LoadImageFile(picture);
      if (loaded) return deferred.Resolve(*loaded);
      error = loaded.error();
    }
    deferred.Reject(LocalizationManager::GetTranslation("Error/GooglePlay/NoAvatar") + " " + error);
  });
  return deferred.Promise();
}

}  // namespace accounts
