#include "userdata/sections/PlayerBuffsInfo.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(PlayerBuffsInfo)

}  // namespace ZarnNet::Glimra::UserData
