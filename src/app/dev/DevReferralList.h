#pragma once
// The developer referral list (`--dev-menu DevReferralList`): the friend-referral rewards list
// with two fields, "Referrals" (the list's referral count) and "Claimed" (the stats section's
// claimed referrals); "T print referrals" prints it.
#include <string>

#include "ui/framework/Menu.h"

class ReferralRewardsScroller;

class DevReferralList : public Menu<DevReferralList> {
 public:
  ReferralRewardsScroller* list = nullptr;

  std::string localizedTitle() const override { return "Developer referral list"; }
  void SetReferrals(const std::string& text);
  void SetClaimed(const std::string& text);

  // The shown list's line, or "referrals none".
  static std::string StatusLine();
  static void Register();

 protected:
  void OnEnter() override;
};
