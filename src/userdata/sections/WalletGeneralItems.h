#pragma once
// The WalletGeneralItems save section's record: the wallet's counters of every item id not held by the other three item
// sections.

#include <string_view>

#include "userdata/sections/WalletItems.h"

USERDATA_WALLET_ITEMS_SECTION(WalletGeneralItems)
