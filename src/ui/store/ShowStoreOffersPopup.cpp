/*
 * Opens the popup and fills it in one of four forms, each setting the title term, recording its
 * call and, except for hard currency, writing the message. Amounts are taken from the wallet when
 * the form is set up and do not follow it afterwards. Title and message are optional: the fields
 * and the record are kept without them.
 */
#include "ui/store/ShowStoreOffersPopup.h"

#include <algorithm>

#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/FormWidgets.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

ShowStoreOffersPopup* ShowStoreOffersPopup::Open() {
  // A popup that could not be opened is not recorded.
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
  // One offer per line under the count: 3 rewinds with offers A and B give "3", "A" and "B" on
  // separate lines.
  for (const std::string& offer : offers) text += "\n" + offer;
  if (message) message->SetText(text);
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitBuyMoreRewind " + std::to_string(rewindCount) + " " +
                         std::to_string(offers.size()));
}

void ShowStoreOffersPopup::InitGetCurrencyOffer(const Price& price) {
  titleTerm.assign(kCurrencyTitle);
  const Wallet& wallet = PlayerData().wallet();
  // Clamped so that a surplus never counts as negative: a price of 500 against 200 owned gives
  // 300, against 700 gives 0.
  missingSoft = std::max<int64_t>(0, price.soft - wallet.softAmount());
  missingHard = std::max<int64_t>(0, price.hard - wallet.hardAmount());
  if (title) LocalizeLabel(*title, titleTerm);
  if (message) LocalizeLabel(*message, std::string(kCurrencyDescription));
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitGetCurrencyOffer soft " + std::to_string(missingSoft) + " hard " +
                         std::to_string(missingHard));
}

void ShowStoreOffersPopup::InitBuyMoreHardCurrency() {
  titleTerm.assign(kCurrencyTitle);
  if (title) LocalizeLabel(*title, titleTerm);
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitBuyMoreHardCurrency");
}

void ShowStoreOffersPopup::InitBuyMoreModCoins(int64_t coinsNeeded) {
  titleTerm.assign(kCurrencyTitle);
  missingModCoins = std::max<int64_t>(0, coinsNeeded - PlayerData().wallet().modCoinAmount());
  if (title) LocalizeLabel(*title, titleTerm);
  if (message) {
    std::string text = LocalizationManager::GetTranslation(kCurrencyDescription);
    // Replaces every placeholder, 9 characters each. Searching again from the start still ends,
    // because the digits put in cannot contain the placeholder.
    for (size_t at = text.find("{[MONEY]}"); at != std::string::npos; at = text.find("{[MONEY]}"))
      text.replace(at, 9, std::to_string(missingModCoins));
    message->SetText(text);
  }
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitBuyMoreModCoins " + std::to_string(missingModCoins));
}
