/*
 * Builds and runs the menu in which the player looks over a level's recorded runs and publishes
 * the level. BuildTemplate creates the widgets in code, with one row per run slot and an extra row
 * for a run that found no slot. Setup must follow, since it hands over the publish mode, the level
 * and the current run; until then the buttons do nothing. Clicks reach the menu through handles
 * and go on to EditorPublishMode, or to DraftManager for publishing. After a deletion Setup runs
 * again to refresh the rows. A successful publish closes the menu, shows a success popup and then
 * leaves the editor.
 */
#include "menus/editor/drafts/EditorPublishReplayMenu.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/time/RaceTimeUtil.h"
#include "garage/SledEquipment.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/EditorPublishMode.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/editor/ui/TrackNameValidator.h"
#include "race/replay/Replay.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/sections/Equipment.h"

namespace LevelEditor {

namespace {

namespace L = PopupLayout;

constexpr float kRowHeight = 84, kRowGap = 8;

// Plain strings are shown as they are; a reason of another type goes through ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// The box hangs from the row's left edge at mid height, so x is the distance from that edge to the
// label.
engine::Text* RowLabel(engine::RectTransform& row, const char* name, float x, float width) {
  return widgets::Label(
      *widgets::Box(
          row,
          {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {width, kRowHeight}}),
      {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft});
}

// The columns fill the 1500 wide row from left to right: each label's x plus its width ends at or
// before the next x, the last label ends at 1360, and the buttons take 1370 to 1426 and 1435 to
// 1491. A wider label has to push the ones after it. Without a star, entry->star isn't set here,
// and Setup tests for that.
EditorPublishReplayEntry* MakeRow(EditorPublishReplayMenu* menu, engine::RectTransform& panel, const char* name,
                                  float y, const std::string& title, bool withStar) {
  engine::RectTransform* row = widgets::Box(panel, {.name = name, .position = {0, y}, .size = {1500, kRowHeight}});
  auto* entry = row->gameObject().AddComponent<EditorPublishReplayEntry>();
  entry->menu = menu;
  // Two backgrounds cover the whole row, and Setup shows one and hides the other.
  engine::RectTransform* normal = widgets::Box(*row, {.name = "NormalBackground", .stretch = widgets::Insets{}});
  widgets::Panel(*normal, {.color = {0.12f, 0.14f, 0.2f, 0.9f}, .plain = true});
  entry->normalBackground = &normal->gameObject();
  engine::RectTransform* current = widgets::Box(*row, {.name = "CurrentBackground", .stretch = widgets::Insets{}});
  widgets::Panel(*current, {.color = {0.25f, 0.45f, 0.8f, 0.9f}, .plain = true});
  entry->currentBackground = &current->gameObject();
  if (withStar) {
    engine::RectTransform* star = widgets::Box(
        *row, {.name = "Star", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {56, 56}});
    widgets::Panel(
        *star,
        {.sprite = "editor_replay_star", .preserveAspect = true, .fallbackColor = engine::Color(1, 0.85f, 0.3f, 1)});
    entry->star = &star->gameObject();
  }
  entry->titleText = RowLabel(*row, "TitleText", 80, 220);
  entry->titleText->SetText(title);
  entry->timeText = RowLabel(*row, "TimeText", 300, 220);
  entry->tierText = RowLabel(*row, "TierText", 530, 150);
  entry->powerText = RowLabel(*row, "PowerText", 690, 190);
  entry->engineText = RowLabel(*row, "EngineText", 890, 230);
  entry->tracksText = RowLabel(*row, "TracksText", 1130, 230);
  // The click handlers hold a handle, not the raw pointer, so a click after the row is gone does
  // nothing.
  const engine::Handle<EditorPublishReplayEntry> self(entry);
  // The table points at the entry's own fields, so one loop creates each button and stores it with
  // its icon. Setup needs both: the button to switch it off and the icon to grey it.
  const struct {
    const char* name;
    const char* sprite;
    float x;
    void (EditorPublishReplayEntry::*click)();
    engine::Button** button;
    engine::Image** icon;
  } buttons[] = {{"PreviewButton", "editor_replay_preview", 1370, &EditorPublishReplayEntry::OnClickPreview,
                  &entry->previewButton, &entry->previewIcon},
                 {"DeleteButton", "editor_replay_delete", 1435, &EditorPublishReplayEntry::OnClickDelete,
                  &entry->deleteButton, &entry->deleteIcon}};
  for (const auto& b : buttons) {
    *b.button = widgets::Button(
        *row, {.box = {.name = b.name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {b.x, 0}, .size = {56, 56}},
               .panel = {.sprite = b.sprite,
                         .raycastTarget = true,
                         .preserveAspect = true,
                         .fallbackColor = engine::Color(0.3f, 0.33f, 0.4f, 0.9f)}});
    *b.icon = (*b.button)->gameObject().GetComponent<engine::Image>();
    (*b.button)->onClick.AddListener([self, click = b.click] {
      if (EditorPublishReplayEntry* e = self.Get()) (e->*click)();
    });
  }
  return entry;
}

}  // namespace

// ---------------------------------------------------------------- a row

const char* EditorPublishReplayEntry::RarityName(int rarity) {
  // A rarity outside 0 to 3 reads as "Common" instead of indexing past the table.
  static const char* const names[] = {"Common", "Rare", "Epic", "Legendary"};
  return rarity >= 0 && rarity < 4 ? names[rarity] : names[0];
}

// Works out a row's texts without touching widgets. For no run it returns the defaults, whose
// empty optionals make Setup hide the sled labels.
EditorPublishReplayEntry::Shown EditorPublishReplayEntry::ShownFor(const Replay* replay, const Replay* current) {
  Shown shown;
  if (!replay) return shown;
  shown.time = ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(replay->header.finishTime));
  // Compares addresses, so a copy of the current run with the same content isn't marked.
  shown.current = current && replay == current;
  ZarnNet::Glimra::UserData::Equipment equipment;
  if (!replay->header.equipment) {
    // A run without its sled (none the game records): nothing to look up.
    shown.tier = "Tier: 0";
    shown.power = "Power: 0";
    shown.engine = std::string("Engine: ") + RarityName(0);
    shown.tracks = std::string("Tracks: ") + RarityName(0);
    return shown;
  }
  {
    try {
      ZarnNet::Glimra::UserData::from_json(*replay->header.equipment, equipment);
    } catch (const std::exception& e) {
      // The row is still filled: the labels below are made from whatever the equipment object
      // holds after the failed read.
      engine::Log::Warning(std::string("A run's sled does not read: ") + e.what());
    }
  }
  auto& bike = equipment.currentBike();
  // Has to come before totalStats() below, so that the power shown comes from the recalculated
  // bike.
  BikeTools::ReCalculateStats(bike);
  // A missing part counts as rarity 0, so it shows "Common" like a run without a sled.
  auto rarityOf = [&bike](BikePartType type) {
    const BikePart* part = BikeTools::GetPart(bike, type);
    return part ? static_cast<int>(part->rarity) : 0;
  };
  shown.tier = fmt::format("Tier: {}", equipment.bikeTier);
  shown.power = fmt::format("Power: {}", bike.totalStats());
  shown.engine = std::string("Engine: ") + RarityName(rarityOf(BikePartType::Engine));
  shown.tracks = std::string("Tracks: ") + RarityName(rarityOf(BikePartType::Track));
  return shown;
}

