#pragma once
// Steps the race modes take alike around a race: a rejection's text, a promise already settled,
// the menu background loaded and unloaded through the race's services, the top bar shown again.
#include <string>

#include "foundation/promise/Promise.h"

namespace ModeSteps {

std::string ReasonText(const Tessolt::Value& reason);
Tessolt::Promise<> Settled();
// Through RaceServices; settled at once without the service.
Tessolt::Promise<> LoadBackground();
Tessolt::Promise<> UnloadBackground();
// The bar from UIServices, when there is one, active and shown.
void ShowTopBar();

}  // namespace ModeSteps
