/*
 * Turns what happens in races, events and menus into progress for each kind of daily goal. Counter
 * goals step a count until it meets the target. Flip, landing and timed goals keep a current value
 * for the running race beside a stored one: a won race commits current to stored, while a lost or
 * aborted race rolls it back. Only stored values are saved, and loading clamps them and rebuilds
 * progress and completion. The complete-all goal has no race input and recounts the other goals of
 * its day.
 */
#include "progression/missions/DailyGoalKinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "net/GlobalSettings.h"
#include "progression/ProgressionServices.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "ui/framework/Menu.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::Json;

namespace {

template <class T>
void Take(const Json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(out);
}
template <class E>
void TakeEnum(const Json& j, const char* key, E& out) {
  // Starts from the present value, so a missing key keeps the default. The number is not checked
  // against the enum; the switches in FlipDailyGoal answer an unlisted state with 0 and false.
  int32_t value = static_cast<int32_t>(out);
  Take(j, key, value);
  out = static_cast<E>(value);
}

// Halves to even, as the interface rounds.
int64_t RoundEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

// TimedDailyGoal has a member of the same name that hides this one, so its methods must write
// ::Fraction to get the text.
std::string Fraction(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

// The shortest text that reads back as the value ("7.5", "10").
std::string Invariant(float value) {
  // std::to_chars ignores the locale and writes no terminating zero, so the string is built from
  // the returned end pointer. The shortest form of any float fits in 32 characters.
  char buffer[32];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, done.ptr);
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

void OpenMenuNamed(const std::string& name) {
  if (Menu<>* menu = Menu<>::CreateMenu(name)) Menu<>::OpenMenu(menu, {});
}

// The jump began within 0.5 s of a respawn, or the rider is a ragdoll: the air counts nothing.
bool AirDoesNotCount(float seconds, const MissionPlayer& player) {
  // Subtracting the air time gives the moment the jump began. Landing 3.0 s after a respawn with
  // 2.7 s in the air means a start at 0.3 s, which is too early to count.
  return player.isRagdolling() || player.timeSinceRespawn() - seconds < 0.5f;
}

// Declared ahead of use and defined at the end of the file; both unnamed namespace blocks are the
// same namespace.
bool IsChampionship(const RaceEvent& event);
bool IsJam(const RaceEvent& event);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Counters

std::string CounterDailyGoal::GetProgressText(float) const { return Fraction(count, target); }

void CounterDailyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  // The count is filled before the callback may run, so a listener sees the target reached. Kinds
  // choose through raisesOnSetCompleted whether completing from outside tells the listener.
  count = target;
  if (raisesOnSetCompleted()) RaiseCompletion();
}

void CounterDailyGoal::OnDeserialized() {
  // A saved target of 0 or less becomes 1, so the text can't read "0/0" and at least one step is
  // needed.
  target = std::max(target, 1);
  count = std::max(count, 0);
}

void CounterDailyGoal::WriteFields(Json& j) const {
  // Each kind supplies its own two key names. ReadFields must ask for the same ones, or the saved
  // count is lost.
  j[targetField()] = target;
  j[countField()] = count;
}

void CounterDailyGoal::ReadFields(const Json& j) {
  Take(j, targetField(), target);
  Take(j, countField(), count);
}

// The guard makes the callback fire once, on the step that reaches the target. With a target of 3,
// the call that moves 2 to 3 raises it and a fourth call returns at once.
void CounterDailyGoal::Count() {
  if (isCompleted()) return;
  count = std::min(count + 1, target);
  if (isCompleted()) RaiseCompletion();
}

// The gate is asked on every call, so the goal becomes available as soon as events unlock.
bool CompeteInChampionshipDailyGoal::isDisabled() const { return !missions::career::AreEventsUnlocked(); }
bool CompleteDuelDailyGoal::isDisabled() const { return !missions::career::AreEventsUnlocked(); }

std::function<void()> CompleteDuelDailyGoal::onClickActionButton() {
  return [] { OpenMenuNamed("GameModeMenu"); };
}

void CompleteEventSessionsDailyGoal::OnEventRaceWon(const RaceEvent& raceEvent) {
  // Every event type other than a championship counts here, whereas the jam goal below accepts one
  // type only.
  if (!IsChampionship(raceEvent)) Count();
}
std::function<void()> CompleteEventSessionsDailyGoal::onClickActionButton() {
  return [] { OpenMenuNamed("GameModeMenu"); };
}

void CompleteJamSessionsDailyGoal::OnEventRaceWon(const RaceEvent& raceEvent) {
  if (IsJam(raceEvent)) Count();
}
std::function<void()> CompleteJamSessionsDailyGoal::onClickActionButton() {
  return [] { OpenMenuNamed("GameModeMenu"); };
}

std::function<void()> UpgradeSledDailyGoal::onClickActionButton() {
  return [] {
    if (Menu<>* menu = Menu<>::CreateMenu("BikeMenu")) Menu<>::OpenMenuImmediate(menu, {});
  };
}

void WinCareerRacesDailyGoal::OnFinishRace(bool didPlayerWin, MissionRaceType type, float, int32_t placement,
                                           const std::string&) {
  // A win alone is not enough: the race type must match and the placement must not exceed the
  // limit. With a limit of 2, placements 0, 1 and 2 count and 3 does not.
  if (didPlayerWin && type == raceType && placement <= requiredPlacement) Count();
}

std::function<void()> WinCareerRacesDailyGoal::onClickActionButton() {
  if (raceType == MissionRaceType::DailyDash)
    return [] {
      // The lock is checked when the button is pressed, not when the action is made, so a button
      // created earlier still follows the current state.
      if (missions::career::IsDailyDashUnlocked()) DailyGoal::GoToDailyDash();
    };
  return &DailyGoal::GoToCareerMenu;
}

void WinCareerRacesDailyGoal::WriteFields(Json& j) const {
  CounterDailyGoal::WriteFields(j);
  // Stored as a number, which makes the enum's values part of the save format; reordering them
  // would change the meaning of saved goals.
  j["raceType"] = static_cast<int32_t>(raceType);
  j["requiredPlacement"] = requiredPlacement;
}

void WinCareerRacesDailyGoal::ReadFields(const Json& j) {
  CounterDailyGoal::ReadFields(j);
  TakeEnum(j, "raceType", raceType);
  Take(j, "requiredPlacement", requiredPlacement);
}

void WinOnTrackDailyGoal::OnFinishRace(bool, MissionRaceType, float, int32_t placement, const std::string& trackID) {
  // Only first place counts, whatever the race type. The track id is then resolved to zone and
  // track; an id no zone lists gives -1 and can't match a valid goal.
  if (placement != 0) return;
  if (missions::career::ZoneOfLevel(trackID) == goalZone && missions::career::TrackOfLevel(trackID) == goalTrack)
    Count();
}

bool WinOnTrackDailyGoal::IsValidTrack(int32_t zone, int32_t track, bool difficult) {
  // Zone and track are 1-based. The range tests come first, so the track count and the mission
  // manager are asked only about a zone that exists.
  return zone >= 1 && zone <= missions::career::MaxZoneNumber() && track >= 1 &&
         track <= missions::career::ZoneNumTracks(zone) &&
         MissionManager::instance().IsValidDailyGoalTrack(track, zone, difficult);
}

void WinOnTrackDailyGoal::RandomizeTrackIfNotSet(bool isDifficultGoal) {
  // A track that still qualifies is kept, so calling this again does not swap the player's goal
  // for another.
  if (IsValidTrack(goalZone, goalTrack, isDifficultGoal)) return;
  const auto pick = MissionManager::instance().GetRandomDailyGoalTrack(8, isDifficultGoal);
  goalZone = pick.zone;
  goalTrack = pick.track;
}

void WinOnTrackDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  std::string name;
  const std::string levelId = missions::career::LevelIdOf(goalZone, goalTrack);
  if (!levelId.empty())
    if (const auto meta = LevelManager::GetCachedLevelMeta(levelId)) name = meta->GetDisplayName();
  // Without a level id, cached meta or display name the text is built from the numbers: zone 2,
  // track 5 reads "Track 2 - 5".
  params["0"] = !name.empty() ? name : "Track " + std::to_string(goalZone) + " - " + std::to_string(goalTrack);
}