// Fills the row for a run, or empties it for null: star off, sled labels hidden, buttons off and
// grey. Each state is set in both directions, so the same row can be set up again with another
// run.
void EditorPublishReplayEntry::Setup(std::shared_ptr<Replay> run, const std::shared_ptr<Replay>& current) {
  replay = std::move(run);
  // Reads the member because run has been moved from and is null by now.
  const Shown shown = ShownFor(replay.get(), current.get());
  if (star) star->SetActive(replay != nullptr);
  if (normalBackground) normalBackground->SetActive(!shown.current);
  if (currentBackground) currentBackground->SetActive(shown.current);
  if (timeText) timeText->SetText(shown.time);
  const std::pair<engine::Text*, const std::optional<std::string>*> labels[] = {
      {tierText, &shown.tier}, {powerText, &shown.power}, {engineText, &shown.engine}, {tracksText, &shown.tracks}};
  for (const auto& [label, text] : labels) {
    if (!label) continue;
    // A label without a value is hidden and keeps its old text, which can't be seen.
    label->gameObject().SetActive(text->has_value());
    if (*text) label->SetText(**text);
  }
  const engine::Color tint =
      replay ? engine::Color::white() : engine::Color(disabledGrey, disabledGrey, disabledGrey, 1);
  for (engine::Button* b : {deleteButton, previewButton})
    if (b) b->SetInteractable(replay != nullptr);
  for (engine::Image* icon : {deleteIcon, previewIcon})
    if (icon) icon->color = tint;
}

void EditorPublishReplayEntry::OnClickDelete() {
  // An empty row has no run, so a click that gets past the disabled button ends here.
  if (menu && replay) menu->Delete(replay);
}

void EditorPublishReplayEntry::OnClickPreview() {
  if (menu && replay) menu->Preview(replay);
}

