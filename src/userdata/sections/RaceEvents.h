#pragma once
// The RaceEvents save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct RaceEvents : public IUserData {
    static constexpr std::string_view kTypeName = "RaceEvents";
};
USERDATA_DECLARE_RECORD_JSON(RaceEvents)

}  // namespace ZarnNet::Glimra::UserData
