#pragma once
// The daily dash end-of-race screen's own layers: its scoreboard (the career one without the
// challenge toasts) and a rewards layer with soft, hard, experience, rewind and nitro counters and
// a row per sled part won: no challenges, victory points, chests, doubling or advert offer.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "menus/endrace/EndRaceLayers.h"

class EndRaceRewardsLayerReward;

class DailyDashEndRaceResultLayer : public EndRaceResultLayer {
 public:
  static DailyDashEndRaceResultLayer* Build(engine::Transform& parent);
};

class DailyDashEndRaceRewardsLayer : public EndRaceMenuLayer {
 public:
  EndRaceRewardsLayerXPSoft* softReward = nullptr;
  EndRaceRewardsLayerXPSoft* hardReward = nullptr;
  EndRaceRewardsLayerXPSoft* xpReward = nullptr;
  EndRaceRewardsLayerXPSoft* rewindReward = nullptr;
  EndRaceRewardsLayerXPSoft* nitroReward = nullptr;
  engine::RectTransform* rewardParent = nullptr;
  engine::GameObject* claimButtonRoot = nullptr;
  std::vector<EndRaceRewardsLayerReward*> rewards;
  std::deque<EndRaceFlyingReward*> rewardAnimationQueue;
  std::function<void()> onContinue;
  Reward combinedReward;
  bool isShowingClaimButton = false;
  bool showRewards = false;
  bool isClosing = false;

  static DailyDashEndRaceRewardsLayer* Build(engine::Transform& parent);
  std::string layerName() const override { return "dailydashrewards"; }
  void Initialize(const Reward& trackReward, std::function<void()> continuation);
  EndRaceRewardsLayerReward* GetFirstReward() const { return rewards.empty() ? nullptr : rewards.front(); }
  void AnimateNextReward();
  void MergeChallengeToTrackRewards();
  void ShowClaimButton();
  void OnClickClaimAll();
  void OnAnimationClosed();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Skip();
  bool started_ = false;
};
