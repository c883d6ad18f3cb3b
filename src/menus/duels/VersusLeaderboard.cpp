/*
 * Shows ranked duel players by tier, once as a panel on the duel page and once as a full menu with
 * a column of tier tabs. Both pass a tier and a "find me or top" flag through
 * ChooseVersusLeaderboard and Apply, which set the two move buttons and start the scroller's
 * download. The scroller merges the answer with the player's own standing and feeds recycled rows
 * from its scores. The player's trophies and tier come from the versus section of the user data,
 * which the menu renews from the server before its first list.
 */
#include "menus/duels/VersusLeaderboard.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/endrace/EndRaceView.h"
#include "menus/popups/ProfilePopup.h"
#include "net/CancelableRequest.h"
#include "net/GlobalSettings.h"
#include "net/UserRecords.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/duels/VersusRanking.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Versus.h"

namespace Duel = ZarnNet::API::Keltrin::Versus;
using VersusLeaderboardRules::Score;

namespace {

std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(term); }

// The signed-in account's id; empty without one.
std::string MyUserId() {
  // An account still carrying the local placeholder id counts as not signed in, so callers need to
  // test for an empty string before comparing ids.
  ZarnNet::API::User me;
  ZarnNet::API::SetToMe(me);
  return me.userId == ZarnNet::API::LocalUserId ? std::string() : me.userId;
}

// Null when no menu is open or when another kind of menu is on top; StatusLines then looks for the
// duel page's panel instead.
VersusLeaderboardMenu* ShownMenu() { return dynamic_cast<VersusLeaderboardMenu*>(Menu<>::current()); }

}  // namespace

// ---------------------------------------------------------------- the row

VersusLeaderboardScore* VersusLeaderboardScore::Build(engine::RectTransform& parent, float width) {
  // The row is 6 units lower than the list's row height, which leaves a gap between neighbours.
  engine::RectTransform* root = widgets::Box(
      parent, {.name = "Score", .anchor = {0.5f, 1}, .size = {width, VersusLeaderboardScroller::rowHeight - 6}});
  auto* row = root->gameObject().AddComponent<VersusLeaderboardScore>();
  // The three backgrounds fill the same area and are made before the labels, so they lie behind
  // them; Init switches on exactly one.
  auto background = [&](const char* name, engine::Color color) {
    engine::RectTransform* box = widgets::Box(*root, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*box, EndRaceView::Tint(color));
    return &box->gameObject();
  };
  row->backgroundLight = background("BackgroundLight", {0.16f, 0.2f, 0.3f, 0.95f});
  row->backgroundDark = background("BackgroundDark", {0.1f, 0.13f, 0.2f, 0.95f});
  row->backgroundPlayer = background("BackgroundPlayer", {0.85f, 0.55f, 0.15f, 0.95f});
  auto label = [&](const char* name, float x, float w, engine::TextAnchor align) {
    return widgets::Label(*widgets::Box(*root, {.name = name, .position = {x, 0}, .size = {w, 70}}),
                          {.fontSize = 32, .alignment = align});
  };
  // The rank and picture keep to the left edge, the trophies to the right, the name between.
  const float half = width / 2;
  row->position = label("Position", -half + 70, 120, engine::TextAnchor::MiddleCenter);
  engine::RectTransform* picture =
      widgets::Box(*root, {.name = "Avatar", .position = {-half + 180, 0}, .size = {64, 64}});
  row->avatar = picture->gameObject().AddComponent<ProfilePicture>();
  row->avatar->avatarImage = picture->gameObject().AddComponent<engine::RawImage>();
  row->avatar->avatarImage->raycastTarget = false;
  row->userTeamName = TeamUserNameAndLogoLabel::Make(
      *root, {.name = "UserTeamName", .position = {10, 0}, .size = {std::max(0.0f, width - 480), 70}},
      {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft});
  row->trophies = label("Trophies", half - 120, 200, engine::TextAnchor::MiddleRight);
  // Made last so that it lies over the picture and the name and takes their taps. It ends before
  // the trophies: at a width of 1100 it spans 720 units around x -40, so its right edge is at 320
  // and the trophies begin at 330.
  engine::Button* info = widgets::Button(
      *root, EndRaceView::TermButton(
                 {.name = "InfoButton", .position = {-40, 0}, .size = {std::max(0.0f, width - 380), 70}}, ""));
  // Alpha 0 hides the button's image while leaving it in place as the tap area, so the row's
  // background stays visible.
  info->GetComponent<engine::Image>()->color = {0, 0, 0, 0};
  // The listener reads the row's score at the moment of the tap, so a recycled row opens the
  // profile of the user it shows now.
  info->onClick.AddListener([row] { row->OnClickInfo(); });
  return row;
}

