#include "net/GlobalSettings.h"

#include <filesystem>
#include <system_error>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationUtil.h"
#include "net/Credential.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/CoreEndpoints.h"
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

void GlobalSettings::DeleteAllLocalGameData(bool shouldQuit) {
  namespace fs = std::filesystem;
  try {
    for (const std::string& folder :
         {engine::Application::PersistentDataPath(), engine::Application::TemporaryCachePath()}) {
      std::error_code ec;
      if (folder.empty() || !fs::is_directory(folder, ec)) continue;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
          engine::Log::Error("Could not delete " + it->path().string() + ": " + removeError.message());
        }
      }
      if (ec) engine::Log::Error("Could not list " + folder + ": " + ec.message());
    }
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
