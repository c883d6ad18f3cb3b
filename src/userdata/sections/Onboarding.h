#pragma once
// The Onboarding save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Onboarding : public IUserData {
    static constexpr std::string_view kTypeName = "Onboarding";
};
USERDATA_DECLARE_RECORD_JSON(Onboarding)

}  // namespace ZarnNet::Glimra::UserData
