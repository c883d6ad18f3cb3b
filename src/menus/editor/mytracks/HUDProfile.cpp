/*
 * Builds the profile panel under the editor's top bar and fills its list of a user's published
 * tracks. Create lays out tabs, pages, statistics texts and sort headers, and wires the clicks
 * through handles, so a click on a destroyed component does nothing. Setup hands the user id to
 * the player and tracks pages. The tracks page requests its rows in Populate, which Start,
 * OnEnable and the header clicks call; order, cursor, userId and pending are the state those calls
 * share. An answer replaces the rows and moves the cursor on.
 */
#include "menus/editor/mytracks/HUDProfile.h"

#include <any>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/manager/LevelManager.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "net/Records.h"
#include "net/endpoints/LevelRecords.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kRowHeight = 110;
// Distance from the top of one row to the top of the next, with the same spacing as the library's
// lists.
constexpr float kRowStride = kRowHeight + MyTracksListTab::cellSpacing;

// Indexed by HUDProfile::Page, so the order must follow that enum. The names serve both as tab
// labels and as the stems of the object names.
const char* const kPageNames[] = {"Player", "Trophies", "Achievements", "ActivityLog", "Social", "Tracks"};
const char* const kHeaderNames[] = {"OrderName", "OrderRating", "OrderAttempts"};
const char* const kHeaderTexts[] = {"Name", "Rating", "Attempts"};

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so a reason that
// is no RequestFailure falls through to the general text.
std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  return Tessolt::ValueText(reason);
}

}  // namespace

// ---------------------------------------------------------------- player page

void HUDProfilePlayer::Setup(const std::string& user) { userId = user; }

// ---------------------------------------------------------------- tracks page

PublishedLevelOrder HUDProfileTracks::NextOrder(PublishedLevelOrder current, Column column) {
  using O = PublishedLevelOrder;
  // Both tables are indexed by Column. With RatingAsc current, a click on Rating gives RatingDesc
  // and the next click gives None; with NameAsc current, a click on Rating matches neither of its
  // entries and so starts at RatingAsc.
  static constexpr O asc[] = {O::NameAsc, O::RatingAsc, O::AttemptsAsc};
  static constexpr O desc[] = {O::NameDesc, O::RatingDesc, O::AttemptsDesc};
  if (current == asc[column]) return desc[column];
  if (current == desc[column]) return O::None;
  return asc[column];
}

const char* HUDProfileTracks::SpriteFor(PublishedLevelOrder order, Column column) {
  // Derives the header's two orders by stepping NextOrder from None, once for ascending and twice
  // for descending, so the sprites can't drift from the click cycle. None, or another column's
  // order, reaches sortNone.
  if (order == NextOrder(PublishedLevelOrder::None, column)) return sortAsc;
  if (order == NextOrder(NextOrder(PublishedLevelOrder::None, column), column)) return sortDesc;
  return sortNone;
}

void HUDProfileTracks::Start() {
  // Set before Populate, so that later switch-ons ask for rows from OnEnable.
  started_ = true;
  ResetOrderSprite();
  Populate();
}

void HUDProfileTracks::OnEnable() {
  // The first switch-on populates from Start, once the page is set up.
  if (started_) Populate();
}

void HUDProfileTracks::Setup(const std::string& user) {
  // The cursor is a position in the previous user's listing and means nothing for another one, so
  // it goes together with the rows. Setting the same user again keeps both, and the chosen order
  // survives either way.
  if (user != userId) {
    cursor.reset();
    Clear();
  }
  userId = user;
}

void HUDProfileTracks::Populate() {
  if (userId.empty()) return;
  // One at a time: the page after the shown one needs the answer's cursor.
  if (pending > 0) return;
  // Counted up before the request is sent and down again in both handlers. The guard above depends
  // on that balance: a path that missed the decrement would block later requests.
  ++pending;
  const engine::Handle<HUDProfileTracks> self(this);
  // With no cursor the listing starts from its beginning; otherwise the request continues after
  // the page now shown.
  LevelManager::FetchPublishedLevelsFromUser(engine::Handle<engine::Component>(this), userId, order, cursor)
      .Fail([self](const Tessolt::Value& reason) {
        // The count is lowered only if the page still exists, but the error popup is opened either
        // way.
        if (HUDProfileTracks* t = self.Get()) --t->pending;
        if (auto* popup = GenericErrorPopup::Open())
          popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"), FailureText(reason),
                      nullptr);
      })
      .Done([self](const LevelManager::UserLevelsPage& page) {
        HUDProfileTracks* t = self.Get();
        if (!t) return;
        --t->pending;
        // Clearing comes before the null check, so an answer without a page leaves an empty list.
        // The cursor then keeps its old value.
        t->Clear();
        if (!page) return;
        MyTracksMenu* menu = MyTracksMenu::current();
        float y = 0;
        for (const auto& level : page->levels) {
          // Rows are plain objects here, not recycled cells, so each is placed by hand:
          // top-centred, with y growing by kRowStride. The first sits at 0 and the third at minus
          // two strides.
          UserTracksTrackListEntry* entry = UserTracksTrackListEntry::Make(*t->content, kRowHeight);
          auto* rect = engine::AsRect(entry->transform());
          rect->SetAnchors({0.5f, 1}, {0.5f, 1});
          rect->SetPivot({0.5f, 1});
          rect->SetAnchoredPosition({0, -y});
          y += kRowStride;
          // The row gets no owning tab, so Init can't reach the menu's colours; that is why the
          // background is tinted separately below.
          entry->Init(nullptr, std::make_shared<LevelMeta>(level));
          if (menu && entry->normalEntry && entry->meta)
            if (auto* background = entry->normalEntry->GetComponent<engine::Image>())
              background->color = menu->BackgroundColorOf(entry->meta->environmentAsEnum());
          t->entries.push_back(entry);
        }
        // After the loop y is the row count times the stride, which becomes the scrollable height.
        // An empty page gives 0.
        t->content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, y);
        // Kept for the next Populate, which then asks for the page after this one.
        t->cursor = page->cursor;
      });
}