// Runs each time the list binds this row to an index, so everything that depends on the user has
// to be set again here; anything left out would keep the last user's value.
void VersusLeaderboardScore::Init(int32_t index, const Score& rowScore) {
  score = rowScore;
  const std::string mine = MyUserId();
  // Without an account the id is empty and no row is marked as the player's own, even if a score
  // carries an empty id too.
  isMe = !mine.empty() && score.user.userId == mine;
  backgroundPlayer->SetActive(isMe);
  // Stripes follow the index in the list, not the rank: index 0 is light, 1 is dark, 2 is light.
  // The player's own row takes its colour instead of a stripe.
  backgroundLight->SetActive(!isMe && index % 2 == 0);
  backgroundDark->SetActive(!isMe && index % 2 != 0);
  // Rank 0 stands for no rank and leaves the label blank.
  position->SetText(score.rank == 0 ? std::string() : std::to_string(score.rank));
  trophies->SetText(std::to_string(score.trophies));
  // Without a team name the plain name.
  userTeamName->SetUsername(score.user.username, score.teamId, score.teamName, score.logoIcon, score.logoBackground,
                            score.logoBackgroundColor, score.logoIconColor);
  // A recycled row never shows the previous user's picture while this one's loads.
  avatar->avatarImage->gameObject().SetActive(false);
  avatar->avatarImage->texture = nullptr;
  // The picture may arrive after the row is destroyed, so the callback goes through a handle and
  // does nothing once that is empty.
  engine::Handle<engine::Component> self(this);
  avatar->LoadAvatar(score.user.userId, self, [self] {
    if (auto* row = static_cast<VersusLeaderboardScore*>(self.Get()))
      row->avatar->avatarImage->gameObject().SetActive(true);
  });
}

// The popup wants a team object, so one is put together from the team fields that came with the
// score; no further request is made here for them.
void VersusLeaderboardScore::OnClickInfo() {
  auto team = std::make_shared<ZarnNet::API::Keltrin::Team>();
  team->teamId = score.teamId;
  team->teamName = score.teamName;
  team->teamLogo = score.logoIcon;
  team->teamLogoBackground = score.logoBackground;
  team->teamBackgroundColor = score.logoBackgroundColor;
  team->teamIconColor = score.logoIconColor;
  if (auto* popup = Popup<ProfilePopup>::Open())
    popup->InitOtherUserWithID(score.user.userId, score.user.username, 0, team);
}

// ---------------------------------------------------------------- the list

VersusLeaderboardScroller* VersusLeaderboardScroller::Build(engine::RectTransform& parent, engine::Vector2 position,
                                                            engine::Vector2 size) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "Scroller", .position = position, .size = size});
  auto* list = root->gameObject().AddComponent<VersusLeaderboardScroller>();
  engine::RectTransform* view = widgets::Box(*root, {.name = "View", .stretch = widgets::Insets{}});
  // Clips the rows to the view; without it, rows scrolled past the edge would be drawn over the
  // title and buttons around the list.
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  list->scrollRect = view->gameObject().AddComponent<engine::ScrollRect>();
  list->scrollRect->content = content;
  list->scrollRect->viewport = view;
  list->scrollRect->horizontal = false;
  // Clamped stops the list at its ends instead of letting it be pulled past them.
  list->scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
  list->scroller = view->gameObject().AddComponent<engine::RecyclingList>();
  list->scroller->itemHeight = rowHeight;
  // The width is copied into the lambda because size is a parameter of Build and is gone by the
  // time the list asks for rows.
  list->scroller->createItem = [width = size.x](engine::RectTransform& at) {
    return engine::AsRect(VersusLeaderboardScore::Build(at, width)->transform());
  };
  // Rows hold no data of their own until bound; BindCell looks up the score by index, so scores
  // and the list's item count have to change together.
  list->scroller->bindItem = [list](engine::RectTransform& item, int index) { list->BindCell(item, index); };
  // The spinner starts visible and the "nothing found" text hidden, the same state Refresh sets
  // up, so a list that has not been asked for yet reads as loading.
  engine::RectTransform* spinner = widgets::Box(*root, {.name = "LoadingSpinner", .size = {600, 100}});
  widgets::Label(*spinner, {.fontSize = 40, .term = "General/Loading"});
  list->loadingSpinner = &spinner->gameObject();
  engine::RectTransform* nothing = widgets::Box(*root, {.name = "NothingFound", .size = {900, 100}});
  widgets::Label(*nothing, {.fontSize = 40, .term = "Menus/VersusLeaderboard/NothingFound"});
  list->nothingFound = &nothing->gameObject();
  list->nothingFound->SetActive(false);
  return list;
}

