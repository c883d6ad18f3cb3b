#include "menus/offers/CrossPromoPopup.h"

#include "menus/MenuObjects.h"

int64_t& CrossPromoPopup::showIfNeededCalls() { return Menus().showIfNeededCalls; }