void WinOnTrackDailyGoal::OnClickActionButton() {
  const bool difficult = rewardValues.second == Difficulty::difficult;
  // The button does nothing while the track is locked for this difficulty.
  if (MissionManager::instance().IsTrackUnlockedForDailyGoal(goalZone, goalTrack, difficult))
    DailyGoal::GoToCareerMenu();
}

std::function<void()> WinOnTrackDailyGoal::onClickActionButton() {
  // Captures the goal by raw pointer, so the returned function must not outlive it.
  return [this] { OnClickActionButton(); };
}

void WinOnTrackDailyGoal::WriteFields(Json& j) const {
  CounterDailyGoal::WriteFields(j);
  j["goalTrack"] = goalTrack;
  j["goalZone"] = goalZone;
}

void WinOnTrackDailyGoal::ReadFields(const Json& j) {
  CounterDailyGoal::ReadFields(j);
  Take(j, "goalTrack", goalTrack);
  Take(j, "goalZone", goalZone);
}

void WinVersusRacesDailyGoal::SetCompleted() {
  count = target;
  // Raised unconditionally, without asking raisesOnSetCompleted as the counter base does.
  RaiseCompletion();
}

std::function<void()> WinVersusRacesDailyGoal::onClickActionButton() {
  return [] {
    // The current menu is closed first, so the game mode menu does not open on top of it. There
    // may be no current menu, hence the test.
    if (Menu<>* top = Menu<>::current()) top->OnClickClose();
    OpenMenuNamed("GameModeMenu");
  };
}

