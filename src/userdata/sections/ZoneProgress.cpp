#include "userdata/sections/ZoneProgress.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(ZoneProgress, zoneNumber)

}  // namespace ZarnNet::Glimra::UserData
