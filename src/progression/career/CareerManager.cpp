/*
 * Answers how far the player's career reaches and what a track pays for a placement, and carries a
 * race start from the menus into the game. Pay comes from two tables, first-time and repeated, and
 * a track's pay is cut into three shares that placements collect. StartRace opens the loading
 * screen and, once it has faded in, closes the popup, stashes the menus, unloads the background
 * and calls the game loader. A failed load brings the background and then the menus back before
 * the promise is rejected.
 */
#include "progression/career/CareerManager.h"

#include <algorithm>
#include <string>

#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "garage/mods/ModItemManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "net/Records.h"
#include "progression/ProgressionObjects.h"
#include "progression/ProgressionServices.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/ContentGating.h"
#include "progression/economy/CSVRewardManager.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using ZarnNet::Glimra::UserData::Career;

struct CountryTerm {
  std::string_view id, term;
};
// An id used in ZoneCountryIds needs an entry here; without one ZoneCountryNameTerm gives an empty
// term and GetZoneName has nothing to translate.
constexpr CountryTerm kCountryTerms[] = {{"NO", "General/Country/Norway"},  {"SE", "General/Country/Sweden"},
                                         {"CA", "General/Country/Canada"},  {"US", "General/Country/UnitedStates"},
                                         {"FI", "General/Country/Finland"}, {"CH", "General/Country/Switzerland"},
                                         {"JP", "General/Country/Japan"}};

// A failure's text as the error popup shows it: a request failure's message, a text as it is.
std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  if (const auto* caught = std::any_cast<Tessolt::CaughtException>(&reason)) return caught->Message();
  return Tessolt::ValueText(reason);
}

Tessolt::Promise<> NextFrameResolved() {
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

Tessolt::Promise<> LoadBackground() {
  const auto& load = ProgressionServices::Get().loadMenuBackground;
  // Without a registered service the caller still gets a promise that resolves, so its Finally
  // chain runs the same way.
  return load ? load() : NextFrameResolved();
}

Tessolt::Promise<> UnloadBackground() {
  const auto& unload = ProgressionServices::Get().unloadMenuBackground;
  return unload ? unload() : NextFrameResolved();
}

}  // namespace

std::string_view CareerManager::ZoneCountryNameTerm(std::string_view countryId) {
  for (const auto& entry : kCountryTerms)
    if (entry.id == countryId) return entry.term;
  return {};
}

std::string_view CareerManager::ZoneCountryId(int32_t zone) {
  // Zones count from 1 and the array from 0; a number outside falls back to SE, which has an entry
  // in the term table.
  if (zone < 1 || zone > static_cast<int32_t>(ZoneCountryIds.size())) return "SE";
  return ZoneCountryIds[static_cast<size_t>(zone - 1)];
}

std::string CareerManager::GetZoneName(int32_t zone) {
  return LocalizationManager::GetTranslation(ZoneCountryNameTerm(ZoneCountryId(zone)));
}

int32_t CareerManager::highestUnlockedZoneNumber() {
  auto& data = PlayerData();
  if (!data.walletGeneralItems.isLoaded) return 1;
  int32_t last = 1;
  // Stops at the first zone not owned, so owning 1, 2 and 4 gives 2. Owning none gives 1, like an
  // unloaded wallet.
  for (int32_t zone = 1; zone <= currentMaxZoneNumber && data.wallet().OwnsZone(zone); ++zone) last = zone;
  return last;
}

int32_t CareerManager::GetZoneNumTracks(int32_t zone) {
  const auto pack = CareerTrackDataManager::GetTrackPack(zone);
  // The level id list decides when there is one; the fixed counts fill in otherwise.
  // CareerCSVManager limits the rows it reads by this number.
  if (const auto ids = CareerTrackDataManager::TryToGetLocalFallbackLevelIds(zone, pack))
    return static_cast<int32_t>(ids->size());
  return GetDefaultNumTracks(zone);
}

int32_t CareerManager::GetDefaultNumTracks(int32_t zone) { return zone == 1 ? 9 : (zone == 2 ? 14 : 24); }

int32_t CareerManager::GetZoneNumberFromLevelId(const std::string& levelId) {
  for (int32_t zone = 1; zone <= currentMaxZoneNumber; ++zone) {
    const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
    if (ids && std::find(ids->begin(), ids->end(), levelId) != ids->end()) return zone;
  }
  return -1;
}

int32_t CareerManager::GetTrackNumberFromLevelId(const std::string& levelId) {
  for (int32_t zone = 1; zone <= currentMaxZoneNumber; ++zone) {
    const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
    if (!ids) continue;
    // Position in the zone's list plus one, since track numbers start at 1. The first zone holding
    // the id wins, as in GetZoneNumberFromLevelId, so the two answers belong together.
    if (auto it = std::find(ids->begin(), ids->end(), levelId); it != ids->end())
      return static_cast<int32_t>(it - ids->begin()) + 1;
  }
  return -1;
}

