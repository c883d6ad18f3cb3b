#include "userdata/sections/DailyDash.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(DailyDash)

}  // namespace ZarnNet::Glimra::UserData
