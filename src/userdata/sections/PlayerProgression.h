#pragma once
// The PlayerProgression save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct PlayerProgression : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "PlayerProgression";
};
USERDATA_DECLARE_RECORD_JSON(PlayerProgression)

}  // namespace ZarnNet::Glimra::UserData
