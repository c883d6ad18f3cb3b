#pragma once
// When another user counts as online. Both timestamps of a status come from the server, so the
// device clock plays no part.

#include <cstdint>
#include <memory>

#include "net/GlobalSettings.h"
#include "net/JsonFields.h"
#include "net/NetObjects.h"

namespace ZarnNet {

class LastOnline {
 public:
  static constexpr std::int64_t TimeSinceOnlineToBeOfflineMilliseconds = 600'000;
  static constexpr std::int64_t TimeSinceOnlineToBeOfflineInRaceMilliseconds = 30'000;
  static constexpr int TimeToUpdateLastOnlineStatusSeconds = 300;
  static constexpr int TimeToUpdateLastOnlineStatusInRaceSeconds = 10;

  struct LastOnlineStatus {
    std::int64_t lastOnlineTimestamp = 0;
    std::int64_t nowTimestamp = 0;
    bool timestampExists = false;

    bool isOnline() const {
      return timestampExists && nowTimestamp - lastOnlineTimestamp < TimeSinceOnlineToBeOfflineMilliseconds;
    }

    ZN_FIELDS(lastOnlineTimestamp, nowTimestamp, timestampExists)
  };

  // Sends nothing: the server learns the time from the player's requests.
  template <typename TListener>
  static void UpdateLastTimeOnline(const TListener&) {
    if (GlobalSettings::isLoggedIn()) Net().didUpdateLastTimeOnline = true;
  }

  static bool IsOnlineWhenRacing(const std::shared_ptr<const LastOnlineStatus>& status) {
    return status && status->timestampExists &&
           status->nowTimestamp - status->lastOnlineTimestamp < TimeSinceOnlineToBeOfflineInRaceMilliseconds;
  }
};

}  // namespace ZarnNet