// ---------------------------------------------------------------- the menu

EditorPublishReplayMenu* EditorPublishReplayMenu::Make(const PopupTemplate& templ, bool animateTransition) {
  // The cast gives null when the created popup is of another type, so callers have to test the
  // result.
  return dynamic_cast<EditorPublishReplayMenu*>(
      CreateNamed(UIResources::ShortTypeName<EditorPublishReplayMenu>(), templ, animateTransition));
}

// Skips a menu that is already marked destroyed but still listed, and gives null when no live one
// is open.
EditorPublishReplayMenu* EditorPublishReplayMenu::instance() {
  for (Popup<>* p : popupList())
    if (auto* menu = dynamic_cast<EditorPublishReplayMenu*>(p); menu && !menu->isDestroyed()) return menu;
  return nullptr;
}

engine::Handle<engine::GameObject> EditorPublishReplayMenu::BuildTemplate() {
  auto parts = L::Animated<EditorPublishReplayMenu>("EditorPublishReplayMenu", {1600, 1040});
  EditorPublishReplayMenu* menu = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -50, {1400, 80},
           {.fontSize = 46,
            .bold = true,
            .text = LocalizationManager::GetTranslation("Menus/EditorPublishReplayMenu/Title")});
  // Each row sits 92 lower than the one before (84 high plus a gap of 8): 380, 288, 196. The loop
  // leaves y at the next free place, which the overflow row takes.
  float y = 380;
  for (int i = 0; i < EditorPublishMode::maxReplayCount; ++i, y -= kRowHeight + kRowGap)
    menu->replayEntries.push_back(MakeRow(menu, panel, "ReplayEntry", y, fmt::format("#{}", i + 1), true));
  menu->overflowEntry = MakeRow(menu, panel, "OverflowEntry", y,
                                LocalizationManager::GetTranslation("Menus/EditorPublishReplayMenu/Overflow"), false);
  // The icons stand 70 apart and are 60 wide, which leaves 10 between them. Setup decides which
  // ones show.
  const struct {
    const char* name;
    const char* sprite;
    float x;
    engine::GameObject** icon;
  } icons[] = {{"PowderIcon", "editor_surface_powder", -690, &menu->powderIcon},
               {"IceIcon", "editor_surface_ice", -620, &menu->iceIcon},
               {"RampIcon", "editor_surface_ramp", -550, &menu->rampIcon},
               {"WaterIcon", "editor_surface_water", -480, &menu->waterIcon}};
  for (const auto& i : icons) {
    engine::RectTransform* box =
        widgets::Box(panel, {.name = i.name, .anchor = {0.5f, 0}, .position = {i.x, 80}, .size = {60, 60}});
    widgets::Panel(*box,
                   {.sprite = i.sprite, .preserveAspect = true, .fallbackColor = engine::Color(0.6f, 0.8f, 1, 1)});
    *i.icon = &box->gameObject();
  }
  const engine::Handle<EditorPublishReplayMenu> self(menu);
  // A null button field marks a button the menu never needs again after creating it. The other two
  // are kept in members, and Setup switches the publish button.
  const struct {
    const char* name;
    const char* text;
    float x;
    void (EditorPublishReplayMenu::*click)();
    engine::Button** button;
  } buttons[] = {{"PreviewAllButton", "Preview all", -230, &EditorPublishReplayMenu::PreviewAll, nullptr},
                 {"RecordButton", "Record", 70, &EditorPublishReplayMenu::OnClickRecord, &menu->recordButton},
                 {"PublishButton", "Publish", 370, &EditorPublishReplayMenu::OnClickPublish, &menu->publishButton},
                 {"CloseButton", "Close", 640, &EditorPublishReplayMenu::OnClickClose, nullptr}};
  for (const auto& b : buttons) {
    engine::Button* button =
        L::Button(panel, {.name = b.name, .anchor = {0.5f, 0}, .position = {b.x, 80}, .size = {260, 100}}, b.text);
    button->onClick.AddListener([self, click = b.click] {
      if (EditorPublishReplayMenu* m = self.Get()) (m->*click)();
    });
    if (b.button) *b.button = button;
  }
  return parts.root;
}

// Null for an index past the end and for an entry of another type. With two runs in the level,
// indexes 0 and 1 give runs and the rows from the third on are set up empty.
std::shared_ptr<Replay> EditorPublishReplayMenu::TryGetReplay(const LevelData& level, size_t index) {
  return index < level.replays.size() ? std::dynamic_pointer_cast<Replay>(level.replays[index]) : nullptr;
}

