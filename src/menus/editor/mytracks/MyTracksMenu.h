#pragma once
// The editor's track library: tabs of the shipped drafts, the player's drafts (twice, differing in
// their sort indicators), the player's published tracks, all published tracks and the daily dash
// season editor, each a list with a refresh cell, a search filter and per-track actions (edit,
// clone, remove, share). Opened only by LevelEditorMenuLoader::OpenMyTracksMenu; without the
// alpha debug buttons only the shipped tab shows, without the tab bar and the search field.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "menus/editor/drafts/MyTracksRules.h"
#include "menus/editor/mytracks/MyTracksMenuDailyDashTab.h"
#include "menus/editor/mytracks/PublishedTrackList.h"
#include "ui/framework/Menu.h"
#include "ui/widgets/Paging.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class RecyclingList;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace LevelEditor {

class MyTracksMenu;
class HUDTopbarMenu;

// A row's name plate: as wide as the name (no wider than its field) plus the plate's inset on
// both sides.
void SizeNameBackground(engine::Text* name, engine::RectTransform* background);

// The spinner of a row without a track: the refresh row's ring fills as the list is pulled and
// turns while the tab refreshes; the load-more row's is full and turning.
class MyTracksSpinner : public engine::Component {
 public:
  engine::Image* image = nullptr;
  std::function<float()> getSpinnerFill;
  std::function<bool()> getSpinnerIsSpinning;

  // The ring's fill for a pull of `pulled` (0 to 1): empty for the first half, full at the end.
  static float FillFor(float pulled);
  void SetFill(float pulled);
  bool isSpinning() const { return spinning_; }

 protected:
  void Update() override;

 private:
  bool spinning_ = false;
};

// What every list tab shares: the list with its refresh cell (data index 0), the banners, the
// request object whose destruction drops the requests still waiting on it.
class MyTracksListTab : public engine::Component, public ILoadMoreHelperDelegate {
 public:
  static constexpr float cellSpacing = 15;

  MyTracksMenu* menu = nullptr;
  engine::RecyclingList* list = nullptr;
  engine::GameObject* noTracks = nullptr;
  engine::GameObject* noConnection = nullptr;
  float cellHeight = 130;
  bool isRefreshing = false;
  float refreshFillAmount = 0;
  engine::Handle<engine::GameObject> requestObject;

  virtual std::string tabName() const = 0;
  // Records shown (cells are one more: the refresh cell).
  virtual int recordCount() const = 0;
  virtual int GetNumberOfCells() const { return recordCount() + 1; }
  virtual float GetCellViewSize(int index) const;
  virtual void BindCell(engine::RectTransform& cell, int index) = 0;
  virtual void Populate() = 0;
  // Each time the tab object is switched on.
  virtual void OnShown() {}
  virtual void OnFilterInputReceived(const std::string&) { Populate(); }
  // "track I NAME CREATOR" per shown record.
  virtual std::vector<std::string> RecordLines() const = 0;
  virtual void Refresh() {}
  virtual void LoadMore() {}

  void OnLoadMoreHelperRefresh() override { Refresh(); }
  void OnLoadMoreHelperRefreshDraggedChanged(float amount) override { refreshFillAmount = amount; }
  void OnLoadMoreHelperLoadMore() override { LoadMore(); }

  float cellStride() const { return cellHeight + cellSpacing; }
  // Keeps the scroll position plus the adjustment and shows the cells again.
  void ReloadList(float scrollAdjustment);
  // A fresh "Request" child; the old one (and every request waiting on it) goes first.
  engine::Handle<engine::Component> NewRequestObject();
  void DestroyRequestObject();
  void FinishRefresh();
  std::string filterText() const;
  // "none", "notracks" or "noconnection".
  std::string bannerShown() const;

 protected:
  void OnEnable() override;
  bool started_ = false;
};

// The player's drafts from the draft store, sorted on the device.
class MyTracksMenuDraftsTab : public MyTracksListTab {
 public:
  std::vector<std::shared_ptr<DraftMeta>> drafts;
  DraftOrder order = DraftOrder::CreatedDesc;
  MyTracksRules::DraftsTabSchedule schedule;
  std::string indicatorName, indicatorCreated, indicatorModified;
  engine::Text* headerName = nullptr;
  engine::Text* headerCreated = nullptr;
  engine::Text* headerModified = nullptr;

