/*
 * Builds and runs the daily dash season editor: one month's days with their tracks and opponents,
 * and the season's numbered rewards. The tab's editor object holds the open season, the selected
 * day and its level; clicks change it through the tab, and Refresh or a narrower Update method
 * then redraws the rows from it. The pickers are overlays that hand a reward back through the row
 * being edited, or a track back through onTrackSelected. Transfers work on a whole month's folder.
 * Requests, alerts and races end later, so their callbacks reach the tab through handles that give
 * null once it is gone.
 */
#include "menus/editor/mytracks/MyTracksMenuDailyDashTab.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Object.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/FileUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/LevelData.h"
#include "level/manager/LevelManager.h"
#include "menus/editor/drafts/DraftManager.h"
#include "net/Credential.h"
#include "net/endpoints/LevelRecords.h"
#include "net/NetObjects.h"
#include "platform/upload/CloudUploadService.h"
#include "progression/economy/StoreManager.h"
#include "progression/events/DailyDashSeasonFiles.h"
#include "race/modes/DailyDashMode.h"
#include "race/opponents/Opponent.h"
#include "race/replay/Replay.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

using ZarnothUtils::DateTime;

namespace LevelEditor {
namespace {

constexpr const char* kGreen = "#57B765";
constexpr const char* kRed = "#C82828";
// The distance from one row's centre to the next, not the drawn height: rows are made 2 units
// shorter than this pitch, which leaves a thin gap between neighbours.
constexpr float kDayRowHeight = 25;
constexpr float kRewardRowHeight = 30;

// Puts the text on a named box of its own and turns wrapping off, so a long name stays on one line
// instead of growing into the row below. It returns the label, not the box, because callers set or
// keep only the text.
engine::Text* MakeLabel(engine::Transform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                        float fontSize, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = size});
  return widgets::Label(*box, {.fontSize = fontSize, .alignment = align, .wrap = false});
}

// The action is stored in the button's listener and runs long after the caller has returned, so
// callers must capture an engine handle rather than a bare pointer or a reference to a local.
engine::Button* MakeButton(engine::Transform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                           const std::string& text, std::function<void()> action) {
  engine::Button* button =
      widgets::Button(parent, {.box = {.name = name, .position = at, .size = size},
                               .panel = {.color = {0.22f, 0.3f, 0.45f, 1}, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 24, .bold = true, .text = text}});
  button->onClick.AddListener(std::move(action));
  return button;
}

// The background panel and the field component share the outer box, and the panel takes the taps.
// The text sits in a child box inset by 10 at the sides and 4 above and below, which keeps typed
// characters off the edges.
engine::InputField* MakeField(engine::Transform& parent, const char* name, engine::Vector2 at, engine::Vector2 size) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = size});
  widgets::Panel(*box, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  auto* field = box->gameObject().AddComponent<ZarnTextInputField>();
  field->textComponent = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{10, 4, 10, 4}}),
                                        {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  return field;
}

// A full-screen layer with a dark backdrop, hidden until opened.
engine::RectTransform* Overlay(engine::Transform& parent, const char* name) {
  engine::RectTransform* layer = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}, .active = false});
  // The backdrop is itself a raycast target, so taps beside the picker's own buttons end here and
  // don't reach the page underneath.
  widgets::Panel(*layer, {.color = {0, 0, 0, 0.85f}, .raycastTarget = true, .plain = true});
  return layer;
}

// The caller decides what counts as complete, so the colour doesn't follow from the two numbers
// alone. With 28 tracks in a month of 31 days the result is "Tracks
// <color=#C82828>(28/31)</color>"; at 31 of 31 the colour is the green one.
std::string Colored(const char* title, bool complete, int count, int of) {
  return fmt::format("{0} <color={1}>({2}/{3})</color>", title, complete ? kGreen : kRed, count, of);
}

// The extra %c catches anything left after the number, and only a scan that fills exactly one
// value is accepted. "12" gives 12 and "-3" gives -3, while "12a" fills two values and an empty
// text fills none, so both give nullopt. Leading blanks are skipped by %d, but a trailing blank
// counts as a tail and is refused.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d%c", &value, &tail) == 1) return value;
  return std::nullopt;
}

// A reason that already is a string is returned word for word, which matters to UploadSeason: it
// tests this text to tell a missing season from other failures. Every other type goes through
// ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

// Yes on a Yes/No alert runs the action.
void AskYesNo(const std::string& title, const std::string& message, std::function<void()> yes) {
  // Without a popup there is nobody to answer, so the action is dropped rather than run unasked.
  // With one, each answer other than Yes also leaves everything as it was.
  AlertPopup* popup = AlertPopup::ShowNonLocalized(DialogType::YesNo, title, message, "", "", 40);
  if (!popup) return;
  popup->promise().Then([yes](int32_t answer) {
    if (answer == static_cast<int32_t>(DialogResult::Yes)) yes();
  });
}

}  // namespace

// ---- rows

void MyTracksMenuDailyDashTrackEntry::OnClickSelect() {
  // The index is the one UpdateTrackList last wrote into this row. Passing true asks the editor to
  // deselect when the row's day is the selected one already.
  if (tab) tab->SelectTrack(dayIndex, true);
}

std::string MyTracksMenuDailyDashReplayEntry::TimeText(bool finished, float finishTime, float distance) {
  if (finished)
    return ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(finishTime), "N/A", "{0}:{1:D2}.{2:D3}");
  // Formatting with two fixed decimals guarantees a point in the text, and the trimming below
  // depends on it: the loop stops at the point at the latest. So "100.00" shrinks to "100." and
  // keeps the zeros of the whole number, and "0.00" becomes "0.".
  std::string meters = fmt::format("{:.2f}", std::round(static_cast<double>(distance) * 100.0) / 100.0);
  while (meters.back() == '0') meters.pop_back();
  // A whole number of metres still ends in its point after the zeros are gone, so "100." becomes
  // "100" here, while "1234.5" is left alone.
  if (meters.back() == '.') meters.pop_back();
  return "DNF (" + meters + " m)";
}

void MyTracksMenuDailyDashReplayEntry::OnClickDelete() {
  if (tab) tab->DeleteOpponent(opponentIndex);
}

void MyTracksMenuDailyDashRewardEntry::Init(int index, const std::string& rewardText) {
  // Rows are bound again at each UpdateRewardList, so Init replaces the index and the reward
  // together. Init only reads the season: it never calls SetReward or UpdateReward, otherwise
  // drawing the list would start another update of it.
  rewardIndex = index;
  auto parsed = Reward::Parse(rewardText);
  // Text that can't be parsed is shown as an empty reward. The season keeps its stored text until
  // SetReward is called for this row.
  reward = parsed.ok() ? *parsed : Reward();
  RefreshRewardView();
}

void MyTracksMenuDailyDashRewardEntry::SetReward(const Reward& value) {
  reward = value;
  // The reward goes to the season in its web string form. The tab then rebinds all reward rows,
  // this one included, so after this call the row holds what parsing that string gave back.
  if (tab) tab->UpdateReward(rewardIndex, value.ToWebString());
  RefreshRewardView();
}