void WinVersusRacesDailyGoal::StartVersusRace() {
  // An existing challenge keeps a second matchmaking from starting.
  if (PlayerData().versus.data.currentChallengeId.empty()) StartVersus();
}

void WinVersusRacesDailyGoal::StartVersus() {
  const auto& services = ProgressionServices::Get();
  // Without a login the popup is shown and the call ends; matchmaking does not continue by itself
  // afterwards. Both services are optional hooks, and an unset one is skipped.
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    if (services.showLoginPopup) services.showLoginPopup();
    return;
  }
  if (services.startDuelMatchmaking) services.startDuelMatchmaking();
}

// ---------------------------------------------------------------------------------------------
// FlipDailyGoal

FlipDailyGoal::FlipDailyGoal(State s, int32_t a, int32_t a2, Scope sc) : state(s), amount(a), amount2(a2), scope(sc) {
  Init();
}

// Derives everything that is not saved from state, amounts and stored counts: the target per
// direction, the current counts, both progress values and the completed flag. It must run again
// after any of those inputs is replaced, as the constructor and OnDeserialized do.
void FlipDailyGoal::Init() {
  const FlipTargets targets = FlipTargetsOf(state, amount, amount2);
  backflipAmount = targets.backflips;
  frontflipAmount = targets.frontflips;
  currentBackflipsCompleted = storedBackflipsCompleted;
  currentFrontflipsCompleted = storedFrontflipsCompleted;
  SetStoredProgress(GetProgress(storedBackflipsCompleted, storedFrontflipsCompleted));
  SetCurrentProgress(storedProgress());
  SetIsCompleted(GetIsCompleted(storedBackflipsCompleted, storedFrontflipsCompleted));
}

float FlipDailyGoal::GetProgress(int32_t b, int32_t f) const {
  // A target of 0 gives 0 and not a division by zero. For Either, 4 backflips and 3 frontflips of
  // 10 give 0.7. The single-direction ratios need no cut to 1, because the counts are capped at
  // their target as they rise.
  const auto ratio = [](int32_t n, int32_t d) { return d > 0 ? static_cast<float>(n) / static_cast<float>(d) : 0.0f; };
  switch (state) {
    case State::Backflips:
      return ratio(b, backflipAmount);
    case State::Frontflips:
      return ratio(f, frontflipAmount);
    case State::Either:
      return std::min(ratio(b + f, amount), 1.0f);
    case State::Both:
      return std::min(ratio(b + f, amount + amount2), 1.0f);
  }
  return 0;
}

bool FlipDailyGoal::GetIsCompleted(int32_t b, int32_t f) const {
  switch (state) {
    case State::Backflips:
      return b >= backflipAmount;
    case State::Frontflips:
      return f >= frontflipAmount;
    case State::Either:
      return b + f >= amount;
    case State::Both:
      return b + f >= amount + amount2;
  }
  return false;
}

void FlipDailyGoal::OnBackflipCompleted() {
  // Flips in the other direction are ignored. A counted one moves only the current value;
  // completion waits for the end of the race.
  if (isCompleted() || state == State::Frontflips) return;
  currentBackflipsCompleted = std::min(currentBackflipsCompleted + 1, backflipAmount);
  UpdateCurrentProgress();
}