// An index outside scores, or an item without a row component, is left as it is.
void VersusLeaderboardScroller::BindCell(engine::RectTransform& item, int index) {
  auto* row = item.gameObject().GetComponent<VersusLeaderboardScore>();
  if (!row || index < 0 || index >= static_cast<int>(scores.size())) return;
  row->Init(index, scores[static_cast<size_t>(index)]);
}

// Empties the list and asks for the page named by chosenTier and chosenTrophies, so both have to
// be set before the call. The answer ends in Show, a failure in ShowFailure, and either one takes
// the spinner down.
void VersusLeaderboardScroller::Refresh() {
  // The old rows go at once, so players of the former tier are not shown under the newly chosen
  // one while the request runs.
  scores.clear();
  scrollToRow = -1;
  scroller->SetItemCount(0);
  scroller->SetScrollPosition(0);
  loadingSpinner->SetActive(true);
  nothingFound->SetActive(false);
  // Copied into locals so that the request is filled with the values of this moment and the lambda
  // does not reach back into the scroller.
  const int32_t tier = chosenTier;
  const int32_t trophies = chosenTrophies;
  const std::string userId = MyUserId();
  const int32_t season = PlayerData().versus.data.season;
  engine::Handle<engine::Component> self(this);
  Duel::GetVersusLeaderboard::SendRequest(self, cancelGetVersusLeaderboard,
                                          [tier, trophies, userId, season](Duel::GetVersusLeaderboardRequest& r) {
                                            r.tier = tier;
                                            r.trophies = trophies;
                                            r.userId = userId;
                                            r.season = season;
                                          })
      .Then([self](const std::shared_ptr<Duel::GetVersusLeaderboardResponse>& page) {
        // An empty answer is treated as a page without scores and still goes through Show, because
        // the merge also takes the player's own standing into account.
        if (auto* list = static_cast<VersusLeaderboardScroller*>(self.Get()))
          list->Show(page ? page->scores : std::vector<Score>{});
      })
      .Fail([self](const Tessolt::Value& failure) {
        if (auto* list = static_cast<VersusLeaderboardScroller*>(self.Get())) list->ShowFailure(failure);
      });
}

// Refresh has already emptied the list, so after the error popup the player is left with the
// "nothing found" text and not with stale rows.
void VersusLeaderboardScroller::ShowFailure(const std::any& failure) {
  if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(failure, {});
  loadingSpinner->SetActive(false);
  nothingFound->SetActive(true);
}

// The server's page is not shown as it came: Merge combines it with the player's local name,
// trophies and placement state and also decides which row to scroll to and whether the page counts
// as empty.
void VersusLeaderboardScroller::Show(std::vector<Score> answer) {
  loadingSpinner->SetActive(false);
  const auto& section = PlayerData().versus.data;
  VersusLeaderboardRules::Me me;
  me.userId = MyUserId();
  me.username = ZarnNet::GlobalSettings::playerUsername();
  me.trophies = section.trophies;
  me.placementToCome = section.willHavePlacementRace();
  // Handed to the merge in the player's language; myRank compares names with the same translated
  // word, so the two have to use the same term.
  me.youText = Tr("General/You");
  VersusLeaderboardRules::Page page = VersusLeaderboardRules::Merge(std::move(answer), chosenTrophies, me);
  // Scores are replaced before the item count is set, since binding a row reads them. The scroll
  // position follows the count, when the list already has its new length.
  scores = std::move(page.scores);
  scrollToRow = page.scrollToRow;
  scroller->SetItemCount(static_cast<int>(scores.size()));
  // A negative row means there is nothing to scroll to and the list starts at the top. Otherwise
  // the row lands topPadding below the view's upper edge; near the start the difference can fall
  // below zero, as for row 0 with its offset of 0 minus the padding, and is held at 0.
  scroller->SetScrollPosition(scrollToRow < 0 ? 0 : std::max(0.0f, scrollToRow * rowHeight - topPadding));
  nothingFound->SetActive(page.nothingFound);
}

