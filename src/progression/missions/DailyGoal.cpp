/*
 * Holds the behaviour daily goals share: completion, reset, reward payment, JSON and creation from
 * a table row. A table row goes through Create, which finds a maker by the trigger text and then
 * fills in id, reward values and description. A saved goal goes through ReadDailyGoal, which reads
 * the shared fields, then the kind's counters, and then lets the kind rebuild its progress.
 * Payments run through one wallet helper, guarded by a saved flag per claim.
 */
#include "progression/missions/DailyGoal.h"

#include <charconv>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/util/Errors.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/missions/DailyGoalKinds.h"
#include "ui/framework/Menu.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using ZarnothUtils::Json;
namespace UD = ZarnNet::Glimra::UserData;

// ---------------------------------------------------------------------------------------------
// The base

void DailyGoal::SetCompleted() {
  // The flag is set before the hook runs, so an OnSetCompleted override already sees it. The
  // completion callback is not raised here; callers such as FlipDailyGoal::OnFinishRace do that
  // themselves afterwards.
  SetIsCompleted(true);
  OnSetCompleted();
}

// Clears progress and completion but leaves the claim and reroll flags alone, so a reset goal that
// was paid does not pay again. Kinds with counters of their own must zero them in OnReset, or the
// next update would bring the old progress back.
void DailyGoal::Reset() {
  SetStoredProgress(0);
  SetCurrentProgress(0);
  SetIsCompleted(false);
  OnReset();
}

void DailyGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(triggerAmount());
}

// Depends on rewardValues, which Create sets and the save does not contain. Until they are set
// again, a loaded goal asks for the reward of zone 0, regular.
Reward DailyGoal::reward() const {
  return CSVRewardManager::GetDailyGoalsReward(rewardValues.first, static_cast<int32_t>(rewardValues.second));
}

namespace {
// Shared by both claims, so the doubled claim pays the full reward a second time. The wallet gets
// a pointer to the local reward, which lives only until this function returns.
std::optional<DailyGoal::ProgressionResult> Pay(const DailyGoal& goal) {
  const Reward paid = goal.reward();
  Wallet& wallet = PlayerData().wallet();
  const auto result = wallet.EarnReward(&paid, goal.rewardId, true, "");
  wallet.Save();
  wallet.Synchronize();
  return result.xpProgress;
}
}  // namespace

std::optional<DailyGoal::ProgressionResult> DailyGoal::ClaimReward() {
  // An earlier claim ends here before the wallet is touched.
  if (hasClaimedReward) return std::nullopt;
  // Marked before the payment lands, so a second press in the same frame pays nothing.
  hasClaimedReward = true;
  return Pay(*this);
}

// Uses its own flag and does not look at hasClaimedReward; the order of the two claims is up to
// the caller.
std::optional<DailyGoal::ProgressionResult> DailyGoal::ClaimDoubleReward() {
  if (hasDoubledReward) return std::nullopt;
  hasDoubledReward = true;
  return Pay(*this);
}

// The complete-all goal can't be rerolled, since its progress is counted from the other goals of
// its day. The check reads rewardValues, so it needs a goal whose values were set by Create or
// after loading.
bool DailyGoal::CanReroll() const {
  if (isCompleted() || hasBeenRerolled) return false;
  return rewardValues.second != Difficulty::completeAll;
}

namespace {
void OpenMenuNamed(const std::string& name) {
  // A menu that is not built yet logs its missing template and opens nothing.
  if (Menu<>* menu = Menu<>::CreateMenu(name)) Menu<>::OpenMenu(menu, {});
}
}  // namespace

void DailyGoal::GoToCareerMenu() { OpenMenuNamed("CareerMenu"); }
void DailyGoal::GoToDailyDash() { OpenMenuNamed("DailyDashMenu"); }

// Calling an empty std::function would throw, hence the test. The callback is not saved, so a goal
// that was just read has none until it is set again.
void DailyGoal::RaiseCompletion() {
  if (onMissionCompleted) onMissionCompleted(*this);
}

// ---------------------------------------------------------------------------------------------
// EmptyGoal

float EmptyGoal::currentProgress() const {
  // A target of 0 counts as reached, which avoids the division and agrees with isCompleted (0 >=
  // 0). With 3 of 4 the result is 0.75; amounts above the target are not cut, so 5 of 4 gives
  // 1.25.
  return amountToReach != 0 ? static_cast<float>(currentAmount) / static_cast<float>(amountToReach) : 1.0f;
}

