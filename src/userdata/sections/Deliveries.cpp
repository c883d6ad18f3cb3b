#include "userdata/sections/Deliveries.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Deliveries)

}  // namespace ZarnNet::Glimra::UserData
