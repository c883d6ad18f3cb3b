#include "userdata/sections/EventsLog.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(EventsLog)

}  // namespace ZarnNet::Glimra::UserData
