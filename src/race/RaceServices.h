#pragma once
// What the race layer asks of the layers above it. Start-up installs it once (src/app); see
// core/Services.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Services.h"
#include "foundation/promise/Promise.h"

namespace ZarnNet::API {
struct User;
}
namespace ZarnNet::API::Keltrin {
struct Team;
}
namespace ZarnNet::Glimra::UserData {
struct Equipment;
}
class AudioParticipant;
class GameMode;
class HUDGame;
class PausePopupView;
class RacePause;
class DailyDashEndRaceScreen;
class DrillyardEndRaceScreen;
class DrillyardTeacherPopupView;
class EndRaceScreen;
class EventEndRaceScreen;
class LeagueEndRaceScreen;
class VersusEndRaceScreen;
class ModsGameMode;
class PodiumPreloader;
struct RaceEvent;
struct RaceControlSettings;

// What the nitro rule asks of the running race and the save data; unset, nitro is refused.
struct NitroAllowance {
  std::function<bool()> hasNitroSection;         // the nitro save section exists
  std::function<bool()> currentModeAllowsNitro;  // a current mode exists and its allowNitro
  std::function<float()> nitroLeftAsPercentage;  // Nitro.GetNitroLeftAsPercentage, 0..1
  bool Allows() const;
};

struct RaceServices : engine::ServicesRecord<RaceServices> {
  // Fills a replay header's equipment in after a read: a missing record, an invalid sled or
  // rider (the garage layer). Optional; empty: what was stored is kept.
  std::function<void(std::optional<nlohmann::ordered_json>&)> repairEquipment;
  // Replaces a bot run's equipment with the bot's recoloured copy holding only the equipped
  // items (the bot number seeds the colour, so a bot looks the same every time). Optional;
  // empty: the run's equipment is kept.
  std::function<void(const ZarnNet::API::User& bot, std::optional<nlohmann::ordered_json>& equipment)> botEquipment;

  // A new random sled of a tier with common engine and track, as its equipment record (the
  // garage layer's random sled). Optional; empty: a catalogue record gives no sled.
  std::function<std::optional<nlohmann::ordered_json>(int tier)> createRandomBike;

