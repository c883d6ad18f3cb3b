#pragma once
// The administrators' season editor, a tab of the track library: one month of daily dash
// content (a track a day, six recorded opponents a day, 25 rewards) kept in the editor folder,
// checked and exchanged with remote storage. Its texts are plain English.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "progression/events/DailyDashSeasonEditor.h"
#include "progression/events/DailyDashSeasonSync.h"
#include "userdata/Reward.h"

class LevelData;

namespace engine {
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace engine

namespace LevelEditor {

class MyTracksMenuDailyDashTab;

class MyTracksMenuDailyDashTrackEntry : public engine::Component {
 public:
  engine::Text* dayLabel = nullptr;
  engine::Text* trackNameLabel = nullptr;
  engine::Text* errorLabel = nullptr;
  engine::GameObject* highlight = nullptr;
  int dayIndex = -1;
  MyTracksMenuDailyDashTab* tab = nullptr;
  void OnClickSelect();
};

class MyTracksMenuDailyDashReplayEntry : public engine::Component {
 public:
  engine::Text* timeLabel = nullptr;
  int opponentIndex = -1;
  MyTracksMenuDailyDashTab* tab = nullptr;
  void OnClickDelete();
  // "m:ss.fff" of a finished run ("N/A" for no valid time), else "DNF (d m)".
  static std::string TimeText(bool finished, float finishTime, float distance);
};

class MyTracksMenuDailyDashRewardEntry : public engine::Component {
 public:
  engine::Text* numberLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  int rewardIndex = -1;
  Reward reward;
  MyTracksMenuDailyDashTab* tab = nullptr;

  void Init(int index, const std::string& rewardText);
  void SetReward(const Reward& value);
  void RefreshRewardView();
  void OnClickEdit();
};

class MyTracksMenuDailyDashRewardPicker : public engine::Component {
 public:
  engine::InputField* softField = nullptr;
  engine::InputField* hardField = nullptr;
  engine::InputField* rewindField = nullptr;
  engine::Dropdown* itemDropdown = nullptr;
  MyTracksMenuDailyDashRewardEntry* entry = nullptr;

  void Open(MyTracksMenuDailyDashRewardEntry& row);
  void OnClickDone();
  void OnClickClose();
  // What Done builds from the fields ("" and text that is no number: 0) and the chosen item.
  static Reward Build(const std::string& soft, const std::string& hard, const std::string& rewind,
                      const std::string& item);
};

class MyTracksMenuDailyDashTrackPicker : public engine::Component {
 public:
  engine::GameObject* chooseScreen = nullptr;
  engine::GameObject* draftsScreen = nullptr;
  engine::GameObject* publishedScreen = nullptr;
  engine::RectTransform* draftsContent = nullptr;
  engine::RectTransform* publishedContent = nullptr;
  std::function<void(std::shared_ptr<LevelData>)> onTrackSelected;

  void Open();
  void OnClickDrafts();
  void OnClickPublished();
  void OnClickClose();

 private:
  engine::RectTransform* Row(engine::RectTransform& content, int index, const std::string& name);
};

// The transfer's panel: what the season sync holds, shown each frame.
class MyTracksMenuDailyDashSynchronizeScreen : public DailyDashSeasonSync {
 public:
  engine::Text* titleText = nullptr;
  engine::Text* descriptionText = nullptr;
  engine::RectTransform* progressFill = nullptr;
  engine::GameObject* cancelButton = nullptr;
  engine::GameObject* panel = nullptr;
  void LateUpdate() override;
  // "sync open|closed TITLE progress P".
  std::string StatusLine() const;
};

class MyTracksMenuDailyDashTab : public engine::Component {
 public:
  static constexpr const char* kNotAuthorized = "You must have admin privileges to enter this menu";
  static constexpr const char* kModeText = "<b>Daily</b>\n<#ECA34B>Dash</color>";

  DailyDashSeasonEditor editor;
  engine::GameObject* noSeasonPage = nullptr;
  engine::GameObject* seasonPage = nullptr;
  engine::Text* seasonTitle = nullptr;
  engine::Text* tracksTitle = nullptr;
  engine::Text* opponentsTitle = nullptr;
  engine::Text* rewardsTitle = nullptr;
  engine::GameObject* trackPanel = nullptr;
  engine::Text* dayLabel = nullptr;
  engine::InputField* nameField = nullptr;
  engine::InputField* lapsField = nullptr;
  engine::InputField* tierField = nullptr;
  engine::RectTransform* dayContent = nullptr;
  engine::RectTransform* replayContent = nullptr;
  engine::RectTransform* rewardContent = nullptr;
  engine::GameObject* addTrackButton = nullptr;
  std::vector<MyTracksMenuDailyDashTrackEntry*> dayRows;
  std::vector<MyTracksMenuDailyDashReplayEntry*> replayRows;
  std::vector<MyTracksMenuDailyDashRewardEntry*> rewardEntries;
  MyTracksMenuDailyDashRewardPicker* rewardPicker = nullptr;
  MyTracksMenuDailyDashTrackPicker* trackPicker = nullptr;
  MyTracksMenuDailyDashSynchronizeScreen* synchronizeScreen = nullptr;

  // The tab's object under the parent (inactive until shown), built with its pages and pickers.
  static MyTracksMenuDailyDashTab* Build(engine::Transform& parent);
  // Signed in with an administrator's credential; otherwise the alert, and false.
  static bool isAuthorized();
  void Populate() {}

  void OpenSeason(const ZarnothUtils::DateTime& date);
  void OnClickNextSeason();
  void OnClickPreviousSeason();
  void OnClickCreateSeason();
  void OnClickDownloadSeason();
  void OnClickUploadSeason();
  void OnClickAddTrack();
  void OnTrackSelected(const std::shared_ptr<LevelData>& level);
  void OnClickDuplicateTrack();
  void SelectTrack(int dayIndex, bool deselectIfSame);
  void OnClickMoveTrackUp();
  void OnClickMoveTrackDown();
  void OnClickDeleteTrack();
  void OnClickRecordOpponent();
  void DeleteOpponent(int opponentIndex);
  void UpdateLevelMeta();
  void UpdateReward(int index, const std::string& rewardText);

  // "season KEY page none|season days N/D rewards R/25 day K|none opponents C/6 valid yes|MESSAGE".
  std::string StatusLine() const;

 protected:
  void Awake() override;

 private:
  void Alert(const std::string& text);
  void Refresh();
  void UpdateTrackList();
  void UpdateRewardList();
  void UpdateTrackPanel();
  // Keeps the month's folder until the new one is complete; `createOnFailure`: a new season then.
  void StartDownload(bool createOnFailure);
  void UploadSeason();
  void StartUpload();
};

}  // namespace LevelEditor
