#pragma once
// Stand-in until the store's popups come.
// The store-offers popup as the race's screens call it: a titled panel with a line of text and a
// close button that keeps what it was asked and records every call.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/StandinPopup.h"
#include "userdata/Reward.h"

class ShowStoreOffersPopup : public StandinPopup<ShowStoreOffersPopup> {
 public:
  static constexpr std::string_view kRewindsTitle = "Popup/ShowStoreOffersPopup/GetRewindsTitle";
  static constexpr std::string_view kCurrencyTitle = "Popup/ShowStoreOffersPopup/GetCurrencyTitle";
  static constexpr std::string_view kCurrencyDescription = "Popup/ShowStoreOffersPopup/GetCurrencyDescription";
  std::string titleTerm;
  // What the wallet lacks of the price asked for (missing-currency form), else zeros.
  int64_t missingSoft = 0, missingHard = 0;
  int64_t rewindCount = 0;
  // What the wallet lacks of the mod coins asked for (mod-coin form).
  int64_t missingModCoins = 0;
  std::vector<std::string> offers;

  static ShowStoreOffersPopup* Open();
  // Titled for rewinds, with the wallet's rewind count and the store's rewind offers.
  void InitBuyMoreRewind(std::vector<std::string> rewindOffers);
  // The missing-currency form: what the wallet lacks of the price.
  void InitGetCurrencyOffer(const Price& price);
  // Titled for hard currency.
  void InitBuyMoreHardCurrency();
  // Titled for currency, with what the wallet lacks of `coinsNeeded` mod coins.
  void InitBuyMoreModCoins(int64_t coinsNeeded);
};