void HUDProfileTracks::Clear() {
  // Destroys the rows' game objects and then drops the pointers, since entries would otherwise
  // dangle.
  for (UserTracksTrackListEntry* entry : entries) engine::Destroy(&entry->gameObject());
  entries.clear();
}

void HUDProfileTracks::ShowHeader(Column column, const char* sprite) {
  if (headers[column]) headers[column]->SetText(fmt::format("{} {}", kHeaderTexts[column], sprite));
}

void HUDProfileTracks::ResetOrderSprite() {
  for (int column = 0; column < 3; ++column) ShowHeader(static_cast<Column>(column), sortNone);
}

void HUDProfileTracks::OnClickOrder(Column column) {
  // Blanks the three sprites first, because the click may move the sort from one column to another
  // and ShowHeader below touches just the clicked one.
  ResetOrderSprite();
  order = NextOrder(order, column);
  ShowHeader(column, SpriteFor(order, column));
  // A cursor belongs to the order it was fetched under, so a new order starts again from the first
  // page.
  cursor.reset();
  Populate();
}

std::vector<std::string> HUDProfileTracks::RecordLines() const {
  std::vector<std::string> lines;
  int index = 0;
  for (const UserTracksTrackListEntry* entry : entries) {
    // Rows without a record are skipped before the index is raised, so the numbers in the output
    // stay consecutive.
    if (!entry->meta) continue;
    lines.push_back(
        fmt::format("track {} {} {}", ++index, entry->meta->name.value_or(""), entry->meta->creatorName.value_or("")));
  }
  return lines;
}

// ---------------------------------------------------------------- the panel

void HUDProfile::Panel::SetState(bool isSelected) const {
  if (content) content->SetActive(isSelected);
  if (selected) selected->SetActive(isSelected);
  // The marker and the button occupy the same spot, so exactly one of the two is shown.
  if (unselected) unselected->SetActive(!isSelected);
}

void HUDProfile::Setup(const std::string& userId) {
  if (player) player->Setup(userId);
  if (tracks) tracks->Setup(userId);
}

void HUDProfile::CloseAllPanels() {
  for (const Panel& panel : panels) panel.SetState(false);
}

void HUDProfile::Select(Page page) {
  // Closing everything first leaves one page open whatever was open before, and makes selecting
  // the open page again harmless.
  CloseAllPanels();
  panels[page].SetState(true);
}

bool HUDProfile::isShowingTracks() const {
  // The tracks component sits on the page's content object, so its own active flag tells whether
  // that tab is selected. The panel is tested through the hierarchy because a selected page can
  // still lie under a hidden panel.
  return gameObject().activeInHierarchy() && tracks && tracks->gameObject().activeSelf();
}

