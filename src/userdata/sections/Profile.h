#pragma once
// The Profile save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Profile : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Profile";
};
USERDATA_DECLARE_RECORD_JSON(Profile)

}  // namespace ZarnNet::Glimra::UserData
