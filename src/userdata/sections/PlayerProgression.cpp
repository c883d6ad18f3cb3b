#include "userdata/sections/PlayerProgression.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(PlayerProgression)

}  // namespace ZarnNet::Glimra::UserData
