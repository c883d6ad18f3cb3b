/*
 * Builds the daily dash result and rewards layers and runs the rewards sequence. Initialize fills
 * the counters and part rows, and the first enabling starts the chain: queued rewards fly into one
 * another, the part rows appear, the collected reward splits into the counters and the claim
 * button comes up. A press before that jumps to the end state. Claiming shrinks the layer and then
 * runs the continuation. The flags isShowingClaimButton and isClosing are shared by all these
 * steps, so a timer or flight that ends late does not restart the sequence.
 */
#include "menus/endrace/DailyDashEndRaceLayers.h"

#include "core/GameObject.h"
#include "core/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/scene/SceneBehaviourExt.h"
#include "menus/endrace/EndRaceRewardWidgets.h"
#include "menus/endrace/EndRaceView.h"
#include "race/presentation/audio/Audio.h"
#include "ui/widgets/WidgetArt.h"
#include "enginekit/scene/SceneObjectExt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

DailyDashEndRaceResultLayer* DailyDashEndRaceResultLayer::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "DailyDashResultLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<DailyDashEndRaceResultLayer>();
  BuildScoreboard(*layer);
  return layer;
}

DailyDashEndRaceRewardsLayer* DailyDashEndRaceRewardsLayer::Build(engine::Transform& parent) {
  // Built inactive, because enabling the layer starts the sequence and Initialize has to fill it
  // first.
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "DailyDashRewardsLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<DailyDashEndRaceRewardsLayer>();
  widgets::Panel(*root, EndRaceView::Tint({0.02f, 0.03f, 0.08f, 0.75f}));
  engine::RectTransform* totals =
      widgets::Box(*root, {.name = "Rewards", .anchor = {0.5f, 1}, .position = {0, -230}, .size = {1700, 140}});
  // Counters are 320 wide and placed 340 apart, which leaves gaps of 20 and makes the five 1680
  // wide within the 1700 box.
  auto total = [&](const char* name, float x) {
    engine::RectTransform* box = widgets::Box(*totals, {.name = name, .position = {x, 0}, .size = {320, 120}});
    widgets::Panel(*box, EndRaceView::Tint({0.1f, 0.16f, 0.3f, 0.95f}));
    auto* counter = box->gameObject().AddComponent<EndRaceRewardsLayerXPSoft>();
    counter->flyingReward = EndRaceFlyingReward::Make(*box, std::string(name) + "Counter");
    return counter;
  };
  layer->softReward = total("SoftReward", -680);
  layer->hardReward = total("HardReward", -340);
  layer->xpReward = total("XPReward", 0);
  layer->rewindReward = total("RewindReward", 340);
  layer->nitroReward = total("NitroReward", 680);
  layer->rewardParent = widgets::Box(*root, {.name = "PartRows", .position = {0, 80}, .size = {1300, 140}});
  engine::RectTransform* claim =
      widgets::Box(*root, {.name = "Claim", .anchor = {0.5f, 0}, .position = {0, 160}, .size = {1300, 140}});
  layer->claimButtonRoot = &claim->gameObject();
  widgets::Button(*claim,
                  EndRaceView::TermButton({.name = "ClaimButton", .size = {400, 120}}, "Menus/EndRaceMenu/Claim"))
      ->onClick.AddListener([layer] { layer->OnClickClaimAll(); });
  return layer;
}

void DailyDashEndRaceRewardsLayer::Initialize(const Reward& trackReward, std::function<void()> continuation) {
  onContinue = std::move(continuation);
  // Kept as a member because Skip needs the totals after trackReward is gone.
  combinedReward = Reward() + trackReward;
  claimButtonRoot->SetActive(false);
  struct Counter {
    EndRaceRewardsLayerXPSoft* counter;
    int64_t combined;
    std::function<void(EndRaceRewardsLayerXPSoft&)> init;
  };
  const Counter counters[] = {
      {softReward, combinedReward.soft, [&](EndRaceRewardsLayerXPSoft& c) { c.InitSoft(trackReward.soft, true); }},
      {hardReward, combinedReward.hard, [&](EndRaceRewardsLayerXPSoft& c) { c.InitHard(trackReward.hard); }},
      {xpReward, combinedReward.xp, [&](EndRaceRewardsLayerXPSoft& c) { c.InitXP(trackReward.xp); }},
      {rewindReward, combinedReward.rewind, [&](EndRaceRewardsLayerXPSoft& c) { c.InitRewind(trackReward.rewind); }},
      {nitroReward, combinedReward.nitro, [&](EndRaceRewardsLayerXPSoft& c) { c.InitNitro(trackReward.nitro); }},
  };
  for (const Counter& c : counters) {
    // A counter with nothing to show is hidden and not initialized here.
    c.counter->gameObject().SetActive(c.combined > 0);
    if (c.combined > 0) c.init(*c.counter);
  }
  TransformExt::DestroyChildren(*rewardParent, true);
  // The old pointers refer to the rows just destroyed, so they must go before new ones are added.
  rewards.clear();
  for (const auto& [id, count] : combinedReward.itemRewards) {
    EndRaceRewardsLayerReward* row = EndRaceRewardsLayerReward::Build(*rewardParent);
    // The place comes from the rows accepted so far: -450, -150, 150, 450. An id that fails to
    // initialize is not added, so the next row gets the same place.
    engine::AsRect(row->transform())->SetAnchoredPosition({-450.0f + 300.0f * static_cast<float>(rewards.size()), 0});
    row->gameObject().SetActive(true);
    if (!row->Initialize(id)) continue;
    // Part and shine stay hidden until AnimateNextReward or Skip calls Show on the row.
    row->HideBikePart();
    row->HideShine();
    rewards.push_back(row);
  }
  rewardAnimationQueue.clear();
  hasLoaded = true;
}

