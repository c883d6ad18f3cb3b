#pragma once
// The ZoneProgress save section's record.

#include <cstdint>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct ZoneProgress : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "ZoneProgress";

    // The zone (1-based); the registry sets it when it creates the section.
    int32_t zoneNumber = 0;
};
USERDATA_DECLARE_RECORD_JSON(ZoneProgress)

}  // namespace ZarnNet::Glimra::UserData
