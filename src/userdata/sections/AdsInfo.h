#pragma once
// The AdsInfo save section's record.

#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct AdsInfo : public IUserData {
    static constexpr std::string_view kTypeName = "AdsInfo";
};
USERDATA_DECLARE_RECORD_JSON(AdsInfo)

}  // namespace ZarnNet::Glimra::UserData
