#include "userdata/sections/Stats.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(Stats, currentGameVersion)

}  // namespace ZarnNet::Glimra::UserData
