/*
 * Gives WalletSnowmobileParts its JSON conversions by forwarding to the shared WalletItems ones.
 */
#include "userdata/sections/WalletSnowmobileParts.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_WALLET_ITEMS_JSON(WalletSnowmobileParts)

}  // namespace ZarnNet::Glimra::UserData
