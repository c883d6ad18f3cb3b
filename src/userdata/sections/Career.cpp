#include "userdata/sections/Career.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Career)

}  // namespace ZarnNet::Glimra::UserData