// Takes the pointers by value, so Delete can pass the menu's own members back in. A null mode or
// level is allowed and shows empty rows.
void EditorPublishReplayMenu::Setup(EditorPublishMode* publishMode, std::shared_ptr<LevelData> level,
                                    std::shared_ptr<Replay> current) {
  mode = publishMode;
  levelData = std::move(level);
  currentReplay = std::move(current);
  for (size_t i = 0; i < replayEntries.size(); ++i)
    replayEntries[i]->Setup(levelData ? TryGetReplay(*levelData, i) : nullptr, currentReplay);
  // The extra run is held by the mode, not in the level's list, so it is fetched separately and
  // its row is hidden when there is none.
  const std::shared_ptr<Replay> overflow = mode ? mode->overflowReplay : nullptr;
  if (overflowEntry) {
    overflowEntry->gameObject().SetActive(overflow != nullptr);
    overflowEntry->Setup(overflow, currentReplay);
  }
  // Publishing stays off while the extra run waits. It comes back when a later Setup finds the
  // overflow gone.
  if (publishButton) publishButton->SetInteractable(!overflow);
  // All start false, so a level without track data shows no surface icons.
  bool powder = false, ice = false, ramps = false, water = false;
  if (levelData && levelData->trackData) levelData->trackData->GetTrackPropertyFlags(powder, ice, ramps, water);
  const std::pair<engine::GameObject*, bool> icons[] = {
      {powderIcon, powder}, {iceIcon, ice}, {rampIcon, ramps}, {waterIcon, water}};
  for (const auto& [icon, shown] : icons)
    if (icon) icon->SetActive(shown);
}

void EditorPublishReplayMenu::OnClickRecord() {
  if (!mode) return;
  // While a run already waits for a place, the player gets an explanation and no new recording
  // starts.
  if (mode->overflowReplay) {
    AlertPopup::Show(DialogType::Ok, "Menus/EditorPublishReplayMenu/MaxReplays",
                     "Menus/EditorPublishReplayMenu/MaxReplaysDesc", std::nullopt);
    return;
  }
  mode->RecordNewReplay();
}

void EditorPublishReplayMenu::Preview(const std::shared_ptr<Replay>& replay) {
  if (mode && replay) mode->Preview({replay});
}

// Collects runs in row order, passing over empty rows and stopping at maxPreviewed. The overflow
// run is left out because its row isn't in replayEntries.
std::vector<std::shared_ptr<Replay>> EditorPublishReplayMenu::PreviewAllReplays() const {
  std::vector<std::shared_ptr<Replay>> runs;
  for (const EditorPublishReplayEntry* e : replayEntries)
    if (e->replay && runs.size() < maxPreviewed) runs.push_back(e->replay);
  return runs;
}

void EditorPublishReplayMenu::PreviewAll() {
  if (mode) mode->Preview(PreviewAllReplays());
}

// Serves the delete buttons of the numbered rows and of the overflow row alike.
void EditorPublishReplayMenu::Delete(const std::shared_ptr<Replay>& replay) {
  if (!mode) return;
  mode->DeleteReplay(replay);
  // The replay parameter refers to the clicked row's own field, which this call overwrites, so
  // don't read it after this line.
  Setup(mode, levelData, currentReplay);
}

// Settles the track's name, then calls Publish. A named draft keeps its name after the duplicate
// check, unless the mode asks for one; otherwise the name popup decides. A draft called "Ice" has
// under four characters, so it goes to the popup with no name to start from.
void EditorPublishReplayMenu::OnClickPublish() {
  Editor* editor = mode ? mode->editor : nullptr;
  if (!editor || !editor->draftMeta || !levelData) return;
  // Not while a seventh run waits: the button is off, and a script's click must not get past it.
  if (mode->overflowReplay) return;
  // The handlers hold this reference, so the draft's record outlives the popups even if the editor
  // lets go of it.
  const std::shared_ptr<DraftMeta> meta = editor->draftMeta;
  const engine::Handle<EditorPublishReplayMenu> self(this);
  if (!mode->askForTrackName && !meta->isUnnamed()) {
    TrackNameValidator::WarnIfDuplicateName(*this, meta->name)
        .Then([self, meta] {
          // Publish shows its own error popup, so the empty handler just takes the failure that
          // its returned promise repeats.
          if (EditorPublishReplayMenu* m = self.Get()) m->Publish(meta, meta->name).Fail([](const Tessolt::Value&) {});
        })
        .Fail([](const Tessolt::Value& reason) { engine::Log::Warning(ReasonText(reason)); });
    return;
  }
  EditorTrackNamePopup::GetTrackName(meta->isUnnamed() ? std::nullopt : std::optional<std::string>(meta->name))
      .Then([self, meta](const std::string& name) {
        if (EditorPublishReplayMenu* m = self.Get()) m->Publish(meta, name).Fail([](const Tessolt::Value&) {});
      })
      .Fail([] {});
}

