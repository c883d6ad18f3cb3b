/*
 * Gathers three independent helpers for the store popups: registering four popup templates,
 * copying an offer's names for analytics, and rewriting currency markup as plain text. They share
 * no state, so they need no order among themselves.
 */
#include "menus/store/StorePopups.h"

#include <utility>

#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/store/StarterPackPromoPopup.h"

namespace StorePopups {

void RegisterTemplates() {
  ShowStoreOffersPopup::RegisterTemplate();
  ShowStorePurchasePopup::RegisterTemplate();
  ShowSingleStoreOfferPopup::RegisterTemplate();
  StarterPackPromoPopup::RegisterTemplate();
}

Analytics::StoreOfferNames OfferNames(const StoreOffer& offer) {
  Analytics::StoreOfferNames n;
  // Each name is copied only when it is not empty; otherwise its field keeps the default.
  if (!offer.rewardKey.empty()) n.rewardKey = offer.rewardKey;
  if (!offer.productName.empty()) n.productName = offer.productName;
  if (!offer.nameLocKey.empty()) n.nameLocKey = offer.nameLocKey;
  return n;
}

std::string Readable(const std::string& text) {
  static const std::pair<const char*, const char*> kSprites[] = {{"<sprite name=currency soft>", "[soft]"},
                                                                 {"<sprite name=currency hard>", "[hard]"},
                                                                 {"<sprite name=nitro>", "[nitro]"},
                                                                 {"<sprite name=rewind>", "[rewind]"},
                                                                 {"<sprite name=mod_coin>", "[mod_coin]"}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i);
      // A '<' that is never closed ends the loop and drops the rest: "5 <b" gives "5 ".
      if (end == std::string::npos) break;
      // The tag keeps both brackets to match the table: "<sprite name=nitro>5" gives "[nitro]5".
      const std::string tag = text.substr(i, end - i + 1);
      for (const auto& [sprite, shown] : kSprites)
        if (tag == sprite) out += shown;
      i = end + 1;
    } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace StorePopups