void FlipDailyGoal::OnFrontflipCompleted() {
  if (isCompleted() || state == State::Backflips) return;
  currentFrontflipsCompleted = std::min(currentFrontflipsCompleted + 1, frontflipAmount);
  UpdateCurrentProgress();
}

void FlipDailyGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted()) return;
  // Total scope adds up over won races. With 4 stored and 3 more in this race, a win stores 7 and
  // a loss returns to 4.
  if (scope == Scope::Total) {
    if (didPlayerWin) {
      storedBackflipsCompleted = currentBackflipsCompleted;
      storedFrontflipsCompleted = currentFrontflipsCompleted;
    } else {
      currentBackflipsCompleted = storedBackflipsCompleted;
      currentFrontflipsCompleted = storedFrontflipsCompleted;
    }
    UpdateCurrentProgress();
    SetStoredProgress(currentProgress());
    if (GetIsCompleted(storedBackflipsCompleted, storedFrontflipsCompleted)) {
      // The goal is marked completed before the callback runs, so the listener finds the final
      // state.
      SetCompleted();
      RaiseCompletion();
    }
    return;
  }
  // Race scope needs the win and the full target in the same race. With a target of 10, a won race
  // with 7 flips starts again from 0, just like a lost one.
  if (!didPlayerWin || !GetIsCompleted(currentBackflipsCompleted, currentFrontflipsCompleted)) {
    currentBackflipsCompleted = currentFrontflipsCompleted = 0;
    storedBackflipsCompleted = storedFrontflipsCompleted = 0;
    SetCurrentProgress(0);
    SetStoredProgress(0);
    return;
  }
  storedBackflipsCompleted = currentBackflipsCompleted;
  storedFrontflipsCompleted = currentFrontflipsCompleted;
  UpdateCurrentProgress();
  SetStoredProgress(currentProgress());
  SetCompleted();
  RaiseCompletion();
}

void FlipDailyGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  // Stored values stay untouched, so only what the aborted race had added is dropped.
  SetCurrentProgress(storedProgress());
  currentBackflipsCompleted = storedBackflipsCompleted;
  currentFrontflipsCompleted = storedFrontflipsCompleted;
}

void FlipDailyGoal::SetCompleted() {
  // The completed flag is not saved; Init works it out from the stored counts on loading. The
  // counts must therefore be filled here, or a goal completed from outside would come back
  // unfinished.
  DailyGoal::SetCompleted();
  switch (state) {
    case State::Either:
      // Both counters get the full amount because either direction may fill the goal. The sum is
      // then twice the target (10 of 5), and GetProgress cuts it to 1, so the text still reads
      // "5/5".
      currentBackflipsCompleted = storedBackflipsCompleted = currentFrontflipsCompleted = storedFrontflipsCompleted =
          amount;
      break;
    case State::Frontflips:
      currentFrontflipsCompleted = storedFrontflipsCompleted = frontflipAmount;
      break;
    case State::Both:
      currentBackflipsCompleted = storedBackflipsCompleted = amount;
      currentFrontflipsCompleted = storedFrontflipsCompleted = amount2;
      break;
    case State::Backflips:
      currentBackflipsCompleted = storedBackflipsCompleted = backflipAmount;
      break;
  }
  UpdateCurrentProgress();
  SetStoredProgress(currentProgress());
}

void FlipDailyGoal::OnReset() {
  currentBackflipsCompleted = storedBackflipsCompleted = currentFrontflipsCompleted = storedFrontflipsCompleted = 0;
}

void FlipDailyGoal::OnDeserialized() {
  // At least one flip is required, since a target of 0 would be complete from the start. amount2
  // may stay 0, as only State::Both needs it. Init comes last because it derives the targets from
  // these amounts.
  amount = std::max(amount, 1);
  amount2 = std::max(amount2, 0);
  Init();
}

std::string FlipDailyGoal::GetProgressText(float progress) const {
  const int32_t total = state == State::Both ? amount + amount2 : amount;
  // Turns the ratio back into a count. Rounding is needed because 0.7 as a float times 10 falls
  // just below 7, and cutting it off would show 6.
  return Fraction(RoundEven(static_cast<double>(progress) * total), total);
}

std::string FlipDailyGoal::GetMenuProgressText(float progress) const {
  // A race goal is reached as a whole or not at all, so its stored progress of 0 or 1 reads "0/1"
  // or "1/1".
  if (scope == Scope::Race) return Fraction(RoundEven(progress), 1);
  return GetProgressText(progress);
}

void FlipDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(amount);
  params["1"] = std::to_string(amount2);
}

void FlipDailyGoal::WriteFields(Json& j) const {
  j["state"] = static_cast<int32_t>(state);
  j["amount"] = amount;
  j["amount2"] = amount2;
  // Only the stored counts are written; flips of a race still running are lost on a reload.
  j["storedBackflipsCompleted"] = storedBackflipsCompleted;
  j["storedFrontflipsCompleted"] = storedFrontflipsCompleted;
  j["scope"] = static_cast<int32_t>(scope);
}

void FlipDailyGoal::ReadFields(const Json& j) {
  TakeEnum(j, "state", state);
  Take(j, "amount", amount);
  Take(j, "amount2", amount2);
  Take(j, "storedBackflipsCompleted", storedBackflipsCompleted);
  Take(j, "storedFrontflipsCompleted", storedFrontflipsCompleted);
  TakeEnum(j, "scope", scope);
}

// ---------------------------------------------------------------------------------------------
// PerfectLandingDailyGoal

PerfectLandingDailyGoal::PerfectLandingDailyGoal(int32_t amount) : perfectLandingsToComplete(amount) { Init(); }

// The stored count is the only saved counter, so current count, progress and completion all follow
// from it.
void PerfectLandingDailyGoal::Init() {
  currentPerfectLandingsCompleted = storedPerfectLandingsCompleted;
  SetStoredProgress(GetProgress(storedPerfectLandingsCompleted));
  SetCurrentProgress(storedProgress());
  SetIsCompleted(GetIsCompleted(storedPerfectLandingsCompleted));
}

void PerfectLandingDailyGoal::OnPerfectLandingCompleted() {
  if (isCompleted()) return;
  currentPerfectLandingsCompleted = std::min(currentPerfectLandingsCompleted + 1, perfectLandingsToComplete);
  UpdateCurrentProgress();
}

void PerfectLandingDailyGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted()) return;
  if (didPlayerWin)
    storedPerfectLandingsCompleted = currentPerfectLandingsCompleted;
  else
    currentPerfectLandingsCompleted = storedPerfectLandingsCompleted;
  // Both branches leave current and stored equal, so one value serves both progress figures until
  // the next race.
  SetCurrentProgress(GetProgress(storedPerfectLandingsCompleted));
  SetStoredProgress(currentProgress());
  // Equality is enough because OnPerfectLandingCompleted never counts past the target.
  if (storedPerfectLandingsCompleted == perfectLandingsToComplete) {
    SetCompleted();
    RaiseCompletion();
  }
}

void PerfectLandingDailyGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  SetCurrentProgress(storedProgress());
  currentPerfectLandingsCompleted = storedPerfectLandingsCompleted;
}

void PerfectLandingDailyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  // The stored count is filled as well, since loading decides completion from it.
  currentPerfectLandingsCompleted = storedPerfectLandingsCompleted = perfectLandingsToComplete;
  SetStoredProgress(1);
  SetCurrentProgress(1);
}

void PerfectLandingDailyGoal::OnReset() { currentPerfectLandingsCompleted = storedPerfectLandingsCompleted = 0; }

void PerfectLandingDailyGoal::OnDeserialized() {
  // Raised to at least 1 before Init, which would otherwise derive progress from a target of 0.
  perfectLandingsToComplete = std::max(perfectLandingsToComplete, 1);
  Init();
}

std::string PerfectLandingDailyGoal::GetProgressText(float progress) const {
  return Fraction(RoundEven(static_cast<double>(progress) * perfectLandingsToComplete), perfectLandingsToComplete);
}

void PerfectLandingDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(perfectLandingsToComplete);
}

void PerfectLandingDailyGoal::WriteFields(Json& j) const {
  j["perfectLandingsToComplete"] = perfectLandingsToComplete;
  j["storedPerfectLandingsCompleted"] = storedPerfectLandingsCompleted;
}

void PerfectLandingDailyGoal::ReadFields(const Json& j) {
  Take(j, "perfectLandingsToComplete", perfectLandingsToComplete);
  Take(j, "storedPerfectLandingsCompleted", storedPerfectLandingsCompleted);
}

// ---------------------------------------------------------------------------------------------
// WinUsingNitroDailyGoal

WinUsingNitroDailyGoal::WinUsingNitroDailyGoal(int32_t a) : amount(a) { Init(); }