std::string EmptyGoal::GetProgressText(float) const {
  return std::to_string(currentAmount) + "/" + std::to_string(amountToReach);
}

// This kind's isCompleted compares the two amounts and ignores the base flag, so raising
// currentAmount to the target is what completes it.
void EmptyGoal::SetCompleted() {
  DailyGoal::SetCompleted();
  currentAmount = amountToReach;
}

void EmptyGoal::WriteFields(Json& j) const {
  j["amountToReach"] = amountToReach;
  j["currentAmount"] = currentAmount;
}

namespace {
// A missing or null key leaves the member at its default, so saves without a newer field still
// load. A value of the wrong JSON type, such as text for a number, throws.
template <class T>
void Take(const Json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(out);
}
}  // namespace

void EmptyGoal::ReadFields(const Json& j) {
  Take(j, "amountToReach", amountToReach);
  Take(j, "currentAmount", currentAmount);
}

// ---------------------------------------------------------------------------------------------
// JSON

void WriteDailyGoal(Json& j, const DailyGoal& goal) {
  // Starts from an empty object, so nothing already in j survives. The kind's counters land in the
  // same flat object, so their keys must differ from the five written here.
  j = Json::object();
  j["id"] = goal.id;
  j["receivedTime"] = goal.receivedTime;
  j["hasClaimedReward"] = goal.hasClaimedReward;
  j["hasDoubledReward"] = goal.hasDoubledReward;
  j["hasBeenRerolled"] = goal.hasBeenRerolled;
  goal.WriteFields(j);
}

void ReadDailyGoal(const Json& j, DailyGoal& goal) {
  // The order matters: OnDeserialized clamps the counters and derives progress and completion from
  // them, so it has to run after ReadFields. Run earlier, it would work on the constructor's
  // defaults.
  if (!j.is_object()) throw ZarnothUtils::FormatError("a daily goal must be an object");
  Take(j, "id", goal.id);
  Take(j, "receivedTime", goal.receivedTime);
  Take(j, "hasClaimedReward", goal.hasClaimedReward);
  Take(j, "hasDoubledReward", goal.hasDoubledReward);
  Take(j, "hasBeenRerolled", goal.hasBeenRerolled);
  goal.ReadFields(j);
  goal.OnDeserialized();
}

void RegisterDailyGoalKinds() {
  // Repeated or concurrent calls register once; std::call_once makes a concurrent caller wait
  // until the first has finished.
  static std::once_flag once;
  std::call_once(once, [] {
    using Types = ZarnothUtils::JsonTypes<UD::DailyGoal>;
    // These names tie saved goals to their classes, so changing a string cuts off goals saved
    // under the old one. A new kind needs a line here to be loaded, and an entry in Makers if
    // table rows should create it.
    Types::Register<EmptyGoal>("EmptyGoal");
    Types::Register<CompeteInChampionshipDailyGoal>("CompeteInChampionshipDailyGoal");
    Types::Register<CompleteDuelDailyGoal>("CompleteDuelDailyGoal");
    Types::Register<CompleteEventSessionsDailyGoal>("CompleteEventSessionsDailyGoal");
    Types::Register<CompleteJamSessionsDailyGoal>("CompleteJamSessionsDailyGoal");
    Types::Register<CompleteTrackChallengesDailyGoal>("CompleteTrackChallengesDailyGoal");
    Types::Register<OpenPartBoxesDailyGoal>("OpenPartBoxesDailyGoal");
    Types::Register<UpgradeSledDailyGoal>("UpgradeSledDailyGoal");
    Types::Register<WinCareerRacesDailyGoal>("WinCareerRacesDailyGoal");
    Types::Register<WinOnTrackDailyGoal>("WinOnTrackDailyGoal");
    Types::Register<WinVersusRacesDailyGoal>("WinVersusRacesDailyGoal");
    Types::Register<FlipDailyGoal>("FlipDailyGoal");
    Types::Register<PerfectLandingDailyGoal>("PerfectLandingDailyGoal");
    Types::Register<WinUsingNitroDailyGoal>("WinUsingNitroDailyGoal");
    Types::Register<AirDurationDailyGoal>("AirDurationDailyGoal");
    Types::Register<UpsideDownDailyGoal>("UpsideDownDailyGoal");
    Types::Register<WheelieDurationDailyGoal>("WheelieDurationDailyGoal");
    Types::Register<CompleteAllDailyGoal>("CompleteAllDailyGoal");
  });
}

// ---------------------------------------------------------------------------------------------
// The table's trigger texts

