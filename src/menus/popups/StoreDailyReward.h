#pragma once
// The store section's daily check: a held pro pass gives hard currency and nitro once a server
// day (its terms by the pass's key; the elite pass's stack joins the first claim). When one is due
// and nothing else is on show, the daily reward popup offers it; the grant, the claim recorded
// in the preferences (per user), the saves and the wallet's synchronisation come when its own
// user claims it.
#include <cstdint>
#include <optional>
#include <string>

class DailyRewardPopup;

class StoreDailyReward {
 public:
  struct Due {
    int32_t gold = 0;
    int32_t nitro = 0;
  };

  // Called by the periodic timers outside races; the popup it opened, if any.
  static DailyRewardPopup* UpdateDailyHcAmountToClaim();
  // What the player's pass gives now; none without server time, a loaded store section, an active
  // pass, or with today's claimed.
  static std::optional<Due> DueNow();
  // "<sprite name=currency hard>" and a no-break space before the gold, two blanks, the nitro's
  // sprite and a no-break space before the nitro; each part only above 0.
  static std::string AmountText(int32_t gold, int32_t nitro);
  // Checks made so far (MenuObjects.h).
  static int updates();
};
