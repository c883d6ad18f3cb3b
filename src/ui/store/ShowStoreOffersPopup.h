#pragma once
// Stand-in until the store's popups come.
// The store-offers popup as the race's screens call it: a titled panel with a line of text and a
// close button that keeps what it was asked and records every call.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/StandinPopup.h"

class ShowStoreOffersPopup : public StandinPopup<ShowStoreOffersPopup> {
 public:
  static constexpr std::string_view kRewindsTitle = "Popup/ShowStoreOffersPopup/GetRewindsTitle";
  std::string titleTerm;
  int64_t rewindCount = 0;
  std::vector<std::string> offers;

  static ShowStoreOffersPopup* Open();
  // Titled for rewinds, with the wallet's rewind count and the store's rewind offers.
  void InitBuyMoreRewind(std::vector<std::string> rewindOffers);
};