void MyTracksMenuDailyDashRewardEntry::RefreshRewardView() {
  // Indexes start at 0 and the list is shown from 1, so the row with index 24 carries the number
  // 25.
  if (numberLabel) numberLabel->SetText(std::to_string(rewardIndex + 1));
  if (rewardLabel) rewardLabel->SetText(reward.ToStringWithSprites(" "));
}

void MyTracksMenuDailyDashRewardEntry::OnClickEdit() {
  // The picker keeps a pointer to this row until it is closed. That works because UpdateRewardList
  // only adds reward rows and rebinds them, and never destroys one.
  if (tab && tab->rewardPicker) tab->rewardPicker->Open(*this);
}

// ---- reward picker

Reward MyTracksMenuDailyDashRewardPicker::Build(const std::string& soft, const std::string& hard,
                                                const std::string& rewind, const std::string& item) {
  Reward reward;
  reward.soft = WholeNumber(soft).value_or(0);
  reward.hard = WholeNumber(hard).value_or(0);
  reward.rewind = WholeNumber(rewind).value_or(0);
  if (!item.empty() && item != "<none>") reward.AddItem(item, 1);
  return reward;
}

void MyTracksMenuDailyDashRewardPicker::Open(MyTracksMenuDailyDashRewardEntry& row) {
  entry = &row;
  gameObject().SetActive(true);
  softField->SetTextWithoutNotify(std::to_string(row.reward.soft));
  hardField->SetTextWithoutNotify(std::to_string(row.reward.hard));
  rewindField->SetTextWithoutNotify(std::to_string(row.reward.rewind));
  std::vector<std::string> options{"<none>"};
  for (const std::string& key : StoreManager::GetAllItemKeys()) options.push_back(key);
  // The options are rebuilt at each opening, so the old ones have to go first or the keys would
  // pile up behind them and the chosen index would point into the wrong set.
  itemDropdown->ClearOptions();
  itemDropdown->AddOptions(options);
  int chosen = 0;
  for (size_t i = 1; i < options.size() && chosen == 0; ++i)
    if (row.reward.ItemCount(options[i]) > 0) chosen = static_cast<int>(i);
  itemDropdown->SetValueWithoutNotify(chosen);
  itemDropdown->RefreshShownValue();
}

void MyTracksMenuDailyDashRewardPicker::OnClickDone() {
  if (entry) {
    const auto& options = itemDropdown->options();
    // The position is checked against the current options before it is used. At 0, or outside the
    // list, the item text stays empty and Build adds no item.
    const int at = itemDropdown->value();
    const std::string item =
        at > 0 && at < static_cast<int>(options.size()) ? options[static_cast<size_t>(at)].text : "";
    entry->SetReward(Build(softField->text(), hardField->text(), rewindField->text(), item));
  }
  // Closing comes last because it clears entry, which SetReward above still needs. With no row
  // set, Done merely closes.
  OnClickClose();
}

void MyTracksMenuDailyDashRewardPicker::OnClickClose() {
  entry = nullptr;
  gameObject().SetActive(false);
}

// ---- track picker

void MyTracksMenuDailyDashTrackPicker::Open() {
  // Each opening starts at the choice of source, with both lists hidden, whichever list was used
  // before.
  gameObject().SetActive(true);
  chooseScreen->SetActive(true);
  draftsScreen->SetActive(false);
  publishedScreen->SetActive(false);
}

// Index 0 is centred at 330 and each further row lies 70 lower, so the tenth, index 9, is centred
// at 330 - 630 = -300. That still fits the 800 high list, which reaches from 400 to -400, and is
// why both lists stop at ten rows.
engine::RectTransform* MyTracksMenuDailyDashTrackPicker::Row(engine::RectTransform& content, int index,
                                                             const std::string& name) {
  engine::RectTransform* row = widgets::Box(
      content,
      {.name = fmt::format("TrackRow{}", index + 1), .position = {0, 330 - 70.0f * index}, .size = {1100, 62}});
  widgets::Panel(*row, {.color = {0.2f, 0.24f, 0.32f, 1}, .plain = true});
  MakeLabel(*row, "TrackName", {-150, 0}, {760, 60}, 30)->SetText(name);
  return row;
}

void MyTracksMenuDailyDashTrackPicker::OnClickDrafts() {
  chooseScreen->SetActive(false);
  draftsScreen->SetActive(true);
  // The rows of an earlier visit are cleared before the new request. The loop walks a copy of the
  // child list, so destroying a row can't change the sequence being iterated.
  for (engine::Transform* child : std::vector<engine::Transform*>(draftsContent->transform().children()))
    engine::Destroy(&child->gameObject());
  const engine::Handle<MyTracksMenuDailyDashTrackPicker> self(this);
  DraftManager::instance()
      ->GetManifest(engine::Handle<engine::Component>(this))
      .Then([self](const std::vector<DraftManager::MetaRef>& drafts) {
        MyTracksMenuDailyDashTrackPicker* picker = self.Get();
        if (!picker) return;
        int index = 0;
        for (const DraftManager::MetaRef& meta : drafts) {
          // Only rows that are made advance the index, so missing and deleted entries take up no
          // place: if the second of twelve drafts is deleted, the third gets row 2 and the list
          // still fills up to ten.
          if (!meta || meta->isDeleted || index >= 10) continue;
          engine::RectTransform* row = picker->Row(*picker->draftsContent, index++, meta->name);
          MakeButton(*row, "SelectButton", {440, 0}, {200, 56}, "Select", [self, meta] {
            // The list needs only the manifest's names, so a draft's level is loaded when it is
            // chosen. The picker may be gone by the time the level arrives, hence the second look
            // through the handle.
            DraftManager::instance()->Load(meta).Then([self](const LevelDataRef& level) {
              if (MyTracksMenuDailyDashTrackPicker* p = self.Get())
                if (p->onTrackSelected) p->onTrackSelected(level);
            });
          });
        }
      });
}

