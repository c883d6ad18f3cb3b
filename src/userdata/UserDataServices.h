#pragma once
// What the player-data layer asks of the layers above it. Start-up installs it once (src/app);
// see core/Services.h. Every entry is optional: empty, the section answers as if the feature
// had nothing to say (no zone owned, no track list cached, no challenges, no known part).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "platform/ui/UnboxedChest.h"
#include "userdata/sections/Equipment.h"

struct Reward;

namespace ZarnNet::Glimra::UserData {
struct TeamGoal;
}
class UserNation;

struct UserDataServices : engine::ServicesRecord<UserDataServices> {
  // The alert popup with an OK button and two localised term keys (the UI layer).
  // Optional; empty: the alert is only logged.
  std::function<void(const std::string& headerKey, const std::string& bodyKey)> showAlert;

  // --- the mods section's calls into the mods catalogue (garage) ---
  // The cards a mod needs to reach the level; none when the upgrade table has no such row.
  // Optional; empty: no rows, so no mod is upgraded.
  std::function<std::optional<int32_t>(int32_t level)> modCardsForLevel;
  // Whether the catalogue knows the chest kind. Optional; empty: every stored chest is kept.
  std::function<bool(const std::string& chestId)> isKnownModChest;
  // Marks the onboarding chest received and saves the onboarding section. Optional; empty: nothing.
  std::function<void()> markOnboardingChestReceived;
  // Reports a received item (analytics with its events-log record). Optional; empty: the event
  // "received_item" goes to the analytics sink alone.
  std::function<void(const std::string& itemId, int32_t amount, const std::string& source)> reportReceivedItem;

  // The sled catalogue's work on equipment records (garage layer). Optional; empty: a new sled
  // has no parts, its values stay 0 and stored sleds are not repaired.
  std::function<ZarnNet::Glimra::UserData::Equipment::Bike(int32_t tier)> createBasicBike;
  std::function<void(ZarnNet::Glimra::UserData::Equipment::Bike&)> recalculateBikeStats;
  std::function<void(ZarnNet::Glimra::UserData::Equipment&)> repairFaultyBikeData;

  // --- the wallet's view of the catalogues (garage and store) ---
  // The store's item type of an id (trimmed, lower-cased): 0 unknown, 1 sled part, 2 sled
  // decal, 3 colour, 4 rider gear, 5 sled, 6 trail, 7 profile frame, 8 sled upgrade, 9 mod
  // chest. Optional; empty: 0 (every item is a general item).
  std::function<int32_t(const std::string& itemId)> itemType;
  // Soft currency paid out for a duplicate of the item. Optional; empty: 0.
  std::function<int32_t(const std::string& itemId)> duplicateSoftCurrency;
  // The sled id of a tier. Optional; empty: "bike_" + tier.
  std::function<std::string(int32_t tier)> bikeId;
  // The highest sled tier the wallet owns (the sled catalogue's), -1 before the catalogue has
  // loaded. Optional; empty: the highest of tiers 1 to 19 whose "bike_" + tier is owned.
  std::function<int32_t()> bestOwnedBikeTier;
  // Whether the id is a mod chest's. Optional; empty: none is.
  std::function<bool(const std::string& itemId)> isModChest;
  // Puts one chest of the id into a free chest slot; false when no slot is free. Optional;
  // empty: never (no chest is gained).
  std::function<bool(const std::string& chestId)> gainModChest;
  // Opens one chest of the id at once, credits it and returns its content for the unboxing
  // popup. Optional; empty: the chest is dropped (logged).
  std::function<platform::UnboxedChest(const std::string& chestId)> openModChest;
  // Saves the mods section. Optional; empty: nothing.
  std::function<void()> saveMods;
  // A mod's coins to its next upgrade; none for an unknown mod. Optional; empty: none.
  std::function<std::optional<int64_t>(const std::string& modId)> modUpgradeCost;
  // Performs the mod's next upgrade and saves. Optional; empty: nothing.
  std::function<void(const std::string& modId)> performModUpgrade;
  // The store title of a reward holding just this item, as a level reward shows it (no name
  // term, one possible item). Optional; empty: "".
  std::function<std::string(const std::string& itemId)> itemStoreTitle;
  // The battle-pass experience item of the current season. Optional; empty: none.
  std::function<std::string()> battlePassExperienceName;
  // The player-visible name of an item (the store's item names). Optional; empty: the id.
  std::function<std::string(const std::string& itemId)> itemNameLocalized;
  // The title of a store offer or level reward: its name term and how many items it may hold.
  // Optional; empty: the translation of the name term.
  std::function<std::string(const Reward& reward, const std::string& nameLocKey, int32_t numPossibleItems)> storeTitle;
  // The factor battle-pass experience is earned with now (the boosts). Optional; empty: 1.
  std::function<float()> battlePassXpMultiplier;
  // The store refreshes its offers for a new level. Optional; empty: nothing.
  std::function<void(int32_t level)> storeOnLevelUp;
  // The career's developer switch that unlocks every zone. Optional; empty: false.
  std::function<bool()> debugUnlockAllTracks;

