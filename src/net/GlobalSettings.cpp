#include "net/GlobalSettings.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/localization/LocalizationUtil.h"
#include "net/Credential.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/CoreEndpoints.h"
#include "platform/telephony/Telephony.h"
#include "foundation/time/TimeUtil.h"

namespace ZarnNet {

bool GlobalSettings::isGuestUser() {
  const auto& credential = Net().credential;
  return credential && credential->isGuestAccount;
}

std::string GlobalSettings::playerUsername() {
  if (const auto& credential = Net().credential) return credential->username;
  return NetText::Get("General/You", "You");
}

std::optional<std::string> GlobalSettings::nation() {
  const auto& nation = NetServices::Get().nation;
  return nation ? nation() : std::nullopt;
}

std::optional<std::string> GlobalSettings::region() {
  const auto& region = NetServices::Get().region;
  return region ? region() : std::nullopt;
}

namespace {
std::string EmailKey() {
  if (const auto& credential = Net().credential) return "player_" + credential->username + "_email";
  return "player_email";
}
}  // namespace

std::string GlobalSettings::playerEmail() { return engine::Preferences::GetString(EmailKey(), ""); }

void GlobalSettings::SetPlayerEmail(const std::string& email) {
  engine::Preferences::SetString(EmailKey(), email);
  engine::Preferences::Save();
}

void GlobalSettings::FillNetServices(NetServices& net) {
  // The shared clock learns the server time of every successful answer, and asks the backend
  // for it through the server-time endpoint.
  net.onServerTime = [](UtcTime time) {
    ZarnothUtils::TimeUtil::UpdateServerTime(
        ZarnothUtils::TimeUtil::ServerMillisToDateTime(time.time_since_epoch().count()));
  };
  net.translate = [](std::string_view term) { return LocalizationUtil::Translate(term); };
}

namespace {

namespace fs = std::filesystem;

// The name, or a temporary or set-aside sibling the game's writers leave beside it.
bool IsOwnName(const std::string& name, const std::vector<std::string>& own) {
  for (const std::string& o : own) {
    if (name == o || name == o + ".tmp" || name == o + ".unreadable" || name.starts_with(o + ".tmp-")) return true;
    if (name.starts_with("." + o + ".") && name.ends_with(".tmp")) return true;
  }
  return false;
}

void Remove(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) engine::Log::Error("Could not delete " + path.string() + ": " + ec.message());
}

// A folder named by a user id holding the game's per-user folders: those go, and the folder with
// them once nothing else is left in it.
void WipeUserFolder(const fs::path& folder, const std::vector<std::string>& perUser) {
  if (!ZarnothUtils::PathUtil::DecodeSafeFileName(folder.filename().string())) return;
  std::vector<fs::path> own;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsOwnName(it->path().filename().string(), perUser)) own.push_back(it->path());
  if (own.empty()) return;
  for (const fs::path& p : own) Remove(p);
  if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

// Deletes the game's entries of one folder; anything else in it stays.
void WipeFolder(const std::string& folder, const std::vector<std::string>& own,
                const std::vector<std::string>& perUser) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) engine::Log::Error("Could not list " + folder + ": " + ec.message());
  for (const fs::path& p : entries) {
    if (IsOwnName(p.filename().string(), own)) {
      Remove(p);
    } else if (std::error_code dirError; fs::is_directory(p, dirError) && !fs::is_symlink(p, dirError)) {
      WipeUserFolder(p, perUser);
    }
  }
}

// The last name of a folder path.
std::string FolderName(const ZarnothUtils::Path& path) {
  fs::path p(path.dir);
  if (p.filename().empty()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace

// Only the game's own entries go (save folders, credential, key store, logs, caches, temporary
// files, preferences): a player's data folder may hold anything else.
void GlobalSettings::DeleteAllLocalGameData(bool shouldQuit) {
  try {
    const GamePaths::Fixed& fixed = GamePaths::fixed();
    const std::vector<std::string> dataOwn = {
        *fixed.credential.filename, *fixed.notifications.filename, FolderName(fixed.logs),
        FolderName(GamePaths::cacheDir()), GamePaths::cachedTexturesDirectoryName, GamePaths::notLoggedInDirectoryName,
        // The shared temporary folder, the credential's key store and the preferences.
        "ZarnothTemp", "keystore", "prefs.json",
        // What the local platform services keep for the game: its advertising id, its review prompts.
        platform::LocalTelephony::advertisingIdFile, GamePaths::storeReviewFileName};
    const std::vector<std::string> dataPerUser = {"Data",       "OtherPlayers", "Replays",
                                                  "Highscores", "Drafts",       "DailyDash"};
    WipeFolder(engine::Application::PersistentDataPath(), dataOwn, dataPerUser);
    WipeFolder(engine::Application::TemporaryCachePath(), {"Bundles", GamePaths::notLoggedInDirectoryName},
               {"Replays"});
    engine::Preferences::DeleteAll();
    engine::Preferences::Save();
    if (shouldQuit) engine::Application::Quit();
  } catch (const std::exception& e) {
    if (const auto& onDeleteFailed = NetServices::Get().onDeleteFailed) {
      onDeleteFailed(e.what());
    } else {
      engine::Log::Error(std::string("DeleteAllLocalGameData: ") + e.what());
    }
  }
}

}  // namespace ZarnNet
