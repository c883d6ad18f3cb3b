/*
 * ShowPopup leaves the opening to LeastPopup, passing its own name along.
 */
#include "menus/profile/PleaseUpdatePopup.h"

void PleaseUpdatePopup::ShowPopup() { OpenLeast("PleaseUpdatePopup.ShowPopup"); }
