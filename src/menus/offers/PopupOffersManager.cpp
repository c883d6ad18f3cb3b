/*
 * Decides on each call whether a store promotion may open. ShowOffers turns away busy moments,
 * then tries the starter pack and, if that did not open, the daily deal. Each of the two checks
 * its remote settings, the player's progress and its remembered state in StoreInfo, then updates
 * that state and saves it. The GetMissingRequirements functions test similar conditions one at a
 * time and return text for the first that fails, so a changed condition has to be considered in
 * both places.
 */
#include "menus/offers/PopupOffersManager.h"

#include <stdexcept>

#include "core/Log.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Collections.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/MenuObjects.h"
#include "menus/store/ShowSingleStoreOfferPopup.h"
#include "menus/store/StarterPackPromoPopup.h"
#include "menus/store/StoreMenu.h"
#include "progression/economy/StoreManager.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/StoreInfo.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

namespace {

using Settings = GameABTests::StarterPackPopupSettings;

Settings StarterPackSettings() {
  const auto map = GameABTests::store().starterPackPromoSettings.Get();
  // Without a "settings" entry the default-constructed settings apply.
  const auto it = map.find("settings");
  return it == map.end() ? Settings{} : it->second;
}

// A remote zone outside the career has no placements (the career's reads throw there).
bool HasPlacement(int32_t zone, int32_t track) {
  try {
    // Settings count tracks from 1 and the career from 0, so track 3 is looked up as index 2; the
    // zone is passed on unchanged.
    return PlayerData().career.data.GetHasTrackPlacement(zone, track - 1);
  } catch (const std::out_of_range&) {
    return false;
  }
}

// A cooldown that has been reached no longer counts.
void ClearReachedCooldown(ZarnNet::Glimra::UserData::StoreInfo& info, const DateTime& now) {
  // MinValue stands for no cooldown, and the exact end time already counts as reached. The change
  // is made in memory only; it is stored when a caller saves the section.
  if (info.starterPackPopupCooldown != DateTime::MinValue() && now >= info.starterPackPopupCooldown)
    info.starterPackPopupCooldown = DateTime::MinValue();
}

// The promotion needs the catalogue's starter pack; without one it is skipped, said once a run.
bool HasStarterPackOffer() {
  for (const auto& o : StoreManager::GetAllStoreOffers())
    if (o && o->offerName == StarterPackPromoPopup::kOfferName) return true;
  // The menus ask again and again, so the flag keeps the warning from being repeated on each call.
  if (!Menus().starterPackMissingLogged) {
    Menus().starterPackMissingLogged = true;
    engine::Log::Warning(std::string("Starter pack promotion skipped: no \"") + StarterPackPromoPopup::kOfferName +
                         "\" in the catalogue");
  }
  return false;
}

std::string Format(const char* pattern, int32_t a, int32_t b) {
  std::string text = pattern;
  // Only the first occurrence of each placeholder is replaced, and one that is absent is ignored,
  // so a pattern with {0} alone can pass any number for b. Zone 2 and track 5 turn "Zone {0} Track
  // {1}" into "Zone 2 Track 5".
  const auto put = [&text](const std::string& key, int32_t v) {
    if (const size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), std::to_string(v));
  };
  put("{0}", a);
  put("{1}", b);
  return text;
}

}  // namespace

int64_t& PopupOffersManager::showOffersCalls() { return Menus().showOffersCalls; }

void PopupOffersManager::ShowOffers() {
  // Counted before the guards, so calls that are turned away are included.
  ++showOffersCalls();
  const auto& overlay = UIServices::Get().onboardingOverlayExists;
  // The loaded check comes first because the promotions below read the player's sections. The
  // overlay query is optional; when it is unset, no overlay is assumed.
  if (!PlayerData().didLoadAll || Popup<>::isShowingPopup() || MenuTransition::isTransitioning() ||
      PopupTransition::isTransitioning() || (overlay && overlay()))
    return;
  // Returning here is what limits a call to one popup.
  if (ShowStarterPackPromoPopupIfNeeded()) {
    engine::Log::Info("Showing StarterPack Popup");
    return;
  }
  if (ShowDailyDealPromoPopupIfNeeded()) engine::Log::Info("Showing DailyDeal Popup");
}

bool PopupOffersManager::ShowStarterPackPromoPopupIfNeeded() {
  auto& section = PlayerData().storeInfo;
  auto& info = section.data;
  if (!TimeUtil::hasServerTime() || info.didPurchaseStarterPack) return false;
  const Settings settings = StarterPackSettings();
  if (!settings.enabled) return false;
  const DateTime now = TimeUtil::serverTime();
  ClearReachedCooldown(info, now);
  // Owning a bike above tier 1 rules the promotion out. The cooldown is compared after the
  // clearing above, so any value still set lies in the future.
  if (BikeUpgrades().GetBestOwnedBikeTier() > 1 || !HasPlacement(settings.zone, settings.track) ||
      info.starterPackPopupCooldown != DateTime::MinValue())
    return false;
  // A list of n cooldowns allows n + 1 showings. With 24 and 72 hours, counter 0 shows and waits
  // 24, counter 1 shows and waits 72, counter 2 shows with no new wait, and counter 3 exceeds n
  // and stops. An empty list allows one showing.
  const int32_t c = info.starterPackPopupCounter;
  const auto n = static_cast<int32_t>(settings.cooldowns.size());
  if (c > n || !HasStarterPackOffer()) return false;
  if (c < n) info.starterPackPopupCooldown = now.AddHours(settings.cooldowns[static_cast<size_t>(c)]);
  info.starterPackPopupCounter = c + 1;
  if (auto* popup = Popup<StarterPackPromoPopup>::Open()) popup->Init();
  // Counter and cooldown are saved together, so a restart neither repeats a showing nor drops its
  // wait.
  section.Save();
  return true;
}

