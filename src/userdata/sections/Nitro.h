#pragma once
// The Nitro save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Nitro : public IUserData {
    static constexpr std::string_view kTypeName = "Nitro";
};
USERDATA_DECLARE_RECORD_JSON(Nitro)

}  // namespace ZarnNet::Glimra::UserData
