/*
 * Keeps the referral amounts in one process-wide list that Load clears and ReadTable fills row by
 * row; the getters read that same list.
 */
#include "progression/economy/ReferralRewards.h"

#include <algorithm>
#include <memory>

namespace {

std::vector<int32_t>& List() {
  static std::vector<int32_t> list;
  return list;
}

}  // namespace

Tessolt::Promise<> ReferralRewards::Load(const Listener& listener) {
  List().clear();
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Hard currency"};
  def.exactWidth = false;
  return ZarnothUtils::LoadContentTable(listener, FriendReferralRewardsFileName, std::move(def), &ReadTable);
}

// Appends without clearing, so a repeated read relies on Load having emptied the list first.
void ReferralRewards::ReadTable(const ZarnothUtils::ContentTable& table) {
  for (const ZarnothUtils::ContentTable::Row& row : table.rows()) List().push_back(row.Int("Hard currency"));
}

int32_t ReferralRewards::GetReward(int32_t referralNumber) {
  const auto& list = List();
  // Must precede the clamp, whose upper bound would be -1 for an empty list. With three rows,
  // referral 5 reads index 2 and referral -1 reads index 0.
  if (list.empty()) return 0;
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(referralNumber, 0, static_cast<int64_t>(list.size()) - 1));
  return list[at];
}

int32_t ReferralRewards::GetRewardsSize() { return static_cast<int32_t>(List().size()); }

const std::vector<int32_t>& ReferralRewards::rewards() { return List(); }

ZarnothUtils::CSVDownloader::CSVDownloadInformation ReferralRewards::GetSpreadSheetsInformation() {
  return {"", FriendReferralRewardsFileName, FriendReferralRewardsFileName};
}

void ReferralRewards::Reset() { List().clear(); }
