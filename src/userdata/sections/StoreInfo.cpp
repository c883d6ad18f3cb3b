#include "userdata/sections/StoreInfo.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(StoreInfo)

}  // namespace ZarnNet::Glimra::UserData
