#pragma once
// The hard currency paid per friend brought into the game, one table row per referral (the first
// row the first referral); later referrals past the last row are paid the last row's amount.
// Start-up loads it among its table loads. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/promise/Promise.h"

class ReferralRewards {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* FriendReferralRewardsFileName = "Friend Referral Rewards.csv";

  // Empties the list and reads the table; the loader's promise.
  static Tessolt::Promise<> Load(const Listener& listener);
  static void ReadTable(const ZarnothUtils::ContentTable& table);
  // The amount of a referral counted from 0; past the last row the last row's, 0 for an empty
  // table (a negative number counts as the first).
  static int32_t GetReward(int32_t referralNumber);
  static int32_t GetRewardsSize();
  static const std::vector<int32_t>& rewards();
  static ZarnothUtils::CSVDownloader::CSVDownloadInformation GetSpreadSheetsInformation();
  static void Reset();
};
