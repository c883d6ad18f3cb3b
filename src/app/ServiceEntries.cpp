/*
 * Builds a table of the services records as they stand at the moment of the call, one row per
 * entry, and compares it with the waiting list. AllServiceEntries reads the installed records
 * through each type's Get(), and macros turn a member's name into its row. The three functions at
 * the end each walk a fresh table and look names up with FindWaiting. They tell start-up and tests
 * which entries are empty without cause, which are listed though filled, and which still wait.
 * Called before the records are installed, they would report entries as empty that start-up has
 * yet to fill.
 */
#include "app/ServiceEntries.h"

#include <algorithm>

// RaceServices passes optional JSON values, which its entries' function types need complete.
#include <nlohmann/json.hpp>

#include "ads/AdsObjects.h"
#include "ads/consent/ConsentObjects.h"
#include "engine/EngineServices.h"
#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "garage/GarageCatalogues.h"
#include "garage/GarageServices.h"
#include "level/LevelServices.h"
#include "net/NetServices.h"
#include "physics/PhysicsServices.h"
#include "platform/PlatformObjects.h"
#include "platform/PlatformServices.h"
#include "progression/ProgressionServices.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"

namespace glimra::app {

namespace {

// The general case: a function, pointer or optional-like entry counts as filled when its explicit
// conversion to bool gives true. That shows something was put there, not that calling it works.
// The overloads below are plain functions, so they win over this template for their exact types.
template <class F>
bool Filled(const F& entry) {
  return static_cast<bool>(entry);
}
// std::string has no conversion to bool, so the template would not compile for a text entry. An
// empty text counts as not filled.
bool Filled(const std::string& text) { return !text.empty(); }
// The codec is a pair of functions. With read set and makeEmpty missing it counts as empty, so a
// half-wired codec shows up in the reports.
bool Filled(const LevelReplayCodec& codec) { return codec.read && codec.makeEmpty; }
// The nitro rule is one entry made of three functions, and one missing makes the whole entry count
// as empty. A function added to NitroAllowance has to be added here too, or its absence goes
// unnoticed.
bool Filled(const NitroAllowance& nitro) {
  return nitro.hasNitroSection && nitro.currentModeAllowsNitro && nitro.nitroLeftAsPercentage;
}

// One row per entry: its name, whether it is filled and its size in the record.
#define GLIMRA_SERVICE_ENTRY(Name, Type, member) \
  ServiceEntry { Name "." #member, Filled(Type::Get().member), sizeof(Type::member) }

// A seam's row: filled only while a test holds it.
#define GLIMRA_SERVICE_SEAM(Name, Type, member) \
  ServiceEntry { Name "." #member, Filled(Type::Get().member), sizeof(Type::member), true }

// The variable arguments are the E(...) and S(...) rows. They are split at their commas before
// they are expanded, so the commas inside each expanded ServiceEntry do no harm. sizeof(Type) is
// stored beside the rows, so a member left out of the list makes the rows' sizes add up to less
// than the record.
#define GLIMRA_RECORD(Name, Type, ...)  \
  ServiceRecordEntries {                \
    Name, sizeof(Type), { __VA_ARGS__ } \
  }

}  // namespace

// Lists the records by hand, since C++ offers no way here to walk a struct's members. A member
// added to a record needs an E row, or an S row if the game leaves it at its default. A member
// renamed or removed stops this function compiling, because the macros name it directly. The
// result is a snapshot: rows built earlier do not change when a record is installed or edited
// later.
std::vector<ServiceRecordEntries> AllServiceEntries() {
  using engine::EngineServices;
  using ZarnNet::NetServices;
  using ZarnothUtils::FoundationServices;
// E is defined anew for each record, because the record's name and type are fixed inside it. The
// #undef after each block is needed: defining E again with another body is an error.
#define E(member) GLIMRA_SERVICE_ENTRY("EngineServices", EngineServices, member)
  // E(antiAliasing) becomes the row "EngineServices.antiAliasing", with filled taken from
  // EngineServices::Get().antiAliasing and size from sizeof. The row gives three values, so seam
  // keeps its default of false.
  ServiceRecordEntries engineRecord = GLIMRA_RECORD("EngineServices", EngineServices, E(performanceMode),
                                                    E(antiAliasing), E(menuBackgroundCamera), E(pointerSource));
#undef E
// The type is written with its namespace but the name text without it. An entry is therefore
// called "PlatformServices.fetchUrl", and the waiting list has to spell it that way.
#define E(member) GLIMRA_SERVICE_ENTRY("PlatformServices", platform::PlatformServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("PlatformServices", platform::PlatformServices, member)
  // S(analyticsClock) and S(inEditor) give rows with seam set to true. Left empty, they are not
  // reported by UnlistedEmptyServices.
  ServiceRecordEntries platformRecord = GLIMRA_RECORD(
      "PlatformServices", platform::PlatformServices, E(localNow), E(rescheduleSteps), E(minimizeWindow),
      E(openInBrowser), E(showNonLocalizedAlert), S(analyticsClock), S(inEditor), E(localToUtc), E(utcToLocal),
      E(runOnHost), E(showAdvert), E(hideAdvert), E(fetchUrl), E(contentHost), E(topBarExists), E(topBarAddXpProgress),
      E(topBarUpdateGarageDot), E(showLevelUpPopup), E(showModUnboxingPopup), E(initBuyMoreModCoins));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("FoundationServices", FoundationServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("FoundationServices", FoundationServices, member)
  // The clock, the retry wait and the file writer at the end are seams. realTimeClock is an
  // ordinary entry although it is a clock too, so start-up has to fill it.
  ServiceRecordEntries foundation =
      GLIMRA_RECORD("FoundationServices", FoundationServices, E(serverTimeRequest), E(dailyGoalsRefresh),
                    E(firstInstallDate), E(imageDownloader), E(requestFailureInspector), E(remoteUrlRequest),
                    E(onDiskFull), E(signedInUserId), E(deviceUniqueIdentifier), E(updateNativeAdsAvailability),
                    E(realTimeClock), S(gameClock), S(retryWait), S(writeFile));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("NetServices", NetServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("NetServices", NetServices, member)
  // Names may repeat between records: highestBikePower is here and in UserDataServices. The
  // record's name in front keeps the two rows apart, and each is filled on its own.
  ServiceRecordEntries net = GLIMRA_RECORD(
      "NetServices", NetServices, E(nation), E(region), E(isKnownNation), E(isKnownRegion), E(onDeleteFailed),
      E(readReplay), E(savedTeam), E(profileFrameId), E(highestBikePower), E(nationName), E(botName),
      E(isRewardTableKey), E(duelSeason), E(completeRaceEvent), E(applyUserDataUpdates), E(onServerTime), E(translate),
      S(webRequestClock), S(onScoreUploadFinished));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("PhysicsServices", PhysicsServices, member)
  ServiceRecordEntries physics = GLIMRA_RECORD("PhysicsServices", PhysicsServices, E(slowerScrubs));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("LevelServices", LevelServices, member)
  // replayCodec goes through the codec overload of Filled, so it needs both of its functions. The
  // other rows need no more than a value that converts to true.
  ServiceRecordEntries level =
      GLIMRA_RECORD("LevelServices", LevelServices, E(replayCodec), E(trackDetails), E(propSpawner),
                    E(currentLevelData), E(connectionErrorText), E(ambientIsMuted), E(playAudioSource),
                    E(playGateSound), E(onStayInMarker), E(onNitroPickedUp));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("UserDataServices", UserDataServices, member)
  ServiceRecordEntries userData = GLIMRA_RECORD(
      "UserDataServices", UserDataServices, E(showAlert), E(modCardsForLevel), E(isKnownModChest),
      E(markOnboardingChestReceived), E(reportReceivedItem), E(createBasicBike), E(recalculateBikeStats),
      E(repairFaultyBikeData), E(itemType), E(duplicateSoftCurrency), E(bikeId), E(bestOwnedBikeTier), E(isModChest),
      E(gainModChest), E(openModChest), E(saveMods), E(modUpgradeCost), E(performModUpgrade), E(itemStoreTitle),
      E(battlePassExperienceName), E(storeOnLevelUp), E(debugUnlockAllTracks), E(safeAreaWidth), E(updateSafeArea),
      E(newSessionStarted), E(ownsZone), E(cachedLevelIds), E(trackChallengeIds), E(onSkillTrackCompleted),
      E(isFreeFromAds), E(updateDailyDashNotification), E(isKnownPart), E(partTypeAndRarity), E(showTeamGoalProgress),
      E(earnHard), E(earnSoft), E(earnExperienceReward), E(saveAndSyncWallet), E(highestBikePower), E(playerNation),
      E(isEditingModeRunning), E(developerWinRaceTime), E(developerEarlyFinishLinePosition), E(developerExtraSledPower),
      E(isDebuggingChallengeSeconds), E(equippedModAnalyticsId), E(askForNotificationsPermission),
      E(canShowDirectedAds), E(doesGDPRApply), E(playerAge), E(hasResolvedConsent), E(itemNameLocalized), E(storeTitle),
      E(battlePassXpMultiplier));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("GarageServices", GarageServices, member)
  ServiceRecordEntries garage = GLIMRA_RECORD(
      "GarageServices", GarageServices, E(modLevel), E(modCardCount), E(earnModCards), E(upgradeMod), E(modChestSlots),
      E(timeAtLastViewAdToUnlockChest), E(saveMods), E(debugClearModProgress), E(lastUnlockedZone),
      E(haveReceivedOnboardingChest), E(markOnboardingChestReceived), E(earnModCoins), E(equippedMods),
      E(saveEquippedMods), E(serverTime), E(sledPowerBoostString), E(updateAllSledModVisuals), E(ownsItem),
      E(earnItems), E(earnReward), E(saveWallet), E(synchronizeWallet), E(currenciesNeverMoved), E(earnCurrency),
      E(ownedItemKeys), E(currentBikeHasDecalOverride), E(equippedPartId), E(isLookedAt), E(addLookedAt),
      E(saveEquipment), E(alternativeBikeUpgradeCosts), E(costSwitchReady), E(saveSettings), E(proPassActive),
      E(proPassUpgradePriceMultiplier));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("RaceServices", RaceServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("RaceServices", RaceServices, member)
  // nitroAllowance is judged by its own overload of Filled and needs its three functions.
  // bestOwnedBikeTier also stands in UserDataServices; here it counts as filled once the
  // forwarding function is set, even if the entry it forwards to is empty.
  ServiceRecordEntries race = GLIMRA_RECORD(
      "RaceServices", RaceServices, E(repairEquipment), E(botEquipment), E(createRandomBike), E(transparentHud),
      E(bestOwnedBikeTier), E(openBuyMoreRewind), E(cameraParticipant), E(controlSettings), E(nitroAllowance),
      E(wantToHideNitroButton), E(wantToHideRestartButton), E(hasOnboardingSection), E(currentPlayerTrackOnGround),
      E(hasDiscoveredUpgrades), E(playerEquipment), E(playerUserName), E(playerTeam), E(recommendedSledTier),
      E(unlockNextTrackPlacementRequirement), E(isTrackChallengeSavedCompleted),
      E(trackChallengesCompletedOnCurrentTrack), E(playToastSound), E(loadMenuBackground), E(unloadMenuBackground),
      E(adsLevelCompleted), E(adsRaceStarting), E(menuBackgroundLoaded), E(returnToCurrentBike), S(modsGameMode),
      E(openPausePopup), E(wantToHideRewindButton), E(isAnyOnboardingEventActive), E(openEndRaceScreen),
      E(createEndRaceScreen), E(createPodiumPreloader), E(createDailyDashEndRaceScreen), E(createEventEndRaceScreen),
      E(openLeagueEndRaceScreen), E(createVersusEndRaceScreen), E(onboardingHudCreated), E(onboardingHudDestroyed),
      E(onboardingRaceWillStart), E(onboardingGameRestart), E(onboardingPlayerCrash), E(onboardingCareerModeEnded),
      E(onboardingIsCorrectTrack), E(hideOnboardingOverlay), E(showRaceMessage), E(raceMessageHasSeen),
      E(raceMessageSetHasSeen), E(restoreLastViewedEvent), E(openDrillyardTeacherPopup), E(openDrillyardEndRaceMenu),
      E(adsSetAutoRequest), E(openSledList), E(openSledGarage), E(openModsGarageFromRace), E(duelAbortCancel),
      E(duelDeleteChallenge), E(duelDeleteBotChallenge), E(duelCancelChallenge), E(duelOpenGarage),
      E(duelOpenFriendPopup), E(openDuelChat), E(openTeamGetMoreTickets));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("UIServices", UIServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("UIServices", UIServices, member)
  ServiceRecordEntries ui = GLIMRA_RECORD(
      "UIServices", UIServices, E(raceModeExists), E(raceModeBack), E(raceModeForceExitToMenu), E(raceId), E(playSound),
      E(musicFadeToVolume), E(topBar), E(destroySledPartAtlas), E(switchSceneRenderVisibility), S(popupSettled),
      E(buildSledPowerPanel), E(isFirstStartup), E(teamEventRace), E(raceEventHasEnded), E(duelMatchmakingShowing),
      E(setPeriodicTimersActive), E(findCountryCode), E(openTeamInfo), E(showRewardedAdFromPool),
      E(showRewardedAdFromPoolNoAdConsumed), E(isRewardedAvailable), E(rewardedAdPool), E(resetRewardedAdPool),
      E(setTopBarActive), E(onboardingOverlayExists), E(advertOnScreen), E(assetPackDownloading),
      E(abortAssetPackDownload), E(areTeamsEnabled), E(getAvatar), E(openLoginPopup), E(reloadMainMenu),
      E(openOwnProfile), E(openSkillSchool), E(loadMissionToast), E(consentView), E(setDoNotSell), E(updateConsent),
      E(giveConsent), E(withdrawConsent));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("ProgressionServices", ProgressionServices, member)
#define S(member) GLIMRA_SERVICE_SEAM("ProgressionServices", ProgressionServices, member)
  ServiceRecordEntries progression = GLIMRA_RECORD(
      "ProgressionServices", ProgressionServices, E(loadCareerGame), E(loadMenuBackground), E(unloadMenuBackground),
      E(addFreeFromAdsDays), S(purchaseWritten), E(runningGameModeType), E(isFriendlyDuel), E(showMissionToast),
      E(showLoginPopup), E(startDuelMatchmaking), E(showStorePurchasePopup), E(openBattlepassPopup));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("UserDataObjects", UserDataObjects, member)
#define S(member) GLIMRA_SERVICE_SEAM("UserDataObjects", UserDataObjects, member)
  // The run's state beside the save is made on first use, unless a test puts a fresh one in.
  ServiceRecordEntries userDataObjects = GLIMRA_RECORD("UserDataObjects", UserDataObjects, E(userData), S(run));
#undef E
#undef S
#define E(member) GLIMRA_SERVICE_ENTRY("GarageObjects", GarageObjects, member)
  // WireServices puts a catalogue object here when none is present, so after start-up this row is
  // filled. The same holds for the adverts' state and the two consent entries below.
  ServiceRecordEntries garageObjects = GLIMRA_RECORD("GarageObjects", GarageObjects, E(catalogues));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("AdsObjects", AdsObjects, member)
  ServiceRecordEntries adsObjects = GLIMRA_RECORD("AdsObjects", AdsObjects, E(state));
#undef E
#define E(member) GLIMRA_SERVICE_ENTRY("ConsentObjects", ConsentObjects, member)
  ServiceRecordEntries consentObjects = GLIMRA_RECORD("ConsentObjects", ConsentObjects, E(state), E(adverts));
#undef E
  // The back-ends are the local ones, made on first use, unless a test puts its own in.
#define S(member) GLIMRA_SERVICE_SEAM("PlatformObjects", platform::PlatformObjects, member)
  // These rows are all seams, so no E is defined for this record. An empty back-end is not
  // reported by UnlistedEmptyServices.
  ServiceRecordEntries platformObjects =
      GLIMRA_RECORD("PlatformObjects", platform::PlatformObjects, S(mediation), S(consent), S(telephony), S(purchasing),
                    S(analytics), S(crashReporter), S(push), S(social), S(attribution), S(gameService),
                    S(accountSignIn), S(signInKeyFile), S(uploadDir), S(notifications));
#undef S
  // The reports below follow this order of records, and within a record the order of its rows. A
  // record left out here would be missing from those reports without a compile error.
  return {engineRecord,
          foundation,
          net,
          level,
          userData,
          garage,
          ui,
          progression,
          race,
          platformRecord,
          physics,
          userDataObjects,
          garageObjects,
          adsObjects,
          consentObjects,
          platformObjects};
}

// The numbers give the values a WaitingService's subsystem may take. The functions below do not
// compare the two lists; LogWaitingServices prints the number just as the waiting entry holds it.
const std::vector<int>& UnbuiltSubsystems() {
  // 16 garage screens, 17 store screens, 18 race events, 19 accounts and settings (the controls
  // editor among them), 20 duels, 21 teams, 22 onboarding and tutorials, 23 the track editor,
  // 24 track drafts, 25 developer tools.
  static const std::vector<int> unbuilt = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  return unbuilt;
}

// An entry's text is a string_view, so a row added here must point at text that lives for the
// whole run, such as a literal. It has to equal the table's name exactly, for example
// "RaceServices.openDuelChat". While the list is empty, FindWaiting finds nothing, an empty entry
// that is not a seam is reported by UnlistedEmptyServices, and the other two functions have
// nothing to give.
const std::vector<WaitingService>& WaitingServices() {
  static const std::vector<WaitingService> waiting = {};
  return waiting;
}

namespace {

// Compares the full "Record.entry" name and gives the first match, or null for a name that is not
// listed. The pointer leads into the static list, so it stays good after the call.
const WaitingService* FindWaiting(std::string_view name) {
  const auto& waiting = WaitingServices();
  const auto it =
      std::find_if(waiting.begin(), waiting.end(), [name](const WaitingService& w) { return w.entry == name; });
  return it == waiting.end() ? nullptr : &*it;
}

}  // namespace

// An entry is named here when three things hold: it is empty, it is no seam and it is not listed
// as waiting. With the list empty, an empty "NetServices.nation" is named, while an empty
// "NetServices.webRequestClock" is passed over as a seam. An empty result means the wiring is
// complete in this sense.
std::vector<std::string> UnlistedEmptyServices() {
  std::vector<std::string> out;
  for (const auto& record : AllServiceEntries())
    for (const auto& entry : record.entries)
      if (!entry.filled && !entry.seam && !FindWaiting(entry.name)) out.push_back(entry.name);
  return out;
}

// Catches a waiting row that was left behind after its entry was wired. Seams are not exempt: a
// seam that is both listed and filled is named as well.
std::vector<std::string> ListedButFilledServices() {
  std::vector<std::string> out;
  for (const auto& record : AllServiceEntries())
    for (const auto& entry : record.entries)
      if (entry.filled && FindWaiting(entry.name)) out.push_back(entry.name);
  return out;
}

// A listed entry that has been filled in the meantime is skipped here; ListedButFilledServices
// names that one. It writes at debug level and changes nothing.
void LogWaitingServices() {
  for (const auto& record : AllServiceEntries())
    for (const auto& entry : record.entries)
      if (const WaitingService* waiting = FindWaiting(entry.name); waiting && !entry.filled)
        engine::Log::Debug("services waiting: " + entry.name + " (subsystem " + std::to_string(waiting->subsystem) +
                           ")");
}

}  // namespace glimra::app
