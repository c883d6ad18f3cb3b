#pragma once
// The Deliveries save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Deliveries : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Deliveries";
};
USERDATA_DECLARE_RECORD_JSON(Deliveries)

}  // namespace ZarnNet::Glimra::UserData
