#pragma once
// What an existing account holds, as the warning before replacing the local progress shows it:
// read from the full user-data download's sections.
#include <cstdint>
#include <string>

namespace ZarnNet::API {
struct GetUserDataUpdatesResponse;
}

struct AccountSummary {
  std::int64_t sledsOwned = 0;
  std::string timePlayed;  // empty without the Stats section
  std::int64_t racesStarted = 0;
  std::int64_t silver = 0;
  std::int64_t gold = 0;

  static AccountSummary From(const ZarnNet::API::GetUserDataUpdatesResponse& download);
  // Whole seconds as "1d 1h 0m 0s": days, hours and minutes only once reached.
  static std::string TimeText(double seconds);
  // The five localised lines, each ending in "\n".
  std::string Lines() const;
};
