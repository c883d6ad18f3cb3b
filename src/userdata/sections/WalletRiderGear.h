#pragma once
// The WalletRiderGear save section's record: the wallet's counters of rider gear.

#include <string_view>

#include "userdata/sections/WalletItems.h"

USERDATA_WALLET_ITEMS_SECTION(WalletRiderGear)