  // The settings section's "transparentHud": the racing HUD drawn see-through (the player
  // data). Optional; empty: opaque.
  std::function<bool()> transparentHud;
  // The best sled tier the player owns, for the garage's upgrade-or-unlock button (the
  // garage layer). Optional; empty: tier 1.
  std::function<int32_t()> bestOwnedBikeTier;
  // The upgrade-or-unlock button's presses: the sled list on the tier in garage-less mode, and
  // the sled garage on the equipped tier, each opened at once (the menus). Optional; empty: nothing.
  std::function<void(int32_t tier)> openSledList;
  std::function<void()> openSledGarage;
  // The loading screen's mods widget, once its exit has landed on the menus: the sled garage's
  // mods page, opened at once with the race's minimal top bar (the menus). Optional.
  std::function<void()> openModsGarageFromRace;
  // The store's popup of rewind offers over the race, which calls back once it has closed (the
  // menus). Optional; empty: the buy-more button does nothing.
  std::function<void(std::function<void()> onClosed)> openBuyMoreRewind;
  // The participant the race camera follows, where the audio puts its listener. Optional;
  // empty or null: the first participant added.
  std::function<AudioParticipant*()> cameraParticipant;
  // The player's control settings the touch panel applies (the settings section, once the
  // controls editor of the menus writes it). Optional; empty: the panel's defaults.
  std::function<RaceControlSettings()> controlSettings;
  // The nitro rule's questions (the current mode and the nitro section, app/NitroWiring.cpp).
  // Optional; empty: nitro is refused.
  NitroAllowance nitroAllowance;
  // The touch panel's questions to the tutorials (hide the nitro or the restart button), the
  // onboarding section (loaded) and the running race (the current player's rear track is on
  // the ground). Optional; empty: no.
  std::function<bool()> wantToHideNitroButton;
  std::function<bool()> wantToHideRestartButton;
  // The pause popup's questions to the tutorials: hide its rewind button; an in-race tutorial
  // has become active (the popup closes). Optional; empty: no.
  std::function<bool()> wantToHideRewindButton;
  std::function<bool()> isAnyOnboardingEventActive;
  std::function<bool()> hasOnboardingSection;
  // The in-race tutorials' hooks (the menus' registry): the racing HUD made and destroyed, shown
  // for a race, restarted; the career mode's player crash and its end. Optional; empty: nothing.
  std::function<void(HUDGame* hud)> onboardingHudCreated;
  std::function<void()> onboardingHudDestroyed;
  std::function<void()> onboardingRaceWillStart;
  std::function<void()> onboardingGameRestart;
  std::function<void()> onboardingPlayerCrash;
  std::function<void()> onboardingCareerModeEnded;
  // The tutorials' track of a kind ("HUD", "NITRO") is the one racing. Optional; empty: no.
  std::function<bool(const std::string& kind)> onboardingIsCorrectTrack;
  // The rewind view's slider is dragged: the tutorial overlay goes. Optional; empty: nothing.
  std::function<void()> hideOnboardingOverlay;
  std::function<bool()> currentPlayerTrackOnGround;
  // The tutorials: the player has discovered the sled upgrades (the loading screen's panel).
  // Optional; empty: no.
  std::function<bool()> hasDiscoveredUpgrades;
  // The loading screen's sled-power panel: the player's equipment and user name (the player
  // data and the signed-in account). Optional; empty: a new equipment record, no name.
  std::function<ZarnNet::Glimra::UserData::Equipment()> playerEquipment;
  std::function<std::string()> playerUserName;
  // Fills in the player's team on the panel; false: none (teams). Optional; empty: no team.
  std::function<bool(ZarnNet::API::Keltrin::Team& team)> playerTeam;
  // The zone's and track's recommended sled tier (career). Optional; empty or none: no hint.
  std::function<std::optional<int32_t>(int32_t zone, int32_t track)> recommendedSledTier;
  // The track-challenge toasts (career): the placement that unlocks the next track (empty: 1),
  // whether a challenge is saved as completed (empty: no), how many of the current track's are
  // completed (empty: 0).
  std::function<int32_t()> unlockNextTrackPlacementRequirement;
  std::function<bool(const std::string& challengeId)> isTrackChallengeSavedCompleted;
  std::function<int32_t()> trackChallengesCompletedOnCurrentTrack;
  // Plays a toast's sound (the audio service). Optional; empty: silent.
  std::function<void(const std::string& sound)> playToastSound;

  // The menu background scene (menuscene): every road into a race unloads it, every road back
  // loads it (resolving once it is ready); whether one is loaded; showing the rider beside the
  // equipped sled. Optional; empty: loading and unloading resolve at the next frame, none is
  // loaded, nothing is shown.
  std::function<Tessolt::Promise<>()> loadMenuBackground;
  std::function<Tessolt::Promise<>()> unloadMenuBackground;
  std::function<bool()> menuBackgroundLoaded;
  std::function<void()> returnToCurrentBike;

  // The advert service's interstitial pacing: a finished race left (counted) and a race about to
  // start, each with the race mode's name ("career", "dailydash", ...). The promise settles
  // after the advert or at once; callers go on whether it resolves or rejects. Optional; empty:
  // no advert.
  std::function<Tessolt::Promise<>(const std::string& gameMode)> adsLevelCompleted;
  std::function<Tessolt::Promise<>(const std::string& gameMode)> adsRaceStarting;

  // The pause popup (the menus'): opened over the paused race and filled for the mode (null for
  // a pause without one) from the pause's level id and zone tier; its buttons go to the pause,
  // which it tells when it is gone. Optional; empty: no popup (the race still freezes; the pause
  // keys and the back key resume it).
  std::function<PausePopupView*(GameMode* mode, RacePause& pause)> openPausePopup;
  // The end-of-race screens (the menus layer, race/core/EndRaceScreen.h): the generic screen
  // opened as the current menu; the career screen's inactive template; the podium preloader
  // (null when its template is missing); the daily dash screen, inactive; the event screen,
  // hidden and bound to its mode; the league screen opened as the current menu; the duel screen,
  // hidden and bound to its mode. Optional; empty or null: no screen
  // (logged).
  std::function<EndRaceScreen*()> openEndRaceScreen;
  std::function<EndRaceScreen*()> createEndRaceScreen;
  std::function<PodiumPreloader*()> createPodiumPreloader;
  std::function<DailyDashEndRaceScreen*()> createDailyDashEndRaceScreen;
  std::function<EventEndRaceScreen*(GameMode& mode)> createEventEndRaceScreen;
  std::function<LeagueEndRaceScreen*()> openLeagueEndRaceScreen;
  std::function<VersusEndRaceScreen*(GameMode& mode)> createVersusEndRaceScreen;

