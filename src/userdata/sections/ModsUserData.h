#pragma once
// The ModsUserData save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct ModsUserData : public IUserData {
    static constexpr std::string_view kTypeName = "ModsUserData";
};
USERDATA_DECLARE_RECORD_JSON(ModsUserData)

}  // namespace ZarnNet::Glimra::UserData
