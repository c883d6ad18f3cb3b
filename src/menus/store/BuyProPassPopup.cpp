/*
 * Opens the pro-pass offer through its base's OpenLeast, returning that popup.
 */
#include "menus/store/BuyProPassPopup.h"

BuyProPassPopup* BuyProPassPopup::Open() { return OpenLeast("BuyProPassPopup.Open"); }
