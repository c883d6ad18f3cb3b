#include "menus/offers/PopupOffersManager.h"

#include "menus/MenuObjects.h"

int64_t& PopupOffersManager::showOffersCalls() { return Menus().showOffersCalls; }
