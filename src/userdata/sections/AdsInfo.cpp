#include "userdata/sections/AdsInfo.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(AdsInfo)

}  // namespace ZarnNet::Glimra::UserData
