#include "userdata/sections/Nitro.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Nitro)

}  // namespace ZarnNet::Glimra::UserData
