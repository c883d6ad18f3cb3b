/*
 * Gives WalletRiderGear its JSON conversions by forwarding to the shared WalletItems ones.
 */
#include "userdata/sections/WalletRiderGear.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_WALLET_ITEMS_JSON(WalletRiderGear)

}  // namespace ZarnNet::Glimra::UserData
