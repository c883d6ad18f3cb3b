#include "userdata/sections/WalletCurrencies.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_EMPTY_RECORD_JSON(WalletCurrencies)

}  // namespace ZarnNet::Glimra::UserData
