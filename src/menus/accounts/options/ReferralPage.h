#pragma once
// The referral rewards' page on a menu: the list of rewards per friend referred and the claim
// button, which pays the hard currency of every referral not yet claimed.
#include "core/Component.h"

class NormalizedButton;
class ReferralRewardsScroller;

class ReferralPage : public engine::Component {
 public:
  NormalizedButton* claimButton = nullptr;
  ReferralRewardsScroller* scroller = nullptr;
  bool isInitialized = false;
  bool didClickInviteFriendsButton = false;

  void OnClickClaimRewards();
  void OnClickReferralButton() { didClickInviteFriendsButton = true; }
  void ShowInviteWindow() {}

 protected:
  void Update() override;
};
