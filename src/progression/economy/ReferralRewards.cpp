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
  auto cursor = std::make_shared<ZarnothUtils::CSVReaderStreamingAssets>(FriendReferralRewardsFileName, cellsPerLine);
  return cursor->LoadFile(listener, &ReadTable);
}

void ReferralRewards::ReadTable(ZarnothUtils::CSVReaderStreamingAssets& t) {
  while (t.ReadNextLine()) {
    if (t.currentLine == 0) continue;
    t.SkipNext();
    List().push_back(t.GetNextInt(0));
  }
}

int32_t ReferralRewards::GetReward(int32_t referralNumber) {
  const auto& list = List();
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
