#pragma once
// The phone's and the vendors' back-ends in use, and the notifications' run, in one record. Each
// back-end entry left empty is the local one, made on first use: the game leaves them so; a test
// puts its own in by installing a fresh record (tests/shared/FreshPlatform.h), which also starts
// the notifications' run over.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace platform {

class Mediation;
class ConsentPlatform;
class Telephony;
class AnalyticsService;
class CrashReporter;
class PushMessaging;
class SocialNetwork;
class Attribution;
class GameService;
class AccountSignIn;
struct NotificationsState;
namespace purchases {
class InAppPurchasing;
}

struct PlatformObjects : engine::ServicesRecord<PlatformObjects> {
  std::shared_ptr<Mediation> mediation;                    // Mediation::Current()
  std::shared_ptr<ConsentPlatform> consent;                // ConsentPlatform::Current()
  std::shared_ptr<Telephony> telephony;                    // Telephony::Current()
  std::shared_ptr<purchases::InAppPurchasing> purchasing;  // InAppPurchasing::Current()
  // Vendors' five services.
  std::shared_ptr<AnalyticsService> analytics;
  std::shared_ptr<CrashReporter> crashReporter;
  std::shared_ptr<PushMessaging> push;
  std::shared_ptr<SocialNetwork> social;
  std::shared_ptr<Attribution> attribution;
  // The platform's game service and the account provider's sign-in.
  std::shared_ptr<GameService> gameService;
  std::shared_ptr<AccountSignIn> accountSignIn;
  // The sign-in key file given on the command line (--signin-key-file); empty: the settings.
  std::string signInKeyFile;
  // The folder a developer start's cloud uploads are copied into (--dev-upload-dir); empty: the
  // phone's, which has no storage service.
  std::string uploadDir;
  // Empty: Notifications::State() makes one (not initialised, no device, no list read).
  std::shared_ptr<NotificationsState> notifications;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed entry, made by `make` when empty.
template <class T, class Make>
T& PlatformEntry(std::shared_ptr<T> PlatformObjects::*entry, Make make) {
  if (!(PlatformObjects::Get().*entry)) PlatformObjects::Edit([&](PlatformObjects& r) { r.*entry = make(); });
  return *(PlatformObjects::Get().*entry);
}

}  // namespace platform
