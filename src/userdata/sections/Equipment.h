#pragma once
// The Equipment save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Equipment : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Equipment";
};
USERDATA_DECLARE_RECORD_JSON(Equipment)

}  // namespace ZarnNet::Glimra::UserData
