#include "userdata/sections/Missions.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Missions)

}  // namespace ZarnNet::Glimra::UserData
