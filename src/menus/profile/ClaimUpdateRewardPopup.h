#pragma once
// Stand-in until the profile's prompts come.
// The update reward popup: resolves with the pressed button (Ok 1) as it closes, whichever it is.
#include <cstdint>

#include "foundation/promise/Promise.h"
#include "menus/popups/LeastPopup.h"

class ClaimUpdateRewardPopup : public LeastPopup<ClaimUpdateRewardPopup> {
 public:
  int64_t amount = 0;
  static Tessolt::Promise<int> Show(int64_t hardCurrency);
};
