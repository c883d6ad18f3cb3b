#include "userdata/sections/Versus.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(Versus)

}  // namespace ZarnNet::Glimra::UserData