void MyTracksMenuDailyDashTrackPicker::OnClickPublished() {
  chooseScreen->SetActive(false);
  publishedScreen->SetActive(true);
  for (engine::Transform* child : std::vector<engine::Transform*>(publishedContent->transform().children()))
    engine::Destroy(&child->gameObject());
  const auto& credential = ZarnNet::Net().credential;
  // The request needs a user id, so without a credential the published screen stays open with an
  // empty list and its Close button.
  if (!credential) return;
  const engine::Handle<MyTracksMenuDailyDashTrackPicker> self(this);
  LevelManager::FetchPublishedLevelsFromUser(engine::Handle<engine::Component>(this), credential->userId,
                                             PublishedLevelOrder::UploadedDesc, std::nullopt)
      .Then([self](const LevelManager::UserLevelsPage& page) {
        MyTracksMenuDailyDashTrackPicker* picker = self.Get();
        if (!picker || !page) return;
        int index = 0;
        for (const auto& level : page->levels) {
          if (index >= 10) break;
          auto meta = std::make_shared<LevelMeta>(level);
          engine::RectTransform* row = picker->Row(*picker->publishedContent, index++, meta->GetDisplayName());
          MakeButton(*row, "SelectButton", {440, 0}, {200, 56}, "Select", [self, meta] {
            // The handle is checked again on the click, because LoadLevelData needs a live
            // component as the owner of its request.
            engine::Component* host = self.Get();
            if (!host) return;
            LevelManager::LoadLevelData(engine::Handle<engine::Component>(host), meta)
                .Then([self](const LevelDataRef& data) {
                  // A copy: the day's track must not share the cached level.
                  auto copy = std::make_shared<LevelData>(*data);
                  // Copying the level copies its pointer to the meta, not the meta itself. Without
                  // this second copy, a new name or lap count for the day would also change the
                  // cached track.
                  copy->meta = std::make_shared<LevelMeta>(*data->meta);
                  if (MyTracksMenuDailyDashTrackPicker* p = self.Get())
                    if (p->onTrackSelected) p->onTrackSelected(copy);
                });
          });
        }
      });
}

void MyTracksMenuDailyDashTrackPicker::OnClickClose() {
  // Also the tab's way to dismiss the picker once a track is chosen. The screens are put back to
  // the choice of source, so no list stays switched on behind the hidden layer.
  gameObject().SetActive(false);
  chooseScreen->SetActive(true);
  draftsScreen->SetActive(false);
  publishedScreen->SetActive(false);
}

// ---- synchronisation screen

void MyTracksMenuDailyDashSynchronizeScreen::LateUpdate() {
  // The transfer code only sets plain fields, and this copies them to the widgets once a frame, so
  // progress can change many times between frames without touching the layout. Text or visibility
  // set directly on these widgets is overwritten on the next pass.
  if (panel) panel->SetActive(isShown);
  if (titleText) titleText->SetText(titleLabel);
  if (descriptionText) descriptionText->SetText(descriptionLabel);
  // The fill is 900 wide when complete, the width of the bar behind it, so 0.5 gives 450. Clamping
  // keeps a value outside 0 to 1 from drawing past the bar or giving a negative width.
  if (progressFill) progressFill->SetSizeDelta({900 * std::clamp(progressBar, 0.0f, 1.0f), 30});
  if (cancelButton) cancelButton->SetActive(cancelButtonShown);
}

std::string MyTracksMenuDailyDashSynchronizeScreen::StatusLine() const {
  // An empty title is written as "none", so the line keeps a word in that place, as in "sync
  // closed none progress 0".
  return fmt::format("sync {} {} progress {}", isOpen ? "open" : "closed", titleLabel.empty() ? "none" : titleLabel,
                     progressBar);
}

// ---- the tab

bool MyTracksMenuDailyDashTab::isAuthorized() {
  // Asking has a visible effect: a user without an admin credential gets the alert at once. Call
  // it for something the user tried to do, not for a silent test; methods that can also run with
  // nothing to edit rule that out first.
  const auto& credential = ZarnNet::Net().credential;
  if (credential && credential->isAdmin()) return true;
  AlertPopup::ShowNonLocalized(kNotAuthorized);
  return false;
}