// With an account the own row is found by id; without one, by the translated "you" word in place
// of the user id. Returns 0 when no row matches, which is also the value of a row without a rank.
int64_t VersusLeaderboardScroller::myRank() const {
  const std::string mine = MyUserId();
  const std::string you = Tr("General/You");
  for (const Score& s : scores)
    if ((!mine.empty() && s.user.userId == mine) || (mine.empty() && s.user.userId == you)) return s.rank;
  return 0;
}

// ---------------------------------------------------------------- choosing what to list

VersusLeaderboardChoice ChooseVersusLeaderboard(int32_t tier, bool aroundTrophies) {
  // "Find me" has a meaning just in the player's own tier. With tier 3 and 420 trophies, asking
  // for tier 3 around the player gives 420 and the top button; asking for tier 3 from the top
  // gives -1 and the position button; asking for tier 4 gives -1 and neither button, whatever the
  // flag says.
  const auto& section = PlayerData().versus.data;
  VersusLeaderboardChoice choice;
  choice.ownTier = tier == section.tier;
  choice.showTopPlayersButton = choice.ownTier && aroundTrophies;
  choice.showYourPositionButton = choice.ownTier && !aroundTrophies;
  choice.chosenTrophies = choice.ownTier && aroundTrophies ? section.trophies : -1;
  return choice;
}

namespace {
// The step shared by the panel and the menu. Null buttons or a null scroller are skipped.
void Apply(const VersusLeaderboardChoice& choice, int32_t tier, engine::GameObject* top, engine::GameObject* me,
           VersusLeaderboardScroller* scroller) {
  if (top) top->SetActive(choice.showTopPlayersButton);
  if (me) me->SetActive(choice.showYourPositionButton);
  if (!scroller) return;
  // Both values go in before Refresh, which reads them to build its request.
  scroller->chosenTrophies = choice.chosenTrophies;
  scroller->chosenTier = tier;
  scroller->Refresh();
}

// The two buttons that move the list, in one place: one shows at a time.
engine::GameObject* MoveButton(engine::RectTransform& parent, const char* name, const char* term,
                               engine::Vector2 position, std::function<void()> onClick) {
  // Made inactive: which of the two belongs on screen is not known until a tier has been chosen.
  // They can share one position because ChooseVersusLeaderboard never turns on both.
  engine::Button* b =
      PopupLayout::Button(parent, {.name = name, .position = position, .size = {420, 90}, .active = false}, Tr(term));
  b->onClick.AddListener(std::move(onClick));
  return &b->gameObject();
}
}  // namespace

// ---------------------------------------------------------------- the duel page's panel

VersusLeaderboard* VersusLeaderboard::Build(engine::RectTransform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "VersusLeaderboard", .position = {560, 60}, .size = {700, 560}});
  auto* panel = root->gameObject().AddComponent<VersusLeaderboard>();
  panel->scroller = VersusLeaderboardScroller::Build(*root, {0, 30}, {700, 480});
  engine::Handle<engine::Component> self(panel);
  // Wraps a member function in a callback that holds the panel by handle, so a click that comes
  // after the panel is gone does nothing.
  const auto on = [self](void (VersusLeaderboard::*f)()) {
    return [self, f] {
      if (self) (static_cast<VersusLeaderboard*>(self.Get())->*f)();
    };
  };
  panel->showTopPlayersButton = MoveButton(*root, "ShowTopPlayersButton", "Menus/VersusLeaderboard/ShowTop", {0, -250},
                                           on(&VersusLeaderboard::OnClickShowTopOfLeaderboard));
  panel->showYourPositionButton = MoveButton(*root, "ShowYourPositionButton", "Menus/VersusLeaderboard/FindMe",
                                             {0, -250}, on(&VersusLeaderboard::OnClickFindMe));
  return panel;
}

