#pragma once
// The WalletSnowmobileParts save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletSnowmobileParts : public IUserData {
    static constexpr std::string_view kTypeName = "WalletSnowmobileParts";
};
USERDATA_DECLARE_RECORD_JSON(WalletSnowmobileParts)

}  // namespace ZarnNet::Glimra::UserData