// Creates the page switched off and wires the buttons to the tab. The order matters at the end:
// the alert hooks are set and all widgets exist before the first month is opened, because opening
// it writes to them.
MyTracksMenuDailyDashTab* MyTracksMenuDailyDashTab::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "DailyDashTab", .stretch = widgets::Insets{}, .active = false});
  auto* tab = root->gameObject().AddComponent<MyTracksMenuDailyDashTab>();
  const engine::Handle<MyTracksMenuDailyDashTab> self(tab);
  // Turns a member function into a click handler. The returned closure copies the handle and the
  // member pointer, so it doesn't depend on this local function after Build returns, and it does
  // nothing once the tab is destroyed.
  auto on = [self](void (MyTracksMenuDailyDashTab::*action)()) {
    return [self, action] {
      if (MyTracksMenuDailyDashTab* t = self.Get()) (t->*action)();
    };
  };

  // The header both pages share: the month and its arrows, download and upload.
  tab->seasonTitle = MakeLabel(*root, "SeasonTitle", {0, 390}, {700, 60}, 40, engine::TextAnchor::MiddleCenter);
  MakeButton(*root, "PreviousSeasonButton", {-450, 390}, {120, 60}, "<",
             on(&MyTracksMenuDailyDashTab::OnClickPreviousSeason));
  MakeButton(*root, "NextSeasonButton", {450, 390}, {120, 60}, ">", on(&MyTracksMenuDailyDashTab::OnClickNextSeason));
  MakeButton(*root, "DownloadButton", {660, 390}, {240, 60}, "Download",
             on(&MyTracksMenuDailyDashTab::OnClickDownloadSeason));

  engine::RectTransform* none = widgets::Box(*root, {.name = "NoSeasonPage", .stretch = widgets::Insets{0, 0, 0, 120}});
  tab->noSeasonPage = &none->gameObject();
  MakeLabel(*none, "NoSeasonText", {0, 120}, {1200, 60}, 34, engine::TextAnchor::MiddleCenter)
      ->SetText("There is no season for this month yet");
  MakeButton(*none, "CreateSeasonButton", {0, -20}, {420, 90}, "Create season",
             on(&MyTracksMenuDailyDashTab::OnClickCreateSeason));

  engine::RectTransform* page =
      widgets::Box(*root, {.name = "SeasonPage", .stretch = widgets::Insets{0, 0, 0, 120}, .active = false});
  tab->seasonPage = &page->gameObject();
  // Attached to the root like the rest of the header, so it stays visible on the page without a
  // season too; OnClickUploadSeason returns early in that case.
  MakeButton(*root, "UploadButton", {870, 390}, {160, 60}, "Upload",
             on(&MyTracksMenuDailyDashTab::OnClickUploadSeason));

  // Days.
  tab->tracksTitle = MakeLabel(*page, "TracksTitle", {-700, 360}, {460, 40}, 30);
  tab->dayContent = widgets::Box(*page, {.name = "Days", .position = {-700, -80}, .size = {460, 920}});
  // The button is a child of the day list, since its place is worked out in the rows' coordinates:
  // UpdateTrackList moves it to just below the last day.
  tab->addTrackButton = &MakeButton(*tab->dayContent, "AddTrackButton", {0, 0}, {440, 24}, "+ Add track",
                                    on(&MyTracksMenuDailyDashTab::OnClickAddTrack))
                             ->gameObject();

  // The selected day's panel and its opponents.
  engine::RectTransform* panel =
      widgets::Box(*page, {.name = "TrackPanel", .position = {-110, 40}, .size = {640, 720}, .active = false});
  tab->trackPanel = &panel->gameObject();
  widgets::Panel(*panel, {.color = {0.12f, 0.14f, 0.2f, 1}, .plain = true});
  tab->dayLabel = MakeLabel(*panel, "DayLabel", {0, 320}, {600, 50}, 34, engine::TextAnchor::MiddleCenter);
  MakeLabel(*panel, "NameCaption", {-230, 250}, {150, 50}, 26)->SetText("Name");
  tab->nameField = MakeField(*panel, "NameField", {80, 250}, {440, 50});
  MakeLabel(*panel, "LapsCaption", {-230, 190}, {150, 50}, 26)->SetText("Laps");
  tab->lapsField = MakeField(*panel, "LapsField", {-60, 190}, {120, 50});
  MakeLabel(*panel, "TierCaption", {60, 190}, {120, 50}, 26)->SetText("Tier");
  tab->tierField = MakeField(*panel, "TierField", {220, 190}, {120, 50});
  // The three fields share one handler that sends all their texts together, so finishing an edit
  // in one field also submits what the other two show.
  for (engine::InputField* field : {tab->nameField, tab->lapsField, tab->tierField})
    field->onEndEdit.AddListener([self](const std::string&) {
      if (MyTracksMenuDailyDashTab* t = self.Get()) t->UpdateLevelMeta();
    });
  MakeButton(*panel, "MoveTrackUpButton", {-220, 120}, {180, 54}, "Up",
             on(&MyTracksMenuDailyDashTab::OnClickMoveTrackUp));
  MakeButton(*panel, "MoveTrackDownButton", {-20, 120}, {180, 54}, "Down",
             on(&MyTracksMenuDailyDashTab::OnClickMoveTrackDown));
  MakeButton(*panel, "DuplicateTrackButton", {190, 120}, {220, 54}, "Duplicate",
             on(&MyTracksMenuDailyDashTab::OnClickDuplicateTrack));
  MakeButton(*panel, "DeleteTrackButton", {-150, 55}, {290, 54}, "Delete track",
             on(&MyTracksMenuDailyDashTab::OnClickDeleteTrack));
  MakeButton(*panel, "RecordOpponentButton", {150, 55}, {290, 54}, "Record opponent",
             on(&MyTracksMenuDailyDashTab::OnClickRecordOpponent));
  tab->opponentsTitle = MakeLabel(*panel, "OpponentsTitle", {0, -5}, {600, 44}, 30);
  tab->replayContent = widgets::Box(*panel, {.name = "Opponents", .position = {0, -190}, .size = {600, 320}});

  // Rewards.
  tab->rewardsTitle = MakeLabel(*page, "RewardsTitle", {600, 360}, {620, 40}, 30);
  tab->rewardContent = widgets::Box(*page, {.name = "Rewards", .position = {600, -50}, .size = {620, 860}});

  // The reward picker.
  engine::RectTransform* rewardLayer = Overlay(*root, "RewardPicker");
  auto* rewards = rewardLayer->gameObject().AddComponent<MyTracksMenuDailyDashRewardPicker>();
  tab->rewardPicker = rewards;
  MakeLabel(*rewardLayer, "SoftCaption", {-300, 200}, {200, 60}, 30)->SetText("Soft");
  rewards->softField = MakeField(*rewardLayer, "SoftField", {0, 200}, {300, 60});
  MakeLabel(*rewardLayer, "HardCaption", {-300, 120}, {200, 60}, 30)->SetText("Hard");
  rewards->hardField = MakeField(*rewardLayer, "HardField", {0, 120}, {300, 60});
  MakeLabel(*rewardLayer, "RewindCaption", {-300, 40}, {200, 60}, 30)->SetText("Rewinds");
  rewards->rewindField = MakeField(*rewardLayer, "RewindField", {0, 40}, {300, 60});
  rewards->itemDropdown = widgets::Dropdown(
      *widgets::Box(*rewardLayer, {.name = "ItemDropdown", .position = {0, -50}, .size = {600, 70}}), {});
  const engine::Handle<MyTracksMenuDailyDashRewardPicker> picker(rewards);
  MakeButton(*rewardLayer, "DoneButton", {-160, -180}, {280, 80}, "Done", [picker] {
    if (auto* p = picker.Get()) p->OnClickDone();
  });
  MakeButton(*rewardLayer, "CloseButton", {160, -180}, {280, 80}, "Close", [picker] {
    if (auto* p = picker.Get()) p->OnClickClose();
  });

  // The track picker: the source, then a list of drafts or published tracks.
  engine::RectTransform* trackLayer = Overlay(*root, "TrackPicker");
  auto* tracks = trackLayer->gameObject().AddComponent<MyTracksMenuDailyDashTrackPicker>();
  tab->trackPicker = tracks;
  engine::RectTransform* choose = widgets::Box(*trackLayer, {.name = "ChooseSource", .stretch = widgets::Insets{}});
  tracks->chooseScreen = &choose->gameObject();
  const engine::Handle<MyTracksMenuDailyDashTrackPicker> trackPicker(tracks);
  MakeButton(*choose, "DraftsButton", {-220, 0}, {360, 100}, "Drafts", [trackPicker] {
    if (auto* p = trackPicker.Get()) p->OnClickDrafts();
  });
  MakeButton(*choose, "PublishedButton", {220, 0}, {360, 100}, "Published", [trackPicker] {
    if (auto* p = trackPicker.Get()) p->OnClickPublished();
  });
  engine::RectTransform* drafts =
      widgets::Box(*trackLayer, {.name = "DraftsScreen", .stretch = widgets::Insets{}, .active = false});
  tracks->draftsScreen = &drafts->gameObject();
  tracks->draftsContent = widgets::Box(*drafts, {.name = "DraftList", .size = {1200, 800}});
  engine::RectTransform* published =
      widgets::Box(*trackLayer, {.name = "PublishedScreen", .stretch = widgets::Insets{}, .active = false});
  tracks->publishedScreen = &published->gameObject();
  tracks->publishedContent = widgets::Box(*published, {.name = "PublishedList", .size = {1200, 800}});
  MakeButton(*trackLayer, "CloseButton", {0, -450}, {280, 80}, "Close", [trackPicker] {
    if (auto* p = trackPicker.Get()) p->OnClickClose();
  });
  // The picker knows nothing of the tab; this function is its only link back, and both the draft
  // list and the published list deliver their level through it.
  tracks->onTrackSelected = [self](std::shared_ptr<LevelData> level) {
    if (MyTracksMenuDailyDashTab* t = self.Get()) t->OnTrackSelected(level);
  };

  // The transfer panel.
  engine::RectTransform* syncLayer = Overlay(*root, "SynchronizeScreen");
  // The component sits on the tab's root and not on the layer it shows and hides. On the layer,
  // hiding the panel would also switch off the object whose LateUpdate has to show it again.
  auto* sync = root->gameObject().AddComponent<MyTracksMenuDailyDashSynchronizeScreen>();
  tab->synchronizeScreen = sync;
  sync->panel = &syncLayer->gameObject();
  sync->titleText = MakeLabel(*syncLayer, "SyncTitle", {0, 120}, {1400, 70}, 44, engine::TextAnchor::MiddleCenter);
  sync->descriptionText =
      MakeLabel(*syncLayer, "SyncDescription", {0, 40}, {1600, 60}, 26, engine::TextAnchor::MiddleCenter);
  engine::RectTransform* bar =
      widgets::Box(*syncLayer, {.name = "ProgressBar", .position = {0, -40}, .size = {900, 30}});
  widgets::Panel(*bar, {.color = {0.25f, 0.25f, 0.3f, 1}, .plain = true});
  // Anchor and pivot both lie at the left edge, so a change of width moves only the right end and
  // the bar grows from left to right.
  sync->progressFill = widgets::Box(*bar, {.name = "Fill", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {0, 30}});
  widgets::Panel(*sync->progressFill, {.color = {0.34f, 0.72f, 0.4f, 1}, .plain = true});
  const engine::Handle<MyTracksMenuDailyDashSynchronizeScreen> syncHandle(sync);
  sync->cancelButton = &MakeButton(*syncLayer, "CancelButton", {0, -150}, {280, 80}, "Cancel", [syncHandle] {
                          if (auto* s = syncHandle.Get()) s->OnClickCancel();
                        })->gameObject();
  sync->alert = [](const std::string& text) { AlertPopup::ShowNonLocalized(text); };
  tab->editor.alert = [](const std::string& text) { AlertPopup::ShowNonLocalized(text); };
  // The first fill of the page. For a user without admin rights this can already raise the alert,
  // if the month has a season.
  tab->OpenSeason(tab->editor.currentSeasonDate);
  return tab;
}

