#pragma once
// The Achievements save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Achievements : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Achievements";
};
USERDATA_DECLARE_RECORD_JSON(Achievements)

}  // namespace ZarnNet::Glimra::UserData
