#pragma once
// The WalletRiderGear save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletRiderGear : public IUserData {
    static constexpr std::string_view kTypeName = "WalletRiderGear";
};
USERDATA_DECLARE_RECORD_JSON(WalletRiderGear)

}  // namespace ZarnNet::Glimra::UserData