  std::string tabName() const override { return "Drafts"; }
  int recordCount() const override { return static_cast<int>(drafts.size()); }
  void BindCell(engine::RectTransform& cell, int index) override;
  void Populate() override;
  void OnShown() override;
  std::vector<std::string> RecordLines() const override;

  void Sort(DraftOrder newOrder);
  void OnClickOrderName();
  void OnClickOrderCreated();
  void OnClickOrderModified();
  void Refresh() override;
  void DownloadDrafts();

  virtual const char* unsortedText() const { return "Unsorted"; }
  virtual const char* ascendingText() const { return "Ascending"; }
  virtual const char* descendingText() const { return "Descending"; }

 protected:
  void ShowIndicators();
};

// The same drafts with arrows for indicators.
class MyTracksMenuLocalDraftsTab : public MyTracksMenuDraftsTab {
 public:
  std::string tabName() const override { return "LocalDrafts"; }
  const char* unsortedText() const override { return ""; }
  const char* ascendingText() const override { return "/\\"; }
  const char* descendingText() const override { return "\\/"; }
};

// The drafts shipped with the game, in their manifest's order whatever header is clicked.
class MyTracksMenuBundledTracksTab : public MyTracksListTab {
 public:
  std::optional<std::vector<std::shared_ptr<DraftMeta>>> manifest;
  std::vector<std::shared_ptr<DraftMeta>> drafts;
  DraftOrder order = DraftOrder::CreatedDesc;
  std::string indicatorName, indicatorCreated = "\\/", indicatorModified;
  // Name, created, modified.
  engine::Text* headers[3] = {};

  std::string tabName() const override { return "BundledDrafts"; }
  int recordCount() const override { return static_cast<int>(drafts.size()); }
  float GetCellViewSize(int index) const override;
  void BindCell(engine::RectTransform& cell, int index) override;
  void Populate() override;
  void OnShown() override;
  std::vector<std::string> RecordLines() const override;

  // Reads the shipped manifest; an unreadable one shows the literal error alert.
  bool LoadDrafts();
  void OnClickOrderName();
  void OnClickOrderCreated();
  void OnClickOrderModified();
  void Refresh() override;
  // Hides a removed shipped record until the manifest is read again; nothing is deleted.
  void Hide(const std::shared_ptr<DraftMeta>& meta);
  std::string folder() const;
  void ShowIndicators();
};

// Published tracks from the backend: everyone's (the all-tracks tab) or the player's own (the
// published tab), sorted by the server, paged by its cursor until it runs out or a page brings no
// new track, and kept in their cache file for 600 s.
class MyTracksMenuServerTab : public MyTracksListTab {
 public:
  // Made with the tab; its content knows whether it is the player's own list.
  std::unique_ptr<ZarnothUtils::Cached<PublishedTrackList>> cache;
  std::vector<std::shared_ptr<LevelMeta>> filteredLevelMetas;
  bool isLoadingMore = false;
  // Shown over an empty list when the backend can't be reached (the all-tracks tab's second one).
  engine::GameObject* noConnectionWithoutTracks = nullptr;
  engine::Text* headers[4] = {};
  // The published tab's "Slots USED/MAX"; the list answers carry neither, so 0/0.
  engine::Text* slotsLabel = nullptr;

  MyTracksMenuServerTab();
  ~MyTracksMenuServerTab() override;
  std::string tabName() const override;
  int recordCount() const override { return static_cast<int>(filteredLevelMetas.size()); }
  int GetNumberOfCells() const override;
  void BindCell(engine::RectTransform& cell, int index) override;
  void Populate() override;
  void OnShown() override;
  void OnFilterInputReceived(const std::string& text) override;
  std::vector<std::string> RecordLines() const override;
  void Refresh() override;
  void LoadMore() override;

  void PopulateAndStore();
  void OnDeleteTrack(const std::shared_ptr<LevelMeta>& meta);
  // The four headers: name, publication, rating, attempts.
  void OnClickOrder(int column);
  void ShowOrder();

 private:
  std::shared_ptr<PublishedTrackList> list_() const;
  void RefreshFailed();
  void Refilter();
  bool shownOnce_ = false;
};

