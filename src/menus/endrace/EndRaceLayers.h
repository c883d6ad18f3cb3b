#pragma once
// The layers of the end-of-race screen (EndRaceMenu): the scoreboard, the podium, the rewards and
// the level-up, each an EndRaceMenuLayer, and the track-challenge toast the first and third show.
// Each layer's look is made in code (Build) under the screen's view.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/endrace/EndRaceFlyingReward.h"
#include "menus/endrace/EndRaceMenuLayer.h"
#include "race/core/EndRaceScreen.h"
#include "menuscene/CameraImageTarget.h"
#include "menuscene/MenuRiderGraphics.h"

class BattlePassProgressInfo;
class DisplayItemWidget;
class VictoryRider;
namespace engine {
class Camera;
}
class LevelUpWidget;
class RewardsWidget;
class TrackChallengeIconDisplay;
class EndRaceRewardsLayerReward;
class EndRaceRewardsLayerVP;

// One track challenge's toast: title, progress bars and text, status and its reward's counter.
class EndRaceTrackChallenge : public engine::Component {
 public:
  enum class Status : int32_t { Neutral = 0, InTheGreen = 1, NotCompleted = 2 };
  static constexpr float slideSeconds = 0.6f;

  engine::RectTransform* animationNode = nullptr;
  engine::Text* title = nullptr;
  engine::Text* progressText = nullptr;
  EndRaceFlyingReward* flyingReward = nullptr;
  std::array<engine::GameObject*, 3> statusNodes{};
  TrackChallengeIconDisplay* challengeIcon = nullptr;
  engine::Image* storedBar = nullptr;
  std::optional<EndRaceChallenge> trackChallenge;
  Reward challengeReward;
  bool animateReward = true;
  Status status = Status::Neutral;

  static EndRaceTrackChallenge* Build(engine::Transform& parent, int index);
  // Nothing without a challenge; the toast ends inactive.
  void Init(const std::optional<EndRaceChallenge>& challenge, bool unlocked, bool loadReward);
  void SetStatus(Status s);
  void Show();
  void ShowDelayed(float delaySeconds);
  bool isInitialized() const { return trackChallenge.has_value(); }
};

// The race's scoreboard with the player's place above it.
class EndRaceResultLayer : public EndRaceMenuLayer {
 public:
  static constexpr float continueAfterSeconds = 2.0f;
  static constexpr int kToasts = 2;

  engine::Text* placementLabel = nullptr;
  engine::RectTransform* rowsParent = nullptr;
  std::array<EndRaceTrackChallenge*, kToasts> trackChallengeToasts{};
  engine::GameObject* trackChallengePlacementTip = nullptr;
  // One line per row: "place name time diff" (the harness's and tests' view).
  std::vector<std::string> rows;
  std::function<void()> onContinue;

  static EndRaceResultLayer* Build(engine::Transform& parent);
  std::string layerName() const override { return "result"; }
  void Initialize(const UserTrackResult& results, int32_t placement, std::function<void()> continuation);
  // The open challenges of the current track (not yet saved as completed).
  void ShowIncompleteChallenges(const CareerEndRace& race);
  // The place label's term for a placement ("" for none).
  static std::string PlacementTerm(int32_t placement);

 protected:
  // The place label and the rows' parent under the layer's own rectangle.
  static void BuildScoreboard(EndRaceResultLayer& layer);
  void OnEnable() override;
  void Update() override;

 private:
  void Continue();
  float shownSeconds_ = 0;
  bool continued_ = false;
};

// The rendered podium: up to three riders with their names, the sun behind them. The podium
// scene (its meshes, the three riders and their animators) stands on the off-screen rigs' layer;
// its camera draws it into a temporary picture of the podium image's size while the layer shows.
class EndRacePodiumLayer : public EndRaceMenuLayer {
 public:
  static constexpr float continueAfterSeconds = 4.0f;
  static constexpr float victoryAfterSeconds = 0.5f;
  static constexpr const char* kTextureName = "podiumRenderTexture (Temp)";