// Hides both buttons until UpdateLeaderboard knows the tier; it requests nothing itself.
void VersusLeaderboard::Init() {
  if (showTopPlayersButton) showTopPlayersButton->SetActive(false);
  if (showYourPositionButton) showYourPositionButton->SetActive(false);
}

// Keeps the current "find me or top" flag. The flag outlives a visit to another tier, so coming
// back to the own tier shows the same kind of list as before.
void VersusLeaderboard::UpdateLeaderboard(int32_t tier) {
  Apply(ChooseVersusLeaderboard(tier, showLeaderboardAroundTrophies), tier, showTopPlayersButton,
        showYourPositionButton, scroller);
}

// Sets the flag first, then reloads the tier the scroller last showed, since the panel keeps no
// tier of its own.
void VersusLeaderboard::OnClickFindMe() {
  showLeaderboardAroundTrophies = true;
  if (scroller) UpdateLeaderboard(scroller->chosenTier);
}

void VersusLeaderboard::OnClickShowTopOfLeaderboard() {
  showLeaderboardAroundTrophies = false;
  if (scroller) UpdateLeaderboard(scroller->chosenTier);
}

// ---------------------------------------------------------------- a tier's tab

VersusLeaderboardRankTab* VersusLeaderboardRankTab::Build(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "RankTab", .size = {220, 150}});
  auto* tab = root->gameObject().AddComponent<VersusLeaderboardRankTab>();
  // The highlight is made before the button and so lies behind it; the button's image is partly
  // transparent (alpha 0.6), which lets the highlight shine through.
  engine::RectTransform* lit = widgets::Box(*root, {.name = "Activated", .stretch = widgets::Insets{}});
  widgets::Panel(*lit, EndRaceView::Tint({0.85f, 0.55f, 0.15f, 0.95f}));
  tab->activated = &lit->gameObject();
  tab->activated->SetActive(false);
  engine::Button* button =
      widgets::Button(*root, EndRaceView::TermButton({.name = "RankTabButton", .size = {210, 140}}, ""));
  button->GetComponent<engine::Image>()->color = {0.16f, 0.2f, 0.3f, 0.6f};
  engine::Handle<engine::Component> self(tab);
  button->onClick.AddListener([self] {
    if (self) static_cast<VersusLeaderboardRankTab*>(self.Get())->OnClickRankTab();
  });
  engine::RectTransform* badge = widgets::Box(*root, {.name = "RankImage", .position = {-70, 0}, .size = {70, 70}});
  tab->rankImage = badge->gameObject().AddComponent<engine::Image>();
  tab->rankImage->preserveAspect = true;
  // The badge lies over the button, so it must not catch taps meant for the tab.
  tab->rankImage->raycastTarget = false;
  tab->rankNameLabel = widgets::Label(
      *widgets::Box(*root, {.name = "RankName", .position = {35, 30}, .size = {140, 60}}), {.fontSize = 26});
  tab->trophyRangeLabel = widgets::Label(
      *widgets::Box(*root, {.name = "TrophyRange", .position = {35, -30}, .size = {140, 60}}), {.fontSize = 24});
  return tab;
}

// Fills a tab made by Build. The click callback receives the tab's tier, so one function can serve
// the whole column.
void VersusLeaderboardRankTab::Init(int32_t tabTier, const std::string& localizationKey, int32_t minTrophy,
                                    int32_t maxTrophy, const std::string& badge, std::function<void(int32_t)> click) {
  tier = tabTier;
  onClick = std::move(click);
  trophyRangeLabel->SetText(VersusLeaderboardRules::RangeText(minTrophy, maxTrophy));
  rankNameLabel->SetText(Tr(localizationKey));
  rankImage->sprite = widgets::IconSprite(badge);
  // A tier without a badge sprite hides the image instead of drawing an empty one.
  rankImage->gameObject().SetActive(rankImage->sprite != nullptr);
}

void VersusLeaderboardRankTab::OnClickRankTab() {
  if (onClick) onClick(tier);
}

void VersusLeaderboardRankTab::SetHighlighted(bool isActivated) {
  if (activated) activated->SetActive(isActivated);
}

