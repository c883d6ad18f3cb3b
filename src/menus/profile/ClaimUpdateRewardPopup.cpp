#include "menus/profile/ClaimUpdateRewardPopup.h"

#include <string>

Tessolt::Promise<int> ClaimUpdateRewardPopup::Show(int64_t hardCurrency) {
  Tessolt::Deferred<int> pressed;
  ClaimUpdateRewardPopup* popup = OpenLeast("ClaimUpdateRewardPopup.Show " + std::to_string(hardCurrency));
  if (!popup) {
    pressed.Reject();
    return pressed.Promise();
  }
  popup->amount = hardCurrency;
  popup->onClosed = [pressed](int result) { pressed.Resolve(result); };
  return pressed.Promise();
}
