/*
 * Builds the friends screen and drives its rows. FriendsPopup hands a list of users to
 * UsersScroller, which turns its flags and counts into a Layout. RowCount and RowAt derive the
 * rows from that Layout alone, so the recycling list, the row heights and the status lines agree.
 * The list calls Bind whenever a recycled cell gets a new index, and Bind switches that
 * UserCellView between placeholder, separator and user. Callbacks that may outlive the popup or
 * the scroller hold an engine handle and look it up when they run.
 */
#include "menus/duels/FriendsPopup.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/duels/DuelScrollList.h"
#include "menus/accounts/options/SocialOptionsPopup.h"
#include "menus/duels/VersusDeleter.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace L = PopupLayout;
using Kind = UserCellView::Kind;

namespace {
std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(term); }
}  // namespace

// ---------------------------------------------------------------- a row

UserCellView* UserCellView::Build(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "UserCell", .size = {1000, UsersScroller::rowHeight}});
  auto* cell = root->gameObject().AddComponent<UserCellView>();
  engine::RectTransform* frame = widgets::Box(*root, {.name = "Frame", .stretch = widgets::Insets{}});
  widgets::Panel(*frame, {.color = {0.16f, 0.2f, 0.3f, 0.9f}, .plain = true});
  cell->frameNode = &frame->gameObject();
  cell->usernameLabel =
      widgets::Label(*widgets::Box(*frame, {.name = "Username", .position = {-150, 0}, .size = {600, 60}}),
                     {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  UserCellView* c = cell;
  engine::RectTransform* arrow =
      widgets::Box(*frame, {.name = "OptionsButton", .position = {440, 0}, .size = {80, 80}});
  widgets::Label(*arrow, {.fontSize = 40, .text = "v"});
  arrow->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  arrow->gameObject().AddComponent<engine::Button>()->onClick.AddListener([c] { c->OnClickOpenOptions(); });
  cell->arrowOptions = arrow;
  // The drawer starts inactive to match isOptionsOpen, which starts false. ShowDrawer keeps the
  // two in step from then on.
  engine::RectTransform* drawer =
      widgets::Box(*frame, {.name = "Options", .position = {200, 0}, .size = {360, 100}, .active = false});
  widgets::Panel(*drawer, {.color = {0.1f, 0.12f, 0.18f, 1}, .plain = true});
  cell->optionNode = &drawer->gameObject();
  engine::RectTransform* skeleton = widgets::Box(*root, {.name = "Skeleton", .stretch = widgets::Insets{}});
  widgets::Panel(*skeleton, {.color = {0.3f, 0.32f, 0.36f, 0.6f}, .plain = true});
  cell->skeleton = &skeleton->gameObject();
  engine::RectTransform* separator =
      widgets::Box(*root, {.name = "Separator", .stretch = widgets::Insets{}, .active = false});
  cell->separatorNode = &separator->gameObject();
  cell->separatorText =
      widgets::Label(*separator, {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  engine::RectTransform* bar = widgets::Box(*separator, {.name = "Bar", .size = {1000, 4}});
  widgets::Panel(*bar, {.color = {1, 1, 1, 0.4f}, .plain = true});
  cell->separatorBar = &bar->gameObject();
  return cell;
}

// Applies isOptionsOpen to the nodes, so callers change the flag first and then call this. The
// arrow is mirrored with a vertical scale of -1 while the drawer is open, which turns the one
// glyph upside down.
void UserCellView::ShowDrawer() {
  if (optionNode) optionNode->SetActive(isOptionsOpen);
  if (arrowOptions) arrowOptions->SetLocalScale({1, isOptionsOpen ? -1.0f : 1.0f, 1});
}

// A recycled cell may have shown a separator or a user before, so the three nodes are set
// explicitly instead of relying on how Build left them.
void UserCellView::InitSkeleton() {
  kind = Kind::Skeleton;
  ShowDrawer();
  if (frameNode) frameNode->SetActive(true);
  if (separatorNode) separatorNode->SetActive(false);
  if (skeleton) skeleton->SetActive(true);
}

// The bar and the text share the separator node, and the bar shows only when the text is empty.
// With "Your friends" the text appears and the bar is hidden.
void UserCellView::InitSeparator(const std::string& text) {
  kind = Kind::Separator;
  if (frameNode) frameNode->SetActive(false);
  if (skeleton) skeleton->SetActive(false);
  if (separatorNode) separatorNode->SetActive(true);
  if (separatorText) separatorText->SetText(text);
  if (separatorBar) separatorBar->SetActive(text.empty());
}

void UserCellView::OnClickOpenOptions() {
  isOptionsOpen = !isOptionsOpen;
  ShowDrawer();
}

// Copies isChallengingYou to the animator each frame while the button is active and isInit is
// false. A rebind that changes the flag therefore needs no further call.
void UserCellView::Update() {
  if (isInit || !vsButtonAnimator || !vsButtonAnimator->isActiveAndEnabled()) return;
  vsButtonAnimator->SetBool("Blink", isChallengingYou);
}

// ---------------------------------------------------------------- the list

int UsersScroller::RowCount(const Layout& l) {
  // Skeletons replace the whole list, whatever the number of users. Otherwise the separators are
  // added to the users: two when suggestions are shown, one for the player's friends alone, none
  // without sections. Must agree with RowAt, or the last users are cut off or rows appear that
  // have no user.
  if (l.showSkeletons) return skeletonRows;
  return l.users + (l.showSuggestedFriends ? 2 : l.showYourFriends ? 1 : 0);
}

// The users vector holds the suggested friends first and the player's friends after them. With 2
// suggestions among 5 users there are 7 rows: row 0 is a separator, rows 1 and 2 are users 0 and
// 1, row 3 is a separator, rows 4 to 6 are users 2 to 4. The row is not checked against the number
// of users, so callers check the index they get back.
UsersScroller::Row UsersScroller::RowAt(const Layout& l, int row) {
  Row r;
  // A default Row is already a skeleton with no text and user -1.
  if (l.showSkeletons) return r;
  if (l.showSuggestedFriends) {
    if (row == 0) return {Kind::Separator, suggestedFriendsText, -1};
    if (row == l.suggestedFriendsCount + 1) return {Kind::Separator, yourFriendsText, -1};
    r.kind = Kind::User;
    // Rows below the second separator have two separators above them, the earlier ones only one.
    r.user = row <= l.suggestedFriendsCount ? row - 1 : row - 2;
    return r;
  }
  if (l.showYourFriends) {
    if (row == 0) return {Kind::Separator, yourFriendsText, -1};
    return {Kind::User, {}, row - 1};
  }
  return {Kind::User, {}, row};
}

// A snapshot of the scroller's state, taken anew for each question. The static row functions need
// no scroller, so they can be called with a hand-made Layout.
UsersScroller::Layout UsersScroller::layout() const {
  return {showSkeletons, static_cast<int>(users.size()), showSuggestedFriends, showYourFriends, suggestedFriendsCount};
}

UsersScroller* UsersScroller::Build(engine::RectTransform& parent, engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "UsersScroller", .position = position, .size = size});
  auto* scroller = root->gameObject().AddComponent<UsersScroller>();
  scroller->list = BuildDuelScrollList(*root, false);
  scroller->list->itemHeight = rowHeight;
  UsersScroller* s = scroller;
  // Heights come from the same RowAt that Bind uses, so a separator always gets its lower row. The
  // captured scroller sits on the parent of the list's view.
  scroller->list->cellSizeOf = [s](int index) {
    return RowAt(s->layout(), index).kind == Kind::Separator ? separatorHeight : rowHeight;
  };
  scroller->list->createItem = [](engine::RectTransform& at) {
    return engine::AsRect(UserCellView::Build(at)->transform());
  };
  scroller->list->bindItem = [s](engine::RectTransform& item, int index) { s->Bind(item, index); };
  return scroller;
}

void UsersScroller::Start() {
  // A missing listener is only logged; the list still works. The popup's template assigns it right
  // after Build.
  if (!listener) engine::Log::Error("Listener is set to null in user scroller.");
}

// Replaces the list and its flags, then picks the cheaper way to show it. A refresh with an
// unchanged number of users only rebinds the rows; anything else goes through Reload, which sets
// the item count again. suggestedCount also decides whether the suggestions section exists: 0
// removes both its separator and its rows.
void UsersScroller::SetUsersList(std::vector<UserItem> shown, std::function<void()> onReload, int32_t suggestedCount,
                                 bool yourFriends, bool refresh) {
  // Has to be worked out before users is overwritten below. hasList makes the first list count as
  // changed even when it is empty, like the vector it replaces.
  const bool countChanged = !hasList || shown.size() != users.size();
  onReloadFriends = std::move(onReload);
  suggestedFriendsCount = suggestedCount;
  showSuggestedFriends = suggestedCount > 0;
  showYourFriends = yourFriends;
  showSkeletons = false;
  users = std::move(shown);
  hasList = true;
  if (refresh && !countChanged) {
    ++refreshes;
    if (list) list->RebindAll();
  } else {
    Reload();
  }
}

// Keeps users as it is: RowCount and RowAt ignore it while the flag is set, and the next
// SetUsersList clears the flag.
void UsersScroller::ShowSkeletons() {
  showSkeletons = true;
  Reload();
}

void UsersScroller::Reload() {
  ++reloads;
  if (list) list->SetItemCount(RowCount(layout()));
}

// Called for a cell that may have shown any other row before, so each branch sets the visibility
// of the nodes itself. Skeletons and separators return early and leave the user fields of the cell
// untouched.
void UsersScroller::Bind(engine::RectTransform& item, int index) {
  auto* cell = item.gameObject().GetComponent<UserCellView>();
  if (!cell) return;
  const Row row = RowAt(layout(), index);
  if (row.kind == Kind::Skeleton) {
    cell->InitSkeleton();
    return;
  }
  if (row.kind == Kind::Separator) {
    cell->InitSeparator(row.text);
    return;
  }
  cell->kind = Kind::User;
  if (cell->skeleton) cell->skeleton->SetActive(false);
  if (cell->separatorNode) cell->separatorNode->SetActive(false);
  if (cell->frameNode) cell->frameNode->SetActive(true);
  // RowAt does not compare the row with the size of users, so the index is checked here before it
  // is used.
  if (row.user < 0 || row.user >= static_cast<int>(users.size())) return;
  const UserItem& user = users[static_cast<size_t>(row.user)];
  cell->userId = user.userId;
  cell->isChallengingYou = user.isChallengingYou;
  if (cell->usernameLabel) cell->usernameLabel->SetText(user.username);
  engine::Handle<engine::Component> self(this);
  const int at = row.user;
  // The callback keeps the index and a handle, not a reference to the user: the vector can be
  // replaced or shortened, and the scroller destroyed, before it runs. The bounds check after the
  // reload covers a list that has become shorter.
  cell->SetOnStatusChanged([self, at] {
    auto* me = static_cast<UsersScroller*>(self.Get());
    if (!me) return;
    if (me->onReloadFriends) me->onReloadFriends();
    if (at < static_cast<int>(me->users.size())) me->users[static_cast<size_t>(at)].isFriend = false;
  });
}

// ---------------------------------------------------------------- the popup

void FriendsPopup::BeforeEnter() {
  // Brings the popup to its opening state: ends a duel still recorded in the player's data, hides
  // the drawer and the tutorial frames, resets the counters, tidies the pending requests and shows
  // placeholders. hasOpened is set last, so it means that these steps have run.
  Popup<FriendsPopup>::BeforeEnter();
  const auto& section = PlayerData().versus.data;
  if (!section.currentChallengeId.str().empty()) {
    // A duel against a bot is named by the bot's challenge id, and then the opponent's challenge
    // id is left out. Both conditions are needed: an id of 0 counts as no bot challenge.
    std::optional<int64_t> botId;
    if (section.isRacingBot && section.currentBotChallengeId != 0) botId = section.currentBotChallengeId;
    VersusDeleter::CancelChallenge(section.currentChallengeId.str(),
                                   botId ? std::string() : section.currentOpponentChallengeId.str(), botId);
  }
  if (inviteDrawerNode) inviteDrawerNode->SetActive(false);
  if (tutorialFrame) tutorialFrame->SetActive(false);
  if (searchTutorialFrame) searchTutorialFrame->SetActive(false);
  requestCounterSync = 0;
  isRefreshing = false;
  auto& profile = PlayerData().profile;
  profile.data.CleanPendingRequests({});
  // Saved only when the profile was loaded, so that the defaults of an unloaded profile are not
  // written out.
  if (profile.isLoaded) profile.Save();
  if (usersScroller) usersScroller->ShowSkeletons();
  hasOpened = true;
}

// Always asks for the "Your friends" section, so the list has at least that one separator: 4
// friends without suggestions give 5 rows. The reload callback finds the popup through a handle
// and does nothing once the popup is gone.
void FriendsPopup::ShowFriendsList(std::vector<UsersScroller::UserItem> users, int32_t suggestedFriendsCount,
                                   bool showTutorial, bool refresh) {
  engine::Handle<engine::Component> self(this);
  if (usersScroller)
    usersScroller->SetUsersList(
        std::move(users),
        [self] {
          if (auto* me = static_cast<FriendsPopup*>(self.Get())) me->ShowFriends();
        },
        suggestedFriendsCount, true, refresh);
  if (tutorialFrame) tutorialFrame->SetActive(showTutorial);
}

void FriendsPopup::OnClickOpenInviteDrawer() {
  if (inviteDrawerNode) inviteDrawerNode->SetActive(true);
}

void FriendsPopup::OnClickCloseInviteDrawer() {
  if (inviteDrawerNode) inviteDrawerNode->SetActive(false);
}

void FriendsPopup::OnClickOpenOptionsPopup() {
  auto* options = Popup<SocialOptionsPopup>::Open();
  // Open can return null, and then there is nothing to fill or to listen to.
  if (!options) return;
  options->Init();
  engine::Handle<engine::Component> self(this);
  options->onClose = [self] {
    if (auto* me = static_cast<FriendsPopup*>(self.Get())) me->ShowFriends();
  };
}

void FriendsPopup::Update() {
  updateCounter -= engine::Time::unscaledDeltaTime();
  if (updateCounter <= 0) updateCounter = updateSeconds;
}

// Lists the rows from the layout and not from the cells, so rows scrolled out of view are
// included. If several popups are found, the last one is reported. A user row whose index lies
// outside the list prints "-".
std::vector<std::string> FriendsPopup::StatusLines() {
  FriendsPopup* popup = nullptr;
  for (FriendsPopup* p : engine::FindObjectsOfType<FriendsPopup>(false)) popup = p;
  if (!popup || !popup->usersScroller) return {"friends closed"};
  const UsersScroller& list = *popup->usersScroller;
  const UsersScroller::Layout l = list.layout();
  const int rows = UsersScroller::RowCount(l);
  std::vector<std::string> lines = {fmt::format("friends rows {}", rows)};
  for (int i = 0; i < rows; ++i) {
    const UsersScroller::Row row = UsersScroller::RowAt(l, i);
    if (row.kind == Kind::Skeleton)
      lines.push_back("row skeleton");
    else if (row.kind == Kind::Separator)
      lines.push_back("row separator " + row.text);
    else if (row.user >= 0 && row.user < static_cast<int>(list.users.size()))
      lines.push_back("row user " + list.users[static_cast<size_t>(row.user)].userId);
    else
      lines.push_back("row user -");
  }
  return lines;
}

// Registers a builder that creates the popup's nodes and wires them to it. The listeners capture
// the raw popup pointer, which fits because the buttons and the input field belong to the same
// panel. The drawer and both tutorial frames are built inactive, the state BeforeEnter also
// restores.
void FriendsPopup::RegisterTemplate() {
  UIResources::RegisterPopup<FriendsPopup>([] {
    auto parts = L::Animated<FriendsPopup>("FriendsPopup", {1200, 900});
    FriendsPopup* p = parts.popup;
    engine::RectTransform& panel = *parts.panel;
    L::Title(panel, 50, {1100, 80}, {.fontSize = 50, .bold = true, .term = "Popup/FriendsPopup/Title"});
    engine::RectTransform* search =
        widgets::Box(panel, {.name = "SearchBar", .position = {-120, 320}, .size = {800, 80}});
    widgets::Panel(*search, {.color = {0.1f, 0.12f, 0.18f, 1}, .plain = true});
    p->inputField = search->gameObject().AddComponent<engine::InputField>();
    engine::RectTransform* typed = widgets::Box(*search, {.name = "Text", .stretch = widgets::Insets{10, 0, 10, 0}});
    p->inputField->textComponent =
        widgets::Label(*typed, {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
    engine::RectTransform* hint =
        widgets::Box(*search, {.name = "Placeholder", .stretch = widgets::Insets{10, 0, 10, 0}});
    p->inputField->placeholder = widgets::Label(*hint, {.fontSize = 30,
                                                        .alignment = engine::TextAnchor::MiddleLeft,
                                                        .wrap = false,
                                                        .color = {1, 1, 1, 0.5f},
                                                        .term = "Popup/FriendsPopup/SearchBarPlaceholder"});
    p->inputField->onValueChanged.AddListener([p](const std::string& text) { p->OnSearchBarTextChanged(text); });
    L::Button(panel, {.name = "OptionsButton", .position = {420, 320}, .size = {200, 80}},
              Tr("Popup/FriendsPopup/Options"))
        ->onClick.AddListener([p] { p->OnClickOpenOptionsPopup(); });
    p->usersScroller = UsersScroller::Build(panel, {0, -30}, {1040, 600});
    p->usersScroller->listener = p;
    engine::RectTransform* drawer =
        widgets::Box(panel, {.name = "InviteDrawer", .position = {0, -300}, .size = {1000, 200}, .active = false});
    widgets::Panel(*drawer, {.color = {0.12f, 0.15f, 0.22f, 1}, .plain = true});
    widgets::Label(*widgets::Box(*drawer, {.name = "InviteText", .position = {0, 40}, .size = {940, 80}}),
                   {.fontSize = 28, .term = "Popup/FriendsPopup/InviteFriendsText"});
    L::Button(*drawer, {.name = "CloseInviteButton", .position = {0, -50}, .size = {300, 80}},
              Tr("General/Button/Close"))
        ->onClick.AddListener([p] { p->OnClickCloseInviteDrawer(); });
    p->inviteDrawerNode = &drawer->gameObject();
    engine::RectTransform* tutorial = widgets::Box(panel, {.name = "Tutorial", .size = {1000, 200}, .active = false});
    p->tutorialFrame = &tutorial->gameObject();
    engine::RectTransform* searchTutorial =
        widgets::Box(panel, {.name = "SearchTutorial", .position = {0, 220}, .size = {800, 100}, .active = false});
    p->searchTutorialFrame = &searchTutorial->gameObject();
    L::Button(panel, {.name = "InviteButton", .anchor = {0.5f, 0}, .position = {-230, 70}, .size = {400, 90}},
              Tr("Popup/FriendsPopup/Invite"))
        ->onClick.AddListener([p] { p->OnClickOpenInviteDrawer(); });
    L::Button(panel, {.name = "BackButton", .anchor = {0.5f, 0}, .position = {230, 70}, .size = {400, 90}},
              Tr("General/Button/Close"))
        ->onClick.AddListener([p] { p->OnCLickClose(); });
    return parts.root;
  });
}