  struct PodiumRider {
    engine::GameObject* riderRoot = nullptr;  // the rider on its step (a VictoryRider on it)
    VictoryRider* victory = nullptr;
    engine::Transform* fxHolder = nullptr;      // where a helmet effect goes
    engine::Handle<engine::GameObject> effect;  // the preloaded rider's, once placed
    MenuRiderGraphics riderGraphics;            // takes a preloaded rider's meshes and materials
    engine::Text* nameLabel = nullptr;
    bool isInitialized = false;
    // Which preloaded rider stands here: -1 the player, k the k-th opponent.
    int preloadedIndex = -2;
  };
  std::array<PodiumRider, 3> podiumRiders{};
  engine::Image* sunGlowBig = nullptr;
  engine::Image* sunGlowSmall = nullptr;
  engine::GameObject* podiumMeshesRoot = nullptr;
  engine::Camera* podiumRenderCamera = nullptr;
  engine::RawImage* podiumImage = nullptr;
  const engine::RenderTextureRef& podiumRenderTexture() const { return podiumTarget_.texture(); }
  // Whether a later layer with its own backdrop shows over the podium: the camera then stops
  // and the picture keeps its last frame.
  bool IsCovered() const;
  float continueTimer = 0;
  bool playedVictory = false;
  // The temporary target the podium camera renders into: the image's size in whole pixels.
  int podiumTextureWidth = 0, podiumTextureHeight = 0;
  std::function<void()> onContinue;

  static EndRacePodiumLayer* Build(engine::Transform& parent);
  std::string layerName() const override { return "podium"; }
  // Without a preloaded podium the layer never becomes ready (the menu's wait drops it).
  void Initialize(const UserTrackResult& results, PodiumPreloader* preloadedPodium, std::function<void()> continuation);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartSun();
  bool started_ = false;
  CameraImageTarget podiumTarget_;
  // The scene's root lives outside the layer: a scene change may take it first.
  engine::Handle<engine::GameObject> podiumScene_;
};

// A total counter of the rewards layer (soft, experience, mod coins).
class EndRaceRewardsLayerXPSoft : public engine::Component {
 public:
  EndRaceFlyingReward* flyingReward = nullptr;
  void InitSoft(int32_t amount, bool showIcon) { flyingReward->Init(amount, 0, 0, 0, 0, 0, 0, 0, showIcon); }
  void InitXP(int64_t amount) { flyingReward->Init(0, amount, 0, 0, 0, 0, 0, 0, true); }
  void InitModCoin(int32_t amount) { flyingReward->Init(0, 0, 0, 0, 0, 0, amount, 0, true); }
  void InitHard(int32_t amount) { flyingReward->Init(0, 0, 0, amount, 0, 0, 0, 0, true); }
  void InitRewind(int32_t amount) { flyingReward->Init(0, 0, 0, 0, amount, 0, 0, 0, true); }
  void InitNitro(int32_t amount) { flyingReward->Init(0, 0, 0, 0, 0, amount, 0, 0, true); }
};

// What the race paid: totals, part rows, the chest, the victory points and the challenges' rewards
// flying into the totals; then claim, or double the currencies with an advert.
class EndRaceRewardsLayer : public EndRaceMenuLayer {
 public:
  static constexpr int kToasts = 2;
  static constexpr float firstFlightDelay = 2.0f, mergeDelay = 1.0f, flightSeconds = 0.5f;
  // The close clip's length: OnAnimationClosed at its end.
  static constexpr float closeSeconds = 0.5f;
  static constexpr const char* adPlacement = "career_endrace_menu_reward";

