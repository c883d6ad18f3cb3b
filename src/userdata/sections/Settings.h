#pragma once
// The Settings save section's record.

#include <cstdint>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct GraphicsOptions {
    bool performanceMode = false;
};
USERDATA_DECLARE_RECORD_JSON(GraphicsOptions)

struct Settings : public IUserData {
    static constexpr std::string_view kTypeName = "Settings";

    // File time: 100-nanosecond intervals since 1601-01-01 UTC; 0 means not yet set.
    int64_t firstInstallDateUTC = 0;
    GraphicsOptions currentGraphicsOptions;
    int32_t graphicsTrackDetails = 0;
};
USERDATA_DECLARE_RECORD_JSON(Settings)

}  // namespace ZarnNet::Glimra::UserData
