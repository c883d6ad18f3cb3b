#pragma once
// What every inventory list shares: a vertical recycling list of rows of item widgets, the
// selected item, the listing key (category and filter) and the item icons rendered one at a time
// in the background; the item widget and row bases, the tab base, the "new" badge, and the rule
// by which a cosmetic list previews a choice and commits it when owned.
//
// Icon pacing: at most one icon request starts a frame; a new listing waits durationIconLoadPause
// before its first; while the list is flung faster than kFlingSpeed, while a fresh touch (under
// kFreshTouchSeconds) lies on the list or while a menu transition runs, no request starts once
// any icon is loaded. An answer for a listing no longer shown is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Image;
class RawImage;
class RecyclingList;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class InventoryScroller;

// One item widget of a row: m_index -1 shows nothing. Concrete widgets fill themselves in
// OnRefreshCellView; a click reaches OnClickItem (bind it to the widget's button).
class InventoryItem : public engine::Component {
 public:
  int m_index = -1;
  InventoryScroller* scroller = nullptr;
  engine::RawImage* icon = nullptr;
  engine::Handle<engine::GameObject> background;  // shown while not selected
  engine::Handle<engine::GameObject> selected;    // shown while selected
  int category = -1;
  int64_t filter = 0;

  int index() const { return m_index; }
  void Init(InventoryScroller& list) { scroller = &list; }
  // A new (category, filter, index) clears the icon; the same one changes nothing.
  void UpdateIndex(int category, int64_t filter, int index);
  // Shows the icon exactly when there is a texture.
  void SetIcon(engine::TextureRef texture);
  void SetSelected(bool on);
  // Only for the list's current category: the selection, then OnRefreshCellView.
  void RefreshCellView();
  // The sound, then the list's reaction.
  virtual void OnClickItem();
  bool hasIconTexture() const;

 protected:
  virtual void OnRefreshCellView() = 0;
};

// One row: a fixed number of item widgets side by side.
class InventoryItemRow : public engine::Component {
 public:
  std::vector<InventoryItem*> items;
  // Widgets made by makeItem under the row, centred, item width + spacing apart, named "Item".
  void Init(InventoryScroller& list, const std::function<InventoryItem*(engine::Transform& row)>& makeItem,
            int itemsPerRow, float itemWidth, float spacing);
  void UpdateIndex(int category, int64_t filter, int firstIndex, int itemCount);
  void RefreshCellView();
};

// The menu that prices what its inventory lists preview (the garage menu): a list started while
// it is the current menu calls it after each preview change.
class InventoryOfferHost {
 public:
  virtual ~InventoryOfferHost() = default;
  virtual void UpdateOfferToBuyUnownedParts() = 0;
};

class InventoryScroller : public engine::Component {
 public:
  static constexpr float durationIconLoadPause = 0.1f;
  static constexpr float kFlingSpeed = 350.0f;
  static constexpr float kFreshTouchSeconds = 0.4f;
  static constexpr float kNudgeSeconds = 2.0f;
  static constexpr float kNudgeDistance = 0.0001f;

  int selectedItemIndex = -1;
  int64_t filter = 0;
  engine::ScrollRect* scroller = nullptr;
  engine::RecyclingList* list = nullptr;
  // The row template: its height and how an item widget is made.
  float cellViewSize = 100;
  float itemWidth = 100;
  float itemSpacingX = 0;
  std::function<InventoryItem*(engine::Transform& row)> makeItem;
  int scrollToItemOffset = 0;
  int category = -1;
  bool hasInitiated = false;
  bool enableIconLoading = true;
  float timerIconLoadPause = 0;
  std::map<int, engine::TextureRef> loadedIcons;
  std::vector<int> loadingIcons;
  float touchScrollerSeconds = 0;
  bool unloadUnusedAssets = false;
  bool shouldScrollToTop = false;
  engine::RectTransform* container = nullptr;  // the list's content, nudged
  bool moveRight = false;
  float cooldown = 0;

  // Whether a menu transition runs; the menu stack's unless a test puts its own.
  std::function<bool()> transitionRunning;