  std::array<EndRaceTrackChallenge*, kToasts> trackChallengeToasts{};
  engine::GameObject* claimOrDoubleRoot = nullptr;
  engine::GameObject* doubleRewardRoot = nullptr;
  engine::GameObject* claimButtonRoot = nullptr;
  engine::GameObject* rewardsRoot = nullptr;
  EndRaceRewardsLayerXPSoft* softReward = nullptr;
  EndRaceRewardsLayerXPSoft* xpReward = nullptr;
  EndRaceRewardsLayerXPSoft* modCoinReward = nullptr;
  engine::GameObject* modChestReward = nullptr;
  RewardsWidget* modChestWidget = nullptr;
  EndRaceRewardsLayerVP* victoryPointsReward = nullptr;
  engine::GameObject* rewardDevider = nullptr;
  engine::RectTransform* rewardParent = nullptr;
  engine::Button* watchAdButton = nullptr;
  EndRaceFlyingReward* doubleFlyingReward = nullptr;
  // The season's progress: shown while a season or its grace period runs and the race gave
  // battle pass experience.
  BattlePassProgressInfo* battlePassProgress = nullptr;
  engine::Text* rewardParam = nullptr;
  std::vector<EndRaceRewardsLayerReward*> rewards;
  std::deque<EndRaceFlyingReward*> rewardAnimationQueue;
  std::function<void(bool)> onContinue;
  // What grants the doubling at once, when it is earned (the menu's); called at most once.
  std::function<void()> grantDoubling;
  Reward combinedReward;
  bool giveDoubleRewards = false;
  bool isShowingClaimButton = false;
  bool isMultiplierApplied = false;
  bool didPlayerWin = false;
  bool hasSeenRewardPopup = false;
  bool isClosing = false;
  bool showRewards = false;
  int32_t battlePassXp = 0;

  static EndRaceRewardsLayer* Build(engine::Transform& parent);
  std::string layerName() const override { return "rewards"; }
  void ShowBattlePassProgress();
  void Initialize(const CareerEndRace& race, bool wonRace, const Reward& trackReward,
                  std::function<void(bool)> continuation);
  // The first part row, or null.
  EndRaceRewardsLayerReward* GetFirstReward() const { return rewards.empty() ? nullptr : rewards.front(); }
  void ShowChallenge(int index);
  void AnimateNextReward();
  void MergeChallengeToTrackRewards();
  void ShowClaimButton();
  void MergeDoubleRewardToTrackReward();
  void OnClickWatchAd();
  void OnClickClaimAll();
  void OnAnimationClosed();
  // The totals "T print endrace" shows: "rewards soft S xp X modcoins M doubled 0|1".
  std::string StatusLine() const;
  bool doubled() const { return giveDoubleRewards || isMultiplierApplied; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void SetDoubled();
  void Skip();
  bool started_ = false;
  bool granted_ = false;
};

// The old and the new level (its level-up widget) and the reward content sliding in after a
// pause; the content is what the layer holds, or a row of displays (InitDisplayRewards). The
// layer closes on its claim, or at once when the last display has been equipped.
class EndRaceLevelUpLayer : public EndRaceMenuLayer {
 public:
  static constexpr float slidePause = 2.0f;
  static constexpr float slideSeconds = 0.65f;
  static constexpr float shrinkSeconds = 0.4f;

  engine::GameObject* background = nullptr;
  engine::GameObject* content = nullptr;
  LevelUpWidget* levelUpWidget = nullptr;
  engine::Transform* levelUpAnimateAwayGraphics = nullptr;
  // Builds one display under the parent (the display's template).
  std::function<DisplayItemWidget*(engine::Transform& parent)> displayBlueprint;
  engine::Transform* rewardContentParent = nullptr;
  engine::Transform* animationOutsideLeft = nullptr;
  engine::Transform* animationCenter = nullptr;
  engine::Transform* animationOutsideRight = nullptr;
  int32_t displayWidgetCounter = 0;
  int32_t displayWidgetEquipCounter = 0;
  std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult> levelProgress;
  std::function<void()> onContinue;

  static EndRaceLevelUpLayer* Build(engine::Transform& parent);
  std::string layerName() const override { return "levelup"; }
  void Initialize(const ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult& progress,
                  std::function<void()> continuation);
  void Show() override;
  void OnClickClaim();
  void Close();
  void CloseImmediate();
  DisplayItemWidget* CreateDisplay();
  // One display per item of the reward (sleds, parts, decals, colours, rider gear), then the
  // soft, hard and experience amounts above 0; trails, profile frames, mod chests and items of
  // no known kind get none.
  void InitDisplayRewards(const Reward& reward);
  void OnDisplayWidgetEquip();

 private:
  bool closing_ = false;
};