Tessolt::Promise<> CareerManager::StartRace(const Listener& listener, const std::string& levelId, int32_t zoneNumber,
                                            int32_t trackNumber, const Equipment& equipment,
                                            std::function<void()> onLoadingScreenFadeInComplete, bool isOnboarding,
                                            std::vector<std::string> opponentKeys, bool fadeMusicToZero) {
  Tessolt::Deferred<> result;
  // The callback copies its arguments, the referenced equipment included, because it can run after
  // the caller's objects are gone.
  LevelManager::LoadLevelMeta(listener, levelId)
      .Then([=](const LevelManager::MetaRef& meta) {
        StartRace(listener, meta, zoneNumber, trackNumber, equipment, onLoadingScreenFadeInComplete, isOnboarding,
                  opponentKeys, fadeMusicToZero)
            .Then([result] { result.Resolve(); })
            .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
      })
      .Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
  return result.Promise();
}

Tessolt::Promise<> CareerManager::StartRace(const Listener& listener, std::shared_ptr<LevelMeta> levelMeta,
                                            int32_t zoneNumber, int32_t trackNumber, const Equipment& equipment,
                                            std::function<void()> onLoadingScreenFadeInComplete, bool isOnboarding,
                                            std::vector<std::string> opponentKeys, bool fadeMusicToZero) {
  (void)listener;
  Tessolt::Deferred<> result;
  // Checked before the loading screen opens, so this failure leaves the menus as they are.
  if (!levelMeta) {
    result.Reject(std::string("No level"));
    return result.Promise();
  }
  const bool firstTrack = zoneNumber == 1 && trackNumber == 1;
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitCareer(GetZoneName(zoneNumber), levelMeta->GetDisplayName(), firstTrack, careerModeText, fadeMusicToZero,
                     isOnboarding);
  loading.InitOpponentBikePowerWarning(zoneNumber, trackNumber, true, true, 3);

  auto fail = [result](const Tessolt::Value& reason) {
    const std::string text = FailureText(reason);
    // Finally goes on even when the background cannot be loaded, so the menus are brought back
    // either way. The promise is rejected last, with the popup's text in place of the original
    // reason.
    LoadBackground().Finally([result, text] {
      Menu<>::Unstash([result, text] {
        if (const auto& bar = UIServices::Get().topBar) {
          if (TopBarView* view = bar()) {
            view->SetActive(true);
            view->Show();
          }
        }
        if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(startFailedTitle, text, {});
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        result.Reject(text);
      });
    });
  };

  CareerGameLoad load{levelMeta, equipment, zoneNumber, isOnboarding, std::move(opponentKeys)};
  // Waits for the fade-in so that the menus are taken down behind the loading screen.
  loading.AddOnFadeInComplete([onLoadingScreenFadeInComplete, load, result, fail] {
    if (onLoadingScreenFadeInComplete) onLoadingScreenFadeInComplete();
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    auto begin = [load, result, fail] {
      Menu<>::DidStartRace();
      UnloadBackground().Finally([load, result, fail] {
        const auto& loadGame = ProgressionServices::Get().loadCareerGame;
        // A missing loader becomes a rejected promise and takes the same way through fail as a
        // load that went wrong.
        Tessolt::Promise<> loaded =
            loadGame ? loadGame(load) : Tessolt::Promise<>::Reject(Tessolt::Value(std::string("No career mode")));
        loaded.Then([result] { result.Resolve(); }).Fail(fail);
      });
    };
    // With a menu open, begin is handed to Stash as its continuation; with none it runs directly.
    if (Menu<>::current())
      Menu<>::Stash(begin);
    else
      begin();
  });
  return result.Promise();
}

std::optional<Reward> CareerManager::GetReward(int32_t zone, int32_t trackNumber, bool isRepeatedReward) {
  const auto& table = isRepeatedReward ? zoneRewardsRepeated() : zoneRewardsFirstTime();
  // A zone or track number outside the table pays an empty Reward, as does a zone whose slot was
  // not filled.
  if (zone < 0 || zone >= static_cast<int32_t>(table.size()) || !table[static_cast<size_t>(zone)]) return Reward{};
  const auto& rewards = table[static_cast<size_t>(zone)]->trackRewards;
  if (trackNumber < 0 || trackNumber >= static_cast<int32_t>(rewards.size())) return Reward{};
  return rewards[static_cast<size_t>(trackNumber)];
}

