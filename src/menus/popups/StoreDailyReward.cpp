/*
 * Works out whether the pass's daily reward is due, offers it in a popup and pays it on the claim.
 * The periodic check gives way to anything else on screen, asks DueNow, opens the popup and leaves
 * the grant in its onClosed callback. The time of the last claim links the two halves: the grant
 * writes it under the user's key, and DueNow reads it from there.
 */
#include "menus/popups/StoreDailyReward.h"

#include "foundation/prefs/StoredPrefsUtil.h"
#include "foundation/time/TimeUtil.h"
#include "menus/MenuObjects.h"
#include "menus/popups/RewardPopups.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "progression/economy/PurchaseKeys.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/StoreInfo.h"

namespace {

constexpr const char* kSource = "pro pass daily reward";
// U+00A0 in UTF-8; it keeps a line break from parting the icon and its number.
constexpr const char* kNoBreakSpace = "\xC2\xA0";

// The server time of a user's last claim, in ticks (0 before one).
std::string ClaimKey(const std::string& user) { return "proPassDailyClaim:" + user; }

std::string SignedInUser() {
  const auto& credential = ZarnNet::Net().credential;
  return credential ? credential->userId : std::string();
}

}  // namespace

int StoreDailyReward::updates() { return Menus().dailyRewardUpdates; }

std::optional<StoreDailyReward::Due> StoreDailyReward::DueNow() {
  UserDataManager& data = PlayerData();
  const auto& store = data.storeInfo;
  if (!data.didLoadAll || !store.isLoaded || !ZarnothUtils::TimeUtil::hasServerTime()) return std::nullopt;
  const ZarnothUtils::DateTime now = ZarnothUtils::TimeUtil::serverTime();
  if (!store.data.HasActiveProPass(now)) return std::nullopt;
  const int64_t last = StoredPrefsUtil::GetLong(ClaimKey(SignedInUser()), 0);
  // Calendar dates of the server are compared, not 24-hour spans: a claim at 23:50 makes the next
  // one due at 00:00. A recorded date later than today also blocks.
  if (last > 0 && ZarnothUtils::DateTime(last, now.Kind()).Date().Ticks() >= now.Date().Ticks()) return std::nullopt;
  const std::string& key = store.data.subscriptionKey;
  // No recorded claim means the first one, which adds the stack: with 20 a day and a stack of 100
  // it gives 120, and later ones 20.
  const bool first = last <= 0;
  Due due;
  due.gold =
      SubscriptionTerms::proPassDailyGoldAmount(key) + (first ? SubscriptionTerms::proPassGoldStackAmount(key) : 0);
  due.nitro = SubscriptionTerms::proPassDailyNitroAmount(key);
  if (due.gold <= 0 && due.nitro <= 0) return std::nullopt;
  return due;
}

// The blanks go in only after a gold part, so nitro alone starts without them; two zeros give an
// empty text.
std::string StoreDailyReward::AmountText(int32_t gold, int32_t nitro) {
  std::string text;
  if (gold > 0) text += std::string("<sprite name=currency hard>") + kNoBreakSpace + std::to_string(gold);
  if (nitro > 0) {
    if (!text.empty()) text += "  ";
    text += std::string("<sprite name=nitro>") + kNoBreakSpace + std::to_string(nitro);
  }
  return text;
}

DailyRewardPopup* StoreDailyReward::UpdateDailyHcAmountToClaim() {
  // Counted before the tests, so checks that open nothing are included.
  ++Menus().dailyRewardUpdates;
  if (DailyRewardPopup::isOpen() || Popup<>::current() || PopupTransition::isTransitioning() ||
      LoadingScreen::IsShowing() || MenuTransition::isTransitioning())
    return nullptr;
  const std::optional<Due> due = DueNow();
  if (!due) return nullptr;
  DailyRewardPopup* popup = Popup<DailyRewardPopup>::Open();
  if (!popup) return nullptr;
  const std::string user = SignedInUser();
  popup->Init(AmountText(due->gold, due->nitro), user, due->gold, due->nitro);
  // Captured by value: the claim pays the amounts that were shown, even if DueNow would give
  // others by then.
  const Due granted = *due;
  popup->onClosed = [user, granted] {
    // Another user by the claim: theirs is not this one's reward.
    if (user != SignedInUser() || !ZarnothUtils::TimeUtil::hasServerTime()) return;
    // Records the time of the claim, not of the opening: opened at 23:59 and claimed at 00:01, it
    // uses up the new day.
    StoredPrefsUtil::SetLong(ClaimKey(user), ZarnothUtils::TimeUtil::serverTime().Ticks());
    StoredPrefsUtil::Save();
    Wallet& wallet = PlayerData().wallet();
    if (granted.gold > 0) wallet.EarnHard(granted.gold, std::string(kSource));
    if (granted.nitro > 0) wallet.EarnNitro(granted.nitro, std::string(kSource));
    wallet.Save();
    wallet.Synchronize();
  };
  return popup;
}
