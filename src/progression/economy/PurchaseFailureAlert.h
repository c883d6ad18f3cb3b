#pragma once
// Tells the player why a purchase did not go through, from the rejection value of a purchase
// promise: an alert per outcome and failure reason; none for a cancelled purchase or a text.
#include "foundation/promise/Value.h"

class PurchaseFailureAlert {
 public:
  static void ShowPopup(const Tessolt::Value& rejection);
};
