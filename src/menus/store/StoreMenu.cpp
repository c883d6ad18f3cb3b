#include "menus/store/StoreMenu.h"

#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/UIServices.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/framework/TopBarView.h"

namespace {

// Resolved the next frame: a handler added to a settled promise would never run.
Tessolt::Promise<> NextFrame() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

}  // namespace

Tessolt::Promise<> StoreMenu::Init() {
  StandinPopupCalls::Add("StoreMenu.Init");
  return NextFrame();
}
void StoreMenu::ScrollToOffer(const std::string& offerName) { scrolledTo = "offer " + offerName; }
void StoreMenu::ScrollToSection(const std::string& section) { scrolledTo = "section " + section; }
void StoreMenu::ScrollToTop() { scrolledTo = "top"; }
void StoreMenu::ScrollToProPass() { scrolledTo = "propass"; }
std::string StoreMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/StoreMenu/Title"); }
void StoreMenu::BeforeLeave() {
  Menu<StoreMenu>::BeforeLeave();
  const auto& topBar = UIServices::Get().topBar;
  if (TopBarView* bar = topBar ? topBar() : nullptr) {
    using C = TopBarView::Currency;
    for (C currency : {C::Soft, C::Hard, C::Nitro, C::Rewind}) bar->SetCountPaused(currency, false);
  }
}
void StoreMenu::OnClose() {
  if (onClose) onClose();
}
