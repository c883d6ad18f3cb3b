/*
 * Builds the track library menu and runs its tabs of shipped, stored and published tracks. Build
 * makes the objects and is registered with UIResources; LevelEditorMenuLoader creates and opens
 * the menu. SelectTab switches one tab on, whose OnEnable leads to OnShown and there to its data.
 * The list tabs share one cell scheme: cell 0 is the pull-to-refresh row and cell i shows record i
 * - 1. Rows are recycled, so BindCell must refill them completely, and click handlers copy what
 * they need before waiting. Asynchronous answers reach tabs and rows through handles that may have
 * expired.
 */
#include "menus/editor/mytracks/MyTracksMenu.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/cache/Cached.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/StringExt.h"
#include "menus/editor/Editor.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/mytracks/HUDProfile.h"
#include "menus/editor/mytracks/TrackInfoPopup.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "level/LevelData.h"
#include "level/manager/LevelManager.h"
#include "menuscene/MenuBackground.h"
#include "race/modes/GlimraDevMode.h"
#include "ui/framework/LoadingScreen.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "platform/share/Share.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

using MetaRef = std::shared_ptr<DraftMeta>;

constexpr float kListWidth = 1500;
constexpr float kListHeight = 640;

// These become the toggles' object names, which OnTabChanged and SwitchToTab compare against, and
// they also end the translation terms of the labels. A renamed entry needs the same change in
// those places.
const char* const kToggleNames[] = {"BundledDrafts", "LocalDrafts", "Drafts", "Published", "All", "DailyDash"};

// Takes a translation term, unlike LiteralAlert below, which shows its strings as they are given.
void ErrorPopup(std::string_view detailsTerm) {
  if (auto* popup = GenericErrorPopup::Open())
    popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"),
                LocalizationManager::GetTranslation(detailsTerm), nullptr);
}

void LiteralAlert(std::string_view title, std::string_view message) {
  AlertPopup::ShowNonLocalized(DialogType::Ok, title, message, "", "", 30);
}

// The spinner part of a row: a ring (a filled image) centred in the row.
MyTracksSpinner* MakeSpinner(engine::RectTransform& row) {
  // Starts inactive; the row's Init switches between this part and the normal part.
  engine::RectTransform* part = widgets::Box(row, {.name = "Spinner", .stretch = widgets::Insets{}, .active = false});
  engine::RectTransform* ring = widgets::Box(*part, {.name = "SpinnerImage", .size = {80, 80}});
  auto* spinner = part->gameObject().AddComponent<MyTracksSpinner>();
  spinner->image = widgets::Panel(*ring, {.color = {0.8f, 0.85f, 1, 1}, .plain = true});
  // fillAmount affects an image of the Filled type, and that is what SetFill changes to draw a
  // partial ring.
  spinner->image->type = engine::Image::Type::Filled;
  return spinner;
}

// A plate under the name, kNamePlateInset wider than the name on each side.
constexpr float kNamePlateInset = 12;
engine::RectTransform* NamePlate(engine::RectTransform& normal, float x, float height) {
  // The width of two insets is that of an empty name; SizeNameBackground widens it later. That
  // function reads the inset back from the two positions: a name at x = 30 puts the plate at 18,
  // which gives 12.
  engine::RectTransform* plate = widgets::Box(normal, {.name = "NameBackground",
                                                       .anchor = {0, 0.5f},
                                                       .pivot = {0, 0.5f},
                                                       .position = {x - kNamePlateInset, 0},
                                                       .size = {2 * kNamePlateInset, height - 40}});
  widgets::Panel(*plate, {.color = {0, 0, 0, 0.25f}, .plain = true});
  return plate;
}

// The generic error popup with a literal text; the loading screen closes after it.
void LoadFailed(const std::string& details, const engine::Handle<engine::Component>& screen) {
  if (auto* popup = GenericErrorPopup::Open())
    popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"), details, nullptr);
  // The screen may have closed in the meantime, hence the handle test. The cast holds because
  // callers make the handle from a LoadingScreen.
  if (screen) static_cast<LoadingScreen*>(screen.Get())->Close();
}

// Shows the activity spinner over a level load until it settles.
Tessolt::Promise<DraftManager::LevelDataRef> WithSpinner(Tessolt::Promise<DraftManager::LevelDataRef> loading) {
  // A separate promise that resolves on success and on failure alike, as the spinner needs to know
  // only that the load has ended. The load's own promise is returned, so the caller's handlers
  // still see a failure.
  Tessolt::Deferred<> settled;
  if (auto* spinner = GenericActivitySpinnerPopup::Open()) spinner->Init("Loading track...", settled.Promise());
  loading.Fail([settled](const Tessolt::Value&) { settled.Resolve(); }).Done([settled](const auto&) {
    settled.Resolve();
  });
  return loading;
}

// Made hidden; the tabs show it when its condition arises. The label takes a translation term.
engine::GameObject* Banner(engine::RectTransform& parent, const char* name, const char* term) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {900, 80}, .active = false});
  widgets::Label(*box, {.fontSize = 36, .term = term});
  return &box->gameObject();
}

// The returned label has no text yet. The tab that owns the header writes the column name and sort
// mark into it.
engine::Text* Header(engine::RectTransform& parent, const char* name, float x, std::function<void()> onClick) {
  engine::Text* label = nullptr;
  widgets::Button(parent,
                  {.box = {.name = name, .anchor = {0.5f, 1}, .position = {x, 40}, .size = {300, 60}},
                   .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                   .label = {.fontSize = 24, .bold = true}},
                  &label)
      ->onClick.AddListener(std::move(onClick));
  return label;
}

// A tab object under the menu with its list, banners and component.
template <class Tab, class Entry = MyTracksMenuDraftEntry>
Tab* MakeTab(engine::RectTransform& root, MyTracksMenu* menu, const char* name) {
  // Created inactive, so the tab's first OnEnable waits for SelectTab. By then its list, headers
  // and banners have been wired, which OnShown depends on.
  engine::RectTransform* box =
      widgets::Box(root, {.name = name, .position = {0, -160}, .size = {kListWidth, kListHeight}, .active = false});
  Tab* tab = box->gameObject().AddComponent<Tab>();
  tab->menu = menu;
  engine::RectTransform* listBox = widgets::Box(*box, {.name = "List", .stretch = widgets::Insets{}});
  widgets::Panel(*listBox, {.color = {0.06f, 0.08f, 0.12f, 0.9f}, .raycastTarget = true, .plain = true});
  listBox->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", listBox));
  auto* scroll = listBox->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = listBox;
  scroll->horizontal = false;
  // Elastic: the list is pulled down past its top to refresh.
  scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  tab->list = listBox->gameObject().AddComponent<engine::RecyclingList>();
  auto* helper = listBox->gameObject().AddComponent<LoadMoreHelper>();
  helper->scroller = scroll;
  helper->container = content;
  helper->target = tab;
  tab->list->itemHeight = tab->cellStride();
  engine::Handle<Tab> self(tab);
  // Cell 0 has its own height, nothing at rest and one stride while refreshing, whereas the other
  // cells take a full stride. The callbacks hold a handle because the list could call them after
  // the tab has gone; the height is then 0.
  tab->list->cellSizeOf = [self](int index) {
    const Tab* t = self.Get();
    return !t ? 0.0f : index == 0 ? t->GetCellViewSize(0) : t->cellStride();
  };
  // 130 stands in for the row height if the tab no longer exists.
  tab->list->createItem = [self](engine::RectTransform& parent) {
    const Tab* t = self.Get();
    return engine::AsRect(Entry::Make(parent, t ? t->cellHeight : 130)->transform());
  };
  // Runs again when a cell is reused for another index, so the bound entry can still hold the
  // previous record's state.
  tab->list->bindItem = [self](engine::RectTransform& cell, int index) {
    if (Tab* t = self.Get()) t->BindCell(cell, index);
  };
  tab->noTracks = Banner(*box, "NoTracks", "Menus/MyTracksMenu/NoTracks");
  tab->noConnection = Banner(*box, "NoConnection", "Menus/MyTracksMenu/NoConnection");
  return tab;
}