// Sends the level off, shows a spinner meanwhile and reports the outcome. The caller gets the
// store's own promise, so it also receives the level id or the failure and needs a handler for
// both.
Tessolt::Promise<std::string> EditorPublishReplayMenu::Publish(std::shared_ptr<DraftMeta> meta,
                                                               const std::string& trackName) {
  DraftManager* store = DraftManager::instance();
  // Rejected before the spinner opens, so this failure reaches the caller without a popup.
  if (!store || !meta || !levelData) return Tessolt::Promise<>::Reject<std::string>(std::string("no draft store"));
  const int32_t laps = levelData->trackData ? levelData->trackData->laps : 1;
  Tessolt::Promise<std::string> published = store->Publish(*meta, *levelData, trackName, laps);
  // Ends the spinner. Both outcomes resolve it, so the spinner closes the same way after a
  // failure, and the error is shown once, by the handler below.
  Tessolt::Deferred<> settled;
  // Without a spinner popup the publishing still goes on.
  if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open())
    spinner->Init(LocalizationManager::GetTranslation("Editor/Publishing"), settled.Promise());
  const engine::Handle<EditorPublishReplayMenu> self(this);
  published
      .Then([self, settled](const std::string& id) {
        // Comes before the handle is tested, so the spinner ends even when the menu is gone by
        // now.
        settled.Resolve();
        engine::Log::Info("Published the track as level " + id);
        EditorPublishReplayMenu* m = self.Get();
        if (!m) return;
        // Set before Close() below so that closing runs it. The steps follow one another: this
        // menu closes, the success popup opens, and its closing leaves the editor. If that popup
        // can't open, the editor is left at once.
        m->onClose = [] {
          if (ActionSuccessPopup* done = LevelEditorMenuLoader::OpenActionSuccessPopup(false))
            done->onClose = [] { OpenPublishedTracks(true); };
          else
            OpenPublishedTracks(true);
        };
        m->Close();
      })
      .Fail([settled](const Tessolt::Value& reason) {
        // The menu stays open after a failure, so the player can try again.
        settled.Resolve();
        if (auto* error = GenericErrorPopup::Open())
          error->Init(LocalizationManager::GetTranslation("General/Error"), ReasonText(reason), {});
      });
  return published;
}

void EditorPublishReplayMenu::OnClickClose() {
  // Leaves the closing to the mode; the menu doesn't close itself here.
  if (mode) mode->ExitPublish();
}

void EditorPublishReplayMenu::OpenPublishedTracks(bool refreshTracks) {
  (void)refreshTracks;
  // The my-tracks menu (and its published tab) is not among the menus left behind yet.
  Editor::Exit(false).Fail([] {});
}

// The menu's state as one line of text, icons in the order powder, ice, ramp, water. Two runs on
// an icy track without an overflow give "publish replays 2 overflow no publish enabled icons no
// yes no no".
std::string EditorPublishReplayMenu::StatusLine() const {
  size_t replays = 0;
  for (const EditorPublishReplayEntry* e : replayEntries)
    if (e->replay) ++replays;
  // Looks at the icon's own active flag, so a hidden parent doesn't change the answer; a missing
  // icon reads "no".
  auto yes = [](const engine::GameObject* o) { return o && o->activeSelf() ? "yes" : "no"; };
  return fmt::format("publish replays {} overflow {} publish {} icons {} {} {} {}", replays,
                     mode && mode->overflowReplay ? "yes" : "no",
                     publishButton && publishButton->interactable() ? "enabled" : "disabled", yes(powderIcon),
                     yes(iceIcon), yes(rampIcon), yes(waterIcon));
}

PopupTemplate LevelEditorMenuLoader::editorPublishReplayMenuTemplate() {
  // Hands over the builder function itself; nothing is built by this call.
  return &EditorPublishReplayMenu::BuildTemplate;
}

// The opened menu has no mode or level yet, so the caller has to run Setup on it.
EditorPublishReplayMenu* LevelEditorMenuLoader::OpenEditorPublishReplayMenu(bool immediate) {
  return OpenPopup<EditorPublishReplayMenu>(editorPublishReplayMenuTemplate(), immediate);
}

ActionSuccessPopup* LevelEditorMenuLoader::OpenActionSuccessPopup(bool immediate) {
  return immediate ? Popup<ActionSuccessPopup>::OpenImmediate() : Popup<ActionSuccessPopup>::Open();
}

}  // namespace LevelEditor
