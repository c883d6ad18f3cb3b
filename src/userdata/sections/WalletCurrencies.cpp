#include "userdata/sections/WalletCurrencies.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(WalletCurrencies::Currency, earned, spent, bought)
USERDATA_RECORD_JSON(WalletCurrencies, soft, hard, rewind, nitro, modCoins)

}  // namespace ZarnNet::Glimra::UserData
