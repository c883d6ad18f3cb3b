#pragma once
// The StoreInfo save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct StoreInfo : public IUserData {
    static constexpr std::string_view kTypeName = "StoreInfo";
};
USERDATA_DECLARE_RECORD_JSON(StoreInfo)

}  // namespace ZarnNet::Glimra::UserData
