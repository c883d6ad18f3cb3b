#include "userdata/sections/Equipment.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Equipment)

}  // namespace ZarnNet::Glimra::UserData