void DailyDashEndRaceRewardsLayer::OnEnable() {
  // Later enablings do not start a second chain. The delay below is read from the queue, so the
  // queue must be settled before the layer is enabled; an empty one starts at once.
  if (started_) return;
  started_ = true;
  SceneBehaviourExt::InvokeAfterTime(
      *this, [this] { AnimateNextReward(); },
      rewardAnimationQueue.empty() ? 0.0f : EndRaceRewardsLayer::firstFlightDelay);
}

void DailyDashEndRaceRewardsLayer::AnimateNextReward() {
  if (isShowingClaimButton || isClosing) return;
  // With A, B and C queued, A flies to B, then B to C. C is left alone, so the rows are shown and,
  // after mergeDelay, C is split among the counters.
  if (rewardAnimationQueue.size() < 2) {
    showRewards = true;
    for (EndRaceRewardsLayerReward* row : rewards) row->Show();
    SceneBehaviourExt::InvokeAfterTime(
        *this, [this] { MergeChallengeToTrackRewards(); }, EndRaceRewardsLayer::mergeDelay);
    return;
  }
  EndRaceFlyingReward* first = rewardAnimationQueue.front();
  rewardAnimationQueue.pop_front();
  // The layer may be destroyed during the flight, so the callback goes through a handle. Finally
  // also runs when the flight fails, so the chain goes on.
  engine::Handle<engine::Component> self(this);
  first->FlyTo(rewardAnimationQueue.front(), EndRaceRewardsLayer::flightSeconds).Finally([self] {
    if (auto* layer = static_cast<DailyDashEndRaceRewardsLayer*>(self.Get())) layer->AnimateNextReward();
  });
}

void DailyDashEndRaceRewardsLayer::MergeChallengeToTrackRewards() {
  if (isShowingClaimButton || isClosing) return;
  // With no collected reward there is nothing to split, so the claim button comes straight away.
  if (rewardAnimationQueue.empty()) {
    ShowClaimButton();
    return;
  }
  EndRaceFlyingReward* collected = rewardAnimationQueue.front();
  rewardAnimationQueue.pop_front();
  engine::Handle<engine::Component> self(this);
  collected
      ->SplitAndFlyTo(EndRaceRewardsLayer::flightSeconds, softReward->flyingReward, xpReward->flyingReward,
                      hardReward->flyingReward, rewindReward->flyingReward, nitroReward->flyingReward, nullptr)
      .Finally([self] {
        // A skip during the flight has already shown the button, so it is not shown again.
        if (auto* layer = static_cast<DailyDashEndRaceRewardsLayer*>(self.Get()); layer && !layer->isShowingClaimButton)
          layer->ShowClaimButton();
      });
}

void DailyDashEndRaceRewardsLayer::ShowClaimButton() {
  claimButtonRoot->SetActive(true);
  // Ends the skippable phase: Update stops looking for presses, and pending steps return early.
  isShowingClaimButton = true;
}

void DailyDashEndRaceRewardsLayer::OnClickClaimAll() {
  if (isClosing) return;
  if (Audio::hasInstance()) Audio::PlaySound("UI_reward_receive");
  // Set before the tween starts, so further clicks during the shrinking do nothing.
  isClosing = true;
  auto& teams = PlayerData().teams;
  // The team upload is started only for a loaded team section with the player in a team. Its
  // result is ignored and closing does not wait for it.
  if (teams.isLoaded && teams.data.isInTeam())
    teams.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), [](bool) {});
  engine::Handle<engine::Component> self(this);
  engine::Tween::Create(EndRaceRewardsLayer::closeSeconds,
                        [self](float t) {
                          if (auto* layer = static_cast<DailyDashEndRaceRewardsLayer*>(self.Get()))
                            layer->transform().SetLocalScale({1 - t, 1 - t, 1});
                        })
      .SetEase(engine::Ease::InQuad)
      .SetTarget(this)
      .OnComplete([self] {
        if (auto* layer = static_cast<DailyDashEndRaceRewardsLayer*>(self.Get())) layer->OnAnimationClosed();
      });
}

void DailyDashEndRaceRewardsLayer::OnAnimationClosed() {
  // The continuation runs while the layer is still active; without one the layer is just hidden.
  if (onContinue) onContinue();
  gameObject().SetActive(false);
}

void DailyDashEndRaceRewardsLayer::Skip() {
  rewardAnimationQueue.clear();
  // Rows that AnimateNextReward has already revealed are not shown a second time.
  if (!showRewards)
    for (EndRaceRewardsLayerReward* row : rewards) row->Show();
  showRewards = true;
  ShowClaimButton();
  // Sets the counters to the full totals, since a flight that would have delivered them may have
  // been cut off.
  softReward->InitSoft(combinedReward.soft, true);
  hardReward->InitHard(combinedReward.hard);
  xpReward->InitXP(combinedReward.xp);
  rewindReward->InitRewind(combinedReward.rewind);
  nitroReward->InitNitro(combinedReward.nitro);
}

void DailyDashEndRaceRewardsLayer::Update() {
  // The skip works whether or not the layer has loaded.
  if (!isShowingClaimButton && !isClosing && EndRaceInput::AnyDown()) Skip();
}