void MyTracksMenuDailyDashTab::Awake() {}

void MyTracksMenuDailyDashTab::Alert(const std::string& text) { AlertPopup::ShowNonLocalized(text); }

// The single way to show a month, also used after creating and downloading, so title, permission
// and pages stay in step. The permission is asked only when the month has a season: paging through
// empty months raises no alert, and a refused season is dropped so that the page for a missing one
// appears.
void MyTracksMenuDailyDashTab::OpenSeason(const DateTime& date) {
  editor.OpenSeason(date);
  seasonTitle->SetText(fmt::format("Season <color=yellow>{0:04}-{1:02}</color>", date.Year(), date.Month()));
  // A season file the user may not edit stays unread.
  if (editor.hasSeason() && !isAuthorized()) editor.currentSeason.reset();
  Refresh();
}

void MyTracksMenuDailyDashTab::OnClickNextSeason() {
  // The step starts from the month on screen and moves by calendar months, so going on from
  // December leads to January of the next year.
  OpenSeason(DailyDashSeasonEditor::AddMonths(editor.currentSeasonDate, 1));
}

void MyTracksMenuDailyDashTab::OnClickPreviousSeason() {
  OpenSeason(DailyDashSeasonEditor::AddMonths(editor.currentSeasonDate, -1));
}

void MyTracksMenuDailyDashTab::Refresh() {
  // Exactly one of the two pages is on. The return below is needed as well, because the update
  // methods read the season without testing that there is one.
  noSeasonPage->SetActive(!editor.hasSeason());
  seasonPage->SetActive(editor.hasSeason());
  if (!editor.hasSeason()) return;
  UpdateTrackList();
  UpdateRewardList();
  UpdateTrackPanel();
}

void MyTracksMenuDailyDashTab::UpdateTrackList() {
  const DailyDashSeason& season = *editor.season();
  const int count = static_cast<int>(season.days.size());
  // Row objects are reused. It doesn't matter which one is removed, since the last loop gives each
  // survivor a new name, place and index: going from 3 days to 2 destroys the first object, and
  // the other two become DayRow1 and DayRow2.
  while (static_cast<int>(dayRows.size()) > count) {
    engine::Destroy(&dayRows.front()->gameObject());
    dayRows.erase(dayRows.begin());
  }
  while (static_cast<int>(dayRows.size()) < count) {
    engine::RectTransform* row = widgets::Box(*dayContent, {.name = "DayRow", .size = {440, kDayRowHeight - 2}});
    auto* entry = row->gameObject().AddComponent<MyTracksMenuDailyDashTrackEntry>();
    entry->highlight =
        &widgets::Box(*row, {.name = "Highlight", .stretch = widgets::Insets{}, .active = false})->gameObject();
    widgets::Panel(*engine::AsRect(*entry->highlight), {.color = {0.9f, 0.75f, 0.2f, 0.35f}, .plain = true});
    entry->dayLabel = MakeLabel(*row, "DayLabel", {-175, 0}, {90, 24}, 18);
    entry->trackNameLabel = MakeLabel(*row, "TrackNameLabel", {-40, 0}, {180, 24}, 18);
    entry->errorLabel = MakeLabel(*row, "ErrorLabel", {105, 0}, {110, 24}, 16, engine::TextAnchor::MiddleRight);
    // The button holds a handle to the row and not an index. The row can be bound to another day
    // later, and the click then uses its current dayIndex.
    const engine::Handle<MyTracksMenuDailyDashTrackEntry> handle(entry);
    MakeButton(*row, "SelectButton", {195, 0}, {50, 22}, ">", [handle] {
      if (auto* e = handle.Get()) e->OnClickSelect();
    });
    dayRows.push_back(entry);
  }
  for (int i = 0; i < count; ++i) {
    MyTracksMenuDailyDashTrackEntry* entry = dayRows[static_cast<size_t>(i)];
    const DailyDashDay& day = season.days[static_cast<size_t>(i)];
    entry->gameObject().name = fmt::format("DayRow{}", i + 1);
    engine::AsRect(entry->gameObject())->SetAnchoredPosition({0, 405 - kDayRowHeight * i});
    entry->dayIndex = i;
    entry->tab = this;
    entry->dayLabel->SetText(fmt::format("Day {0}", i + 1));
    entry->trackNameLabel->SetText(day.levelName());
    const int replays = static_cast<int>(day.opponentTimes.size());
    // The note marks days that need attention, so it is switched off at exactly the required
    // number and shown for too many as well as too few. A day with 4 recorded times reads "(4/6)
    // Replays".
    entry->errorLabel->gameObject().SetActive(replays != DailyDashSeasonFiles::kOpponentsPerDay);
    entry->errorLabel->SetText(fmt::format("({0}/6) Replays", replays));
    entry->highlight->SetActive(i == editor.selectedDay);
  }
  // The place the next row would take: with 30 days it is 405 - 750 = -345, and with none it is
  // 405, the place of the first row.
  engine::AsRect(*addTrackButton)->SetAnchoredPosition({0, 405 - kDayRowHeight * count});
  // The target is the length of the shown month, so February needs 28 or 29 days and 28 tracks
  // don't complete a March.
  const int monthDays = DateTime::DaysInMonth(editor.currentSeasonDate.Year(), editor.currentSeasonDate.Month());
  tracksTitle->SetText(Colored("Tracks", count == monthDays, count, monthDays));
}

