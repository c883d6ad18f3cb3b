#pragma once
// The Career save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Career : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Career";
};
USERDATA_DECLARE_RECORD_JSON(Career)

}  // namespace ZarnNet::Glimra::UserData
