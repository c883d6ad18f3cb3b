#pragma once
// The Teams save section's record.

#include <string>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Teams : public IUserData {
    static constexpr std::string_view kTypeName = "Teams";

    // Empty when the player is in no team.
    std::string teamId;
};
USERDATA_DECLARE_RECORD_JSON(Teams)

}  // namespace ZarnNet::Glimra::UserData
