#pragma once
// A duel arranged live with a friend: both open this popup for each other, pick a track and a
// sled and say they are ready; a shared 10 s countdown (locked from 3) runs, then the backend
// makes the two challenges and the duel race (VersusMode) loads as a friendly duel. The popup
// learns the friend's state only from "keltrin/versus/matchmakefriend", polled every 3 s (sooner
// after the player's own actions); the start request goes every 2 s until both challenges come.
// The player's duel in progress is cancelled first. Any failure but a lost connection closes it
// into the error popup. Main thread only.
//
//   if (auto* p = Popup<PlayVersusFriendPopup>::Open()) p->Init(socialId, userId, name, false, nullptr);
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/duels/PlayVersusFriendRules.h"
#include "net/endpoints/DuelEndpoints.h"
#include "race/modes/versus/VersusMode.h"
#include "ui/framework/Popup.h"

class NormalizedButton;
class ProfilePicture;
class VersusDeleter;
namespace ZarnNet {
class CountryFlag;
}
namespace ZarnNet::API::Keltrin {
struct Team;
}
namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine

// The popup's message feed: one line per change of a message id's text, in its status colour.
class FeedMessagesWidget : public engine::Component {
 public:
  enum class Status { Green = 0, Red = 1, Neutral = 2 };
  // The oldest lines go past this many, so a long wait keeps a bounded feed.
  static constexpr size_t maxLines = 50;

  engine::RectTransform* content = nullptr;
  engine::Color neutralColor{0.85f, 0.85f, 0.9f, 1};
  engine::Color greenColor{0.35f, 0.9f, 0.4f, 1};
  engine::Color redColor{1, 0.35f, 0.3f, 1};
  std::map<std::string, std::string> messagesFootprint;
  // The ids of the lines shown, oldest first.
  std::vector<std::string> lineIds;

  static FeedMessagesWidget* Build(engine::RectTransform& parent, engine::Vector2 position, engine::Vector2 size);
  // Nothing when the id last showed this very text; else a new line.
  void SetNewMessage(const std::string& messageId, const std::string& message, Status status);

 private:
  std::vector<engine::GameObject*> lines_;
};

class PlayVsFriendTrackScroller;

// One cell of the track list: a track, or the random choice first.
class PlayVsFriendTrackCellView : public engine::Component {
 public:
  engine::Text* trackNameLabel = nullptr;
  engine::Text* bikeSuggestionLabel = nullptr;
  engine::Text* lapNumberLabel = nullptr;
  engine::GameObject* yourPictureNode = nullptr;
  engine::GameObject* opponentPictureNode = nullptr;
  ProfilePicture* yourPicture = nullptr;
  ProfilePicture* opponentPicture = nullptr;
  engine::Text* environmentLabel = nullptr;
  engine::Image* background = nullptr;
  engine::Color normalBackground{0.16f, 0.2f, 0.3f, 1};
  engine::Color selectedBackground{0.2f, 0.55f, 0.3f, 1};
  engine::Color opponentSelectedBackground{0.55f, 0.3f, 0.2f, 1};
  PlayVsFriendTrackScroller* scroller = nullptr;
  PlayVersusFriendRules::Track track;
  bool isRandom = false;

  static PlayVsFriendTrackCellView* Build(engine::RectTransform& parent);
  void Init(const PlayVersusFriendRules::Track& shown, PlayVsFriendTrackScroller* owner);
  void InitRandom(PlayVsFriendTrackScroller* owner);
  void OnClickTrack();
  void RefreshStatus();
  const std::string& id() const { return track.id; }
};

// The horizontal list of the offered tracks, the random cell first (no cells without tracks).
class PlayVsFriendTrackScroller : public engine::Component {
 public:
  static constexpr float cellWidth = 260;

  engine::RecyclingList* list = nullptr;
  std::vector<PlayVersusFriendRules::Track> tracks;
  std::function<void(const std::string&)> onClickTrack;
  std::string selectedTrackId;
  std::string opponentTrackId;
  std::string opponentSocialUserId;
  std::string opponentUserId;

  static PlayVsFriendTrackScroller* Build(engine::RectTransform& parent, engine::Vector2 position,
                                          engine::Vector2 size);
  void Init(std::vector<PlayVersusFriendRules::Track> shown, const std::string& socialUserId, const std::string& userId,
            std::function<void(const std::string&)> onClick);
  // The callback first, then the choice is stored and the cells shown again.
  void OnClickTrack(const std::string& trackId);
  void SetOpponentTrackId(const std::string& trackId);
  bool IsTrackSelected(const std::string& trackId, bool opponent, bool isRandom) const;
  int cellCount() const { return tracks.empty() ? 0 : static_cast<int>(tracks.size()) + 1; }

 private:
  void Bind(engine::RectTransform& item, int index);
  void RefreshCells();
};

// The popup's track choice: the bundle of "keltrin/versus/getplayvsfriendlevelsbundle", the list
// rebuilt for the lower of the two sleds' tiers.
class PlayVsFriendTrackSelectionWidget : public engine::Component {
 public:
  PlayVsFriendTrackScroller* scroller = nullptr;
  std::vector<PlayVersusFriendRules::Track> allTracks;
  std::string opponentSocialUserId;
  std::string opponentUserId;
  bool isInit = false;
  bool askedForUpdate = false;
  int32_t minBikeTier = 0;
  std::function<void(const std::string&)> onClickTrack;
  std::function<void()> onLoseSelection;
  bool wasLasTRackSelectedRandom = false;
  // 0 <= k < n; the shared generator unless a test sets it.
  std::function<int32_t(int32_t)> draw;

