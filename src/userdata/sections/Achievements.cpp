#include "userdata/sections/Achievements.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Achievements)

}  // namespace ZarnNet::Glimra::UserData