void MyTracksMenuDailyDashTab::UpdateRewardList() {
  // Must come first: the loop below reads one text for each of kRewardCount places, and a season
  // with a shorter list would be read past its end without the padding.
  editor.PadRewards();
  // The number of rewards is fixed, so rows are created on the first pass only; later passes skip
  // this loop and just rebind them. Their places never change either, which is why the position is
  // set here and not in the loop below.
  while (static_cast<int>(rewardEntries.size()) < DailyDashSeasonFiles::kRewardCount) {
    const int i = static_cast<int>(rewardEntries.size());
    engine::RectTransform* row = widgets::Box(*rewardContent, {.name = fmt::format("RewardRow{}", i + 1),
                                                               .position = {0, 375 - kRewardRowHeight * i},
                                                               .size = {600, kRewardRowHeight - 2}});
    auto* entry = row->gameObject().AddComponent<MyTracksMenuDailyDashRewardEntry>();
    entry->numberLabel = MakeLabel(*row, "NumberLabel", {-270, 0}, {50, 30}, 22);
    entry->rewardLabel = MakeLabel(*row, "RewardLabel", {0, 0}, {480, 30}, 20);
    const engine::Handle<MyTracksMenuDailyDashRewardEntry> handle(entry);
    MakeButton(*row, "EditRewardButton", {270, 0}, {60, 30}, "...", [handle] {
      if (auto* e = handle.Get()) e->OnClickEdit();
    });
    entry->tab = this;
    rewardEntries.push_back(entry);
  }
  const auto& rewards = editor.season()->rewards;
  for (int i = 0; i < DailyDashSeasonFiles::kRewardCount; ++i)
    rewardEntries[static_cast<size_t>(i)]->Init(i, rewards[static_cast<size_t>(i)]);
  const int set = DailyDashSeasonFiles::CountSetRewards(*editor.season());
  rewardsTitle->SetText(Colored("Rewards", set == DailyDashSeasonFiles::kRewardCount, set, 25));
}

void MyTracksMenuDailyDashTab::UpdateTrackPanel() {
  // A selected index alone isn't enough. The opponents come from the loaded level, so the panel
  // stays hidden while that level is missing.
  const bool shown = editor.selectedDay >= 0 && editor.currentLevelData;
  trackPanel->SetActive(shown);
  const int replays = shown ? static_cast<int>(editor.currentLevelData->replays.size()) : 0;
  // This runs before the early return on purpose: with the panel hidden the target is 0, so the
  // rows of the day shown before are destroyed rather than kept for a level that is no longer
  // selected.
  while (static_cast<int>(replayRows.size()) > replays) {
    engine::Destroy(&replayRows.front()->gameObject());
    replayRows.erase(replayRows.begin());
  }
  if (!shown) return;
  const DailyDashDay& day = editor.season()->days[static_cast<size_t>(editor.selectedDay)];
  dayLabel->SetText(fmt::format("Day {0}", day.date.Day()));
  // The fields show the day's meta, with 0 laps and tier 1 standing in when it has none. They are
  // set without notifying, so that filling the panel isn't taken for an edit by the user.
  nameField->SetTextWithoutNotify(day.levelName());
  lapsField->SetTextWithoutNotify(std::to_string(day.levelMeta ? day.levelMeta->laps : 0));
  tierField->SetTextWithoutNotify(std::to_string(day.levelMeta ? day.levelMeta->targetSnowmobileTier : 1));
  while (static_cast<int>(replayRows.size()) < replays) {
    engine::RectTransform* row = widgets::Box(*replayContent, {.name = "OpponentRow", .size = {580, 48}});
    auto* entry = row->gameObject().AddComponent<MyTracksMenuDailyDashReplayEntry>();
    entry->timeLabel = MakeLabel(*row, "TimeLabel", {-80, 0}, {400, 46}, 26);
    const engine::Handle<MyTracksMenuDailyDashReplayEntry> handle(entry);
    MakeButton(*row, "DeleteOpponentButton", {220, 0}, {120, 44}, "Delete", [handle] {
      if (auto* e = handle.Get()) e->OnClickDelete();
    });
    replayRows.push_back(entry);
  }
  for (int k = 0; k < replays; ++k) {
    MyTracksMenuDailyDashReplayEntry* entry = replayRows[static_cast<size_t>(k)];
    const LevelReplayRef& run = editor.currentLevelData->replays[static_cast<size_t>(k)];
    entry->gameObject().name = fmt::format("OpponentRow{}", k + 1);
    // The first row is centred at 135 and each next one lies 52 lower, so the sixth is at 135 -
    // 260 = -125. With a height of 48 it ends at -149, inside the 320 high box that reaches down
    // to -160.
    engine::AsRect(entry->gameObject())->SetAnchoredPosition({0, 135 - 52.0f * k});
    entry->opponentIndex = k;
    entry->tab = this;
    // A missing run is shown as an unfinished one without distance, "DNF (0 m)", so each row keeps
    // the same index as its replay and Delete hits the right one.
    entry->timeLabel->SetText(MyTracksMenuDailyDashReplayEntry::TimeText(
        run && run->didFinish(), run ? run->finishTime() : 0, run ? run->distanceTraveled() : 0));
  }
  opponentsTitle->SetText(Colored("Opponents", replays == DailyDashSeasonFiles::kOpponentsPerDay, replays, 6));
}

void MyTracksMenuDailyDashTab::OnClickCreateSeason() {
  if (!isAuthorized()) return;
  const auto folder = DailyDashManager::GetSeasonURI(editor.currentSeasonDate);
  // This closure is called before the method returns, so it may hold the bare this. The request's
  // callbacks below run later and need the handle.
  auto createNew = [this] {
    editor.CreateNewSeason(DailyDashManager::defaultRewards());
    OpenSeason(editor.currentSeasonDate);
  };
  if (!folder) {
    createNew();
    return;
  }
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  // The season document is fetched only to learn whether the month exists remotely. The answer's
  // content is ignored, and StartDownload then gets the complete season; when the request fails, a
  // new season is started from the default rewards.
  ZarnothUtils::FileUtil::LoadURL(engine::Handle<engine::Component>(this),
                                  *folder + DailyDashManager::SeasonFileName(editor.currentSeasonDate),
                                  DailyDashManager::maxSeasonDocumentBytes)
      .Then([self](const ZarnothUtils::UrlRequestPtr&) {
        // The month exists remotely: it is taken whole rather than started again.
        if (MyTracksMenuDailyDashTab* t = self.Get()) t->StartDownload(true);
      })
      .Fail([self](const Tessolt::Value&) {
        MyTracksMenuDailyDashTab* t = self.Get();
        if (!t) return;
        t->editor.CreateNewSeason(DailyDashManager::defaultRewards());
        t->OpenSeason(t->editor.currentSeasonDate);
      });
}

