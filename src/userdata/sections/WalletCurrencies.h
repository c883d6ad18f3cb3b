#pragma once
// The WalletCurrencies save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletCurrencies : public IUserData {
    static constexpr std::string_view kTypeName = "WalletCurrencies";
};
USERDATA_DECLARE_RECORD_JSON(WalletCurrencies)

}  // namespace ZarnNet::Glimra::UserData