// One published track's row: its texts and its play and information buttons.
class UserTracksTrackListEntry : public engine::Component {
 public:
  std::shared_ptr<LevelMeta> meta;
  MyTracksMenuServerTab* tab = nullptr;
  engine::GameObject* normalEntry = nullptr;
  engine::GameObject* spinnerEntry = nullptr;
  MyTracksSpinner* spinner = nullptr;
  engine::Text* trackName = nullptr;
  engine::RectTransform* nameBackground = nullptr;
  engine::Text* builderName = nullptr;
  engine::Text* trackId = nullptr;
  engine::Text* published = nullptr;
  engine::Text* attempts = nullptr;

  // Without a level: the refresh row, or the load-more row after the tracks.
  void Init(MyTracksMenuServerTab* owner, std::shared_ptr<LevelMeta> level, bool loadMoreRow = false);
  // The track's information popup; a deletion there removes the row.
  void OnClickInfo();
  // Races the track in the developer race mode.
  void OnClickPlay();
  static UserTracksTrackListEntry* Make(engine::RectTransform& content, float height);
};

// One draft's row (shipped or the player's): its texts and its action buttons.
class MyTracksMenuDraftEntry : public engine::Component {
 public:
  std::shared_ptr<DraftMeta> draftMeta;
  MyTracksListTab* tab = nullptr;
  bool bundled = false;
  int trackIndex = -1;
  engine::GameObject* normalEntry = nullptr;
  engine::GameObject* spinnerEntry = nullptr;
  MyTracksSpinner* spinner = nullptr;
  engine::Text* trackName = nullptr;
  engine::RectTransform* nameBackground = nullptr;
  engine::Text* trackId = nullptr;
  engine::Text* created = nullptr;
  engine::Text* modified = nullptr;
  engine::GameObject* playButton = nullptr;
  engine::GameObject* lockedRoot = nullptr;

  void Init(MyTracksListTab* owner, std::shared_ptr<DraftMeta> meta, int index, bool locked);
  void SetLockedState(bool locked);
  // Races the draft in the developer race mode, over the loading screen.
  void OnClickPlay();
  void OnClickEdit();
  void OnClickClone();
  void OnClickRemove();
  void OnClickShare();
  // The draft's file: the shipped folder's or the player's.
  std::string filePath() const;

  static MyTracksMenuDraftEntry* Make(engine::RectTransform& content, float height);
};

class MyTracksMenu : public Menu<MyTracksMenu> {
 public:
  MyTracksMenuBundledTracksTab* bundledDraftsTab = nullptr;
  MyTracksMenuLocalDraftsTab* localDraftsTab = nullptr;
  MyTracksMenuDraftsTab* draftsTab = nullptr;
  MyTracksMenuServerTab* publishedTab = nullptr;
  MyTracksMenuServerTab* allTab = nullptr;
  MyTracksMenuDailyDashTab* dailyDashTab = nullptr;
  engine::GameObject* tabsRoot = nullptr;
  engine::GameObject* searchRoot = nullptr;
  std::vector<engine::Color> trackBackgroundColors;
  engine::Color trackBackgroundLockedColor{0.3f, 0.3f, 0.3f, 1};
  std::vector<engine::Toggle*> tabToggles;
  engine::InputField* filterInputField = nullptr;
  // The editor's top bar over this menu (in its Menu mode) in place of the game's.
  HUDTopbarMenu* topbarMenu = nullptr;
  // The alpha debug buttons (never on in this build): they show every tab.
  static bool areAlphaDebugButtonsEnabled;

  // Always refuses: the loader opens this menu.
  static MyTracksMenu* Open(Action onComplete = {});
  static MyTracksMenu* current();
  static void Register();

  bool showTopbar() const override { return false; }
  void BeforeEnter() override;
  void OnEnter() override;
  void OnClickClose() override;
  std::string localizedTitle() const override;

  void SelectTab(engine::GameObject* tab);
  // A tab toggle switched on: its object's name picks the tab.
  void OnTabChanged(engine::Toggle& toggle);
  // Switches that toggle on as a tap does and shows the tab bar; false for an unknown name.
  bool SwitchToTab(const std::string& toggleName);
  MyTracksListTab* activeListTab() const;
  engine::Color BackgroundColorOf(LevelEnvironmentType environment) const;

  // "tracks TAB rows N refreshing yes|no banner none|notracks|noconnection", then the records.
  std::vector<std::string> StatusLines() const;

  static bool FilterDraftMeta(const DraftMeta& meta, const std::string& filter);
};

}  // namespace LevelEditor
