#pragma once
// The DrillyardInfo save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct DrillyardInfo : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "DrillyardInfo";
};
USERDATA_DECLARE_RECORD_JSON(DrillyardInfo)

}  // namespace ZarnNet::Glimra::UserData