  void Init(const std::string& socialUserId, const std::string& userId, std::function<void()> onLose);
  void UpdateTrackSelection(int32_t tier, std::function<void(const std::string&)> onClick);
  void SetOpponentTrackId(const std::string& trackId);
  std::string GetTrackName(const std::string& trackId) const;
  // The list for `minBikeTier` (each frame while asked and the bundle is in).
  void Rebuild();
  void OnPick(const std::string& cellId);
  void Update() override;

 private:
  std::string DrawRandom() const;
};

class PlayVersusFriendPopup : public Popup<PlayVersusFriendPopup> {
 public:
  using Challenge = ZarnNet::API::Keltrin::Versus::Challenge;
  static constexpr double matchmakePollSeconds = 3.0;
  static constexpr double startPollSeconds = 2.0;
  static constexpr int32_t countDownTime = 10;
  // The countdown locks both players from this value down.
  static constexpr int32_t lockBelow = 4;

  struct PlayerProfile {
    engine::Text* name = nullptr;
    engine::Text* bikeTierLabel = nullptr;
    engine::Text* bikePowerLabel = nullptr;
    std::shared_ptr<ZarnNet::API::Keltrin::Team> team;
    int32_t bikeTier = 0;
    int32_t bikePower = 0;
    bool isReadyToCountdown = false;
    bool isReadyToStart = false;
    void UpdateBike(int32_t tier, int32_t power);
  };

  PlayerProfile me;
  PlayerProfile opponent;
  // The look's named flags ("playerReadyToStart", "noConnection", "opponentConnected",
  // "opponentReadyToStart", "opponentTimedOut").
  std::map<std::string, bool> stateFlags;
  PlayVsFriendTrackSelectionWidget* trackSelectionWidget = nullptr;
  FeedMessagesWidget* feedWidget = nullptr;
  NormalizedButton* readyButton = nullptr;
  NormalizedButton* unreadyButton = nullptr;
  engine::Text* pressWhenReadyText = nullptr;
  engine::GameObject* waitingForOpponentText = nullptr;
  ProfilePicture* yourProfilePicture = nullptr;
  ProfilePicture* opponentProfilePicture = nullptr;
  ZarnNet::CountryFlag* yourCountryFlag = nullptr;
  ZarnNet::CountryFlag* opponentCountryFlag = nullptr;
  engine::Button* leftArrowBike = nullptr;
  engine::Button* rightArrowBike = nullptr;
  engine::Text* popupTitle = nullptr;
  engine::Text* winLossCounterLabel = nullptr;
  engine::GameObject* countdownNode = nullptr;
  engine::Text* countDownTimeLabel = nullptr;

  std::string opponentUserId;
  std::string opponentSocialUserId;
  std::string opponentUsername;
  std::string opponentNationKey;
  bool didContinueFromRace = false;
  engine::Handle<VersusDeleter> cancelPreviousChallenge;
  bool startedCancel = false;
  // On the unscaled clock (seconds), so a headless run keeps the game's pace.
  double lastMatchmakeRequest = -1e9;
  double lastStartRequest = -1e9;
  bool isSendingMatchmakeFriend = false;
  bool isSendingStartRequest = false;
  bool willStartRace = false;
  bool didStartChallenge = false;
  bool loadingScreenOpen = false;
  bool loadingScreenDidFadeIn = false;
  bool isLoadingLevel = false;
  std::optional<VersusMode::Opponent> versusOpponent;
  std::string levelId;
  bool didStashMenu = false;
  std::optional<Challenge> challenge;
  std::optional<Challenge> opponentChallenge;
  bool isExiting = false;
  std::string selectedTrackId;
  int32_t currentCountDownTime = -1;
  bool countdownRunning = false;
  float countdownElapsed = 0;

  void Init(const std::string& socialUserId, const std::string& userId, const std::string& username,
            bool continuedFromRace, std::shared_ptr<ZarnNet::API::Keltrin::Team> opponentTeam);
  bool isReadyToLoadLevel() const { return loadingScreenDidFadeIn && didStartChallenge; }

  void OnClickRace();
  void OnClickBikeSelection(bool left);
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }
  // The next poll goes out `seconds` from now (0: the next frame).
  void SendMatchmakeFriendIn(double seconds);
  // Restores the menus and shows the error popup for the failure.
  void Fail(const std::any& failure);
  void Update() override;

  // "friendduel tracks N ready me|opp|both|none countdown C|off feed LAST|-" ("friendduel closed").
  static std::string StatusLine();
  static void RegisterTemplate();

 private:
  void SendMatchmakeFriend();
  void OnMatchmakeAnswer(const ZarnNet::API::Keltrin::Versus::MatchmakeFriendResponse& answer);
  void SendStartRequest();
  void OnPickTrack(const std::string& trackId);
  void OnLoseSelection();
  void StartCountdown();
  void StopCountdown();
  void StepCountdown();
  void PrepareRace();
  void OpenLoadingScreen();
  void LoadLevel();
  void SetFlag(const std::string& name, bool value) { stateFlags[name] = value; }
  void SetArrowsUsable(bool usable);
  void SetFeed(const std::string& id, const std::string& term, FeedMessagesWidget::Status status,
               const std::string& track = {});
};
