#pragma once
// The WalletCurrencies save section's record: the five currencies as ever-growing counters.
// The balance is computed, never written.

#include <cstdint>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletCurrencies : public IUserData {
  static constexpr std::string_view kTypeName = "WalletCurrencies";

  struct Currency {
    int64_t earned = 0;
    int64_t spent = 0;
    int64_t bought = 0;
    int64_t amount() const { return bought + earned - spent; }
    bool everMoved() const { return earned != 0 || spent != 0 || bought != 0; }
  };

  Currency soft;
  Currency hard;
  Currency rewind;
  Currency nitro;
  Currency modCoins;
};
USERDATA_DECLARE_RECORD_JSON(WalletCurrencies::Currency)
USERDATA_DECLARE_RECORD_JSON(WalletCurrencies)

}  // namespace ZarnNet::Glimra::UserData
