/*
 * Turns the boost items of the wallet into a time window per buff, and answers whether a window
 * covers the present moment. Both kinds share one body of code: a Buff names the fields and the
 * item, Convert writes the window and InForce reads it. UpdateXpBoosts does its checks first,
 * converts both kinds against a single reading of the server clock and then saves the two
 * sections.
 */
#include "progression/economy/PlayerBuffs.h"

#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
using Buffs = ZarnNet::Glimra::UserData::PlayerBuffsInfo;

namespace {

struct Buff {
  DateTime Buffs::*start;
  DateTime Buffs::*end;
  bool Buffs::*enabled;
  const char* itemId;
};
constexpr Buff kBuff50{&Buffs::battlePassXpBoost50StartDate, &Buffs::battlePassXpBoost50EndDate,
                       &Buffs::battlePassXpBoost50Enabled, PlayerBuffs::xpBoost50ItemId};
constexpr Buff kBuff100{&Buffs::battlePassXpBoost100StartDate, &Buffs::battlePassXpBoost100EndDate,
                        &Buffs::battlePassXpBoost100Enabled, PlayerBuffs::xpBoost100ItemId};

// Every section loaded: before that nothing may be saved, and a spent item would be lost.
bool SectionsReady() {
  return PlayerData().didLoadAll && PlayerData().walletGeneralItems.isLoaded && PlayerData().playerBuffsInfo.isLoaded;
}

// Boost time runs to the last representable moment at most, however many items a wallet holds.
DateTime AddHoursClamped(const DateTime& from, int64_t hours) {
  // The hours are compared with the room left by division, so the multiplication below runs on
  // values already known to fit and cannot overflow.
  const int64_t room = DateTime::MaxTicks - from.Ticks();
  if (hours >= room / TimeSpan::TicksPerHour) return DateTime::MaxValue().WithKind(from.Kind());
  return from.AddTicks(hours * TimeSpan::TicksPerHour);
}

void Convert(const Buff& buff, Wallet& wallet, const DateTime& now) {
  const int64_t hours = wallet.NumItems(buff.itemId);
  if (hours <= 0) return;
  wallet.SpendItems(buff.itemId, hours);
  Buffs& info = PlayerData().playerBuffsInfo.data;
  // This is the exact opposite of the test in InForce, both ends included, so a buff still running
  // is extended and not restarted. With 3 items at 12:00 and no buff running the window becomes
  // 11:50 to 15:00; 2 more at 14:00 move the end to 17:00 and leave the start alone.
  if (now < info.*buff.start || now > info.*buff.end) {
    info.*buff.end = AddHoursClamped(now, hours);
    info.*buff.start = now - TimeSpan::FromMinutes(PlayerBuffs::startLeadMinutes);
  } else {
    info.*buff.end = AddHoursClamped(info.*buff.end, hours);
  }
  info.*buff.enabled = true;
}

bool InForce(const Buff& buff) {
  if (!PlayerData().playerBuffsInfo.isLoaded) return false;
  Buffs& info = PlayerData().playerBuffsInfo.data;
  if (!(info.*buff.enabled)) return false;
  const bool serverClock = TimeUtil::hasServerTime();
  const DateTime t = serverClock ? TimeUtil::serverTime() : DateTime::UtcNow();
  if (info.*buff.start <= t && t <= info.*buff.end) return true;
  if (serverClock) {
    info.*buff.enabled = false;
    PlayerData().playerBuffsInfo.Save();
  }
  return false;
}

int64_t g_updateCalls = 0;

}  // namespace

int64_t PlayerBuffs::updateCalls() { return g_updateCalls; }

void PlayerBuffs::UpdateXpBoosts() {
  ++g_updateCalls;
  if (!SectionsReady() || !TimeUtil::hasServerTime()) return;
  Wallet& wallet = PlayerData().wallet();
  // Leaving here without items spares both sections a save on every periodic call.
  if (wallet.NumItems(xpBoost50ItemId) <= 0 && wallet.NumItems(xpBoost100ItemId) <= 0) return;
  const DateTime now = TimeUtil::serverTime();
  Convert(kBuff50, wallet, now);
  Convert(kBuff100, wallet, now);
  PlayerData().playerBuffsInfo.Save();
  wallet.Save();
}

bool PlayerBuffs::HasBattlePassXpBuff50() { return InForce(kBuff50); }
bool PlayerBuffs::HasBattlePassXpBuff100() { return InForce(kBuff100); }

// The bonuses add up and do not multiply: with both boosts in force the result is 2.5.
float PlayerBuffs::GetBattlePassXpMultiplier() {
  float m = 1.0f;
  if (HasBattlePassXpBuff50()) m += 0.5f;
  if (HasBattlePassXpBuff100()) m += 1.0f;
  return m;
}