// One counter is enough for this kind: it moves only when a race finishes, so there is nothing to
// roll back. What belongs to the running race is just the nitro flag, which is not saved.
void WinUsingNitroDailyGoal::Init() {
  haveUsedNitroThisRace = false;
  SetStoredProgress(GetProgress(currentAmount));
  SetCurrentProgress(storedProgress());
  SetIsCompleted(GetIsCompleted(currentAmount));
}

void WinUsingNitroDailyGoal::OnNitroCompleted() {
  // A flag and not a count, so using nitro several times in one race still earns a single step.
  if (!isCompleted()) haveUsedNitroThisRace = true;
}

void WinUsingNitroDailyGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t placement,
                                          const std::string&) {
  if (isCompleted()) return;
  // All three are required: first place, a win and nitro used in this same race.
  if (placement == 0 && didPlayerWin && haveUsedNitroThisRace) ++currentAmount;
  SetCurrentProgress(GetProgress(currentAmount));
  SetStoredProgress(currentProgress());
  // Cleared after every finished race, won or lost; otherwise nitro from this race would count for
  // the next.
  haveUsedNitroThisRace = false;
  if (currentAmount >= amount) {
    SetCompleted();
    RaiseCompletion();
  }
}

void WinUsingNitroDailyGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  SetCurrentProgress(storedProgress());
  haveUsedNitroThisRace = false;
}

void WinUsingNitroDailyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  SetStoredProgress(GetProgress(currentAmount));
  SetCurrentProgress(storedProgress());
}

void WinUsingNitroDailyGoal::OnDeserialized() {
  amount = std::max(amount, 1);
  Init();
}

std::string WinUsingNitroDailyGoal::GetProgressText(float progress) const {
  return Fraction(RoundEven(static_cast<double>(progress) * amount), amount);
}

void WinUsingNitroDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(amount);
}

void WinUsingNitroDailyGoal::WriteFields(Json& j) const {
  j["amount"] = amount;
  j["currentAmount"] = currentAmount;
}

void WinUsingNitroDailyGoal::ReadFields(const Json& j) {
  Take(j, "amount", amount);
  Take(j, "currentAmount", currentAmount);
}

// ---------------------------------------------------------------------------------------------
// Timed goals

int32_t TimedDailyGoal::triggerAmount() const { return static_cast<int32_t>(std::ceil(duration)); }

float TimedDailyGoal::Fraction(float time) const {
  // A duration of 0 is reached at once.
  if (duration <= 0) return 1;
  // Clamped because callers may pass more than the duration, as UpsideDownDailyGoal does while a
  // jump is still running.
  return Clamp01(time / duration);
}

void TimedDailyGoal::AddSeconds(float seconds, bool singleScope) {
  // Summed time stops at the duration: 8 s plus 3 s of 10 gives 10. In single scope one stretch
  // must reach it alone: with a duration of 5, 4 s leaves 0 and 6 s gives 5. Once reached, a later
  // short stretch can't take it away, because the second branch is then skipped.
  if (!singleScope) {
    currentTime = std::min(currentTime + seconds, duration);
  } else if (currentTime < duration) {
    currentTime = seconds >= duration ? duration : 0;
  }
  SetCurrentProgress(Fraction(currentTime));
}

void TimedDailyGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted()) return;
  // Total scope commits on a win and rolls back on a loss. Other scopes keep the time only if the
  // race was won with the full duration; 6 s of 7.5 in a won race goes back to 0.
  if (isTotalScope()) {
    if (didPlayerWin)
      storedTime = currentTime;
    else
      currentTime = storedTime;
  } else if (didPlayerWin && currentTime >= duration) {
    storedTime = currentTime;
  } else {
    storedTime = currentTime = 0;
  }
  SetStoredProgress(Fraction(storedTime));
  SetCurrentProgress(storedProgress());
  // Tests the ratio and not the time, so a duration of 0 completes at the next finished race.
  if (storedProgress() >= 1) {
    SetCompleted();
    RaiseCompletion();
  }
}

void TimedDailyGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  SetCurrentProgress(storedProgress());
  currentTime = storedTime;
}

void TimedDailyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  SetStoredProgress(1);
  SetCurrentProgress(1);
  // Loading compares the stored time with the duration, so both times are filled for the
  // completion to survive a reload.
  storedTime = currentTime = duration;
}

