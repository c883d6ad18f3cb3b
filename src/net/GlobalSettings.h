#pragma once
// The backend client's session: platform facts and what the signed-in credential tells. The
// credential and the switches that pause save-section syncing and advert downloads around some
// races are NetState's (Net(), net/NetObjects.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/build/BuildInfo.h"
#include "net/NetObjects.h"

namespace ZarnNet {
struct NetServices;
}

namespace ZarnNet {

class GlobalSettings {
 public:
  static constexpr const char* protocolVersion = "1.0";
  static constexpr const char* game = "glimra-release";
  static constexpr const char* termsOfServiceUrl = "https://glimra.invalid/terms";
  static constexpr const char* privacyPolicyUrl = "https://glimra.invalid/privacy";

  static std::string platform() { return "android"; }
  static std::string appId() { return ZarnothUtils::BuildInfo::storeIdentifier; }

  static bool isLoggedIn() { return Net().credential != nullptr; }
  static bool isGuestUser();
  // The credential's user name, else the localised "General/You".
  static std::string playerUsername();

  // The profile's nation and region ids (NetServices; none until the player data has them).
  static std::optional<std::string> nation();
  static std::optional<std::string> region();
  static bool hasRegion() { return region().has_value(); }

  // Kept in the preferences under "player_<user name>_email" when signed in, else "player_email".
  static std::string playerEmail();
  static void SetPlayerEmail(const std::string& email);
  static bool hasProvidedEmail() { return !playerEmail().empty(); }

  // Deletes every file and folder of the persistent data and temporary cache folders, then all
  // preferences, then quits when asked. Undeletable entries are logged and skipped.
  static void DeleteAllLocalGameData(bool shouldQuit);
  // A failure other than a file or folder goes to NetServices::onDeleteFailed.

  // The backend client's own entries of its record (start-up fills them once): the shared clock
  // gets every answer's server time and texts come from the localisation tables. What the
  // layers below need of the client is in FillFoundationServices (net/FoundationHooks.h).
  static void FillNetServices(NetServices& net);
};

}  // namespace ZarnNet
