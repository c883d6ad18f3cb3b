/*
 * Stateless helpers that look the services up on every call, so a service set or replaced later is
 * used from the next call on.
 */
#include "race/modes/ModeSteps.h"

#include "foundation/promise/PromiseFactory.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"

namespace ModeSteps {

// A string reason is returned unchanged; a reason of another type goes through ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

Tessolt::Promise<> Settled() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

Tessolt::Promise<> LoadBackground() {
  const auto& load = RaceServices::Get().loadMenuBackground;
  return load ? load() : Settled();
}

Tessolt::Promise<> UnloadBackground() {
  const auto& unload = RaceServices::Get().unloadMenuBackground;
  return unload ? unload() : Settled();
}

void ShowTopBar() {
  // Both the accessor and the view it returns can be null.
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar()) {
      view->SetActive(true);
      view->Show();
    }
}

}  // namespace ModeSteps
