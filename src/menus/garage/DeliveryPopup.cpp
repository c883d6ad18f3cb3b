#include "menus/garage/DeliveryPopup.h"

#include "ui/framework/StandinPopupCalls.h"

void DeliveryPopup::ShowDeliveryPopup() { StandinPopupCalls::Add("DeliveryPopup.ShowDeliveryPopup"); }
