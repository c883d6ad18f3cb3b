#include "userdata/sections/Onboarding.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Onboarding)

}  // namespace ZarnNet::Glimra::UserData