void MyTracksMenuDailyDashTab::OnClickDownloadSeason() {
  if (!isAuthorized()) return;
  // The question is asked only when there is something to lose; without an open season the
  // download starts at once.
  if (!editor.hasSeason()) {
    StartDownload(false);
    return;
  }
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  AskYesNo("Overwrite",
           "This will overwrite the entire season with what's on the server.\nDo you really want to continue?", [self] {
             if (MyTracksMenuDailyDashTab* t = self.Get()) t->StartDownload(false);
           });
}

// Replaces the month's folder with the server's copy. With createOnFailure a failed download leads
// to a new season without an alert; otherwise the error is shown and the month is opened again
// from the restored folder.
void MyTracksMenuDailyDashTab::StartDownload(bool createOnFailure) {
  const DateTime date = editor.currentSeasonDate;
  const auto folder = DailyDashSeasonFiles::SeasonSavePath(date);
  // Dropping the season first shows the empty page during the transfer, so nobody edits data whose
  // folder is being replaced.
  editor.currentSeason.reset();
  Refresh();
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  // The month's folder goes only once the new one is complete, so a failed download keeps the
  // season that was there.
  const ZarnothUtils::Path backup(folder.dir + ".previous");
  std::error_code ec;
  // A backup left by an earlier run has to go first, because a folder can't be renamed onto
  // another one that still has files. The error code forms are used so that a missing backup or a
  // failed rename doesn't throw.
  std::filesystem::remove_all(backup.dir, ec);
  if (std::filesystem::exists(folder.dir)) std::filesystem::rename(folder.dir, backup.dir, ec);
  synchronizeScreen->OpenAndDownloadSeason(date)
      .Then([self, backup] {
        // The files are settled before the handle is tested, here and in the failure branch, so
        // the backup is cleared or put back even if the tab was closed during the transfer.
        std::error_code e;
        std::filesystem::remove_all(backup.dir, e);
        if (MyTracksMenuDailyDashTab* t = self.Get()) t->OpenSeason(t->editor.currentSeasonDate);
      })
      .Fail([self, folder, backup, createOnFailure](const Tessolt::Value& reason) {
        std::error_code e;
        // A partly downloaded folder is removed before the backup takes its name back. If there
        // was no season before, there is no backup, and the month ends up without a folder.
        std::filesystem::remove_all(folder.dir, e);
        if (std::filesystem::exists(backup.dir)) std::filesystem::rename(backup.dir, folder.dir, e);
        MyTracksMenuDailyDashTab* t = self.Get();
        if (!t) return;
        if (createOnFailure) {
          t->editor.CreateNewSeason(DailyDashManager::defaultRewards());
        } else {
          AlertPopup::ShowNonLocalized("Download encountered an error:\n" + ReasonText(reason));
        }
        t->OpenSeason(t->editor.currentSeasonDate);
      });
}

void MyTracksMenuDailyDashTab::OnClickUploadSeason() {
  if (!isAuthorized() || !editor.hasSeason()) return;
  // Where no upload service exists, the alert names the season's folder so the user can upload it
  // by hand.
  if (!platform::CloudUploadService::isAvailable()) {
    Alert("Uploading is not supported on this platform. You can upload the season manually by navigating to\n" +
          DailyDashSeasonFiles::SeasonSavePath(editor.currentSeasonDate).dir +
          "\n on your device and uploading the entire directory and its contents to S3.");
    return;
  }
  std::string error;
  // An incomplete season may still be uploaded, but only after a Yes; error is filled by the check
  // and tells the user what is lacking.
  if (DailyDashSeasonFiles::IsSeasonValid(*editor.season(), error)) {
    UploadSeason();
    return;
  }
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  AskYesNo("Incomplete", "This season is still incomplete (" + error + ")\nDo you want to upload anyway?", [self] {
    if (MyTracksMenuDailyDashTab* t = self.Get()) t->UploadSeason();
  });
}

void MyTracksMenuDailyDashTab::UploadSeason() {
  const auto folder = DailyDashManager::GetSeasonURI(editor.currentSeasonDate);
  if (!folder) {
    // Without a remote folder address there is nothing to compare with, so the upload starts
    // directly.
    StartUpload();
    return;
  }
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  ZarnothUtils::FileUtil::LoadURL(engine::Handle<engine::Component>(this),
                                  *folder + DailyDashManager::SeasonFileName(editor.currentSeasonDate),
                                  DailyDashManager::maxSeasonDocumentBytes)
      .Then([self](const ZarnothUtils::UrlRequestPtr& request) {
        MyTracksMenuDailyDashTab* t = self.Get();
        if (!t || !t->editor.hasSeason()) return;
        // Starts at 0, and a document that can't be parsed or carries no lastUpdated leaves it
        // there, so such a remote season counts as the oldest possible.
        int64_t remote = 0;
        try {
          remote = ZarnothUtils::Json::parse(request->text()).value("lastUpdated", int64_t{0});
        } catch (const std::exception&) {}
        // Equal stamps mean that the remote season is the one this device holds, so no question is
        // needed. With 500 here and 700 on the server the user is asked first; with 700 on both
        // sides, or 900 here, the upload starts.
        if (t->editor.currentSeason->lastUpdated >= remote) {
          t->StartUpload();
          return;
        }
        AskYesNo("Overwrite",
                 "There already exists a season that was uploaded from another machine.\nDo you really want to "
                 "overwrite it?",
                 [self] {
                   if (MyTracksMenuDailyDashTab* u = self.Get()) u->StartUpload();
                 });
      })
      .Fail([self](const Tessolt::Value& reason) {
        MyTracksMenuDailyDashTab* t = self.Get();
        if (!t) return;
        // Only a season that is not there may be written without asking: another failure could
        // hide a newer one.
        if (DailyDashSeasonSync::IsNotFound(ReasonText(reason))) {
          t->StartUpload();
          return;
        }
        AlertPopup::ShowNonLocalized("Download encountered an error:\n" + ReasonText(reason));
      });
}

void MyTracksMenuDailyDashTab::StartUpload() {
  if (!editor.hasSeason()) return;
  // The new stamp is written before saving and before the transfer, so the local file and the
  // uploaded season carry the same number and a later upload from this device compares as equal.
  // It uses server time, so stamps from machines with different clocks can be compared.
  editor.currentSeason->lastUpdated = ZarnothUtils::TimeUtil::serverTime().Ticks();
  editor.SaveSeason();
  synchronizeScreen->OpenAndUploadSeason(*editor.season());
}

void MyTracksMenuDailyDashTab::OnClickAddTrack() {
  if (!isAuthorized() || !editor.hasSeason()) return;
  trackPicker->Open();
}

void MyTracksMenuDailyDashTab::OnTrackSelected(const std::shared_ptr<LevelData>& level) {
  // The picker closes even when no level came back, so a failed choice doesn't leave the overlay
  // covering the page. The season is tested again because the level can arrive well after the
  // click.
  trackPicker->OnClickClose();
  if (!level || !editor.hasSeason()) return;
  editor.AddDay(*level);
  Refresh();
}

