#pragma once
// The WalletSnowmobileDecals save section's record: the wallet's counters of sled decals.

#include <string_view>

#include "userdata/sections/WalletItems.h"

USERDATA_WALLET_ITEMS_SECTION(WalletSnowmobileDecals)
