/*
 * Gives WalletSnowmobileDecals its JSON conversions by forwarding to the shared WalletItems ones.
 */
#include "userdata/sections/WalletSnowmobileDecals.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_WALLET_ITEMS_JSON(WalletSnowmobileDecals)

}  // namespace ZarnNet::Glimra::UserData
