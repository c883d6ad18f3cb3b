#pragma once
// One skill of the skill school: its video, its track cards in order and its reward. A track
// opens once the video has been seen and every earlier track of the skill is completed; the
// reward can be claimed once every track is, and again when a reward received is no longer all
// owned (cosmetics already owned stay owned). The tracks' levels come from the skill's level
// pack on the backend, paired with the tracks by position; a failed request shows the generic
// error popup and closes the menu.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "level/LevelMeta.h"
#include "menus/skillschool/DrillyardProgress.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/NormalizedButton.h"

class DrillyardTrackCard;
class DrillyardVideoManager;
class RewardsWidget;

// Where a tracks menu gets its levels: the pack's level ids, then the published levels of those
// ids. The game asks the backend; the developer menus answer from the shipped levels. A menu asks
// right after it is opened, before it is shown: answers settle on the game's own host, and the
// menu drops those that come after it has gone.
class DrillyardLevelSource {
 public:
  using Listener = engine::Handle<engine::Component>;
  using Levels = std::map<std::string, std::shared_ptr<LevelMeta>>;
  virtual ~DrillyardLevelSource() = default;
  virtual Tessolt::Promise<std::vector<std::string>> LevelPack(const Listener& listener, const std::string& packId) = 0;
  virtual Tessolt::Promise<Levels> PublishedLevels(const Listener& listener, const std::vector<std::string>& ids) = 0;
};

class DrillyardTracksMenu : public Menu<DrillyardTracksMenu> {
 public:
  static constexpr const char* kPulse = "Pulse";
  static constexpr const char* kRewardSource = "drill_yard_reward";
  static constexpr const char* kRewardPopupTitle = "Drillyard Reward";
  // The teacher's first lesson, on the first tracks menu ever and on the help button.
  static constexpr const char* kFirstTutorial = "First_Time_Tutorial";

  DrillyardVideoManager* videoManager = nullptr;
  engine::Text* skillTitle = nullptr;
  engine::Text* subTitle = nullptr;
  engine::GameObject* rewardLock = nullptr;
  engine::GameObject* rewardClaimedText = nullptr;
  engine::GameObject* claimRewardText = nullptr;
  engine::GameObject* rewardUnlockedBackground = nullptr;
  engine::GameObject* shineGlow = nullptr;
  NormalizedButton* claimButton = nullptr;
  RewardsWidget* rewardsWidget = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Image* rewardImage = nullptr;
  std::vector<DrillyardTrackCard*> cards;
  engine::Image* videoThumbnail = nullptr;
  engine::Image* specialPriceImage = nullptr;
  engine::Text* specialPriceText = nullptr;
  engine::Animator* thumbnailAnimator = nullptr;
  engine::GameObject* scrubShowVideoTutorialButton = nullptr;
  engine::GameObject* whipShowVideoTutorialButton = nullptr;
  engine::GameObject* continueNode = nullptr;
  engine::GameObject* giveawayButton = nullptr;
  engine::GameObject* debugCompleteTrackButton = nullptr;
  std::optional<DrillyardSkill> skill;
  bool isLoaded = false;

  void Initialize(const DrillyardSkill& shown);
  // Progression and the reward panel again; nothing before a skill is set.
  void Refresh();
  // The video has played to its end: seen, saved, refreshed.
  void OnVideoCompleted();

  static bool WantToGiveReward(const DrillyardSkill& shown);
  static void GiveReward(const DrillyardSkill& shown);

  void OnClickDrillyardLogo();
  void OnClickHelpButton();
  void OnClickReward();
  void DebugCompleteTrack() {}
  std::string localizedTitle() const override;

  // The open tracks menu's "skill ID video seen|unseen cards U/N reward locked|claimable|claimed";
  // "skill none" without one.
  static std::string StatusLine();
  // "skill levels loaded|loading": whether the pack's levels have come ("skill none" without the menu).
  static std::string LevelsLine();
  // The open tracks menu's lesson: "video playing|paused|ended S/L subtitle X" (seconds shown and
  // length, the subtitle on screen); "video none" without one.
  static std::string VideoLine();
  static DrillyardTracksMenu* Open();
  // The source the menus load levels from: MenuObjects' drillyardLevels, else the backend.
  static DrillyardLevelSource& levelSource();
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void BeforeEnter() override;
  void OnClose() override;
  void Update() override;

 private:
  bool rewardsPending_ = false;
  bool videoCallbacks_ = false;
  bool videoEnded_ = false;
  void InitializeVideo();
  void LoadLevels();
  void ApplyProgression();
  void UpdateRewardPanel();
  void UnlockTechniques();
  void ShowPictures();
  DrillyardProgress::RewardPanel Panel() const;
};

// The partner's page: five links opened in the system browser.
class DrillyardAboutPopup : public Popup<DrillyardAboutPopup> {
 public:
  std::string signUpUrl;
  std::string youtubeUrl;
  std::string instagramUrl;
  std::string twitterUrl;
  std::string tiktokUrl;

  void OnClickSignUp();
  void OnClickYoutube();
  void OnClickInstagram();
  void OnClickTWitter();
  void OnClickTiktok();
  void OnClickBackButton() override { Close(); }

  static void RegisterTemplate();
};