std::string VersusLeaderboardRankTab::rangeText() const { return trophyRangeLabel ? trophyRangeLabel->text() : ""; }

// ---------------------------------------------------------------- the menu

void VersusLeaderboardMenu::RegisterTemplate() {
  UIResources::RegisterMenu<VersusLeaderboardMenu>([] {
    MenuShell<VersusLeaderboardMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
    VersusLeaderboardMenu* menu = shell.menu;
    widgets::Label(*widgets::Box(*shell.rect, {.name = "Title", .position = {0, 440}, .size = {1400, 100}}),
                   {.fontSize = 60, .bold = true, .term = titleTerm});
    // The column starts 300 units too low on purpose; Update lifts it by the same 300 to y 0 once
    // the tabs have been laid out. The two numbers have to be changed together.
    menu->rankTabLayout = widgets::Box(
        *shell.rect, {.name = "RankTabs", .anchor = {0, 0.5f}, .position = {150, -300}, .size = {240, 1300}});
    auto* column = menu->rankTabLayout->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 8;
    column->childAlignment = engine::TextAnchor::UpperCenter;
    // The group places the tabs but leaves them the 220 by 150 they were built with. With the
    // spacing of 8, each tab takes 158 units, so eight need 8 * 150 + 7 * 8 = 1256 of the column's
    // 1300.
    column->childControlWidth = column->childControlHeight = false;
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    menu->scroller = VersusLeaderboardScroller::Build(*shell.rect, {120, -10}, {1100, 760});
    menu->showTopPlayersButton = MoveButton(*shell.rect, "ShowTopPlayersButton", "Menus/VersusLeaderboard/ShowTop",
                                            {120, -460}, [menu] { menu->OnClickShowTopOfLeaderboard(); });
    menu->showYourPositionButton = MoveButton(*shell.rect, "ShowYourPositionButton", "Menus/VersusLeaderboard/FindMe",
                                              {120, -460}, [menu] { menu->OnClickFindMe(); });
    return shell.go;
  });
}

std::string VersusLeaderboardMenu::localizedTitle() const { return Tr(titleTerm); }

// Sent from the first frame the menu is up: an answer comes back through an active listener.
void VersusLeaderboardMenu::Init() { downloadPending_ = true; }

// Fetches the tier floors and the player's current trophies in one answer, builds the tabs from it
// and then loads the player's own tier. If it fails, no tabs are made and no list is requested.
void VersusLeaderboardMenu::DownloadTrophies() {
  const int32_t season = PlayerData().versus.data.season;
  engine::Handle<engine::Component> self(this);
  Duel::GetTrophies::SendRequest(ZarnNet::Listener(this), true, [season](Duel::GetTrophiesRequest& r) {
    r.season = season;
  }).Fail([](const Tessolt::Value&) {
    }).Done([self](const std::shared_ptr<Duel::GetTrophiesResponse>& answer) {
    // The menu may have been closed while the request ran; the handle is checked before the cast
    // pointer is used.
    if (!self || !answer) return;
    auto* menu = static_cast<VersusLeaderboardMenu*>(self.Get());
    const int32_t maxRank = VersusRanking::maxRank();
    const auto ranges = VersusLeaderboardRules::TierRanges(answer->tierTrophiesFloor, maxRank);
    for (size_t i = 0; i < ranges.size(); ++i) {
      // Ranges count from 0 and tiers from 1: the range at index 0 belongs to tier 1.
      const auto tier = static_cast<int32_t>(i) + 1;
      VersusLeaderboardRankTab* tab = VersusLeaderboardRankTab::Build(*menu->rankTabLayout);
      // A tier without a ranking entry still gets its tab and trophy range, with an empty name key
      // and badge.
      const auto ranking = VersusRanking::GetRanking(tier);
      tab->Init(tier, ranking ? ranking->localizationKey : std::string(), ranges[i].first, ranges[i].second,
                ranking ? ranking->badgeAsset : std::string(), [self](int32_t chosen) {
                  if (self) static_cast<VersusLeaderboardMenu*>(self.Get())->UpdateLeaderboard(chosen);
                });
      // The highest tier first.
      tab->transform().SetAsFirstSibling();
      menu->allTabs.push_back(tab);
    }
    // Stored before UpdateLeaderboard, because the choice compares the tier with this section and
    // takes the trophies from it. With the old values a player who has just moved up would see the
    // own tier treated as a foreign one.
    auto& section = PlayerData().versus;
    section.data.trophies = answer->trophyCount.trophies;
    section.data.tier = answer->trophyCount.tier;
    section.Save();
    menu->UpdateLeaderboard(answer->trophyCount.tier);
    // Starts the countdown in Update that lifts the tab column.
    menu->raiseTabsIn_ = 1;
  });
}

