#pragma once
// The friend-referral rewards as a vertical list, the highest referral number at the top down to
// 1: each row's hard currency, the player's avatar on the row of the current referral count and
// its status (0 not yet, 1 the current row while rewards wait, 2 claimed) from the stats
// section's `claimedReferrals`. Rows are 144 high on a recycling list.
#include <string>

#include "core/Component.h"

namespace engine {
class GameObject;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine
class ProfilePicture;

class ReferralRewardItem : public engine::Component {
 public:
  engine::Text* referralNumberLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::RectTransform* profilePictureTarget = nullptr;
  int status = 0;
  bool updateAnimation = false;
  int friendReferrals = 0;
  int dataIndex = 0;

  void Init(int referrals, int amount, int number);
  // The status of row `number` at a referral count with `claimed` rewards claimed.
  static int StatusFor(int number, int referrals, int claimed);

 protected:
  void Update() override;
};

class ReferralRewardsScroller : public engine::Component {
 public:
  static constexpr float kRowHeight = 144;

  engine::RecyclingList* scroller = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  engine::GameObject* nothingFound = nullptr;
  engine::GameObject* errorScreen = nullptr;
  engine::Text* errorLabel = nullptr;
  ProfilePicture* profilePicture = nullptr;
  engine::RectTransform* profilePictureRoot = nullptr;
  int friendReferrals = 0;
  bool updateClaimedRewards = false;
  int shouldRefreshJumpToIndex = -1;
  int rewardsCount = 0;
  bool referralsUpdated = false;

  // The list's layout under parent, `size` large.
  static ReferralRewardsScroller* Make(engine::RectTransform& parent, float width, float height);
  void Refresh();
  void ShowLoading();
  void ShowError(const std::string& message);
  void UpdateReferrals();
  // The row shown for data index i (0 the top).
  void BindCell(engine::RectTransform& item, int index);
  // "referrals rows N avatar R|none status R:S ...", the rows from the top.
  std::string StatusLine() const;

 protected:
  void Start() override;
  void Update() override;
};