std::array<Reward, 3> CareerManager::GetBigMediumSmallRewards(int32_t zone, int32_t trackNumber,
                                                              bool isRepeatedReward) {
  auto table = GetReward(zone, trackNumber, isRepeatedReward);
  if (!table) {
    ZarnothUtils::Log::Warning("Missing race reward for zone={0} trackNumber={1} isRepeatedReward={2}", zone,
                               trackNumber, isRepeatedReward ? "True" : "False");
    table = Reward{};
  }
  // The shares are a tenth, three tenths and the rest: 100 soft gives 10, 30 and 60.
  Reward small = *table * 0.1f;
  Reward medium = *table * 0.3f;
  // A tenth can come to 0 for a low pay; the smallest share is then raised to 1.
  if (table->xp > 0 && small.xp == 0) small.xp = 1;
  if (table->soft > 0 && small.soft == 0) small.soft = 1;
  small.itemRewards.clear();
  medium.itemRewards.clear();
  // Taken as the rest, so the three shares add up to the table's pay whatever the rounding did.
  // Items were cleared from the other two and stay whole in this one.
  Reward big = *table - (small + medium);
  return {big, medium, small};
}

Reward CareerManager::GetReward(int32_t zoneNumber, int32_t trackNumber, int32_t previousBestPlacement,
                                int32_t currentPlacement) {
  Reward reward;
  // Placements count from 0 for first, and a negative previous best means no earlier result.
  // Failing to beat an earlier result pays from the repeated table.
  const bool repeat = previousBestPlacement >= 0 && currentPlacement >= previousBestPlacement;
  const int32_t limit = (repeat || previousBestPlacement < 0) ? 3 : std::min(previousBestPlacement, 3);
  const auto shares = GetBigMediumSmallRewards(zoneNumber, trackNumber, repeat);
  // A placement collects its own share and the lower ones, down to what an earlier race already
  // paid. With 100 soft first-time pay, placement 1 earns 30 + 10 = 40; improving to 0 afterwards
  // has limit 1 and adds the missing 60. From placement 3 on the loop does not run.
  for (int32_t i = std::max(currentPlacement, 0); i < limit; ++i) reward = reward + shares[static_cast<size_t>(i)];
  if (currentPlacement != 0) reward.itemRewards.clear();

  auto& data = PlayerData();
  // Comes after the item clearing above, which would otherwise wipe a chest added here.
  if (Career::DidWinByPlacement(currentPlacement) && ContentGating::AreModsUnlocked() &&
      data.mods.data.GetNumFreeChestSlots() >= 1) {
    const auto* track =
        zoneNumber >= 1 && zoneNumber <= currentMaxZoneNumber
            ? data.careerZoneProgress[static_cast<size_t>(zoneNumber - 1)].data.GetTrackProgress(trackNumber - 1)
            : nullptr;
    // A track without a progress record counts as unclaimed. The flag is read here and not set, so
    // asking for the reward does not use up the chest.
    const bool claimed = track && track->hasClaimedModChest;
    bool chest = !claimed;
    // The last zone goes on giving chests for claimed tracks once it is the player's current zone
    // and no track is left to complete.
    if (claimed && zoneNumber == currentMaxZoneNumber && data.career.data.currentZone() == zoneNumber &&
        data.careerZoneProgress[static_cast<size_t>(zoneNumber - 1)].data.tracksLeftToComplete() == 0)
      chest = true;
    if (chest) {
      if (const auto id = ModItems().GetRandomChestId(zoneNumber)) reward.AddItem(*id, 1);
    }
  }
  return reward;
}

Reward CareerManager::GetChallengeReward(int32_t zone, int32_t track, int32_t challenge) {
  return CSVRewardManager::GetTrackChallengeReward(zone, track, challenge).value_or(Reward{});
}

bool CareerManager::debugUnlockAllTracks() { return ProgressionObjects::Get().debugUnlockAllTracks; }
bool CareerManager::debugUnlockDailyGoals() { return ProgressionObjects::Get().debugUnlockDailyGoals; }
void CareerManager::SetDebugUnlockAllTracks(bool on) {
  ProgressionObjects::Edit([on](ProgressionObjects& r) { r.debugUnlockAllTracks = on; });
}
void CareerManager::SetDebugUnlockDailyGoals(bool on) {
  ProgressionObjects::Edit([on](ProgressionObjects& r) { r.debugUnlockDailyGoals = on; });
}

// CareerCSVManager assigns whole new tables through these references. GetReward hands out copies,
// so a reload does not change pay already fetched.
CareerManager::ZoneRewardTable& CareerManager::zoneRewardsFirstTime() {
  return Progression().career.zoneRewardsFirstTime;
}
CareerManager::ZoneRewardTable& CareerManager::zoneRewardsRepeated() {
  return Progression().career.zoneRewardsRepeated;
}
