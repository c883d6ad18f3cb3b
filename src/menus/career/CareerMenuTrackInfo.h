#pragma once
// The panel beside the career carousel: for the centred track its number, creator, obstacles,
// the player's sled power against the opponents', its challenges with their rewards, what each
// of the first three places would pay, the player's best time and the board leader's with their
// watch buttons, and the race button. A locked track tells which must be won first; a locked
// zone shows its preview. It slides out and in as the selection changes.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "menus/career/CareerTap.h"
#include "menus/career/CareerWidgets.h"

class CareerMenuTrackEntry;
class CareerMenuZoneEntry;
class LevelMeta;

class CareerMenuTrackInfo : public engine::Component {
 public:
  struct CachedTrackScore {
    std::string bestScoreFrameId, bestScoreName, bestScoreUserId;
    double bestScoreTime = 0;
    std::optional<float> myScoreTime;
  };
  struct BoardLeader {
    std::string userId, username, frameId;
    double time = 0;
  };
  struct Score {
    engine::Handle<engine::GameObject> root;
    engine::Handle<engine::Text> usernameLabel, timeLabel;
    engine::Handle<CareerTap> watchButton;
    bool usedNitro = false;
  };
  struct ChallengeDisplay {
    engine::Handle<engine::GameObject> root, checkmarkRoot;
    engine::Handle<ChallengeIcon> icon;
    engine::Handle<engine::Text> descriptionLabel, rewardText;
  };

  static constexpr int numberOfPages = 3;
  static constexpr float slideSeconds = 0.3f;
  static constexpr float hiddenX = 2000;
  static constexpr const char* thirdFeatureError =
      "There is currently only room for 2 features per zone, in zone preview. And with 'room' i mean space for "
      "the graphics in the career menu tab.";

  // Template values.
  engine::Handle<engine::RectTransform> tweenRoot;
  engine::Handle<engine::GameObject> trackUnlockedRoot, trackLockedRoot, zonePreviewRoot;
  engine::Handle<engine::Text> unlockedTrackNumberLabel, unlockedCreatedByLabel;
  engine::Handle<engine::Text> lockedTrackNumberLabel, lockedCreatedByLabel, lockedLabel;
  engine::Handle<engine::Text> zoneNumberLabel, zoneCountryLabel;
  engine::Handle<engine::Image> teaserImage;
  engine::Handle<engine::GameObject> featureLabelRoot;
  engine::Handle<engine::RectTransform> symbolPanelRoot;
  engine::Handle<engine::GameObject> playerSledPowerGreen, playerSledPowerRed;
  engine::Handle<engine::Text> playerSledTierText, playerSledPowerText, trackSledTierText, trackSledPowerText;
  engine::Handle<engine::CanvasGroup> trackObstaclesCanvasGroup;
  engine::Handle<engine::GameObject> trackObstacleIceObject, trackObstaclePowderSnowObject, trackObstacleRampObject,
      trackObstacleWaterObject;
  engine::Handle<engine::GameObject> challengesRoot;
  std::array<ChallengeDisplay, 2> challengeDisplays;
  std::array<engine::Handle<engine::Text>, 3> placementRewards;
  Score playerScore, worldRecordScore;
  engine::Handle<engine::GameObject> worldRecordLoadedRoot, worldRecordLoadingRoot;
  engine::Handle<CareerTap> nitroOnButton, nitroOffButton;
  engine::Handle<engine::Button> raceButton;
  engine::Handle<engine::PageScrollView> pageScroll;

  bool isVisible() const { return isVisible_; }
  const std::string& currentTrackId() const { return currentTrackId_; }
  CareerMenuTrackEntry* currentTrackEntry() const { return currentTrackEntry_.Get(); }
  int currentPageSelected = 0;
  std::map<std::string, CachedTrackScore> cachedTrackScores;
  // Fillings of the panel (tests: selecting the same track again fills nothing).
  int32_t fills = 0;

  void Show(std::function<void()> onComplete, bool instant);
  void Hide(std::function<void()> onComplete, bool instant);
  void ToggleTrackInfo(CareerMenuTrackEntry* entry, CareerMenuZoneEntry* zoneEntry, engine::SpriteRef teaser,
                       const std::vector<std::pair<std::string, std::string>>& symbols, bool instant);
  void ClearTrackInfo();
  void ClearTrackScoreCache() { cachedTrackScores.clear(); }
  void ToggleNitroBoard(bool nitro);

  void OnClickRace();
  void OnClickWatchPersonalBest();
  void OnClickWatchBoardLeader();
  void OnClickNitroOn() { ToggleNitroBoard(true); }
  void OnClickNitroOff() { ToggleNitroBoard(false); }
  void OnPageChanged(int page) { currentPageSelected = page; }

  // The career race start behind the race button (and the top bar's return to the race).
  static void Race(const engine::Handle<engine::Component>& listener, int32_t zoneNumber, int32_t trackNumber,
                   std::shared_ptr<LevelMeta> levelMeta, std::vector<std::string> opponentKeys);
  // The board's first row: rejects without one.
  static Tessolt::Promise<BoardLeader> GetBoardLeader(const engine::Handle<engine::Component>& listener,
                                                      const std::string& boardId);
  // "M:SS.mmm" of seconds; "N/A" when not above 0.
  static std::string FormatTime(double seconds);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void UpdateTrackAndZoneInfo(const engine::SpriteRef& teaser,
                              const std::vector<std::pair<std::string, std::string>>& symbols);
  void UpdateTrackInfo();
  void UpdateTrackRewards();
  void ShowLeader(const std::string& key, bool nitro);
  void SlideTo(float x, std::function<void()> onComplete);

  bool isVisible_ = true;
  std::string currentTrackId_;
  engine::Handle<CareerMenuTrackEntry> currentTrackEntry_;
  engine::Handle<CareerMenuZoneEntry> currentZoneEntry_;
  bool shownNitro_ = false;
  // The slide: from, to, seconds run; below 0 none runs.
  float slideFrom_ = 0, slideTo_ = 0, slideElapsed_ = -1;
  std::function<void()> slideDone_;
  std::vector<engine::Handle<engine::GameObject>> symbols_;
};
