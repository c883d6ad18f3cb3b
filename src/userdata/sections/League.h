#pragma once
// The League save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct League : public IUserData {
    static constexpr std::string_view kTypeName = "League";
};
USERDATA_DECLARE_RECORD_JSON(League)

}  // namespace ZarnNet::Glimra::UserData
