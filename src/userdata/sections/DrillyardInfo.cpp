#include "userdata/sections/DrillyardInfo.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(DrillyardInfo)

}  // namespace ZarnNet::Glimra::UserData
