#pragma once
// The WalletGeneralItems save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletGeneralItems : public IUserData {
    static constexpr std::string_view kTypeName = "WalletGeneralItems";
};
USERDATA_DECLARE_RECORD_JSON(WalletGeneralItems)

}  // namespace ZarnNet::Glimra::UserData