void TimedDailyGoal::Reset() {
  DailyGoal::Reset();
  storedTime = currentTime = 0;
  SetStoredProgress(0);
  SetCurrentProgress(0);
}

void TimedDailyGoal::OnDeserialized() {
  duration = std::max(duration, 0.0f);
  storedTime = std::max(storedTime, 0.0f);
  // The current time is not saved, so a loaded goal resumes from the last committed time.
  // Completion is likewise worked out again from it below.
  currentTime = storedTime;
  SetStoredProgress(Fraction(storedTime));
  SetCurrentProgress(storedProgress());
  SetIsCompleted(storedTime >= duration);
}

std::string TimedDailyGoal::GetProgressText(float progress) const {
  // Rounds down, so time not yet reached is not shown: half of 7.5 s is 3.75 and reads "3/7".
  return ::Fraction(static_cast<int64_t>(std::floor(static_cast<double>(progress) * duration)),
                    static_cast<int64_t>(std::floor(duration)));
}

void AirDurationDailyGoal::OnAirTimeCompleted(float seconds, const MissionPlayer& player) {
  if (isCompleted() || AirDoesNotCount(seconds, player)) return;
  // Only Jump scope demands the time from a single jump. The other scopes add up jumps during the
  // race and differ in what OnFinishRace keeps.
  AddSeconds(seconds, scope == Scope::Jump);
}

std::string AirDurationDailyGoal::GetMenuProgressText(float progress) const {
  if (scope == Scope::Race) return ::Fraction(RoundEven(progress), 1);
  return GetProgressText(progress);
}

void AirDurationDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = Invariant(duration);
}

void AirDurationDailyGoal::WriteFields(Json& j) const {
  j["duration"] = duration;
  j["scope"] = static_cast<int32_t>(scope);
  j["storedTime"] = storedTime;
}

void AirDurationDailyGoal::ReadFields(const Json& j) {
  Take(j, "duration", duration);
  TakeEnum(j, "scope", scope);
  Take(j, "storedTime", storedTime);
}

// Runs while the rider is still in the air. The seconds are added on each call, so they must be
// the step since the last call and not the length of the jump so far.
void UpsideDownDailyGoal::OnAirTime(float seconds, const MissionPlayer& player) {
  if (AirDoesNotCount(seconds, player)) {
    timer = 0;
    return;
  }
  // The limit is a quarter turn in radians; time with the bike tilted less than that is not added.
  if (std::fabs(player.bikeAngle()) < 1.5707964f) return;
  timer += seconds;
  // Shows progress before landing. In total scope the time already gathered is added for display
  // only; currentTime itself changes on landing.
  SetCurrentProgress(Fraction(scope == Scope::Total ? timer + currentTime : timer));
}

void UpsideDownDailyGoal::OnAirTimeCompleted(float seconds, const MissionPlayer& player) {
  if (AirDoesNotCount(seconds, player)) {
    timer = 0;
    return;
  }
  if (scope == Scope::Total) {
    // Landing moves the jump's upside-down time into the race total, capped at the duration. The
    // timer must then go back to 0, or the next jump would count it again.
    currentTime = std::min(currentTime + timer, duration);
    timer = 0;
    return;
  }
  if (currentTime >= duration) return;
  // One jump has to bring the whole duration: for 3 s, a jump with 2.5 s leaves 0 and one with 3.2
  // s gives 3. The upside-down parts of a jump are summed, so they need not be in one piece.
  currentTime = timer >= duration ? duration : 0;
  SetCurrentProgress(Fraction(currentTime));
  timer = 0;
}

void UpsideDownDailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = Invariant(duration);
}

void UpsideDownDailyGoal::WriteFields(Json& j) const {
  j["duration"] = duration;
  j["scope"] = static_cast<int32_t>(scope);
  j["storedTime"] = storedTime;
}

void UpsideDownDailyGoal::ReadFields(const Json& j) {
  Take(j, "duration", duration);
  TakeEnum(j, "scope", scope);
  Take(j, "storedTime", storedTime);
}

void WheelieDurationDailyGoal::OnWheelieCompleted(float seconds) {
  // Rear goals take only this callback and Front goals only the next one, so one goal never counts
  // both.
  if (isCompleted() || state != State::Rear) return;
  OnWheelie(seconds);
}

void WheelieDurationDailyGoal::OnNosieCompleted(float seconds) {
  if (isCompleted() || state != State::Front) return;
  OnWheelie(seconds);
}

