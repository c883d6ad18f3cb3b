#include "userdata/sections/RaceEvents.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(RaceEvents)

}  // namespace ZarnNet::Glimra::UserData
