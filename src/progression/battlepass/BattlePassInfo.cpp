/*
 * Answers where the configured season stands right now and builds the wallet ids that belong to
 * it. Dates, season name and minimum version are read from the remote settings on each call, so a
 * changed setting takes effect at once. The phase checks go through one shared precondition helper
 * and then compare server time with the season's dates. Experience and premium ownership live in
 * the wallet under ids containing the season name, while the amounts per race type come from the
 * loaded season.
 */
#include "progression/battlepass/BattlePassInfo.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/build/BuildInfo.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/remote/SettingDate.h"
#include "foundation/time/TimeUtil.h"
#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/economy/PlayerBuffs.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

// Parsed without a time zone on purpose: each caller attaches its own kind afterwards, UTC for the
// start and local for the two ends.
std::optional<DateTime> BattlePassInfo::ParseSettingDate(std::string_view text) {
  auto date = GameSettingDates::Parse(std::string(text), DateTimeKind::Unspecified);
  return date ? std::optional<DateTime>(date.value()) : std::nullopt;
}

bool& BattlePassInfo::battlepassPopupCheck() { return Progression().battlePass.battlepassPopupCheck; }

std::map<BattlePassExperience::ExperienceType, int32_t>& BattlePassExperience::experienceAmounts() {
  return Progression().battlePass.experienceAmounts;
}

std::string BattlePassInfo::versionName() { return GameABTests::battlePass().name.Get(); }

// The text is labelled UTC without shifting the clock value. An unreadable text gives the largest
// date, which no server time reaches, so the season cannot become active.
DateTime BattlePassInfo::startDate() {
  const auto date = ParseSettingDate(GameABTests::battlePass().seasonStartDate.Get());
  return date ? date->WithKind(DateTimeKind::Utc) : DateTime::MaxValue().WithKind(DateTimeKind::Utc);
}

namespace {

// Here the kind is Local, so the conversion does shift the value: "2024-05-01 12:00" on a device
// at UTC+2 becomes 10:00 UTC. An unreadable text gives the smallest date, which puts the end in
// the past.
DateTime LocalSettingToUtc(const std::string& text) {
  const auto date = BattlePassInfo::ParseSettingDate(text);
  if (!date) return DateTime::MinValue().WithKind(DateTimeKind::Utc);
  return date->WithKind(DateTimeKind::Local).ToUniversalTime();
}

}  // namespace

DateTime BattlePassInfo::endDate() { return LocalSettingToUtc(GameABTests::battlePass().seasonEndDate.Get()); }

DateTime BattlePassInfo::gracePeriodEndDate() {
  return LocalSettingToUtc(GameABTests::battlePass().seasonGracePeriodEndDate.Get());
}

// Turns negative once the end has passed.
TimeSpan BattlePassInfo::timeLeft() { return endDate() - ZarnothUtils::TimeUtil::serverTime(); }

TimeSpan BattlePassInfo::gracePeriodTimeLeft() { return gracePeriodEndDate() - ZarnothUtils::TimeUtil::serverTime(); }

// Parts are compared as numbers from the most significant down, and the first difference decides.
// A minimum of "2.10.0" against build 2.9.5 ties on 2, then 10 is not below 9, so the build is
// unsupported; a text comparison would get this wrong.
bool BattlePassInfo::IsSupported(std::string_view minGameVersion, int32_t major, int32_t minor, int32_t patch) {
  std::vector<int32_t> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = minGameVersion.find('.', start);
    const std::string_view part =
        minGameVersion.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A part that is not a whole number makes the version unreadable: unsupported.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) return false;
    parts.push_back(value);
    // The check comes after the part is stored, so the text behind the last dot is read too.
    // "1.2." therefore ends in an empty part and is refused.
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 3) return false;
  if (parts[0] != major) return parts[0] < major;
  if (parts[1] != minor) return parts[1] < minor;
  return patch >= parts[2];
}

bool BattlePassInfo::hasSupportedGameVersion() {
  return IsSupported(GameABTests::battlePass().minGameVersion.Get(), ZarnothUtils::BuildInfo::majorGameVersion,
                     ZarnothUtils::BuildInfo::minorGameVersion, ZarnothUtils::BuildInfo::maintenanceGameVersion);
}

std::string BattlePassExperience::experienceName() { return "battle_pass_experience_" + BattlePassInfo::versionName(); }

// Counting what was ever obtained, not the current balance, keeps the total from falling when
// items are spent.
int64_t BattlePassExperience::totalExperience() {
  if (!PlayerData().walletGeneralItems.isLoaded) return 0;
  return PlayerData().wallet().TotalItemsEverGottenIgnoringSpent(experienceName());
}

// The season name is part of the id, so a pass owned in one season does not count under another
// name.
std::string BattlePassPremium::premiumID() { return BattlePassInfo::versionName() + "_premium"; }

bool BattlePassPremium::hasPremium() {
  return PlayerData().walletGeneralItems.isLoaded && PlayerData().wallet().OwnsItem(premiumID());
}