void MyTracksMenuDailyDashTab::OnClickDuplicateTrack() {
  if (!isAuthorized()) return;
  editor.DuplicateSelectedDay();
  Refresh();
}

void MyTracksMenuDailyDashTab::SelectTrack(int dayIndex, bool deselectIfSame) {
  // The editor alone changes the selection. A full Refresh follows, since both the highlight in
  // the list and the whole track panel depend on it.
  editor.SelectDay(dayIndex, deselectIfSame);
  Refresh();
}

void MyTracksMenuDailyDashTab::OnClickMoveTrackUp() {
  // Day numbers, row order and the highlight are all worked out from the editor's state, so moving
  // the day there and refreshing is enough; no row is moved by hand.
  editor.MoveSelectedUp();
  Refresh();
}

void MyTracksMenuDailyDashTab::OnClickMoveTrackDown() {
  editor.MoveSelectedDown();
  Refresh();
}

void MyTracksMenuDailyDashTab::OnClickDeleteTrack() {
  if (!isAuthorized() || editor.selectedDay < 0) return;
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  AskYesNo("Delete Track", "Are you sure you want to delete this track?", [self] {
    MyTracksMenuDailyDashTab* t = self.Get();
    // The selection is read again when the answer comes, since it can have changed or vanished
    // while the alert was open. The day is passed on by its date, not by its index.
    if (!t || t->editor.selectedDay < 0) return;
    t->editor.DeleteDay(t->editor.season()->days[static_cast<size_t>(t->editor.selectedDay)].date);
    t->Refresh();
  });
}

void MyTracksMenuDailyDashTab::DeleteOpponent(int opponentIndex) {
  if (!isAuthorized()) return;
  // The index is the one UpdateTrackPanel wrote into the row. The Refresh afterwards renumbers the
  // remaining rows, so deleting opponent 2 of 4 turns the old third row into number 2.
  editor.DeleteOpponent(opponentIndex);
  Refresh();
}

void MyTracksMenuDailyDashTab::UpdateLevelMeta() {
  // These tests come before the permission: leaving a field while no day is loaded ends quietly
  // instead of raising the alert.
  if (!editor.hasSeason() || editor.selectedDay < 0 || !editor.currentLevelData) return;
  if (!isAuthorized()) return;
  editor.UpdateLevelMeta(nameField->text(), lapsField->text(), tierField->text());
  // Only the list is redrawn, for the name it shows. The panel's fields are left alone, so the
  // cursor and the text the user is moving on to aren't disturbed.
  UpdateTrackList();
}

void MyTracksMenuDailyDashTab::UpdateReward(int index, const std::string& rewardText) {
  editor.UpdateReward(index, rewardText);
  // Redraws all reward rows and the heading's count, because filling or clearing one reward can
  // change that count. Tracks and the day panel don't depend on rewards and are left as they are.
  UpdateRewardList();
}

void MyTracksMenuDailyDashTab::OnClickRecordOpponent() {
  if (!isAuthorized() || !editor.hasSeason() || editor.selectedDay < 0 || !editor.currentLevelData) return;
  // Season, day and level are taken as values here and copied into the closures, because the race
  // starts only after the fade and the tab, or its selection, may be different by then.
  const DailyDashSeason season = *editor.season();
  const DailyDashDay day = season.days[static_cast<size_t>(editor.selectedDay)];
  const LevelDataRef level = editor.currentLevelData;
  const engine::Handle<MyTracksMenuDailyDashTab> self(this);
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitDailyDash(day.levelName(), fmt::format("Day {0}", day.date.Day()), kModeText, true, false);
  // The work waits for the loading screen to be fully shown, so the menus are put aside out of
  // sight.
  loading.AddOnFadeInComplete([self, season, day, level] {
    LevelManager::Cache(level->meta);
    std::vector<OpponentRef> opponents;
    for (size_t i = 0; i < level->replays.size(); ++i) {
      // Entries of another replay type are skipped, but the names follow the position in the
      // level: if the second of three is skipped, the race has "Opponent 1" and "Opponent 3",
      // matching the rows in the panel.
      auto run = std::dynamic_pointer_cast<Replay>(level->replays[i]);
      if (!run) continue;
      OpponentRef o = Opponent::CreateWithName(fmt::format("Opponent {0}", i + 1));
      // Each opponent races with its own copy of the replay, so a change made to it during the
      // race doesn't reach the run stored in the level.
      o->replay = std::make_shared<Replay>(*run);
      o->RepairMissingValues();
      opponents.push_back(std::move(o));
    }
    auto start = [self, season, day, level, opponents] {
      DailyDashMode::LoadRecordingMode(
          season, day, level, LoadingScreen::weakInstance(),
          [self](LevelData& recorded) {
            // The recorded run goes through the editor and the page is refreshed to list it. If
            // the tab no longer exists when the race ends, the recording isn't kept by this
            // callback.
            if (MyTracksMenuDailyDashTab* t = self.Get()) {
              t->editor.OnRecordReplayComplete(recorded);
              t->Refresh();
            }
          },
          opponents)
          .Fail([](const Tessolt::Value& reason) {
            engine::Log::Warning("The recording race did not start: " + ReasonText(reason));
            // Undoes the two steps taken before the race: the menus put aside come back and the
            // loading screen closes, so the user isn't left on a covered screen.
            Menu<>::Unstash();
            if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
          });
    };
    // With a menu open, start is handed to Stash to run as part of putting the menus aside; with
    // none there is nothing to put aside and it runs directly.
    if (Menu<>::current())
      Menu<>::Stash(start);
    else
      start();
  });
}

// One line of text for the page's state, for example "season KEY page season days 28/30 rewards
// 25/25 day 3 opponents 6/6 valid yes". Days count from 1 and read "none" without a selection, and
// an invalid season shows the reason in place of "yes".
std::string MyTracksMenuDailyDashTab::StatusLine() const {
  const std::string key = DailyDashSeasonFiles::SeasonKey(editor.currentSeasonDate);
  // Without an open season there are no counts to give, so the line stops after the month's key
  // and "page none".
  if (!editor.currentSeason) return fmt::format("season {} page none", key);
  const DailyDashSeason& season = *editor.currentSeason->data;
  const int monthDays = DateTime::DaysInMonth(editor.currentSeasonDate.Year(), editor.currentSeasonDate.Month());
  std::string error;
  const bool valid = DailyDashSeasonFiles::IsSeasonValid(season, error);
  const std::string day = editor.selectedDay >= 0 ? std::to_string(editor.selectedDay + 1) : "none";
  const int opponents =
      editor.selectedDay >= 0
          ? static_cast<int>(season.days[static_cast<size_t>(editor.selectedDay)].opponentTimes.size())
          : 0;
  return fmt::format("season {} page season days {}/{} rewards {}/25 day {} opponents {}/6 valid {}", key,
                     season.days.size(), monthDays, DailyDashSeasonFiles::CountSetRewards(season), day, opponents,
                     valid ? "yes" : error);
}

}  // namespace LevelEditor
