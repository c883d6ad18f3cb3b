/*
 * Update fills the reward list once, on the first frame that has a scroller, and arms the claim
 * button whenever the scroller raises its flag. A claim pays the gap between claimed and current
 * referrals, then records the new count.
 */
#include "menus/accounts/options/ReferralPage.h"

#include "menus/accounts/options/OptionsRules.h"
#include "menus/offers/ReferralRewardsScroller.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Stats.h"

void ReferralPage::Update() {
  if (!scroller) return;
  if (!isInitialized) {
    scroller->Refresh();
    isInitialized = true;
  }
  if (scroller->updateClaimedRewards) {
    if (claimButton) claimButton->SetStatus(NormalizedButton::Status::Proceed);
    // Lowering the flag makes it a one-shot signal.
    scroller->updateClaimedRewards = false;
  }
}

void ReferralPage::OnClickClaimRewards() {
  if (!scroller) return;
  auto& stats = PlayerData().stats;
  const int claimed = stats.data.claimedReferrals;
  const int referrals = scroller->friendReferrals;
  // With 5 claimed of 5 nothing is paid; with 3 of 5 the payments start from 3.
  if (claimed >= referrals) return;
  auto& wallet = PlayerData().wallet();
  for (const int amount : options::ReferralPayments(claimed, referrals)) wallet.EarnHard(amount, "FriendReferral", "");
  wallet.Save();
  wallet.Synchronize();
  stats.data.claimedReferrals = referrals;
  if (claimButton) claimButton->SetStatus(NormalizedButton::Status::Disabled);
  scroller->Refresh();
  stats.Save();
}