  // The scroll view on `view` (a box of the list's size): a clamped vertical scroll rect, a
  // recycling list of rows cellViewSize high and its content. Call once, after setting makeItem.
  void Attach(engine::RectTransform& view);

  // The three answers to the list view.
  int GetNumberOfCells() const;
  float GetCellViewSize() const { return cellViewSize; }
  void GetCellView(engine::RectTransform& row, int rowIndex);

  virtual int numItems() const = 0;
  virtual int itemsPerRow() const { return 1; }
  // The concrete list's reaction to a click on item index.
  virtual void OnClickItem(int index) = 0;
  // The item's icon texture, or none (NoIcon).
  virtual Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) = 0;

  // A listing: the same category and filter keep the icons and scroll position; another empties
  // the icons, pauses their loading and scrolls to the selection.
  void SetCategory(int category, int64_t filter, int selectedIndex);
  void ScrollToSelectedItem();
  void ScrollToItem(int index);
  void ScrollToTop();
  void Refresh();
  void UnloadIcon(int index);
  void UnloadAllIcons();
  InventoryItem* GetInventoryItem(int index) const;
  // The base click: selection, the concrete reaction, redraw.
  void OnClickItem(InventoryItem& item);
  // After a preview change: the offer of the menu that was current when the list started, while
  // that menu lives and prices previews.
  void UpdateOfferOfStartingMenu();

  int firstVisibleItem() const;
  int lastVisibleItem() const;
  int rowCount() const { return GetNumberOfCells(); }
  // How many icon requests started and how many answers were dropped as late.
  int iconRequests() const { return iconRequests_; }
  int droppedIconAnswers() const { return droppedAnswers_; }
  // Whether this frame's pass may start a request (after the fling, touch and enable rules).
  bool iconsMayLoad() const { return iconsMayLoad_; }
  // The rule: loading enabled, and while flung faster than kFlingSpeed or under a fresh touch
  // on the list, only as long as no icon is loaded.
  static bool IconsMayLoad(bool enabled, float verticalSpeed, bool freshTouchOnList, bool anyLoaded);

 protected:
  // A promise that resolves on the next frame with no texture, for lists without icons.
  static Tessolt::Promise<engine::TextureRef> NoIcon(engine::Component& host);
  void Start() override;
  void Update() override;
  // The per-frame step: first-frame load, icon pacing and pass, nudge.
  virtual void Step(float deltaTime);

 private:
  void IconPass(float deltaTime, bool mayLoad);
  void Nudge(float deltaTime);
  bool TouchOnList() const;
  int iconRequests_ = 0;
  int droppedAnswers_ = 0;
  bool iconsMayLoad_ = false;
  uint64_t listingSerial_ = 0;
  engine::Handle<engine::Component> startingMenu_;
  InventoryOfferHost* offerHost_ = nullptr;
};

// A tab of an inventory screen; the host calls OnLeave on the old tab, swaps them and calls
// OnEnter on the new one, and BeforeLeave when it is itself about to leave.
class InventoryTab : public engine::Component {
 public:
  virtual void OnEnter() {}
  virtual void BeforeLeave() {}
  virtual void OnLeave() {}
};

class InventoryPosesTab : public InventoryTab {
 public:
  void OnEnter() override {}
  void OnLeave() override {}
};

// The "new" badge on a button or toggle: hides itself once touched and never shows again.
class NewItemNotification : public engine::Component {
 public:
  int positionX = 0, positionY = 0;
  engine::Image* image = nullptr;
  void OnClick();
  void OnToggle(bool on);
};

// The preview-and-commit rule of the cosmetic lists: `preview` always runs on the menu
// background's preview equipment; when `owned`, `commit` runs on the saved equipment and the id
// joins its looked-at list; otherwise the background's reset flag for `what` is raised.
enum class PreviewTarget { Bike, Rider, Trail };
void PreviewCosmetic(PreviewTarget what, bool owned, const std::string& itemId,
                     const std::function<void(ZarnNet::Glimra::UserData::Equipment&)>& change);
