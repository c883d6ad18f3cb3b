#pragma once
// The EventsLog save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct EventsLog : public IUserData {
    static constexpr std::string_view kTypeName = "EventsLog";
};
USERDATA_DECLARE_RECORD_JSON(EventsLog)

}  // namespace ZarnNet::Glimra::UserData
