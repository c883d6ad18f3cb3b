#pragma once
// The Stats save section's record.

#include <string>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Stats : public IUserData, public IPublicUserData {
    static constexpr std::string_view kTypeName = "Stats";

    // The version-and-build text of the build that last ran with this data.
    std::string currentGameVersion;
};
USERDATA_DECLARE_RECORD_JSON(Stats)

}  // namespace ZarnNet::Glimra::UserData
