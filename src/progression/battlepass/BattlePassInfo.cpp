#include "progression/battlepass/BattlePassInfo.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "foundation/build/BuildInfo.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

std::optional<DateTime> BattlePassInfo::ParseSettingDate(std::string_view text) {
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  auto number = [text](size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2);
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DateTime::DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 || mi > 59)
    return std::nullopt;
  return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Unspecified);
}

std::string BattlePassInfo::versionName() { return GameABTests::battlePass().name.Get(); }

DateTime BattlePassInfo::startDate() {
  const auto date = ParseSettingDate(GameABTests::battlePass().seasonStartDate.Get());
  return date ? date->WithKind(DateTimeKind::Utc) : DateTime::MaxValue().WithKind(DateTimeKind::Utc);
}

namespace {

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

TimeSpan BattlePassInfo::timeLeft() { return endDate() - ZarnothUtils::TimeUtil::serverTime(); }

TimeSpan BattlePassInfo::gracePeriodTimeLeft() { return gracePeriodEndDate() - ZarnothUtils::TimeUtil::serverTime(); }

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

int64_t BattlePassExperience::totalExperience() {
  if (!PlayerData().walletGeneralItems.isLoaded) return 0;
  return PlayerData().wallet().TotalItemsEverGottenIgnoringSpent(experienceName());
}

std::string BattlePassPremium::premiumID() { return BattlePassInfo::versionName() + "_premium"; }

bool BattlePassPremium::hasPremium() {
  return PlayerData().walletGeneralItems.isLoaded && PlayerData().wallet().OwnsItem(premiumID());
}

std::string BattlePassPremium::GetFreeRewardName(int32_t tier) {
  return BattlePassInfo::versionName() + "_free_" + std::to_string(tier);
}

std::string BattlePassPremium::GetPremiumRewardName(int32_t tier) {
  return BattlePassInfo::versionName() + "_premium_" + std::to_string(tier);
}