HUDProfile* HUDProfile::Create(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(
      parent, {.name = "Profile", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -130}, .size = {1600, 900}});
  widgets::Panel(*root, {.color = {0.07f, 0.09f, 0.14f, 0.97f}, .raycastTarget = true, .plain = true});
  auto* profile = root->gameObject().AddComponent<HUDProfile>();
  const engine::Handle<HUDProfile> self(profile);
  profile->username = widgets::Label(
      *widgets::Box(*root,
                    {.name = "Username", .anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -20}, .size = {500, 60}}),
      {.fontSize = 36, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  // Must list the handlers in the order of the Page enum, as the loop below pairs them with panels
  // by index.
  void (HUDProfile::*clicks[])() = {&HUDProfile::OnClickPlayer,       &HUDProfile::OnClickTrophies,
                                    &HUDProfile::OnClickAchievements, &HUDProfile::OnClickActivityLog,
                                    &HUDProfile::OnClickSocial,       &HUDProfile::OnClickTracks};
  for (int page = 0; page < PageCount; ++page) {
    // Six tabs, 250 apart and centred on the panel: page 0 lies at -625 and page 5 at -625 + 1250
    // = 625. A width of 240 leaves a gap of 10.
    const engine::Vector2 at{-625.0f + 250.0f * static_cast<float>(page), -120};
    const std::string name = kPageNames[page];
    Panel& panel = profile->panels[page];
    engine::RectTransform* marker =
        widgets::Box(*root, {.name = name + "TabSelected", .anchor = {0.5f, 1}, .position = at, .size = {240, 70}});
    widgets::Panel(*marker, {.color = {0.35f, 0.45f, 0.7f, 1}, .plain = true});
    widgets::Label(*marker, {.fontSize = 26, .bold = true, .text = name});
    panel.selected = &marker->gameObject();
    engine::Button* tab =
        widgets::Button(*root, {.box = {.name = name + "Tab", .anchor = {0.5f, 1}, .position = at, .size = {240, 70}},
                                .panel = {.color = {0.18f, 0.22f, 0.3f, 1}, .raycastTarget = true, .plain = true},
                                .label = {.fontSize = 26, .bold = true, .text = name}});
    const auto click = clicks[page];
    tab->onClick.AddListener([self, click] {
      if (HUDProfile* p = self.Get()) (p->*click)();
    });
    panel.unselected = &tab->gameObject();
    engine::RectTransform* content = widgets::Box(
        *root,
        {.name = name + "Page", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -170}, .size = {1560, 710}});
    panel.content = &content->gameObject();
  }

  engine::RectTransform& playerPage = *engine::AsRect(profile->panels[Player].content->transform());
  profile->player = playerPage.gameObject().AddComponent<HUDProfilePlayer>();
  // Pointers to the component's text fields, matched by index with statNames, so the loop can
  // create each label and store it in its field.
  engine::Text** stats[] = {&profile->player->totalAttempts, &profile->player->backflips,
                            &profile->player->frontflips,    &profile->player->crashes,
                            &profile->player->timePlayed,    &profile->player->distanceTraveled};
  const char* statNames[] = {"TotalAttempts", "Backflips", "Frontflips", "Crashes", "TimePlayed", "DistanceTraveled"};
  for (int i = 0; i < 6; ++i)
    *stats[i] = widgets::Label(*widgets::Box(playerPage, {.name = statNames[i],
                                                          .anchor = {0, 1},
                                                          .pivot = {0, 1},
                                                          .position = {40, -30.0f - 70.0f * static_cast<float>(i)},
                                                          .size = {700, 60}}),
                               {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});

  engine::RectTransform& tracksPage = *engine::AsRect(profile->panels[Tracks].content->transform());
  profile->tracks = tracksPage.gameObject().AddComponent<HUDProfileTracks>();
  const engine::Handle<HUDProfileTracks> tracks(profile->tracks);
  void (HUDProfileTracks::*orderClicks[])() = {&HUDProfileTracks::OnClickOrderName,
                                               &HUDProfileTracks::OnClickOrderRating,
                                               &HUDProfileTracks::OnClickOrderAttempts};
  // Headers lie at -500, -160 and 180; being 320 wide, they leave 20 between neighbours. The
  // column index must agree with both orderClicks and the Column enum.
  for (int column = 0; column < 3; ++column) {
    engine::Text* label = nullptr;
    widgets::Button(tracksPage,
                    {.box = {.name = kHeaderNames[column],
                             .anchor = {0.5f, 1},
                             .pivot = {0.5f, 1},
                             .position = {-500.0f + 340.0f * static_cast<float>(column), -10},
                             .size = {320, 56}},
                     .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                     .label = {.fontSize = 24, .bold = true}},
                    &label)
        ->onClick.AddListener([tracks, click = orderClicks[column]] {
          if (HUDProfileTracks* t = tracks.Get()) (t->*click)();
        });
    profile->tracks->headers[column] = label;
  }
  engine::RectTransform* listBox = widgets::Box(tracksPage, {.name = "List", .stretch = widgets::Insets{0, 0, 0, 80}});
  widgets::Panel(*listBox, {.color = {0.06f, 0.08f, 0.12f, 0.9f}, .raycastTarget = true, .plain = true});
  listBox->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", listBox));
  // Stretched across the list's width and pinned to its top edge, so Populate has just the height
  // to set and the rows hang down from the top.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  auto* scroll = listBox->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = listBox;
  scroll->horizontal = false;
  profile->tracks->content = content;
  // The player page first, as the panel starts.
  profile->Select(Player);
  // Switched off after the page selection, so the panel shows the player page the first time it is
  // opened.
  root->gameObject().SetActive(false);
  return profile;
}

}  // namespace LevelEditor
