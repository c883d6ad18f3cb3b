/*
 * Gives WalletGeneralItems its JSON conversions by forwarding to the shared WalletItems ones.
 */
#include "userdata/sections/WalletGeneralItems.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_WALLET_ITEMS_JSON(WalletGeneralItems)

}  // namespace ZarnNet::Glimra::UserData
