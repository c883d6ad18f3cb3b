#include "ui/store/ShowStoreOffersPopup.h"

#include "ui/widgets/FormWidgets.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

ShowStoreOffersPopup* ShowStoreOffersPopup::Open() {
  ShowStoreOffersPopup* popup = OpenOne();
  if (!popup) return nullptr;
  StandinPopupCalls::Add("ShowStoreOffersPopup.Open");
  return popup;
}

void ShowStoreOffersPopup::InitBuyMoreRewind(std::vector<std::string> rewindOffers) {
  titleTerm.assign(kRewindsTitle);
  rewindCount = PlayerData().wallet().rewindAmount();
  offers = std::move(rewindOffers);
  if (title) LocalizeLabel(*title, titleTerm);
  std::string text = std::to_string(rewindCount);
  for (const std::string& offer : offers) text += "\n" + offer;
  if (message) message->SetText(text);
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitBuyMoreRewind " + std::to_string(rewindCount) + " " +
                         std::to_string(offers.size()));
}