// For season "bp10" and tier 3 this gives "bp10_free_3". These ids are looked up in the wallet, so
// changing the format would orphan markers already stored there.
std::string BattlePassPremium::GetFreeRewardName(int32_t tier) {
  return BattlePassInfo::versionName() + "_free_" + std::to_string(tier);
}

std::string BattlePassPremium::GetPremiumRewardName(int32_t tier) {
  return BattlePassInfo::versionName() + "_premium_" + std::to_string(tier);
}

// ---- season phases

namespace {

// The preconditions every phase shares; the server time when they hold.
std::optional<DateTime> LoadedSeasonNow() {
  // Server time is tested here so that the phase checks never compare dates against an unknown
  // clock.
  if (BattlePassInfo::versionName().empty() || !ZarnothUtils::TimeUtil::hasServerTime()) return std::nullopt;
  if (!BattlePassCSVLoader::IsLoaded()) return std::nullopt;
  return ZarnothUtils::TimeUtil::serverTime();
}

}  // namespace

// Both bounds are inclusive, and the grace period starts strictly after the end, so the exact end
// instant counts as active and not as grace.
bool BattlePassInfo::isBattlePassActive() {
  const auto now = LoadedSeasonNow();
  if (!now || BattlePassCSVLoader::MissingPrizes()) return false;
  return startDate() <= *now && *now <= endDate();
}

bool BattlePassInfo::isGracePeriodActive() {
  const auto now = LoadedSeasonNow();
  if (!now || BattlePassCSVLoader::MissingPrizes()) return false;
  return endDate() < *now && *now < gracePeriodEndDate();
}

// Unlike the other two phases, this one does not ask whether the data asset holds the season.
bool BattlePassInfo::isWaitingForNewSeason() {
  const auto now = LoadedSeasonNow();
  return now && *now <= startDate();
}

// No entry for the season and an entry of false both mean the screen has not been opened.
bool BattlePassInfo::ShallShowBattlepassPopup() {
  if (!isBattlePassActive() || !hasSupportedGameVersion()) return false;
  const auto& shown = PlayerData().playerProgression.data.battlepassHasShownMenu;
  const auto it = shown.find(versionName());
  return it == shown.end() || !it->second;
}

// Walks back from the end over digits: for "bp10" start goes from 4 to 2, leaving "10". With no
// trailing digit start stays at the size and the whole name is used.
std::string BattlePassInfo::SeasonLabel(std::string_view seasonName) {
  size_t start = seasonName.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(seasonName[start - 1]))) --start;
  const std::string_view number = start == seasonName.size() ? seasonName : seasonName.substr(start);
  return "Season " + std::string(number);
}

// ---- experience

namespace {

using ExperienceType = BattlePassExperience::ExperienceType;

// Serves both lookup directions, and the names double as keys in the season asset. A type missing
// here makes an asset that uses it fail to parse.
constexpr std::pair<ExperienceType, const char*> kExperienceTypeNames[] = {
    {ExperienceType::CareerRace, "CareerRace"},     {ExperienceType::CareerRace2, "CareerRace2"},
    {ExperienceType::CareerRace3, "CareerRace3"},   {ExperienceType::Versus, "Versus"},
    {ExperienceType::Championship, "Championship"}, {ExperienceType::Jam, "Jam"},
    {ExperienceType::FlashEvent, "FlashEvent"},     {ExperienceType::PlayFriend, "PlayFriend"},
};

}  // namespace

std::optional<ExperienceType> BattlePassExperience::ExperienceTypeNamed(std::string_view name) {
  for (const auto& [type, text] : kExperienceTypeNames)
    if (name == text) return type;
  return std::nullopt;
}

const char* BattlePassExperience::ExperienceTypeName(ExperienceType type) {
  for (const auto& [t, text] : kExperienceTypeNames)
    if (t == type) return text;
  return "";
}

// The season check comes first, so nothing is earned outside the active phase. The -1 lets a
// caller tell that apart from a grant of 0.
int64_t BattlePassExperience::GiveBattlePassExperience(int64_t amount, const std::string& source) {
  if (!canGiveBattleExperience()) return -1;
  PlayerData().wallet().EarnItems(experienceName(), amount, source, true);
  PlayerData().wallet().Save();
  return amount;
}

// Looks up with find so that asking about an unlisted type does not insert it with 0. Half rounds
// to even: 5 at a multiplier of 1.5 is 7.5 and gives 8, while 3 gives 4.5 and becomes 4.
int32_t BattlePassExperience::GetBattlePassExperienceForRaceType(ExperienceType type) {
  const auto it = experienceAmounts().find(type);
  if (it == experienceAmounts().end()) return -1;
  // The default rounding mode rounds half to even.
  return static_cast<int32_t>(
      std::nearbyint(static_cast<float>(it->second) * PlayerBuffs::GetBattlePassXpMultiplier()));
}
