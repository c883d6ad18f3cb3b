#pragma once
// The WalletSnowmobileDecals save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletSnowmobileDecals : public IUserData {
    static constexpr std::string_view kTypeName = "WalletSnowmobileDecals";
};
USERDATA_DECLARE_RECORD_JSON(WalletSnowmobileDecals)

}  // namespace ZarnNet::Glimra::UserData