void VersusLeaderboardMenu::Update() {
  // The flag is cleared as it is read, so one Init leads to one download however many frames
  // follow.
  if (std::exchange(downloadPending_, false)) DownloadTrophies();
  // With the counter at 1, the first Update lowers it to 0 and returns; the second lowers it to -1
  // and goes on to the move; from then on the negative value returns at once. The column is thus
  // lifted a single time for each answer.
  if (raiseTabsIn_ < 0 || raiseTabsIn_-- > 0) return;
  // A frame after the tabs were made, so the layout has placed them.
  auto at = rankTabLayout->anchoredPosition();
  at.y += 300;
  rankTabLayout->SetAnchoredPosition(at);
}

// Reached from a tab's click, the move buttons and the first download. The tier is remembered in
// shownTier so that the move buttons can reload it, and the tab with that tier is lit while the
// others go dark.
void VersusLeaderboardMenu::UpdateLeaderboard(int32_t tier) {
  shownTier = tier;
  Apply(ChooseVersusLeaderboard(tier, showLeaderboardAroundTrophies), tier, showTopPlayersButton,
        showYourPositionButton, scroller);
  for (VersusLeaderboardRankTab* tab : allTabs) tab->SetHighlighted(tab->tier == tier);
}

void VersusLeaderboardMenu::OnClickFindMe() {
  showLeaderboardAroundTrophies = true;
  UpdateLeaderboard(shownTier);
}

void VersusLeaderboardMenu::OnClickShowTopOfLeaderboard() {
  showLeaderboardAroundTrophies = false;
  UpdateLeaderboard(shownTier);
}

// Describes the open leaderboard as text: a head line such as "duelboard tier 3 rows 50 me 12 top
// on", a "row" line with rank, name and trophies for each score, and for the menu a closing "tabs"
// line. The menu takes precedence over a panel on the duel page; with neither, the answer is
// "duelboard none".
std::vector<std::string> VersusLeaderboardMenu::StatusLines() {
  VersusLeaderboardScroller* list = nullptr;
  engine::GameObject* top = nullptr;
  std::vector<std::string> tabs;
  if (VersusLeaderboardMenu* menu = ShownMenu()) {
    list = menu->scroller;
    top = menu->showTopPlayersButton;
    std::vector<std::pair<int, std::string>> ordered;
    for (VersusLeaderboardRankTab* tab : menu->allTabs)
      ordered.emplace_back(tab->transform().GetSiblingIndex(), tab->rangeText());
    // Sorted by place in the column, since allTabs holds the lowest tier first and the screen
    // shows the highest first.
    std::sort(ordered.begin(), ordered.end());
    for (auto& [at, text] : ordered) tabs.push_back(text);
  } else {
    for (VersusLeaderboard* panel : engine::FindObjectsOfType<VersusLeaderboard>(false))
      if (panel->gameObject().activeInHierarchy()) {
        list = panel->scroller;
        top = panel->showTopPlayersButton;
      }
  }
  if (!list) return {"duelboard none"};
  // "top" tells whether the button to the top players is switched on, which is the case while the
  // list is set around the player in the own tier.
  std::vector<std::string> lines = {fmt::format("duelboard tier {} rows {} me {} top {}", list->chosenTier,
                                                list->scores.size(), list->myRank(),
                                                top && top->activeSelf() ? "on" : "off")};
  for (const Score& s : list->scores) lines.push_back(fmt::format("row {} {} {}", s.rank, s.user.username, s.trophies));
  // The panel has no tabs and the menu has none before its answer arrives, so the line is left out
  // in both cases.
  if (!tabs.empty()) {
    std::string line = "tabs";
    for (const std::string& t : tabs) line += " " + t;
    lines.push_back(line);
  }
  return lines;
}
