/*
 * Puts the catalogue's starter pack on a single store card and closes once it has been bought.
 * Init finds the offer, builds its card from the template list and chains OnPurchaseCompleted
 * behind the handler the card already has. A purchase then flies the currencies and closes the
 * popup, while the back path first detaches the handler. The JSON functions at the end convert the
 * settings that go with the popup.
 */
#include "menus/store/StarterPackPromoPopup.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/StoreRewardEquip.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<StarterPackPromoPopup>("StarterPackPromoPopup", {1100, 760});
  StarterPackPromoPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->templateList = &StoreOfferTemplateList::Shipped();
  popup->widgetRoot = widgets::Box(*panel, {.name = "WidgetRoot", .size = {1000, 660}});
  popup->flightStart = &engine::CreateUIObject("FlightStart", panel)->transform();
  StarterPackPromoPopup* p = popup;
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-50, -50}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->OnClickBackButton(); });
  return built.root;
}

}  // namespace

void StarterPackPromoPopup::RegisterTemplate() { UIResources::RegisterPopup<StarterPackPromoPopup>(&Build); }

void StarterPackPromoPopup::Init() {
  std::shared_ptr<StoreOffer> offer;
  // The first offer of that name wins; empty entries are skipped.
  for (const auto& o : StoreManager::GetAllStoreOffers())
    if (o && o->offerName == kOfferName) {
      offer = o;
      break;
    }
  // A missing offer, template list, template or root all end in a null card, so the one check
  // below covers them.
  const StoreOfferTemplateList::StoreOfferTemplate* row =
      offer && templateList ? templateList->GetStoreOfferTemplate(offer.get()) : nullptr;
  StoreOfferWidget* card = row && widgetRoot ? row->widgetTemplate(*widgetRoot) : nullptr;
  if (!card) {
    // The chooser does not check for it: an empty popup would only stand in the way.
    engine::Log::Error(std::string("StarterPackPromoPopup: no \"") + kOfferName + "\" card in the catalogue, closing");
    Close();
    return;
  }
  widget = card;
  card->gameObject().name = offer->offerName;
  card->gameObject().SetActive(true);
  card->Initialize(engine::Handle<engine::Component>(this), offer, nullptr, kContext);
  engine::Handle<StarterPackPromoPopup> self(this);
  // Taken after Initialize, so that whatever handler the card has by then is kept and runs first.
  // The popup is reached through a handle because that first handler could already have destroyed
  // it.
  auto before = std::move(card->onPurchaseComplete);
  card->onPurchaseComplete = [self, before](const std::shared_ptr<StoreOffer>& o, const Reward& r, engine::Vector3 at) {
    if (before) before(o, r, at);
    if (StarterPackPromoPopup* p = self.Get()) p->OnPurchaseCompleted(o, r, at);
  };
}

void StarterPackPromoPopup::OnPurchaseCompleted(const std::shared_ptr<StoreOffer>&, const Reward& reward,
                                                engine::Vector3 at) {
  // Moved before the flight starts, so that the currencies leave from where the purchase was made.
  if (flightStart) flightStart->SetPosition(at);
  StoreMenuStatics::FlyCurrenciesAndEquip(flightStart, reward);
  // As the back key, but the card's handler is the one running now: closing takes it with the card.
  Close();
}

void StarterPackPromoPopup::OnClickBackButton() {
  // A purchase that completes while the popup is leaving then triggers nothing here. This must not
  // be called from inside that handler, since it would destroy the function being run.
  if (StoreOfferWidget* card = widget.Get()) card->onPurchaseComplete = nullptr;
  Close();
}

void to_json(nlohmann::json& j, const StarterPackPromoPopup::StarterPackPopupSettings& s) {
  j = nlohmann::json{{"zone", s.zone}, {"track", s.track}, {"enabled", s.enabled}, {"cooldowns", s.cooldowns}};
}

// Absent keys take the defaults, so {"zone": 3} gives zone 3, track 0, disabled and no cooldowns.
// A value of the wrong type, or a j that is not an object, throws.
void from_json(const nlohmann::json& j, StarterPackPromoPopup::StarterPackPopupSettings& s) {
  s = {};
  s.zone = j.value("zone", 0);
  s.track = j.value("track", 0);
  s.enabled = j.value("enabled", false);
  s.cooldowns = j.value("cooldowns", std::vector<int32_t>{});
}
