#pragma once
// The Versus save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Versus : public IUserData {
    static constexpr std::string_view kTypeName = "Versus";
};
USERDATA_DECLARE_RECORD_JSON(Versus)

}  // namespace ZarnNet::Glimra::UserData