void WheelieDurationDailyGoal::OnWheelie(float seconds) { AddSeconds(seconds, scope == Scope::Single); }

void WheelieDurationDailyGoal::WriteFields(Json& j) const {
  j["state"] = static_cast<int32_t>(state);
  j["scope"] = static_cast<int32_t>(scope);
  j["duration"] = duration;
  j["storedTime"] = storedTime;
}

void WheelieDurationDailyGoal::ReadFields(const Json& j) {
  TakeEnum(j, "state", state);
  TakeEnum(j, "scope", scope);
  Take(j, "duration", duration);
  Take(j, "storedTime", storedTime);
}

// ---------------------------------------------------------------------------------------------
// CompleteAllDailyGoal

int32_t CompleteAllDailyGoal::GetMissionsToCompletedCount() const {
  // -1 means the answer is not known yet, as opposed to 0 for no other goals. Callers treat it as
  // no progress and not completed.
  if (!PlayerData().missions.isLoaded) return -1;
  int32_t sameDay = 0;
  for (const auto& stored : PlayerData().missions.data.dailyGoals) {
    const auto* goal = dynamic_cast<const DailyGoal*>(stored.get());
    // Compares dates only, so goals received at different times of one day belong together.
    if (goal && goal->receivedTime.Date().Ticks() == receivedTime.Date().Ticks()) ++sameDay;
  }
  // The goal is itself in the list and takes itself out: four goals of one day leave 3 to
  // complete.
  return sameDay - 1;
}

float CompleteAllDailyGoal::storedProgress() const {
  const int32_t count = GetMissionsToCompletedCount();
  if (count < 0) return 0;
  // With no other goals there is nothing left to do, which counts as done and avoids dividing by
  // 0.
  if (count == 0) return 1;
  return static_cast<float>(missionsCompleted) / static_cast<float>(count);
}

bool CompleteAllDailyGoal::isCompleted() const {
  // Worked out on each call and not read from the base flag, so the answer follows changes in the
  // day's list.
  const int32_t count = GetMissionsToCompletedCount();
  return count >= 0 && missionsCompleted == count;
}

void CompleteAllDailyGoal::OnOtherMissionCompleted() {
  // Remembered before the recount, so the callback fires only when this call completes the goal
  // and not on later notices.
  const bool was = isCompleted();
  if (!PlayerData().missions.isLoaded) return;
  int32_t done = 0;
  for (const auto& stored : PlayerData().missions.data.dailyGoals) {
    const auto* goal = dynamic_cast<const DailyGoal*>(stored.get());
    if (!goal || goal == this) continue;
    if (goal->receivedTime.Date().Ticks() >= receivedTime.Date().Ticks() && goal->isCompleted()) ++done;
  }
  // Recounting the list means a repeated notice adds nothing. The maximum keeps the count from
  // falling when a completed goal is no longer in the list.
  missionsCompleted = std::max(missionsCompleted, done);
  if (!was && isCompleted()) RaiseCompletion();
}

void CompleteAllDailyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  // An unloaded section answers -1, which is stored as 0.
  missionsCompleted = std::max(GetMissionsToCompletedCount(), 0);
}

void CompleteAllDailyGoal::Reset() {
  missionsCompleted = 0;
  // Goals already completed still count after a reset, so the number is rebuilt at once. If all
  // others are done, this raises the completion callback again.
  OnOtherMissionCompleted();
}

void CompleteAllDailyGoal::OnDeserialized() { missionsCompleted = std::max(missionsCompleted, 0); }

std::string CompleteAllDailyGoal::GetProgressText(float) const {
  // Reads "2/3" with two of three others done; the second number shows 0 while the missions are
  // not loaded.
  return ::Fraction(missionsCompleted, std::max(GetMissionsToCompletedCount(), 0));
}

// The target is not saved, since it is counted from the day's list whenever it is needed.
void CompleteAllDailyGoal::WriteFields(Json& j) const { j["missionsCompleted"] = missionsCompleted; }

void CompleteAllDailyGoal::ReadFields(const Json& j) { Take(j, "missionsCompleted", missionsCompleted); }

// ---------------------------------------------------------------------------------------------
// The event record's kinds

namespace {
bool IsChampionship(const RaceEvent& event) { return event.isChampionship(); }
bool IsJam(const RaceEvent& event) { return event.typeEnum == RaceEvent::Type::Jam; }
}  // namespace
