#pragma once
// Stand-in until the garage screens come.
// The main menu's delivery check: no part is due; the popup asked for is recorded in
// StandinPopupCalls.

struct DeliveryPopup {
  static bool hasPartsToDeliver() { return false; }
  static void ShowDeliveryPopup();
};
