#include "userdata/sections/Profile.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Profile)

}  // namespace ZarnNet::Glimra::UserData
