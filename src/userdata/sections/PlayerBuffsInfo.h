#pragma once
// The PlayerBuffsInfo save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct PlayerBuffsInfo : public IUserData {
    static constexpr std::string_view kTypeName = "PlayerBuffsInfo";
};
USERDATA_DECLARE_RECORD_JSON(PlayerBuffsInfo)

}  // namespace ZarnNet::Glimra::UserData
