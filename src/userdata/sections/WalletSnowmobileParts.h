#pragma once
// The WalletSnowmobileParts save section's record: the wallet's counters of sled parts.

#include <string_view>

#include "userdata/sections/WalletItems.h"

USERDATA_WALLET_ITEMS_SECTION(WalletSnowmobileParts)