std::vector<std::shared_ptr<StoreOffer>> PopupOffersManager::DailyDealCandidates() {
  std::vector<std::shared_ptr<StoreOffer>> deals;
  for (const auto& o : StoreMenu::GetAllCurrentStoreOffers())
    if (StoreManager::CompareStringToSection(o->section, StoreManager::StoreSection::DailyDeal) &&
        !o->hasReachedPurchaseLimit())
      deals.push_back(o);
  return deals;
}

bool PopupOffersManager::ShowDailyDealPromoPopupIfNeeded() {
  auto& section = PlayerData().storeInfo;
  // Cleared after a showing, so the popup stays away until the flag is set again for new offers.
  if (!section.data.hasUnseenDailyOffersInStore) return false;
  const auto settings = GameABTests::store().GetDailyDealPopupSettings();
  if (!settings.enabled) return false;
  const TimeSpan since = TimeUtil::serverTime() - ZarnNet::Glimra::UserData::Settings::lastSessionStartedTimeUtc();
  // The wait runs from the start of the session, and reaching it exactly is enough: with 10
  // minutes and a start at 12:00, 12:09 is refused and 12:10 passes.
  if (since < TimeSpan::FromMinutes(settings.minutesAfterSessionStart) || !HasPlacement(settings.zone, settings.track))
    return false;
  const auto deals = DailyDealCandidates();
  // Leaves the unseen flag set, so a deal that appears later in the session can still be shown.
  if (deals.empty()) return false;
  if (auto* popup = Popup<ShowSingleStoreOfferPopup>::Open())
    popup->Init("main_menu", "main_menu", ZarnothUtils::ListExt::RandomEntry(deals));
  section.data.hasUnseenDailyOffersInStore = false;
  section.Save();
  return true;
}

std::string PopupOffersManager::GetMissingRequirementsForStarterPackPopup() {
  auto& info = PlayerData().storeInfo.data;
  if (!TimeUtil::hasServerTime()) return "Can't fetch server time";
  if (info.didPurchaseStarterPack) return "Already purchased starter pack";
  const Settings settings = StarterPackSettings();
  if (!settings.enabled) return "Popup is disabled from firebase";
  const DateTime now = TimeUtil::serverTime();
  // Clearing first ensures that a cooldown still set ends after now, so the remaining time in the
  // message is positive.
  ClearReachedCooldown(info, now);
  if (info.starterPackPopupCooldown != DateTime::MinValue())
    return "Must wait additional " + TimeUtil::ToUIString(info.starterPackPopupCooldown - now, -10, true) +
           " for cooldown";
  if (BikeUpgrades().GetBestOwnedBikeTier() > 1) return "Already owns sled #2 or higher";
  if (!HasPlacement(settings.zone, settings.track))
    return Format("Has not completed Zone {0} Track {1}", settings.zone, settings.track);
  // The same limit as when showing: with two cooldowns, a counter of 3 is the first to be
  // reported.
  if (info.starterPackPopupCounter > static_cast<int32_t>(settings.cooldowns.size()))
    return Format("Has seen popup {0} times already. No more is allowed.", info.starterPackPopupCounter, 0);
  // Reached when none of the checks above failed; what remains is to be on a menu that triggers
  // the popup.
  return kNoTriggerHere;
}

std::string PopupOffersManager::GetMissingRequirementsForDailyDealPopup() {
  if (!PlayerData().storeInfo.data.hasUnseenDailyOffersInStore)
    return "Has already seen today's Daily Deals, or there are no new offers";
  const auto settings = GameABTests::store().GetDailyDealPopupSettings();
  if (!settings.enabled) return "Popup is disabled from firebase";
  const TimeSpan since = TimeUtil::serverTime() - ZarnNet::Glimra::UserData::Settings::lastSessionStartedTimeUtc();
  const TimeSpan wanted = TimeSpan::FromMinutes(settings.minutesAfterSessionStart);
  // The message gives what is left of the wait: 10 minutes wanted and 4 passed leaves 6.
  if (since < wanted)
    return "Must wait an additional " + TimeUtil::ToUIString(wanted - since, -10, true) + " this session";
  if (!HasPlacement(settings.zone, settings.track))
    return Format("Must complete Zone {0} Track {1}", settings.zone, settings.track);
  bool anyDeal = false;
  for (const auto& o : StoreMenu::GetAllCurrentStoreOffers())
    anyDeal = anyDeal || StoreManager::CompareStringToSection(o->section, StoreManager::StoreSection::DailyDeal);
  if (!anyDeal) return "No current Daily Deals were found in store";
  return kNoTriggerHere;
}

void PopupOffersManager::MoveForwardInTime(int32_t minutes) {
  using ZarnNet::Glimra::UserData::Settings;
  // Moving stored times back has the effect of time passing: after a shift of 60 minutes, a
  // cooldown with 90 left has 30 left. The install date is kept as plain ticks, hence the
  // subtraction of shift.ticks.
  const TimeSpan shift = TimeSpan::FromMinutes(minutes);
  Settings::SetLastSessionStartedTimeUtc(Settings::lastSessionStartedTimeUtc() - shift);
  PlayerData().settings.data.firstInstallDateUTC -= shift.ticks;
  auto& info = PlayerData().storeInfo.data;
  // An unset cooldown is not shifted, because a changed MinValue would no longer read as unset.
  if (info.starterPackPopupCooldown != DateTime::MinValue())
    info.starterPackPopupCooldown = info.starterPackPopupCooldown - shift;
}
