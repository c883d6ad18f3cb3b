#pragma once
// The friends screen: the player's friends and suggested friends in a recycling list of rows
// with section separators, a search bar, an invite drawer and notification buttons. This build
// has no friends service: the popup opens on ten placeholder rows, and search, refresh,
// notifications and the rows' own actions do nothing. Opening it cancels the player's duel in
// progress. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/LastOnline.h"
#include "ui/framework/Popup.h"

namespace engine {
class Animator;
class GameObject;
class InputField;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine

class UsersScroller;

// One row: a placeholder, a section separator or a user.
class UserCellView : public engine::Component {
 public:
  enum class Kind { Skeleton, Separator, User };

  engine::GameObject* skeleton = nullptr;
  engine::GameObject* frameNode = nullptr;
  engine::GameObject* separatorNode = nullptr;
  engine::Text* separatorText = nullptr;
  engine::GameObject* separatorBar = nullptr;
  engine::Text* usernameLabel = nullptr;
  engine::GameObject* optionNode = nullptr;
  engine::RectTransform* arrowOptions = nullptr;
  engine::Animator* vsButtonAnimator = nullptr;
  std::string userId;
  bool isChallengingYou = false;
  bool isOptionsOpen = false;
  bool isInit = false;
  std::function<void()> onStatusChanged;
  Kind kind = Kind::Skeleton;

  static UserCellView* Build(engine::RectTransform& parent);
  void InitSkeleton();
  void InitSeparator(const std::string& text);
  void SetOnStatusChanged(std::function<void()> callback) { onStatusChanged = std::move(callback); }
  void OnClickOpenOptions();
  // Without a friends service these do nothing.
  void InitStatus() {}
  void OnClickRequestFriendship() {}
  void OnClickRemoveFriend() {}
  void OnClickOpenChat() {}
  void OnClickChallenge() {}
  void OnClickOpenProfile() {}

  void Update() override;

 private:
  void ShowDrawer();
};

class UsersScroller : public engine::Component {
 public:
  static constexpr int skeletonRows = 10;
  static constexpr float rowHeight = 130;
  static constexpr float separatorHeight = 70;
  static constexpr const char* suggestedFriendsText = "Suggested friends";
  static constexpr const char* yourFriendsText = "Your friends";

  struct UserItem {
    std::string userId;
    std::string username;
    int64_t lastMessageTimestamp = 0;
    bool isFriend = false;
    std::string nationKey;
    bool disabledNewFriendsRequests = false;
    ZarnNet::LastOnline::LastOnlineStatus lastOnlineStatus;
    bool isChallengingYou = false;
    std::string lastConsumedRequestId;
  };

  // What a row shows: a separator's text, or the index of its user (-1 for none).
  struct Row {
    UserCellView::Kind kind = UserCellView::Kind::Skeleton;
    std::string text;
    int user = -1;
  };
  struct Layout {
    bool showSkeletons = true;
    int users = 0;
    bool showSuggestedFriends = false;
    bool showYourFriends = false;
    int suggestedFriendsCount = 0;
  };
  static int RowCount(const Layout& layout);
  static Row RowAt(const Layout& layout, int row);

  engine::RecyclingList* list = nullptr;
  std::vector<UserItem> users;
  bool hasList = false;
  engine::Component* listener = nullptr;
  bool showSkeletons = true;
  bool showSuggestedFriends = false;
  bool showYourFriends = false;
  std::function<void()> onReloadFriends;
  int32_t suggestedFriendsCount = 0;
  // How often the list was reloaded whole, and its visible rows refreshed alone.
  int reloads = 0;
  int refreshes = 0;

  static UsersScroller* Build(engine::RectTransform& parent, engine::Vector2 position, engine::Vector2 size);
  Layout layout() const;
  void SetUsersList(std::vector<UserItem> shown, std::function<void()> onReload, int32_t suggestedCount,
                    bool yourFriends, bool refresh);
  void ShowSkeletons();
  // No friends service: never a user.
  const UserItem* GetUser(const std::string&) const { return nullptr; }

  void Start() override;

 private:
  void Reload();
  void Bind(engine::RectTransform& item, int index);
};

class FriendsPopup : public Popup<FriendsPopup> {
 public:
  static constexpr float updateSeconds = 5;

  UsersScroller* usersScroller = nullptr;
  engine::GameObject* tutorialFrame = nullptr;
  engine::GameObject* searchTutorialFrame = nullptr;
  engine::GameObject* inviteDrawerNode = nullptr;
  engine::InputField* inputField = nullptr;
  int32_t requestCounterSync = 0;
  bool isSearching = false;
  bool isRequesting = false;
  bool isRefreshing = false;
  float updateCounter = updateSeconds;
  // The opening's steps have run (the list shows its placeholders until filled).
  bool hasOpened = false;

  void BeforeEnter() override;
  void ShowFriendsList(std::vector<UsersScroller::UserItem> users, int32_t suggestedFriendsCount, bool showTutorial,
                       bool refresh);
  void OnCLickClose() { Close(); }
  void OnClickBackButton() override { Close(); }
  void OnClickOpenInviteDrawer();
  void OnClickCloseInviteDrawer();
  void OnClickOpenOptionsPopup();
  // Without a friends service these do nothing.
  void ShowFriends() {}
  void RefreshFriends() {}
  void SetFriendRequestNotificationButton() {}
  void SetReferralNotificationButton() {}
  void RefreshSearch() {}
  void OnSearchBarTextChanged(const std::string&) {}
  void OnClickOpenFriendNotifications() {}
  void DebugOnClickAddTests(const std::string&) {}

  void Update() override;

  // "friends rows N" then "row skeleton", "row separator TEXT" or "row user ID" a row
  // ("friends closed" without the popup).
  static std::vector<std::string> StatusLines();
  static void RegisterTemplate();
};
