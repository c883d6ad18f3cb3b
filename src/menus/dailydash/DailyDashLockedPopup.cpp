#include "menus/dailydash/DailyDashLockedPopup.h"

DailyDashLockedPopup* DailyDashLockedPopup::Open() { return OpenLeast("DailyDashLockedPopup.Open"); }
