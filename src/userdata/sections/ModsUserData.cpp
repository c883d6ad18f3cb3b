#include "userdata/sections/ModsUserData.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(ModsUserData)

}  // namespace ZarnNet::Glimra::UserData
