#pragma once
// The Missions save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Missions : public IUserData {
    static constexpr std::string_view kTypeName = "Missions";
};
USERDATA_DECLARE_RECORD_JSON(Missions)

}  // namespace ZarnNet::Glimra::UserData
