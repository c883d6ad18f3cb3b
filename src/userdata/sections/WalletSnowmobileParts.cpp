#include "userdata/sections/WalletSnowmobileParts.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(WalletSnowmobileParts)

}  // namespace ZarnNet::Glimra::UserData