namespace {

using Maker = std::shared_ptr<DailyGoal> (*)(const DailyGoalBlueprint&);

// Built on first use and shared by IsKnownTrigger and Create, so both accept the same texts.
// Lookup is exact, including case and blanks. Each lambda captures nothing and spells out its
// return type, which lets it convert to the plain function pointer Maker.
const std::map<std::string, Maker>& Makers() {
  using MRT = MissionRaceType;
  static const std::map<std::string, Maker> makers = {
      {"Career Wins",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         // The 2 is the last placement that still counts. Placements start at 0, so the first
         // three places qualify.
         return std::make_shared<WinCareerRacesDailyGoal>(b.triggerAmount, MRT::Qualify, 2);
       }},
      {"Daily Dash Wins",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         // Here only placement 0, first place, counts.
         return std::make_shared<WinCareerRacesDailyGoal>(b.triggerAmount, MRT::DailyDash, 0);
       }},
      {"Boxes Opened",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<OpenPartBoxesDailyGoal>(b.triggerAmount);
       }},
      {"Challenges Completed",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<CompleteTrackChallengesDailyGoal>(b.triggerAmount);
       }},
      {"Jams Played",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<CompleteJamSessionsDailyGoal>(b.triggerAmount);
       }},
      {"Events Played",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<CompleteEventSessionsDailyGoal>(b.triggerAmount);
       }},
      {"Versus Wins",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<WinVersusRacesDailyGoal>(b.triggerAmount);
       }},
      {"Upgrade Sled",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<UpgradeSledDailyGoal>(b.triggerAmount);
       }},
      {"Airtime Single Race",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         // The table's whole number becomes a duration in seconds.
         return std::make_shared<AirDurationDailyGoal>(static_cast<float>(b.triggerAmount),
                                                       AirDurationDailyGoal::Scope::Race);
       }},
      {"Airtime",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<AirDurationDailyGoal>(static_cast<float>(b.triggerAmount),
                                                       AirDurationDailyGoal::Scope::Total);
       }},
      {"Upside Down Time",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<UpsideDownDailyGoal>(static_cast<float>(b.triggerAmount),
                                                      UpsideDownDailyGoal::Scope::Total);
       }},
      {"Complete All Goals",
       [](const DailyGoalBlueprint&) -> std::shared_ptr<DailyGoal> {
         // The row's amount is ignored, as the target is the number of other goals received that
         // day.
         return std::make_shared<CompleteAllDailyGoal>();
       }},
      {"Backflips Done",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         // The 0 is amount2, which enters the flip sums only for State::Both. No trigger in this
         // table makes that state.
         return std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Backflips, b.triggerAmount, 0,
                                                FlipDailyGoal::Scope::Total);
       }},
      {"Frontflips Done",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Frontflips, b.triggerAmount, 0,
                                                FlipDailyGoal::Scope::Total);
       }},
      {"Flips Done",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Either, b.triggerAmount, 0,
                                                FlipDailyGoal::Scope::Total);
       }},
      {"Flips Done Single Race",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Either, b.triggerAmount, 0,
                                                FlipDailyGoal::Scope::Race);
       }},
      {"Perfect Landings Done",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<PerfectLandingDailyGoal>(b.triggerAmount);
       }},
      {"Win Using Nitro",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         return std::make_shared<WinUsingNitroDailyGoal>(b.triggerAmount);
       }},
      {"Win on Track",
       [](const DailyGoalBlueprint& b) -> std::shared_ptr<DailyGoal> {
         auto goal = std::make_shared<WinOnTrackDailyGoal>(b.triggerAmount);
         // The difficulty has to be handed over here, because Create fills rewardValues only after
         // the maker has returned.
         goal->RandomizeTrackIfNotSet(b.difficultyType == DailyGoalBlueprint::DifficultyType::difficult);
         return goal;
       }},
  };
  return makers;
}

}  // namespace

bool DailyGoalBlueprint::IsKnownTrigger(const std::string& triggerType) { return Makers().count(triggerType) != 0; }

std::shared_ptr<DailyGoal> DailyGoalBlueprint::Create() const {
  const auto it = Makers().find(triggerType);
  if (it == Makers().end()) throw ZarnothUtils::FormatError("Unknown Daily Goal type \"" + triggerType + "\"");
  std::shared_ptr<DailyGoal> goal = it->second(*this);
  // Of these three only the id is saved. The reward values and the description key must be set
  // again on a loaded goal.
  goal->id = missionId;
  goal->rewardValues = {zone, difficultyType};
  goal->descriptionKey = descriptionLocalizationKey;
  return goal;
}
