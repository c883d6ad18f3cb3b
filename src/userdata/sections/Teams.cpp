#include "userdata/sections/Teams.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(Teams, teamId)

}  // namespace ZarnNet::Glimra::UserData