engine::Handle<engine::GameObject> Build() {
  MenuShell<MyTracksMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
  MyTracksMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  engine::Handle<MyTracksMenu> self(menu);
  // BackgroundColorOf picks from these by environment and wraps round when there are more
  // environments than colours.
  menu->trackBackgroundColors = {{0.16f, 0.32f, 0.2f, 1}, {0.2f, 0.26f, 0.4f, 1}, {0.34f, 0.24f, 0.36f, 1}};

  engine::RectTransform* tabs =
      widgets::Box(root, {.name = "Tabs", .anchor = {0.5f, 1}, .position = {0, -170}, .size = {1500, 80}});
  menu->tabsRoot = &tabs->gameObject();
  // Six toggles at steps of 250 run from -625 to 625 and are centred on the bar.
  float x = -625;
  for (const char* name : kToggleNames) {
    auto parts = WidgetTemplates::BuildMenuToggle(*tabs, name, false, {240, 70});
    // Tabs, not switches: a switch's knob would sit over the label.
    for (engine::GameObject* look : {parts.onLook, parts.offLook})
      for (engine::Transform* child : look->transform().children())
        if (child->gameObject().name == "Knob") child->gameObject().SetActive(false);
    engine::AsRect(parts.toggle->transform())->SetAnchoredPosition({x, 0});
    widgets::Label(*widgets::Box(parts.toggle->transform(), {.name = "Label", .stretch = widgets::Insets{}}),
                   {.fontSize = 26, .bold = true, .term = (std::string("Menus/MyTracksMenu/Tab") + name).c_str()});
    engine::Toggle* toggle = parts.toggle;
    // Switching off is ignored; the toggle that comes on does the whole change, including turning
    // the others off.
    toggle->onValueChanged.AddListener([self, toggle](bool on) {
      if (MyTracksMenu* m = self.Get(); m && on) m->OnTabChanged(*toggle);
    });
    menu->tabToggles.push_back(toggle);
    x += 250;
  }

  engine::RectTransform* search =
      widgets::Box(root, {.name = "Search", .anchor = {0.5f, 1}, .position = {500, -255}, .size = {500, 60}});
  menu->searchRoot = &search->gameObject();
  engine::RectTransform* field = widgets::Box(*search, {.name = "FilterInput", .stretch = widgets::Insets{}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  menu->filterInputField = field->gameObject().AddComponent<engine::InputField>();
  menu->filterInputField->textComponent =
      widgets::Label(*widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{16, 8, 16, 8}}),
                     {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  // Says what the box is for while it is empty.
  menu->filterInputField->placeholder =
      widgets::Label(*widgets::Box(*field, {.name = "Placeholder", .stretch = widgets::Insets{16, 8, 16, 8}}),
                     {.fontSize = 30,
                      .alignment = engine::TextAnchor::MiddleLeft,
                      .color = {0.6f, 0.64f, 0.72f, 1},
                      .term = "Menus/MyTracksMenu/Search"});
  // Only the visible list tab hears the typing. The others read the field through filterText when
  // they next populate.
  menu->filterInputField->onValueChanged.AddListener([self](const std::string& text) {
    if (MyTracksMenu* m = self.Get())
      if (MyTracksListTab* tab = m->activeListTab()) tab->OnFilterInputReceived(text);
  });

  menu->bundledDraftsTab = MakeTab<MyTracksMenuBundledTracksTab>(root, menu, "BundledDraftsTab");
  menu->localDraftsTab = MakeTab<MyTracksMenuLocalDraftsTab>(root, menu, "LocalDraftsTab");
  menu->draftsTab = MakeTab<MyTracksMenuDraftsTab>(root, menu, "DraftsTab");
  // The local drafts tab is also a MyTracksMenuDraftsTab; the cast gives both list elements one
  // type so the two tabs can share this wiring.
  for (MyTracksMenuDraftsTab* tab : {static_cast<MyTracksMenuDraftsTab*>(menu->localDraftsTab), menu->draftsTab}) {
    engine::RectTransform& box = *engine::AsRect(tab->transform());
    engine::Handle<MyTracksMenuDraftsTab> t(tab);
    tab->headerName = Header(box, "OrderName", -500, [t] {
      if (t) t.Get()->OnClickOrderName();
    });
    tab->headerCreated = Header(box, "OrderCreated", -180, [t] {
      if (t) t.Get()->OnClickOrderCreated();
    });
    tab->headerModified = Header(box, "OrderModified", 140, [t] {
      if (t) t.Get()->OnClickOrderModified();
    });
  }
  {
    engine::RectTransform& box = *engine::AsRect(menu->bundledDraftsTab->transform());
    engine::Handle<MyTracksMenuBundledTracksTab> t(menu->bundledDraftsTab);
    MyTracksMenuBundledTracksTab& tab = *menu->bundledDraftsTab;
    tab.headers[0] = Header(box, "OrderName", -500, [t] {
      if (t) t.Get()->OnClickOrderName();
    });
    tab.headers[1] = Header(box, "OrderCreated", -180, [t] {
      if (t) t.Get()->OnClickOrderCreated();
    });
    tab.headers[2] = Header(box, "OrderModified", 140, [t] {
      if (t) t.Get()->OnClickOrderModified();
    });
    // Written here because this tab's OnShown does not touch the headers, while the drafts tabs
    // label theirs on first showing.
    tab.ShowIndicators();
  }
  menu->publishedTab = MakeTab<MyTracksMenuServerTab, UserTracksTrackListEntry>(root, menu, "PublishedTab");
  // The two server tabs have the same class and differ by this flag, which also decides tabName.
  // It and the order are set on the cached list before OnShown makes its first request through
  // that cache.
  menu->publishedTab->cache->data()->fromUser = true;
  menu->publishedTab->cache->data()->order = PublishedLevelOrder::UploadedDesc;
  menu->publishedTab->slotsLabel = widgets::Label(
      *widgets::Box(*engine::AsRect(menu->publishedTab->transform()),
                    {.name = "Slots", .anchor = {1, 1}, .pivot = {1, 0.5f}, .position = {0, 40}, .size = {130, 60}}),
      {.fontSize = 26, .alignment = engine::TextAnchor::MiddleRight});
  menu->allTab = MakeTab<MyTracksMenuServerTab, UserTracksTrackListEntry>(root, menu, "AllTab");
  // Given to this tab alone. RefreshFailed and LoadMore test for it to choose between a connection
  // banner and the no-tracks banner when there is nothing to show.
  menu->allTab->noConnectionWithoutTracks = Banner(*engine::AsRect(menu->allTab->transform()),
                                                   "NoConnectionWithoutTracks", "Menus/MyTracksMenu/NoConnection");
  for (MyTracksMenuServerTab* tab : {menu->publishedTab, menu->allTab}) {
    engine::RectTransform& box = *engine::AsRect(tab->transform());
    engine::Handle<MyTracksMenuServerTab> t(tab);
    const char* names[] = {"OrderName", "OrderPublished", "OrderRating", "OrderAttempts"};
    // Headers lie at -500, -180, 140 and 460. The column is captured by value, since the loop
    // variable is gone by the time of a click.
    for (int column = 0; column < 4; ++column)
      tab->headers[column] = Header(box, names[column], -500.0f + 320.0f * static_cast<float>(column), [t, column] {
        if (t) t.Get()->OnClickOrder(column);
      });
  }
  menu->dailyDashTab = MyTracksMenuDailyDashTab::Build(root);

  menu->topbarMenu = root.gameObject().AddComponent<HUDTopbarMenu>();
  menu->topbarMenu->topbar = HUDTopBar::Create(root, nullptr);
  // Hidden until BeforeEnter shows it in menu mode.
  menu->topbarMenu->topbar->Hide();

  widgets::Button(root, {.box = {.name = "CloseButton", .anchor = {0, 1}, .position = {110, -170}, .size = {160, 80}},
                         .panel = {.color = {0.35f, 0.2f, 0.2f, 1}, .raycastTarget = true, .plain = true},
                         .label = {.fontSize = 28, .bold = true, .term = "General/Back"}})
      ->onClick.AddListener([self] {
        if (MyTracksMenu* m = self.Get()) m->OnClickClose();
      });
  return shell.go;
}

// Reads the shipped manifest: the records, or the reason it can't be read.
std::variant<std::vector<MetaRef>, std::string> ReadShippedManifest(const std::string& path) {
  std::error_code ec;
  // The size is checked before reading, so an oversized file never gets into memory. The
  // error_code overload reports a missing file as a message instead of throwing.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::string(ec.message());
  if (size > DraftFolder::kMaxFileBytes) return std::string("the file is too large");
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that exists but can't be opened leaves the stream failed without end-of-file. It is
  // reported here; otherwise its empty text would go on to the parser and give a misleading
  // reason.
  if (!in && !in.eof()) return std::string("the file could not be read");
  auto records = ReadDraftManifest(text);
  if (!records) return std::string("the file is no JSON object");
  std::vector<MetaRef> refs;
  // Shared records let the manifest and the filtered rows point at the same object, so Hide can
  // mark one through the row and Populate sees it in the manifest.
  for (DraftMeta& meta : *records) refs.push_back(std::make_shared<DraftMeta>(std::move(meta)));
  return refs;
}

std::string Creator() { return ZarnNet::GlobalSettings::playerUsername(); }

std::string ShortDate(const ZarnothUtils::DateTime& date) {
  // MinValue stands for a date that was not set and is shown as blank.
  return date == ZarnothUtils::DateTime::MinValue() ? std::string() : date.ToString("M/d/yyyy");
}

std::vector<std::string> DraftLines(const std::vector<MetaRef>& drafts) {
  std::vector<std::string> lines;
  const std::string creator = Creator();
  // Numbers start at 1, and a dash takes the creator's place when no player name is known, so the
  // field is not left empty.
  for (size_t i = 0; i < drafts.size(); ++i)
    lines.push_back(fmt::format("track {} {} {}", i + 1, drafts[i]->name, creator.empty() ? "-" : creator));
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- spinner

float MyTracksSpinner::FillFor(float pulled) { return std::min(1.0f, 2.0f * std::clamp(pulled - 0.5f, 0.0f, 1.0f)); }

void MyTracksSpinner::SetFill(float pulled) {
  // Rows showing a record have this part switched off, so there is nothing to draw.
  if (!gameObject().activeSelf() || !image) return;
  // A new fill starts the ring from its rest.
  image->transform().SetLocalEulerAngles({0, 0, 0});
  // The first half of the pull shows nothing and the second half fills the ring: 0.5 gives 0, 0.75
  // gives 2 × 0.25 = 0.5, and 1 or more gives a full ring.
  image->fillAmount = FillFor(pulled);
}

void MyTracksSpinner::Update() {
  // Both callbacks are supplied by the row's Init and may be null. Spinning takes precedence over
  // the pull distance, so a running refresh shows a full ring wherever the list stands.
  if (getSpinnerIsSpinning) spinning_ = getSpinnerIsSpinning();
  if (spinning_) {
    SetFill(1);
    return;
  }
  if (getSpinnerFill) SetFill(getSpinnerFill());
}

// ---------------------------------------------------------------- shared tab

float MyTracksListTab::GetCellViewSize(int index) const {
  // The refresh row takes no room until a refresh runs. A change of isRefreshing therefore has to
  // be followed by ReloadList for the list to learn the new height.
  if (index == 0) return isRefreshing ? cellStride() : 0.0f;
  return cellHeight;
}

void MyTracksListTab::ReloadList(float scrollAdjustment) {
  if (!list) return;
  // Read before the count changes, as resetting the items may move the list. The clamp covers a
  // list that has shrunk: position 300 with adjustment -120 and a new maximum of 100 gives 180,
  // cut to 100.
  const float position = list->scrollPosition();
  list->SetItemCount(GetNumberOfCells());
  list->SetScrollPosition(std::clamp(position + scrollAdjustment, 0.0f, list->maxScrollPosition()));
}

engine::Handle<engine::Component> MyTracksListTab::NewRequestObject() {
  // A tab keeps one request object at a time, so the previous one is destroyed before its handle
  // is overwritten. The empty script is there to give the request a component to be bound to.
  DestroyRequestObject();
  requestObject = engine::CreateUIObject("Request", &transform());
  return engine::Handle<engine::Component>(requestObject.Get()->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
}

void MyTracksListTab::DestroyRequestObject() {
  if (requestObject) engine::Destroy(requestObject.Get());
  // Cleared straight away, so a second call finds nothing to destroy.
  requestObject = {};
}

void MyTracksListTab::FinishRefresh() {
  DestroyRequestObject();
  // Must be cleared before the reload, which reads the refresh row's height from it. That row
  // collapses by one stride, so the scroll position moves back by the same amount and the tracks
  // stay where they were on screen, as far as the list's top allows.
  isRefreshing = false;
  ReloadList(-cellStride());
}

std::string MyTracksListTab::filterText() const {
  return menu && menu->filterInputField ? menu->filterInputField->text() : std::string();
}

std::string MyTracksListTab::bannerShown() const {
  if (noConnection && noConnection->activeSelf()) return "noconnection";
  // The All tab has a second connection banner, which is reported under the same word. The cast is
  // needed because the shared base does not have that field. Connection trouble is tested before
  // the no-tracks banner, so it wins if both are up.
  if (auto* server = dynamic_cast<const MyTracksMenuServerTab*>(this);
      server && server->noConnectionWithoutTracks && server->noConnectionWithoutTracks->activeSelf())
    return "noconnection";
  if (noTracks && noTracks->activeSelf()) return "notracks";
  return "none";
}

void MyTracksListTab::OnEnable() {
  // The list gets its cell count once, before the first OnShown. Later switch-ons go straight to
  // OnShown and leave it to the tab what to reload.
  if (!started_) {
    started_ = true;
    if (list) list->SetItemCount(GetNumberOfCells());
  }
  OnShown();
}

// ---------------------------------------------------------------- drafts tabs

void MyTracksMenuDraftsTab::OnShown() {
  // Three empty marks mean the tab has not been shown yet. A header click fills them, so this
  // default does not overwrite the user's choice on a later showing.
  if (indicatorCreated.empty() && indicatorName.empty() && indicatorModified.empty()) {
    indicatorName = indicatorModified = unsortedText();
    indicatorCreated = descendingText();
    ShowIndicators();
  }
  DraftManager* store = DraftManager::instance();
  if (!store) return;
  // Rows are rebuilt according to the store's modification count, and the count they were built at
  // is noted for the next showing. The download below is judged separately, by time.
  if (schedule.NeedsPopulate(store->modificationCount)) {
    schedule.builtAtCount = store->modificationCount;
    Populate();
  }
  if (schedule.NeedsDownload(ZarnothUtils::DateTime::UtcNow())) DownloadDrafts();
}

void MyTracksMenuDraftsTab::DownloadDrafts() {
  // Stamped before the request is sent, so an attempt that fails also counts as the last one.
  schedule.lastDownloadTime = ZarnothUtils::DateTime::UtcNow();
  DraftManager* store = DraftManager::instance();
  if (!store) return;
  engine::Handle<MyTracksMenuDraftsTab> self(this);
  // A failure is silent here: the download runs by itself when the tab is shown, and the rows
  // already listed remain usable. Refresh, which the user asks for, does show a banner.
  store->GetManifest(engine::Handle<engine::Component>(this))
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const auto&) {
        if (auto* t = self.Get()) t->Populate();
      });
}

void MyTracksMenuDraftsTab::Populate() {
  // Rebuilt from the store's manifest, leaving out deleted drafts and those the filter rejects.
  // With no store the list ends up empty.
  drafts.clear();
  const std::string filter = filterText();
  if (DraftManager* store = DraftManager::instance())
    for (const MetaRef& meta : store->manifest)
      if (meta && !meta->isDeleted && MyTracksMenu::FilterDraftMeta(*meta, filter)) drafts.push_back(meta);
  // Passing the current order sorts the new rows and lets Sort keep the scroll position. Sort also
  // gives the list its new cell count.
  Sort(order);
  // Judged by the filtered rows, so a filter that matches nothing brings up the banner too.
  if (noTracks) noTracks->SetActive(drafts.empty());
}

void MyTracksMenuDraftsTab::Sort(DraftOrder newOrder) {
  // Compared before the assignment below. Re-sorting by the same order restores the scroll
  // position, limited to the new end of the list; a changed order does not restore it, since other
  // tracks now lie there.
  const bool same = newOrder == order;
  order = newOrder;
  MyTracksRules::SortDrafts(drafts, order);
  if (!list) return;
  const float position = list->scrollPosition();
  list->SetItemCount(GetNumberOfCells());
  if (same) list->SetScrollPosition(std::min(position, list->maxScrollPosition()));
}

void MyTracksMenuDraftsTab::ShowIndicators() {
  if (headerName) headerName->SetText(fmt::format("Name {}", indicatorName));
  if (headerCreated) headerCreated->SetText(fmt::format("Created {}", indicatorCreated));
  if (headerModified) headerModified->SetText(fmt::format("Modified {}", indicatorModified));
}

void MyTracksMenuDraftsTab::OnClickOrderName() {
  // The three marks are reset first, so a single column shows a direction afterwards.
  indicatorName = indicatorCreated = indicatorModified = unsortedText();
  // Worked out from the order still in force. Populate below sorts by that old order once more,
  // and Sort(next) then makes the change, so next must be taken before either runs.
  const DraftOrder next = MyTracksRules::NextOrderName(order);
  indicatorName = next == DraftOrder::NameAsc ? ascendingText() : descendingText();
  ShowIndicators();
  Populate();
  Sort(next);
}

void MyTracksMenuDraftsTab::OnClickOrderCreated() {
  indicatorName = indicatorCreated = indicatorModified = unsortedText();
  // Same steps as for the name. Whatever is not CreatedAsc is marked as descending, which relies
  // on NextOrderCreated giving one of the two created orders.
  const DraftOrder next = MyTracksRules::NextOrderCreated(order);
  indicatorCreated = next == DraftOrder::CreatedAsc ? ascendingText() : descendingText();
  ShowIndicators();
  Populate();
  Sort(next);
}

void MyTracksMenuDraftsTab::OnClickOrderModified() {
  indicatorName = indicatorCreated = indicatorModified = unsortedText();
  // The rule is again kept in MyTracksRules; this method turns its answer into a mark, refreshed
  // rows and the new sort.
  const DraftOrder next = MyTracksRules::NextOrderModified(order);
  indicatorModified = next == DraftOrder::ModifiedAsc ? ascendingText() : descendingText();
  ShowIndicators();
  Populate();
  Sort(next);
}

void MyTracksMenuDraftsTab::Refresh() {
  if (noTracks) noTracks->SetActive(false);
  if (noConnection) noConnection->SetActive(false);
  // Set before the reload, which opens the refresh row at its full height. FinishRefresh undoes
  // both, so each way out of this method has to reach it while the tab exists.
  isRefreshing = true;
  ReloadList(0);
  DraftManager* store = DraftManager::instance();
  if (!store) return FinishRefresh();
  // Looks at the store's manifest and not at the filtered rows, unlike Populate.
  if (noTracks) noTracks->SetActive(store->manifest.empty());
  engine::Handle<MyTracksMenuDraftsTab> self(this);
  store->FetchManifestFromServer(NewRequestObject())
      .Fail([self](const Tessolt::Value&) {
        auto* t = self.Get();
        DraftManager* s = DraftManager::instance();
        if (!t) return;
        // Drafts already in the store can still be listed without the server, so the banner then
        // speaks of the connection; with none, it says there are no tracks. The store is fetched
        // anew because it may have gone while the request ran.
        const bool any = s && !s->manifest.empty();
        if (t->noConnection) t->noConnection->SetActive(any);
        if (t->noTracks) t->noTracks->SetActive(!any);
        t->FinishRefresh();
      })
      .Done([self] {
        if (auto* t = self.Get()) {
          // Rows first, then the end of the refresh: the closing reload takes the cell count from
          // the rows just built.
          t->Populate();
          t->FinishRefresh();
        }
      });
}

void MyTracksMenuDraftsTab::BindCell(engine::RectTransform& cell, int index) {
  auto* entry = cell.gameObject().GetComponent<MyTracksMenuDraftEntry>();
  if (!entry) return;
  cell.gameObject().name = "Entry_" + std::to_string(index);
  // Assigned before Init, which reads it for the id text and copies it into the spinner callback.
  // A recycled row could otherwise carry an old value.
  entry->bundled = false;
  // With three drafts, index 0 is the refresh row and index 3 shows drafts[2]. A null record turns
  // the row into a spinner. The -1 is the track index handed on when the draft is played, as
  // stored drafts have no position in the shipped list.
  entry->Init(this, index == 0 || index > recordCount() ? nullptr : drafts[static_cast<size_t>(index - 1)], -1, false);
}

std::vector<std::string> MyTracksMenuDraftsTab::RecordLines() const { return DraftLines(drafts); }

// ---------------------------------------------------------------- shipped tab

std::string MyTracksMenuBundledTracksTab::folder() const { return GamePaths::bundledLevelDrafts().ToString(); }

// The pull row never takes up room here: the shipped manifest is read synchronously, so there is
// no waiting to show.
float MyTracksMenuBundledTracksTab::GetCellViewSize(int index) const { return index == 0 ? 0.0f : cellHeight; }

void MyTracksMenuBundledTracksTab::OnShown() {
  // Shows the records kept from an earlier read first, so they remain listed if the read that
  // follows fails.
  Populate();
  LoadDrafts();
}

// Returns whether the manifest could be read, which Refresh uses to choose a banner. The file is
// read synchronously on each call.
bool MyTracksMenuBundledTracksTab::LoadDrafts() {
  const std::string path = GamePaths::bundledLevelDraftManifest().ToString();
  auto read = ReadShippedManifest(path);
  if (auto* problem = std::get_if<std::string>(&read)) {
    LiteralAlert("Error", fmt::format("Could not load bunled tracks manifest from {0}.\nError: {1}", path, *problem));
    return false;
  }
  // Replaced only after a successful read, so a failure keeps the previous records. The new
  // records carry their own deletion flags, which is how drafts hidden earlier can come back.
  manifest = std::move(std::get<std::vector<MetaRef>>(read));
  Populate();
  return true;
}

void MyTracksMenuBundledTracksTab::Populate() {
  drafts.clear();
  const std::string filter = filterText();
  // Empty until a first read succeeds; the list then has no records and the no-tracks banner
  // shows.
  if (manifest)
    for (const MetaRef& meta : *manifest)
      if (!meta->isDeleted && MyTracksMenu::FilterDraftMeta(*meta, filter)) drafts.push_back(meta);
  if (list) list->SetItemCount(GetNumberOfCells());
  if (noTracks) noTracks->SetActive(drafts.empty());
}

void MyTracksMenuBundledTracksTab::Hide(const MetaRef& meta) {
  // Marks the shared record in memory and writes nothing to the file. Populate then leaves it out.
  meta->isDeleted = true;
  Populate();
}

void MyTracksMenuBundledTracksTab::OnClickOrderName() {
  indicatorName = indicatorCreated = indicatorModified = "";
  order = order == DraftOrder::NameAsc ? DraftOrder::NameDesc : DraftOrder::NameAsc;
  indicatorName = order == DraftOrder::NameAsc ? "/\\" : "\\/";
  ShowIndicators();
  ReloadList(0);
}

void MyTracksMenuBundledTracksTab::OnClickOrderCreated() {
  indicatorName = indicatorCreated = indicatorModified = "";
  order = order == DraftOrder::CreatedDesc ? DraftOrder::CreatedAsc : DraftOrder::CreatedDesc;
  indicatorCreated = order == DraftOrder::CreatedAsc ? "/\\" : "\\/";
  ShowIndicators();
  ReloadList(0);
}

void MyTracksMenuBundledTracksTab::OnClickOrderModified() {
  indicatorName = indicatorCreated = indicatorModified = "";
  order = order == DraftOrder::ModifiedDesc ? DraftOrder::ModifiedAsc : DraftOrder::ModifiedDesc;
  indicatorModified = order == DraftOrder::ModifiedAsc ? "/\\" : "\\/";
  ShowIndicators();
  ReloadList(0);
}

void MyTracksMenuBundledTracksTab::ShowIndicators() {
  const char* names[] = {"Name", "Created", "Modified"};
  // Matched by index with names and with the headers array filled in Build.
  const std::string* indicators[] = {&indicatorName, &indicatorCreated, &indicatorModified};
  for (int column = 0; column < 3; ++column)
    if (headers[column]) headers[column]->SetText(fmt::format("{} {}", names[column], *indicators[column]));
}

void MyTracksMenuBundledTracksTab::Refresh() {
  if (noTracks) noTracks->SetActive(false);
  if (noConnection) noConnection->SetActive(false);
  ReloadList(0);
  if (noTracks) noTracks->SetActive(drafts.empty());
  if (!LoadDrafts()) {
    // After a failed read the old rows, if there are some, stay under a connection banner; with
    // none, the no-tracks banner is shown.
    if (noConnection) noConnection->SetActive(!drafts.empty());
    if (noTracks) noTracks->SetActive(drafts.empty());
  }
  ReloadList(-cellStride());
}

void MyTracksMenuBundledTracksTab::BindCell(engine::RectTransform& cell, int index) {
  auto* entry = cell.gameObject().GetComponent<MyTracksMenuDraftEntry>();
  if (!entry) return;
  cell.gameObject().name = "Entry_" + std::to_string(index);
  entry->bundled = true;
  const bool record = index > 0 && index <= recordCount();
  // Unlike a stored draft, a shipped one passes its place in the filtered rows, counted from 0,
  // and OnClickPlay hands that on to the game mode.
  entry->Init(this, record ? drafts[static_cast<size_t>(index - 1)] : nullptr, index - 1, false);
}

std::vector<std::string> MyTracksMenuBundledTracksTab::RecordLines() const { return DraftLines(drafts); }

// ---------------------------------------------------------------- server tabs

MyTracksMenuServerTab::MyTracksMenuServerTab() : cache(std::make_unique<ZarnothUtils::Cached<PublishedTrackList>>()) {}
// Defined in this file, where Cached.h is included, because unique_ptr needs the complete type to
// delete what it owns.
MyTracksMenuServerTab::~MyTracksMenuServerTab() = default;

// The list is the cache's own object and is shared, so changes to its order or its tracks made
// through this pointer affect what the cache holds.
std::shared_ptr<PublishedTrackList> MyTracksMenuServerTab::list_() const { return cache->data(); }

std::string MyTracksMenuServerTab::tabName() const { return list_()->fromUser ? "Published" : "All"; }

// One cell for the refresh row, one per filtered track, and one more at the end while the server
// has further pages. Ten tracks and a cursor make 12 cells, with index 11 as the load-more row.
int MyTracksMenuServerTab::GetNumberOfCells() const { return recordCount() + 1 + (list_()->cursor ? 1 : 0); }

void MyTracksMenuServerTab::OnShown() {
  // The request is made on the first showing only. Later ones keep the rows, and a new listing
  // then takes a pull to refresh or a header click.
  if (shownOnce_) return;
  shownOnce_ = true;
  ShowOrder();
  if (noTracks) noTracks->SetActive(false);
  if (noConnection) noConnection->SetActive(false);
  if (noConnectionWithoutTracks) noConnectionWithoutTracks->SetActive(false);
  isRefreshing = true;
  engine::Handle<MyTracksMenuServerTab> self(this);
  // The first showing goes through the cache, whereas Refresh calls the list directly.
  cache->Get(NewRequestObject())
      .Fail([self](const Tessolt::Value&) {
        if (auto* t = self.Get()) t->RefreshFailed();
      })
      .Done([self](const std::shared_ptr<PublishedTrackList>&) {
        auto* t = self.Get();
        if (!t) return;
        // The order matters: LoadMore returns at once while isRefreshing is set, so FinishRefresh
        // has to clear it first.
        t->PopulateAndStore();
        t->FinishRefresh();
        t->LoadMore();
      });
}

void MyTracksMenuServerTab::ShowOrder() {
  const char* names[] = {"Name", "Published", "Rating", "Attempts"};
  // Relies on the numbering of PublishedLevelOrder: 0 is unsorted, then two values per column in
  // header order, odd for ascending and even for descending. Order 4 gives (4 - 1) / 2 = 1, so
  // Published is marked Descending.
  const auto order = static_cast<int>(list_()->order);
  for (int column = 0; column < 4; ++column) {
    const bool sorted = order != 0 && (order - 1) / 2 == column;
    const char* indicator = !sorted ? "Unsorted" : order % 2 == 1 ? "Ascending" : "Descending";
    if (headers[column]) headers[column]->SetText(fmt::format("{} {}", names[column], indicator));
  }
}

void MyTracksMenuServerTab::OnClickOrder(int column) {
  using O = PublishedLevelOrder;
  // A reference into the cached list, so the choice is already in place when Refresh sends its
  // request.
  O& order = list_()->order;
  // Two states per column, with no return to unsorted. A column that was not sorted starts
  // ascending, except Published, which starts descending.
  switch (column) {
    case 0:
      order = order == O::NameAsc ? O::NameDesc : O::NameAsc;
      break;
    case 1:
      order = order == O::UploadedDesc ? O::UploadedAsc : O::UploadedDesc;
      break;
    case 2:
      order = order == O::RatingAsc ? O::RatingDesc : O::RatingAsc;
      break;
    default:
      order = order == O::AttemptsAsc ? O::AttemptsDesc : O::AttemptsAsc;
      break;
  }
  // The marks change at once, while the rows keep their old sequence until the answer arrives;
  // nothing is sorted locally.
  ShowOrder();
  Refresh();
}

void MyTracksMenuServerTab::Refilter() {
  // Rebuilds the rows from the tracks loaded so far and leaves the full list alone. BindCell
  // indexes this vector, so a caller has to reload the list afterwards to keep the cell count in
  // step.
  filteredLevelMetas.clear();
  const std::string filter = filterText();
  for (const auto& meta : list_()->levelMetas)
    if (meta && MyTracksRules::FilterLevelMeta(meta->name.value_or(""), meta->creatorName.value_or(""), filter))
      filteredLevelMetas.push_back(meta);
}

void MyTracksMenuServerTab::Populate() {
  if (slotsLabel) {
    // Only the Published tab has this label. Missing counts are shown as 0.
    const auto& list = *list_();
    slotsLabel->SetText(fmt::format("Slots {}/{}", list.usedSlots.value_or(0), list.maxSlots.value_or(0)));
  }
  if (noConnection) noConnection->SetActive(false);
  if (noConnectionWithoutTracks) noConnectionWithoutTracks->SetActive(false);
  // Based on the unfiltered list, so a filter that matches nothing leaves the tab empty without
  // claiming there are no tracks.
  if (noTracks) noTracks->SetActive(list_()->levelMetas.empty());
  ShowOrder();
  Refilter();
  ReloadList(0);
}

void MyTracksMenuServerTab::PopulateAndStore() {
  // Storing is a side effect whose failure is ignored; the rows are shown either way.
  cache->Store(PublishedTrackList::cacheSeconds).Fail([](const Tessolt::Value&) {});
  Populate();
}

void MyTracksMenuServerTab::RefreshFailed() {
  // Tracks loaded earlier stay listed under the connection banner. With none, the All tab uses its
  // own connection banner, while the Published tab, which lacks it, says there are no tracks.
  const bool any = !list_()->levelMetas.empty();
  if (noConnectionWithoutTracks) {
    if (noConnection) noConnection->SetActive(any);
    noConnectionWithoutTracks->SetActive(!any);
  } else {
    if (noConnection) noConnection->SetActive(any);
    if (noTracks) noTracks->SetActive(!any);
  }
  FinishRefresh();
}

void MyTracksMenuServerTab::Refresh() {
  if (noConnection) noConnection->SetActive(false);
  if (noConnectionWithoutTracks) noConnectionWithoutTracks->SetActive(false);
  // Raised before the reload so that the refresh row opens. It also holds off LoadMore until the
  // answer has been dealt with.
  isRefreshing = true;
  ReloadList(0);
  if (noTracks) noTracks->SetActive(list_()->levelMetas.empty());
  engine::Handle<MyTracksMenuServerTab> self(this);
  list_()
      ->Refresh(engine::Handle<engine::Component>(this))
      .Fail([self](const Tessolt::Value&) {
        if (auto* t = self.Get()) t->RefreshFailed();
      })
      .Done([self](const std::shared_ptr<PublishedTrackList>&) {
        auto* t = self.Get();
        if (!t) return;
        // As after the first load, the refresh has to be finished before LoadMore, whose guard
        // would otherwise turn it away.
        t->PopulateAndStore();
        t->FinishRefresh();
        t->LoadMore();
      });
}

void MyTracksMenuServerTab::LoadMore() {
  // One page at a time, not during a refresh, and not once the server has given no further cursor.
  if (isLoadingMore || isRefreshing || !list_()->cursor) return;
  if (noConnection) noConnection->SetActive(false);
  if (noConnectionWithoutTracks) noConnectionWithoutTracks->SetActive(false);
  // The answer is the same list grown, so the old size is kept to tell whether the page brought
  // something new.
  const size_t before = list_()->levelMetas.size();
  isLoadingMore = true;
  engine::Handle<MyTracksMenuServerTab> self(this);
  list_()
      ->LoadMore(engine::Handle<engine::Component>(this))
      .Fail([self](const Tessolt::Value&) {
        auto* t = self.Get();
        if (!t) return;
        const bool any = !t->list_()->levelMetas.empty();
        // Same choice of banner as after a failed refresh, but without ending a refresh, as none
        // is running here.
        if (t->noConnection) t->noConnection->SetActive(any);
        if (t->noConnectionWithoutTracks)
          t->noConnectionWithoutTracks->SetActive(!any);
        else if (t->noTracks)
          t->noTracks->SetActive(!any);
        t->DestroyRequestObject();
        // Cleared after a failure, so a later call can ask for the same page again.
        t->isLoadingMore = false;
      })
      .Done([self, before](const std::shared_ptr<PublishedTrackList>& grown) {
        auto* t = self.Get();
        // A page that brings no new track ends paging for this tab's life.
        if (!t || !grown || grown->levelMetas.size() <= before) return;
        t->PopulateAndStore();
        t->DestroyRequestObject();
        // Must be cleared before the call below, which would otherwise stop at its own guard. The
        // chain goes on page by page until there is no cursor, so the whole listing is loaded
        // without scrolling.
        t->isLoadingMore = false;
        t->LoadMore();
      });
}

void MyTracksMenuServerTab::OnFilterInputReceived(const std::string&) {
  // The filter works on loaded tracks and is not sent to the server. LoadMore then goes on
  // fetching if pages remain, and each page is filtered as it arrives.
  Refilter();
  ReloadList(0);
  LoadMore();
}

void MyTracksMenuServerTab::OnDeleteTrack(const std::shared_ptr<LevelMeta>& meta) {
  auto& metas = list_()->levelMetas;
  // Compares shared pointers, so the record has to be the same object the list holds; an equal
  // copy would not be removed. The row's info popup is given that very object.
  metas.erase(std::remove(metas.begin(), metas.end(), meta), metas.end());
  if (noTracks) noTracks->SetActive(metas.empty());
  Refilter();
  ReloadList(0);
}

void MyTracksMenuServerTab::BindCell(engine::RectTransform& cell, int index) {
  auto* entry = cell.gameObject().GetComponent<UserTracksTrackListEntry>();
  if (!entry) return;
  cell.gameObject().name = "Entry_" + std::to_string(index);
  // With two tracks and a cursor, index 0 is the refresh row, 1 and 2 are tracks, and 3 is the
  // load-more row. The last argument tells the two spinner rows apart, since both get a null
  // record.
  const bool record = index > 0 && index <= recordCount();
  entry->Init(this, record ? filteredLevelMetas[static_cast<size_t>(index - 1)] : nullptr, index > recordCount());
}

std::vector<std::string> MyTracksMenuServerTab::RecordLines() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < filteredLevelMetas.size(); ++i)
    lines.push_back(fmt::format("track {} {} {}", i + 1, filteredLevelMetas[i]->name.value_or(""),
                                filteredLevelMetas[i]->creatorName.value_or("-")));
  return lines;
}