  // The pre-race message of an event race (the menus' race message popup): opens it with the
  // fallback text, the term key read after "JamMessage/", the seconds before it can be closed and
  // what runs once it has gone; false when it could not be opened (onQuit then never runs).
  // Whether a message id was seen, and marking it seen (stored in the preferences for good).
  // Optional; empty: nothing opens (false), never seen, nothing stored.
  std::function<bool(const std::string& fallbackMessage, const std::string& localizationKey, float canQuitAfterTime,
                     std::function<void()> onQuit)>
      showRaceMessage;
  std::function<bool(const std::string& messageId)> raceMessageHasSeen;
  std::function<void(const std::string& messageId)> raceMessageSetHasSeen;
  // After an event race (the event screens): when a last viewed event can be restored, opens the
  // event tracks menu on it, onComplete running once it is open, and answers true; false (and
  // onComplete not run) when there is none. Optional; empty: none.
  std::function<bool(std::function<void()> onComplete)> restoreLastViewedEvent;

  // The skill school's screens (the menus layer, race/modes/skillschool/DrillyardScreens.h): the
  // teacher popup with the term key after "DrillyardChallenges/", the seconds before it can be
  // closed, only its corner close button (else the whole screen closes it) and what runs once it
  // has gone; the end-of-race menu opened as the current menu. Optional; empty or null: nothing
  // opens (logged), and a popup's onQuit runs at once.
  std::function<DrillyardTeacherPopupView*(const std::string& textKey, float canQuitAfterTime, bool cornerButtonOnly,
                                           std::function<void()> onQuit)>
      openDrillyardTeacherPopup;
  std::function<DrillyardEndRaceScreen*()> openDrillyardEndRaceMenu;
  // The advert manager's automatic requests, off during a skill-school race. Optional; empty:
  // nothing changes.
  std::function<void(bool enabled)> adsSetAutoRequest;

  // The duel deleter's jobs (menus/duels): stop the registered cancel job, delete a settled
  // duel's two challenges, delete a settled bot duel's challenge. Optional; empty: nothing.
  std::function<void()> duelAbortCancel;
  std::function<void(const std::string& challengeId, const std::string& opponentChallengeId)> duelDeleteChallenge;
  std::function<void(const std::string& challengeId)> duelDeleteBotChallenge;
  // Leaving a duel (menus/duels): cancel an unsettled friend duel's challenges, open the garage,
  // open the friend duel popup again for the same friend. Optional; empty: nothing.
  std::function<void(const std::string& challengeId, const std::string& opponentChallengeId)> duelCancelChallenge;
  std::function<void()> duelOpenGarage;
  std::function<void(const std::string& socialUserId, const std::string& userId, const std::string& username)>
      duelOpenFriendPopup;
  // The chat popup with a duel's opponent (teams' ChatPopup), opened from the race HUD and the
  // duel's end-of-race menu; they call it only with all three values known. Optional; empty:
  // nothing opens.
  std::function<void(const std::string& socialUserId, const std::string& userId, const std::string& username)>
      openDuelChat;
  // A team jam race's time is up without a ticket: the get-more-tickets popup for the event,
  // whose close says whether to restart (teams). Optional; empty: the race resumes.
  std::function<void(const RaceEvent& event, std::function<void(bool restart)> onClose)> openTeamGetMoreTickets;

  // Seams: the game leaves these at their defaults; tests put their own in.
  // The mods' view of the running game mode. Empty: the running GameMode, none between races.
  std::function<ModsGameMode*()> modsGameMode;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
