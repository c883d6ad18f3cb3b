/*
 * Opens the store's popups directly, each from a button whose arguments come from one shared text
 * field. A press arrives in OnClick with the button's name, which picks the branch; the branch
 * parses the field, refuses with a logged warning when it does not read, and otherwise opens the
 * popup and initialises it. Parsing comes before opening in these branches, so a refused press
 * leaves no empty popup on screen.
 */
#include "app/dev/DevStorePopups.h"

#include <charconv>
#include <sstream>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menuscene/MenuBackground.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menus/store/DecalPreviewPopup.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/store/StarterPackPromoPopup.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

namespace {

// The order here is the order of the buttons. OnClick compares these same strings, so a renamed or
// added opener has to be changed in both places.
constexpr const char* kOpeners[] = {"GetCurrency",  "MoreSoft",  "MoreHard", "MoreNitro", "MoreRewind",
                                    "MoreModCoins", "NewOffers", "Result",   "Single",    "Preview",
                                    "StarterPack",  "BuyGear",   "BuyColor"};

// The whole text must be the number: "12x", "+5", " 5" and an empty text give none, and so does
// "3000000000", which does not fit 32 bits.
std::optional<int32_t> Number(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

// Blanks around a part are cut and empty parts dropped: "a, b,,c" split at ',' gives "a", "b" and
// "c". Split at ' ', runs of blanks therefore count as one separator.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
  }
  return parts;
}

engine::Handle<engine::GameObject> BuildDevStorePopups() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevStorePopups>(root, "DevStorePopups");
  menu->field = DevMenuScreens::AddBackdropAndField(root->transform());
  int i = 0;
  for (const char* opener : kOpeners) {
    // Four buttons to a row: opener 5 is in column 1 of row 1, at x = -200, y = 70. The
    // thirteenth, number 12, begins row 3 at y = -230.
    const float x = -600.0f + 400.0f * static_cast<float>(i % 4);
    const float y = 220.0f - 150.0f * static_cast<float>(i / 4);
    DevMenuScreens::AddButton(root->transform(), {.name = opener, .position = {x, y}, .size = {360, 110}},
                              [menu, name = std::string(opener)] { menu->OnClick(name); });
    ++i;
  }
  return root;
}

void Refuse(const std::string& opener, const std::string& text) {
  engine::Log::Warning("Developer store popups: \"" + opener + "\" cannot read \"" + text + "\"");
}

}  // namespace

std::optional<Reward> DevStorePopups::ParseReward(const std::string& text) {
  Reward reward;
  // "soft=500&hard=20" adds two entries. One bad part rejects the whole text, while a text without
  // parts gives a reward with nothing added, not none.
  for (const std::string& part : Split(text, '&')) {
    const size_t eq = part.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    // The split is at the first '=', so "a=b=5" leaves "b=5" as the amount, which is no number.
    // Zero and negative amounts are refused too.
    const std::optional<int32_t> amount = Number(part.substr(eq + 1));
    if (!amount || *amount <= 0) return std::nullopt;
    reward.AddReward(part.substr(0, eq), *amount);
  }
  return reward;
}

std::shared_ptr<StoreOffer> DevStorePopups::FindOffer(const std::string& name) {
  // The player's offers are searched first, so a name found in both places gives the player's
  // record. Null entries in either list are skipped.
  for (const auto& offer : PlayerData().storeInfo.data.currentStoreOffers)
    if (offer && offer->offerName == name) return offer;
  for (const auto& offer : StoreManager::GetAllStoreOffers())
    if (offer && offer->offerName == name) return offer;
  return nullptr;
}

void DevStorePopups::OnClick(const std::string& opener) {
  // Without a field the text is empty, so the openers that take no argument still work.
  const std::string text = field ? field->text() : std::string();
  const std::vector<std::string> words = Split(text, ' ');
  if (opener == "GetCurrency") {
    // Exactly two words are needed: "500 20" gives soft 500 and hard 20, while "500" alone leaves
    // both empty and the press is refused.
    const std::optional<int32_t> soft = words.size() == 2 ? Number(words[0]) : std::nullopt;
    const std::optional<int32_t> hard = words.size() == 2 ? Number(words[1]) : std::nullopt;
    if (!soft || !hard) return Refuse(opener, text);
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitGetCurrencyOffer(Price(*soft, *hard));
  } else if (opener == "MoreSoft") {
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitBuyMoreSoftCurrency();
  } else if (opener == "MoreHard") {
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitBuyMoreHardCurrency();
  } else if (opener == "MoreNitro") {
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitBuyMoreNitro();
  } else if (opener == "MoreRewind") {
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitBuyMoreRewind();
  } else if (opener == "MoreModCoins") {
    const std::optional<int32_t> needed = words.size() == 1 ? Number(words[0]) : std::nullopt;
    if (!needed) return Refuse(opener, text);
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitBuyMoreModCoins(*needed);
  } else if (opener == "NewOffers") {
    // Each name is looked up before the popup opens, so a single unknown name refuses the whole
    // list.
    std::vector<std::shared_ptr<StoreOffer>> offers;
    for (const std::string& name : Split(text, ',')) {
      auto offer = FindOffer(name);
      if (!offer) return Refuse(opener, text);
      offers.push_back(std::move(offer));
    }
    if (auto* p = ShowStoreOffersPopup::Open()) p->InitNewOffer(std::move(offers));
  } else if (opener == "Result") {
    const std::optional<Reward> reward = ParseReward(text);
    if (!reward) return Refuse(opener, text);
    if (auto* p = Popup<ShowStorePurchasePopup>::Open()) p->Init("Reward", *reward);
  } else if (opener == "Single") {
    // The field is compared as a whole, not split, so an offer name may contain blanks; a stray
    // blank at either end makes it a different name.
    auto offer = FindOffer(text);
    if (!offer) return Refuse(opener, text);
    if (auto* p = Popup<ShowSingleStoreOfferPopup>::Open()) p->Init("main_menu", "main_menu", offer);
  } else if (opener == "Preview") {
    auto offer = FindOffer(text);
    if (!offer) return Refuse(opener, text);
    MenuBackground* background = MenuBackground::current();
    // Checked before the popup opens, because Init is given the dereferenced equipment and a null
    // there would crash.
    if (!background || !background->visualEquipment) {
      engine::Log::Warning("Developer store popups: the preview needs the menu background's preview equipment");
      return;
    }
    // No store card behind it: its buy button has no widget to buy through.
    if (auto* p = DecalPreviewPopup::Open()) p->Init(*offer, *background->visualEquipment, nullptr);
  } else if (opener == "StarterPack") {
    if (auto* p = Popup<StarterPackPromoPopup>::Open()) p->Init();
  } else if (opener == "BuyGear" || opener == "BuyColor") {
    // At least one id is needed; the ids are passed on as typed, without a check that they exist.
    if (words.empty()) return Refuse(opener, text);
    auto* p = Popup<CustomizationMenuBuyPopup>::Open();
    if (!p) return;
    if (opener == "BuyGear")
      p->InitRiderGear(words, false, [] {});
    else
      p->InitColor(words, [] {});
  }
}

void DevStorePopups::Register() { UIResources::RegisterMenu<DevStorePopups>(BuildDevStorePopups); }