UserTracksTrackListEntry* UserTracksTrackListEntry::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* row = widgets::Box(content, {.name = "Entry", .size = {kListWidth - 40, height}});
  auto* entry = row->gameObject().AddComponent<UserTracksTrackListEntry>();
  engine::RectTransform* normal = widgets::Box(*row, {.name = "Normal", .stretch = widgets::Insets{}});
  entry->normalEntry = &normal->gameObject();
  widgets::Panel(*normal, {.color = {0.2f, 0.26f, 0.4f, 1}, .plain = true});
  auto text = [&](const char* name, float x, float w, float size) {
    return widgets::Label(
        *widgets::Box(
            *normal,
            {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {w, height - 20}}),
        {.fontSize = size, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  };
  // Created before the name so that it is drawn behind it. Both get the same x of 30, from which
  // the plate takes its inset.
  entry->nameBackground = NamePlate(*normal, 30, height);
  entry->trackName = text("TrackName", 30, 420, 34);
  entry->builderName = text("BuilderName", 460, 260, 22);
  entry->trackId = text("TrackId", 730, 200, 18);
  entry->published = text("Published", 940, 150, 22);
  entry->attempts = text("Attempts", 1100, 200, 22);
  // The button handlers hold a handle to the row and read its record at the time of the click, so
  // they keep working after the row has been reused for another track.
  engine::Handle<UserTracksTrackListEntry> self(entry);
  widgets::Button(*normal, {.box = {.name = "InfoButton", .anchor = {0, 0.5f}, .position = {1380, 0}, .size = {76, 76}},
                            .panel = {.color = {0.3f, 0.36f, 0.5f, 1}, .raycastTarget = true, .plain = true},
                            .label = {.fontSize = 18, .bold = true, .text = "Info"}})
      ->onClick.AddListener([self] {
        if (auto* e = self.Get()) e->OnClickInfo();
      });
  widgets::Button(*normal, {.box = {.name = "PlayButton", .anchor = {0, 0.5f}, .position = {1300, 0}, .size = {76, 76}},
                            .panel = {.color = {0.3f, 0.36f, 0.5f, 1}, .raycastTarget = true, .plain = true},
                            .label = {.fontSize = 18, .bold = true, .text = ">"}})
      ->onClick.AddListener([self] {
        if (auto* e = self.Get()) e->OnClickPlay();
      });
  entry->spinner = MakeSpinner(*row);
  entry->spinnerEntry = &entry->spinner->gameObject();
  return entry;
}

// Fills a new or recycled row. The record decides between track and spinner; owner is null when
// the row belongs to the profile page, and loadMoreRow matters only without a record.
void UserTracksTrackListEntry::Init(MyTracksMenuServerTab* owner, std::shared_ptr<LevelMeta> level, bool loadMoreRow) {
  tab = owner;
  meta = std::move(level);
  if (spinner) {
    // Cleared first, because a reused row may still hold the callbacks of its previous role.
    spinner->getSpinnerFill = nullptr;
    spinner->getSpinnerIsSpinning = nullptr;
    engine::Handle<MyTracksListTab> t(owner);
    // The load-more row spins for as long as it is shown; the refresh row below follows the tab's
    // pull distance and refresh flag.
    if (!meta && loadMoreRow) {
      spinner->getSpinnerFill = [] { return 1.0f; };
      spinner->getSpinnerIsSpinning = [] { return true; };
    } else if (!meta && owner) {
      spinner->getSpinnerFill = [t] { return t ? t.Get()->refreshFillAmount : 0.0f; };
      spinner->getSpinnerIsSpinning = [t] { return t && t.Get()->isRefreshing; };
    }
  }
  if (normalEntry) normalEntry->SetActive(meta != nullptr);
  if (spinnerEntry) spinnerEntry->SetActive(meta == nullptr);
  if (!meta) return;
  if (trackName) trackName->SetText(meta->name.value_or(""));
  // Has to follow the new text, as the plate's width is measured from it.
  SizeNameBackground(trackName, nameBackground);
  if (builderName) builderName->SetText("<size=85%>Builder: </size>" + meta->creatorName.value_or(""));
  if (trackId) trackId->SetText(meta->id.value_or(""));
  if (published) published->SetText(ShortDate(meta->uploaded));
  if (attempts)
    attempts->SetText("<size=85%>World: </size>" + ZarnothUtils::NumberUtil::FormatNumber(meta->globalAttempts));
  // Without an owning tab the colour stays as it is, and the profile page sets it itself.
  if (normalEntry && tab && tab->menu)
    if (auto* background = normalEntry->GetComponent<engine::Image>())
      background->color = tab->menu->BackgroundColorOf(meta->environmentAsEnum());
}

void UserTracksTrackListEntry::OnClickPlay() {
  if (!meta) return;
  // Keeps the record alive and fixed for the callbacks below, since the row may be bound to
  // another track while the level loads.
  const std::shared_ptr<LevelMeta> level = meta;
  LevelManager::Cache(level);
  LoadingScreen& screen = LoadingScreen::OpenImmediate().InitStandard(true);
  engine::Handle<engine::Component> screenAlive(&screen);
  // Loading starts once the screen has faded in fully, so the library is covered while the level
  // is prepared.
  screen.fadeInCompletePromise().Done([level, screenAlive](LoadingScreen*) {
    const std::string failure = "Could not load level \"" + level->name.value_or("") + "\"";
    LevelManager::LoadLevelData(screenAlive, level->id.value_or(""))
        .Fail([failure, screenAlive](const Tessolt::Value&) { LoadFailed(failure, screenAlive); })
        .Done([failure, screenAlive](const std::shared_ptr<LevelData>& data) {
          auto* ls = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
          // Fetching the data and starting the game can fail separately. Both failures show the
          // same message and close the loading screen; -1 means the level has no place in the
          // shipped list.
          GlimraDevMode::LoadGame(data, ls, -1).Fail([failure, screenAlive](const Tessolt::Value&) {
            LoadFailed(failure, screenAlive);
          });
        });
  });
}

void UserTracksTrackListEntry::OnClickInfo() {
  if (!meta) return;
  TrackInfoPopup* popup = LevelEditorMenuLoader::OpenTrackInfoPopup(false);
  if (!popup) return;
  // The popup can outlive the tab, and rows on the profile page have no tab. In both cases the
  // handle gives null and a deletion changes no list here.
  engine::Handle<MyTracksMenuServerTab> owner(tab);
  popup->Init(meta, [owner](const std::shared_ptr<LevelMeta>& deleted) {
    if (auto* t = owner.Get()) t->OnDeleteTrack(deleted);
  });
}

// ---------------------------------------------------------------- entry

MyTracksMenuDraftEntry* MyTracksMenuDraftEntry::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* row = widgets::Box(content, {.name = "Entry", .size = {kListWidth - 40, height}});
  auto* entry = row->gameObject().AddComponent<MyTracksMenuDraftEntry>();
  engine::Handle<MyTracksMenuDraftEntry> self(entry);
  engine::RectTransform* normal = widgets::Box(*row, {.name = "Normal", .stretch = widgets::Insets{}});
  entry->normalEntry = &normal->gameObject();
  widgets::Panel(*normal, {.color = {0.2f, 0.26f, 0.4f, 1}, .plain = true});
  auto text = [&](const char* name, float x, float w, float size) {
    return widgets::Label(
        *widgets::Box(
            *normal,
            {.name = name, .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {w, height - 20}}),
        {.fontSize = size, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  };
  entry->nameBackground = NamePlate(*normal, 30, height);
  entry->trackName = text("TrackName", 30, 420, 34);
  entry->trackId = text("TrackId", 460, 300, 18);
  entry->created = text("Created", 770, 160, 22);
  entry->modified = text("Modified", 940, 160, 22);
  // The button lambda advances this by 82 after each button, which leaves 6 between buttons 76
  // wide. The order of the calls below is therefore the order on screen.
  float x = 1120;
  auto button = [&](const char* name, const char* label, void (MyTracksMenuDraftEntry::*action)()) {
    engine::Button* b =
        widgets::Button(*normal, {.box = {.name = name, .anchor = {0, 0.5f}, .position = {x, 0}, .size = {76, 76}},
                                  .panel = {.color = {0.3f, 0.36f, 0.5f, 1}, .raycastTarget = true, .plain = true},
                                  .label = {.fontSize = 18, .bold = true, .text = label}});
    if (action)
      b->onClick.AddListener([self, action] {
        if (auto* e = self.Get()) (e->*action)();
      });
    x += 82;
    return b;
  };
  entry->playButton = &button("PlayButton", ">", &MyTracksMenuDraftEntry::OnClickPlay)->gameObject();
  button("EditButton", "Edit", &MyTracksMenuDraftEntry::OnClickEdit);
  button("CloneButton", "Copy", &MyTracksMenuDraftEntry::OnClickClone);
  button("RemoveButton", "Del", &MyTracksMenuDraftEntry::OnClickRemove);
  button("ShareButton", "Share", &MyTracksMenuDraftEntry::OnClickShare);
  // Lies exactly where the play button does, at 1120; SetLockedState shows one or the other.
  engine::RectTransform* locked = widgets::Box(
      *normal, {.name = "Locked", .anchor = {0, 0.5f}, .position = {1120, 0}, .size = {76, 76}, .active = false});
  widgets::Label(*locked, {.fontSize = 18, .text = "Locked"});
  entry->lockedRoot = &locked->gameObject();
  entry->spinner = MakeSpinner(*row);
  entry->spinnerEntry = &entry->spinner->gameObject();
  return entry;
}

// Refills a recycled row. The caller has to set bundled beforehand, as the id text and the spinner
// callbacks depend on it.
void MyTracksMenuDraftEntry::Init(MyTracksListTab* owner, MetaRef meta, int index, bool locked) {
  tab = owner;
  draftMeta = std::move(meta);
  trackIndex = index;
  if (spinner) {
    spinner->getSpinnerFill = nullptr;
    spinner->getSpinnerIsSpinning = nullptr;
    if (!draftMeta && owner) {
      engine::Handle<MyTracksListTab> t(owner);
      // Copied, so that the callback does not have to reach back into the row.
      const bool shipped = bundled;
      spinner->getSpinnerFill = [t] { return t ? t.Get()->refreshFillAmount : 0.0f; };
      // The shipped tab never spins its refresh row.
      spinner->getSpinnerIsSpinning = [t, shipped] { return !shipped && t && t.Get()->isRefreshing; };
    }
  }
  if (normalEntry) normalEntry->SetActive(draftMeta != nullptr);
  if (spinnerEntry) spinnerEntry->SetActive(draftMeta == nullptr);
  if (!draftMeta) return;
  if (trackName) trackName->SetText(draftMeta->name);
  SizeNameBackground(trackName, nameBackground);
  // A shipped draft shows no id.
  if (trackId) trackId->SetText(bundled ? std::string() : draftMeta->id);
  if (created) created->SetText(ShortDate(draftMeta->created));
  if (modified) modified->SetText(ShortDate(draftMeta->modified));
  // Comes last because the background colour is taken from the record and the tab assigned above.
  SetLockedState(locked);
}

void MyTracksMenuDraftEntry::SetLockedState(bool locked) {
  if (playButton) playButton->SetActive(!locked);
  if (lockedRoot) lockedRoot->SetActive(locked);
  // The play button and the lock are switched even without a menu; only the colour needs the
  // record and the menu.
  if (!normalEntry || !draftMeta || !tab || !tab->menu) return;
  if (auto* background = normalEntry->GetComponent<engine::Image>())
    background->color =
        locked ? tab->menu->trackBackgroundLockedColor : tab->menu->BackgroundColorOf(draftMeta->environmentAsEnum());
}

std::string MyTracksMenuDraftEntry::filePath() const {
  if (!draftMeta) return {};
  // Shipped drafts lie in the bundled folder under the file name from their record, while the
  // player's own are located by DraftFolder. A row without a record gives an empty path.
  if (bundled)
    return (std::filesystem::path(GamePaths::bundledLevelDrafts().ToString()) / draftMeta->filename).string();
  return DraftFolder::User().filePath(*draftMeta);
}

void MyTracksMenuDraftEntry::OnClickPlay() {
  DraftManager* store = DraftManager::instance();
  if (!draftMeta || !store) return;
  // The record, its origin, path and index are copied here because the row can be recycled before
  // the fade and the load are over.
  const MetaRef meta = draftMeta;
  const bool shipped = bundled;
  const std::string path = filePath();
  const int index = trackIndex;
  LoadingScreen& screen = LoadingScreen::OpenImmediate().InitStandard(true);
  engine::Handle<engine::Component> screenAlive(&screen);
  screen.fadeInCompletePromise().Done([meta, shipped, path, index, screenAlive](LoadingScreen*) {
    DraftManager* s = DraftManager::instance();
    if (!s) return;
    // A shipped draft is read from its path alone; a stored one goes through the store's normal
    // load.
    auto loading = shipped ? s->LoadLocalOnly(meta, path) : s->Load(meta);
    loading
        .Fail([path, screenAlive](const Tessolt::Value&) {
          LoadFailed("Could not load level data from " + path, screenAlive);
        })
        .Done([path, index, screenAlive](const DraftManager::LevelDataRef& level) {
          auto* ls = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
          GlimraDevMode::LoadGame(level, ls, index).Fail([path, screenAlive](const Tessolt::Value&) {
            LoadFailed("Could not load level data from " + path, screenAlive);
          });
        });
  });
}

void MyTracksMenuDraftEntry::OnClickEdit() {
  DraftManager* store = DraftManager::instance();
  if (!draftMeta || !store) return;
  const MetaRef meta = draftMeta;
  const bool shipped = bundled;
  // Chosen as in OnClickPlay, but the load starts at once under a spinner popup instead of behind
  // a loading screen.
  auto loading = shipped ? store->LoadLocalOnly(meta, filePath()) : store->Load(meta);
  WithSpinner(loading)
      .Fail([shipped](const Tessolt::Value&) {
        // The message depends on the source: a shipped draft can fail only on the local file,
        // while a failed load from the store is put down to the connection.
        ErrorPopup(shipped ? "Popup/GenericErrorPopup/LevelFail" : "Popup/GenericErrorPopup/NoConnection");
      })
      .Done([meta](const DraftManager::LevelDataRef& level) {
        // A load that ends without level data opens nothing.
        if (level) Editor::Open(meta, *level);
      });
}

void MyTracksMenuDraftEntry::OnClickClone() {
  if (!draftMeta) return;
  const MetaRef meta = draftMeta;
  engine::Handle<MyTracksListTab> owner(tab);
  // Suggests the old name with a suffix, so "Hill" becomes "Hill (Copy)". If no name is given, the
  // promise fails and nothing is copied.
  DuplicateTrackPopup::GetTrackName(meta->name + " (Copy)")
      .Fail([](const Tessolt::Value&) {})
      .Done([meta, owner](const std::string& name) {
        DraftManager* store = DraftManager::instance();
        if (!store) return;
        store->Clone(meta, name)
            .Fail([](const Tessolt::Value&) { ErrorPopup("Popup/GenericErrorPopup/TrackCopy"); })
            .Done([owner] {
              // The tab, not the row, is captured: it rebuilds its rows with the copy included,
              // provided it still exists.
              if (auto* t = owner.Get()) t->Populate();
            });
      });
}

void MyTracksMenuDraftEntry::OnClickRemove() {
  if (!draftMeta) return;
  auto* alert = AlertPopup::Show(DialogType::YesNo, "General/Confirm", "Menus/MyTracksMenu/DeleteTrack", std::nullopt);
  if (!alert) return;
  // Taken before the question is answered, so the draft deleted is the one clicked even if the row
  // has been rebound since.
  const MetaRef meta = draftMeta;
  const bool shipped = bundled;
  engine::Handle<MyTracksListTab> owner(tab);
  alert->promise().Done([meta, shipped, owner](int32_t answer) {
    // Any other answer leaves the draft alone.
    if (answer != static_cast<int32_t>(DialogResult::Yes)) return;
    MyTracksListTab* t = owner.Get();
    if (shipped) {
      // A shipped draft is no draft of the store's: it is only hidden until the manifest is read.
      if (auto* bundledTab = dynamic_cast<MyTracksMenuBundledTracksTab*>(t)) bundledTab->Hide(meta);
      return;
    }
    // The store is changed first, so the rebuilt rows no longer include the draft. The deletion
    // goes ahead even if the tab has gone.
    if (DraftManager* store = DraftManager::instance()) store->Delete(meta);
    if (t) t->Populate();
  });
}

void MyTracksMenuDraftEntry::OnClickShare() {
  if (!draftMeta) return;
  const std::string path = filePath();
  std::error_code ec;
  // Checked before the system's share sheet opens. The error_code overload turns a file system
  // error into "not found", so the user gets the alert with the path and not an exception.
  if (!std::filesystem::is_regular_file(path, ec)) {
    LiteralAlert("Unable to share", "Could not find file at \"" + path + "\"");
    return;
  }
  platform::Share(MyTracksRules::ShareSubject(*draftMeta), MyTracksRules::ShareText(*draftMeta), {path});
}

// ---------------------------------------------------------------- menu

void SizeNameBackground(engine::Text* name, engine::RectTransform* background) {
  if (!name || !background) return;
  const engine::RectTransform& field = *name->rectTransform();
  // The gap between the name's left edge and the plate's, as laid out by NamePlate. The same gap
  // is added on the right.
  const float inset = field.anchoredPosition().x - background->anchoredPosition().x;
  // The plate follows the text but stops at the field's width. With a field of 420 and an inset of
  // 12, a name 200 wide gives 224, and one 600 wide gives 420 + 24 = 444.
  const float width = std::min(field.rect().width, name->preferredWidth()) + 2 * inset;
  background->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

// While this is false, BeforeEnter limits the menu to the shipped tab and hides the tab bar and
// the search box.
bool MyTracksMenu::areAlphaDebugButtonsEnabled = false;
// Throws deliberately, so that this form of opening can't be used by mistake; OpenMyTracksMenu
// below is the one that works.
MyTracksMenu* MyTracksMenu::Open(Action) {
  throw std::logic_error("You must use LevelEditorMenuLoader.OpenMyTracksMenu() to open this menu.");
}

MyTracksMenu* MyTracksMenu::current() {
  // Returns the first menu found, or null when there is none, so callers have to test the result.
  for (MyTracksMenu* m : engine::FindObjectsOfType<MyTracksMenu>(false)) return m;
  return nullptr;
}

// Hands Build to UIResources under this menu's type; OpenMyTracksMenu later asks for the menu by
// that type's short name.
void MyTracksMenu::Register() { UIResources::RegisterMenu<MyTracksMenu>(&Build); }

std::string MyTracksMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/MyTracksMenu/Title");
}

void MyTracksMenu::BeforeEnter() {
  if (!areAlphaDebugButtonsEnabled) {
    // Selects the tab directly and not through its toggle, so OnTabChanged does not run.
    SelectTab(bundledDraftsTab ? &bundledDraftsTab->gameObject() : nullptr);
    if (tabsRoot) tabsRoot->SetActive(false);
    if (searchRoot) searchRoot->SetActive(false);
  }
  // The general top bar gives way to the editor's own bar, which OnClickClose hides again.
  TopBarView::Activate(false);
  // Its home action returns from the editor, which has nothing to do here.
  if (topbarMenu && topbarMenu->topbar) topbarMenu->topbar->Show(HUDTopBar::Mode::Menu, [] {});
}

void MyTracksMenu::OnEnter() {
  // Unloaded on entering and loaded again by OnClickClose. A failure of either is ignored, since
  // the menu works without it.
  MenuBackground::Unload().Fail([](const Tessolt::Value&) {});
}

void MyTracksMenu::OnClickClose() {
  Menu<MyTracksMenu>::OnClickClose();
  if (topbarMenu && topbarMenu->topbar) topbarMenu->topbar->Hide();
  MenuBackground::Load().Fail([](const Tessolt::Value&) {});
}

void MyTracksMenu::SelectTab(engine::GameObject* tab) {
  // Tabs missing from this list would stay visible when another is selected. A null argument
  // switches every listed tab off.
  engine::GameObject* tabs[] = {bundledDraftsTab ? &bundledDraftsTab->gameObject() : nullptr,
                                localDraftsTab ? &localDraftsTab->gameObject() : nullptr,
                                draftsTab ? &draftsTab->gameObject() : nullptr,
                                publishedTab ? &publishedTab->gameObject() : nullptr,
                                allTab ? &allTab->gameObject() : nullptr,
                                dailyDashTab ? &dailyDashTab->gameObject() : nullptr};
  // Off first, so the one switched on starts with the others already hidden.
  for (engine::GameObject* t : tabs)
    if (t && t != tab) t->SetActive(false);
  if (tab) tab->SetActive(true);
}

void MyTracksMenu::OnTabChanged(engine::Toggle& toggle) {
  // The toggle is matched by object name, so the names here must equal those in kToggleNames.
  const std::string& name = toggle.gameObject().name;
  engine::GameObject* tab = nullptr;
  if (name == "BundledDrafts")
    tab = &bundledDraftsTab->gameObject();
  else if (name == "LocalDrafts")
    tab = &localDraftsTab->gameObject();
  else if (name == "Drafts")
    tab = &draftsTab->gameObject();
  else if (name == "Published")
    tab = &publishedTab->gameObject();
  else if (name == "All")
    tab = &allTab->gameObject();
  else if (name == "DailyDash") {
    // Without permission the method ends before the other toggles or the visible tab have been
    // changed.
    if (!MyTracksMenuDailyDashTab::isAuthorized()) return;
    tab = &dailyDashTab->gameObject();
  } else {
    engine::Log::Error("Tab not found");
    return;
  }
  // Turned off without notification, so their own listeners do not run in the middle of this
  // change.
  for (engine::Toggle* other : tabToggles)
    if (other != &toggle) other->SetIsOnWithoutNotify(false);
  SelectTab(tab);
}

bool MyTracksMenu::SwitchToTab(const std::string& toggleName) {
  for (engine::Toggle* toggle : tabToggles) {
    if (toggle->gameObject().name != toggleName) continue;
    // Shows the tab bar and the search box even where BeforeEnter has hidden them, so a caller can
    // reach the other tabs while areAlphaDebugButtonsEnabled is false.
    if (tabsRoot) tabsRoot->SetActive(true);
    if (searchRoot) searchRoot->SetActive(true);
    toggle->SetIsOn(true);
    // True means that a toggle of that name exists. The switch itself can still be refused, as
    // OnTabChanged does for an unauthorised DailyDash.
    return true;
  }
  return false;
}

MyTracksListTab* MyTracksMenu::activeListTab() const {
  // The DailyDash tab is not a list tab and is left out, so null is the answer while it is shown.
  // SelectTab keeps at most one of these active, so the order here does not matter.
  for (MyTracksListTab* tab :
       std::initializer_list<MyTracksListTab*>{bundledDraftsTab, localDraftsTab, draftsTab, publishedTab, allTab})
    if (tab && tab->gameObject().activeSelf()) return tab;
  return nullptr;
}

engine::Color MyTracksMenu::BackgroundColorOf(LevelEnvironmentType environment) const {
  if (trackBackgroundColors.empty()) return engine::Color::white();
  const auto index = static_cast<size_t>(environment);
  // The remainder keeps the index inside the list: with three colours, environment 4 takes colour
  // 1.
  return trackBackgroundColors[index % trackBackgroundColors.size()];
}

bool MyTracksMenu::FilterDraftMeta(const DraftMeta& meta, const std::string& filter) {
  // A draft record is filtered with the player's own name as its creator, so typing that name
  // matches drafts just as it matches published tracks.
  return MyTracksRules::FilterLevelMeta(meta.name, ZarnNet::GlobalSettings::playerUsername(), filter);
}

std::vector<std::string> MyTracksMenu::StatusLines() const {
  // The profile's track list is asked first, because it can be open over the library while a list
  // tab is still active beneath it.
  if (const HUDProfile* profile = topbarMenu && topbarMenu->topbar ? topbarMenu->topbar->profileView : nullptr;
      profile && profile->isShowingTracks()) {
    std::vector<std::string> lines = profile->tracks->RecordLines();
    // The row count is formatted before the line is inserted, so the heading does not count
    // itself.
    lines.insert(lines.begin(), fmt::format("tracks Profile rows {} refreshing {} banner none", lines.size(),
                                            profile->tracks->pending > 0 ? "yes" : "no"));
    return lines;
  }
  const MyTracksListTab* tab = activeListTab();
  if (!tab) {
    std::string name = "none";
    // DailyDash is not among the list tabs, so it is named here and reported with no rows.
    if (dailyDashTab && dailyDashTab->gameObject().activeSelf()) name = "DailyDash";
    return {"tracks " + name + " rows 0 refreshing no banner none"};
  }
  // Counts records and not cells, which leaves out the refresh and load-more rows.
  std::vector<std::string> lines{fmt::format("tracks {} rows {} refreshing {} banner {}", tab->tabName(),
                                             tab->recordCount(), tab->isRefreshing ? "yes" : "no", tab->bannerShown())};
  for (std::string& line : tab->RecordLines()) lines.push_back(std::move(line));
  return lines;
}

// ---------------------------------------------------------------- loader

MyTracksMenu* LevelEditorMenuLoader::OpenMyTracksMenu(std::function<void()> onComplete) {
  // Gives null both when no menu could be made and when the one made is of another type; either
  // way it is logged, and onComplete is not called.
  auto* menu = dynamic_cast<MyTracksMenu*>(Menu<>::CreateMenu(UIResources::ShortTypeName<MyTracksMenu>()));
  if (!menu) {
    engine::Log::Error("The my tracks menu could not be made");
    return nullptr;
  }
  Menu<>::OpenMenu(menu, std::move(onComplete));
  return menu;
}

}  // namespace LevelEditor