  // --- the developer cheats and modes (BetaLogic) ---
  // A race is running and its mode is an editing mode (the track editor). Optional; empty: false.
  std::function<bool()> isEditingModeRunning;
  // The developer settings' race-win time, 0 when not set. Optional; empty: 0.
  std::function<float()> developerWinRaceTime;
  // The race's developer early finish-line distance, 0 when not set. Optional; empty: 0.
  std::function<float()> developerEarlyFinishLinePosition;
  // The race's developer extra sled power, 0 when not set. Optional; empty: 0.
  std::function<float()> developerExtraSledPower;
  // A developer duel challenge length is set. Optional; empty: false.
  std::function<bool()> isDebuggingChallengeSeconds;

  // --- the UI layer ---
  // The width of the menu canvas's safe area in reference units. Optional; empty: 1920.
  std::function<float()> safeAreaWidth;
  // Brings the safe area up to date before a layout is placed. Optional; empty: nothing.
  std::function<void()> updateSafeArea;

  // --- other sections ---
  // A new session began (the advert section resets its per-session race count). Optional;
  // empty: nothing.
  std::function<void()> newSessionStarted;

  // The wallet holds the zone's unlock item "Zone_<n>".
  std::function<bool(int32_t zone)> ownsZone;
  // The career's cached level ids of a zone; none while its track list is not cached.
  std::function<std::optional<std::vector<std::string>>(int32_t zone)> cachedLevelIds;
  // The challenge ids the mission system lists for a career track (track number from 1).
  std::function<std::vector<std::string>(int32_t zone, int32_t trackNumber)> trackChallengeIds;
  // A skill-school track was completed (the mission system).
  std::function<void()> onSkillTrackCompleted;
  // The player is exempt from adverts now (ad-free days or a bought removal).
  std::function<bool()> isFreeFromAds;
  // Recomputes the top bar's daily dash and daily goals dots.
  std::function<void()> updateDailyDashNotification;
  // The id is a sled part of the catalogue.
  std::function<bool(const std::string& partId)> isKnownPart;
  // The part's localised type and uncoloured rarity, for the arrival notice.
  std::function<std::pair<std::string, std::string>(const std::string& partId)> partTypeAndRarity;
  // The mission progress toast of a team goal.
  std::function<void(const ZarnNet::Glimra::UserData::TeamGoal&)> showTeamGoalProgress;
  // Wallet grants of a team goal's reward ("team_goal_<id>", no race id), then its save and sync.
  std::function<void(int64_t amount, const std::string& source)> earnHard;
  std::function<void(int64_t amount, const std::string& source)> earnSoft;
  // A reward of that many experience points through the wallet's EarnReward, which grants no
  // experience (only bought rewards do).
  std::function<void(int64_t xp, const std::string& source)> earnExperienceReward;
  std::function<void()> saveAndSyncWallet;
  // The sled power the team board is told about (the equipment's highest over owned sleds).
  std::function<int32_t()> highestBikePower;
  // The player's chosen nation, for UserNation::GetRandomNation. Optional; empty: none (the
  // profile section fills it as it loads when nothing has).
  std::function<std::shared_ptr<UserNation>()> playerNation;

  // --- analytics and attribution ---
  // The analytics id with power of the mod equipped in the slot (Track 1, Frame 2, Skis 3), none
  // when the slot is empty. Optional; empty: none.
  std::function<std::optional<std::string>(int32_t slot)> equippedModAnalyticsId;
  // Asks the player to allow notifications (the notifications layer). Optional; empty: the
  // push service's own request.
  std::function<void()> askForNotificationsPermission;
  // The consent flow's answers: consent resolved, directed adverts allowed, the privacy
  // regulation applies, and the age the player gave (-1 when none). Optional; empty: false,
  // false, true (the careful answers) and -1.
  std::function<bool()> hasResolvedConsent;
  std::function<bool()> canShowDirectedAds;
  std::function<bool()> doesGDPRApply;
  std::function<int32_t()> playerAge;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
