#pragma once
// The DailyDash save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct DailyDash : public IUserData {
    static constexpr std::string_view kTypeName = "DailyDash";
};
USERDATA_DECLARE_RECORD_JSON(DailyDash)

}  // namespace ZarnNet::Glimra::UserData
