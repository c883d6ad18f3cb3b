#include "menus/offers/LubrexPopup.h"

void LubrexPopup::ShowLubrexPopup(const std::string& location) { OpenLeast("LubrexPopup.ShowLubrexPopup " + location); }
