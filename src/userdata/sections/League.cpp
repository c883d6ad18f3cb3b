#include "userdata/sections/League.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(League)

}  // namespace ZarnNet::Glimra::UserData
