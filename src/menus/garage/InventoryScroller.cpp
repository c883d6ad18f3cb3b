/*
 * Runs a scrolling list that reuses a small set of row views and fills their item icons in over
 * time. SetCategory picks the listing; the recycling list then asks GetCellView to bind rows,
 * which pass index, category and filter down to the item widgets. Clicks travel the other way,
 * from widget to list to the concrete handler, and end in a redraw. Each frame Step loads icons
 * into a map keyed by item index, and a pass copies them to whichever widgets show those items.
 * Attach has to come before the first Step for that step to fill the list.
 */
#include "menus/garage/InventoryScroller.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/promise/PromiseFactory.h"
#include "menuscene/MenuBackground.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

void PlaySound(const char* name) {
  if (auto& play = UIServices::Get().playSound) play(name);
}

}  // namespace

// ---------------------------------------------------------------- item widget

void InventoryItem::UpdateIndex(int newCategory, int64_t newFilter, int newIndex) {
  // Rebinding a row to the same item keeps its icon, so a plain redraw does not flicker. A
  // recycled widget that gets another item loses the old picture here, and IconPass later gives it
  // the right one.
  if (newIndex == m_index && newCategory == category && newFilter == filter) return;
  m_index = newIndex;
  category = newCategory;
  filter = newFilter;
  SetIcon(nullptr);
}

void InventoryItem::SetIcon(engine::TextureRef texture) {
  if (!icon) return;
  icon->texture = texture;
  icon->gameObject().SetActive(texture != nullptr);
}

bool InventoryItem::hasIconTexture() const { return icon && icon->texture != nullptr; }

void InventoryItem::SetSelected(bool on) {
  Show(background, !on);
  Show(selected, on);
}

void InventoryItem::RefreshCellView() {
  // The filter is not compared, only the category. The later index test keeps an unused widget
  // (-1) from looking selected when the list has no selection, which is also -1.
  if (!scroller || scroller->category != category) return;
  SetSelected(m_index >= 0 && m_index == scroller->selectedItemIndex);
  if (m_index < 0) return;
  OnRefreshCellView();
}

void InventoryItem::OnClickItem() {
  PlaySound("UI_garage_select");
  if (scroller) scroller->OnClickItem(*this);
}

// ---------------------------------------------------------------- row

void InventoryItemRow::Init(InventoryScroller& list,
                            const std::function<InventoryItem*(engine::Transform& row)>& makeItem, int itemsPerRow,
                            float itemWidth, float spacing) {
  items.clear();
  for (int i = 0; i < itemsPerRow; ++i) {
    InventoryItem* item = makeItem ? makeItem(transform()) : nullptr;
    if (!item) continue;
    item->gameObject().name = "Item";
    // Offsets are measured from the row's middle. With 3 items of width 100 and spacing 10 the
    // centres lie at -110, 0 and 110; with 2 items they lie at -55 and 55.
    const float x = (static_cast<float>(i) - static_cast<float>(itemsPerRow - 1) / 2.0f) * (itemWidth + spacing);
    if (auto* rt = engine::AsRect(item->transform())) rt->SetAnchoredPosition({x, 0});
    item->Init(list);
    item->gameObject().SetActive(true);
    items.push_back(item);
  }
  gameObject().SetActive(true);
}

void InventoryItemRow::UpdateIndex(int category, int64_t filter, int firstIndex, int itemCount) {
  for (size_t c = 0; c < items.size(); ++c) {
    InventoryItem* item = items[c];
    const int index = firstIndex + static_cast<int>(c);
    if (index < itemCount) {
      item->gameObject().SetActive(true);
      item->UpdateIndex(category, filter, index);
    } else {
      // Slots past the end of the last row are emptied and hidden. With 7 items, 3 to a row, the
      // third row starts at index 6, so only its first widget stays active.
      item->SetIcon(nullptr);
      item->UpdateIndex(-1, 0, -1);
      item->gameObject().SetActive(false);
    }
  }
  gameObject().SetActive(true);
}

void InventoryItemRow::RefreshCellView() {
  for (InventoryItem* item : items)
    if (item->gameObject().activeSelf()) item->RefreshCellView();
}

// ---------------------------------------------------------------- list

void InventoryScroller::Attach(engine::RectTransform& view) {
  view.gameObject().AddComponent<engine::RectMask2D>();
  container = engine::AsRect(*engine::CreateUIObject("Container", &view));
  scroller = view.gameObject().AddComponent<engine::ScrollRect>();
  scroller->content = container;
  scroller->viewport = &view;
  scroller->horizontal = false;
  scroller->movementType = engine::ScrollRect::MovementType::Clamped;
  list = view.gameObject().AddComponent<engine::RecyclingList>();
  // The height is copied here, so cellViewSize must be set before Attach. Item width, spacing and
  // makeItem are read later, whenever the list creates a row.
  list->itemHeight = cellViewSize;
  list->createItem = [this](engine::RectTransform& content) {
    engine::RectTransform* row = engine::AsRect(*engine::CreateUIObject("Row", &content));
    row->SetSizeDelta({itemWidth * static_cast<float>(itemsPerRow()), cellViewSize});
    row->gameObject().AddComponent<InventoryItemRow>()->Init(*this, makeItem, itemsPerRow(), itemWidth, itemSpacingX);
    return row;
  };
  list->bindItem = [this](engine::RectTransform& row, int rowIndex) { GetCellView(row, rowIndex); };
}

int InventoryScroller::GetNumberOfCells() const {
  const int n = numItems();
  // Without this test an empty list of 3 per row would give (0 - 1) / 3 + 1 = 1 row, as integer
  // division rounds toward zero. Otherwise the formula rounds up: 6 items make 2 rows, 7 make 3.
  if (n <= 0) return 0;
  return (n - 1) / std::max(1, itemsPerRow()) + 1;
}

void InventoryScroller::GetCellView(engine::RectTransform& row, int rowIndex) {
  auto* cells = row.gameObject().GetComponent<InventoryItemRow>();
  if (!cells) return;
  row.gameObject().name = "Row";
  cells->UpdateIndex(category, filter, rowIndex * itemsPerRow(), numItems());
  cells->RefreshCellView();
}

void InventoryScroller::SetCategory(int newCategory, int64_t newFilter, int selectedIndex) {
  const bool sameListing = newCategory == category && newFilter == filter;
  selectedItemIndex = selectedIndex;
  if (!sameListing) {
    category = newCategory;
    filter = newFilter;
    loadingIcons.clear();
    loadedIcons.clear();
    timerIconLoadPause = durationIconLoadPause;
    // Marks requests still in flight as belonging to the old listing. The item index alone cannot
    // tell them apart, because the new listing may be waiting for the same index.
    ++listingSerial_;
  }
  // Before the first Step only the values are stored; that step sets the row count and scrolls to
  // the selection itself.
  if (!hasInitiated) return;
  if (list) {
    // Read before the item count changes, then clamped because the same listing may have become
    // shorter. The rebind redraws the rows with the new selection.
    const float before = list->scrollPosition();
    list->SetItemCount(GetNumberOfCells());
    if (sameListing) {
      list->SetScrollPosition(std::clamp(before, 0.0f, list->maxScrollPosition()));
      list->RebindAll();
    } else {
      ScrollToSelectedItem();
    }
  }
  unloadUnusedAssets = true;
}

void InventoryScroller::ScrollToSelectedItem() {
  if (!hasInitiated) return;
  // This is the last slot of the last row, not the last item: 7 items in rows of 3 give 8. A
  // selection of -1 with no offset clamps to 0, the top.
  const int last = std::max(0, GetNumberOfCells() * itemsPerRow() - 1);
  ScrollToItem(std::clamp(selectedItemIndex + scrollToItemOffset, 0, last));
}

void InventoryScroller::ScrollToItem(int index) {
  if (index < 0 || !list) return;
  list->JumpToDataIndex(index / std::max(1, itemsPerRow()));
}

void InventoryScroller::ScrollToTop() {
  if (hasInitiated)
    ScrollToItem(0);
  else
    shouldScrollToTop = true;
}

void InventoryScroller::Refresh() {
  if (!list) return;
  // Only rows on screen need a redraw; the others are refreshed by GetCellView when they are
  // bound.
  for (int row = list->firstVisible(); row < list->lastVisible(); ++row)
    if (engine::RectTransform* view = list->ItemFor(row))
      if (auto* cells = view->gameObject().GetComponent<InventoryItemRow>()) cells->RefreshCellView();
}

void InventoryScroller::UnloadIcon(int index) {
  if (InventoryItem* item = GetInventoryItem(index)) item->SetIcon(nullptr);
  // Forgetting a pending index also makes its answer be dropped on arrival, unless the item has
  // been requested again by then.
  loadingIcons.erase(std::remove(loadingIcons.begin(), loadingIcons.end(), index), loadingIcons.end());
  loadedIcons.erase(index);
}

void InventoryScroller::UnloadAllIcons() {
  for (int i = 0; i < numItems(); ++i) UnloadIcon(i);
}

InventoryItem* InventoryScroller::GetInventoryItem(int index) const {
  if (!list || index < 0) return nullptr;
  // Index 7 with 3 per row is row 2, column 1. The result is null when that row has no view at the
  // moment, so callers must check it.
  const int perRow = std::max(1, itemsPerRow());
  engine::RectTransform* view = list->ItemFor(index / perRow);
  if (!view) return nullptr;
  auto* cells = view->gameObject().GetComponent<InventoryItemRow>();
  const size_t column = static_cast<size_t>(index % perRow);
  return cells && column < cells->items.size() ? cells->items[column] : nullptr;
}

void InventoryScroller::OnClickItem(InventoryItem& item) {
  // The selection is set first so the concrete handler already sees it, and the redraw comes last
  // so it shows whatever the handler changed.
  selectedItemIndex = item.index();
  OnClickItem(item.index());
  Refresh();
}

int InventoryScroller::firstVisibleItem() const { return list ? list->firstVisible() * itemsPerRow() : 0; }

int InventoryScroller::lastVisibleItem() const {
  if (!list) return -1;
  // The last visible row may be partly filled: with 7 items and rows 0 to 2 visible, min(8, 6)
  // gives 6. An empty list gives -1, so loops from first to last do not run.
  return std::min(list->lastVisible() * itemsPerRow() - 1, numItems() - 1);
}

Tessolt::Promise<engine::TextureRef> InventoryScroller::NoIcon(engine::Component& host) {
  return Tessolt::PromiseFactory::StartNew<engine::TextureRef>(engine::Handle<engine::Component>(host),
                                                               [] { return engine::TextureRef(); });
}

void InventoryScroller::Update() { Step(engine::Time::deltaTime()); }

void InventoryScroller::Start() {
  Menu<>* menu = Menu<>::current();
  offerHost_ = dynamic_cast<InventoryOfferHost*>(menu);
  // The handle is kept beside the raw interface pointer because only the handle can tell whether
  // the menu still exists.
  if (offerHost_) startingMenu_ = engine::Handle<engine::Component>(menu);
}

void InventoryScroller::UpdateOfferOfStartingMenu() {
  if (offerHost_ && startingMenu_) offerHost_->UpdateOfferToBuyUnownedParts();
}

bool InventoryScroller::TouchOnList() const {
  if (!scroller || engine::Input::touchCount() == 0) return false;
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(engine::Input::GetTouch(0).position, hits);
  // Hits usually land on a child such as an item's button, so each one is followed up through its
  // parents to the scroll view.
  for (const engine::RaycastResult& hit : hits)
    for (engine::Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == &scroller->gameObject()) return true;
  return false;
}

void InventoryScroller::Step(float deltaTime) {
  if (!hasInitiated) {
    hasInitiated = true;
    // The count must be set before scrolling, since the rows do not exist until then. A
    // ScrollToTop requested earlier is applied last and overrides the selection.
    if (list) list->SetItemCount(GetNumberOfCells());
    ScrollToSelectedItem();
    if (shouldScrollToTop) ScrollToItem(0);
    shouldScrollToTop = false;
  } else {
    const bool touching = ZarnothUtils::InputUtil::GetTouchCount() > 0;
    // Tested before the timer advances, so the first frame of a touch counts as fresh. At 0.25
    // seconds a frame, the timer reads 0, 0.25 and 0.5, and the third frame is no longer fresh.
    // The raycast comes last so that long touches skip it.
    const bool freshTouch = touching && touchScrollerSeconds < kFreshTouchSeconds && TouchOnList();
    touchScrollerSeconds = touching ? touchScrollerSeconds + deltaTime : 0;
    const bool mayLoad =
        IconsMayLoad(enableIconLoading, scroller ? scroller->velocity().y : 0, freshTouch, !loadedIcons.empty());
    if (unloadUnusedAssets && enableIconLoading) {
      unloadUnusedAssets = false;
      ResourcesUtil::UnloadUnusedAssets(*this);
    }
    iconsMayLoad_ = mayLoad;
    if (numItems() > 0) IconPass(deltaTime, mayLoad);
  }
  Nudge(deltaTime);
}

bool InventoryScroller::IconsMayLoad(bool enabled, float verticalSpeed, bool freshTouchOnList, bool anyLoaded) {
  if (!enabled) return false;
  // A speed of exactly kFlingSpeed is not a fling. With nothing loaded yet, loading goes on even
  // during a fling or touch.
  if (std::fabs(verticalSpeed) > kFlingSpeed || freshTouchOnList) return !anyLoaded;
  return true;
}

void InventoryScroller::IconPass(float deltaTime, bool mayLoad) {
  const int first = firstVisibleItem();
  const int last = lastVisibleItem();
  // Gives loaded icons to widgets that were recycled and lost theirs. This runs before the pause
  // and transition checks, so known icons return even while no request may start.
  for (int i = first; i <= last; ++i) {
    auto it = loadedIcons.find(i);
    if (it == loadedIcons.end()) continue;
    InventoryItem* item = GetInventoryItem(i);
    if (item && !item->hasIconTexture()) item->SetIcon(it->second);
  }
  if (timerIconLoadPause > 0) {
    // The frame that ends the pause still returns. With frames of 0.0625 the 0.1 pause goes to
    // 0.0375, then -0.025, and the first request starts on the third frame.
    timerIconLoadPause -= deltaTime;
    return;
  }
  const bool transition = transitionRunning ? transitionRunning() : MenuTransition::isTransitioning();
  if (transition || !mayLoad) return;
  int pick = -1;
  // Takes the topmost visible item neither loaded nor pending. Earlier requests may still be
  // running, so several can be in flight at once.
  for (int i = first; i <= last && pick < 0; ++i)
    if (!loadedIcons.count(i) && std::find(loadingIcons.begin(), loadingIcons.end(), i) == loadingIcons.end()) pick = i;
  if (pick < 0) return;
  // Recorded before the request starts, so the answer finds its index however soon it comes.
  loadingIcons.push_back(pick);
  ++iconRequests_;
  const uint64_t serial = listingSerial_;
  // The list may be destroyed before the answer arrives, so the callback holds a handle rather
  // than this.
  engine::Handle<InventoryScroller> self(this);
  RenderIcon(*this, pick).Done([self, serial, pick](const engine::TextureRef& texture) {
    InventoryScroller* me = self.Get();
    if (!me) return;
    auto it = std::find(me->loadingIcons.begin(), me->loadingIcons.end(), pick);
    if (serial != me->listingSerial_ || it == me->loadingIcons.end()) {
      ++me->droppedAnswers_;
      return;
    }
    me->loadingIcons.erase(it);
    // An empty texture is stored too and counts as loaded, which stops a list without icons from
    // asking again every frame. The widget gets the texture in the next icon pass.
    me->loadedIcons[pick] = texture;
  });
}

void InventoryScroller::Nudge(float deltaTime) {
  cooldown -= deltaTime;
  if (cooldown >= 0) return;
  // Adding rather than assigning keeps the overshoot: -0.02 becomes 1.98, so the average interval
  // stays at kNudgeSeconds. The direction flips each time, so the container does not drift.
  cooldown += kNudgeSeconds;
  if (container) {
    const engine::Vector2 p = container->anchoredPosition();
    container->SetAnchoredPosition({p.x + (moveRight ? kNudgeDistance : -kNudgeDistance), p.y});
  }
  moveRight = !moveRight;
}

// ---------------------------------------------------------------- tabs and badge

void NewItemNotification::OnClick() {
  if (image) image->gameObject().SetActive(false);
}

void NewItemNotification::OnToggle(bool on) {
  if (on) OnClick();
}

// ---------------------------------------------------------------- preview rule

void PreviewCosmetic(PreviewTarget what, bool owned, const std::string& itemId,
                     const std::function<void(ZarnNet::Glimra::UserData::Equipment&)>& change) {
  MenuBackground* background = MenuBackground::current();
  // The change runs on the preview and, when owned, a second time on the saved equipment, so it
  // must give the right result on either. Without a background an owned choice is still saved,
  // while an unowned one has no effect.
  if (background && background->visualEquipment) change(*background->visualEquipment);
  if (owned) {
    auto& saved = PlayerData().equipment.data;
    change(saved);
    if (!itemId.empty()) saved.AddItemToLookedAtList(itemId);
    return;
  }
  if (!background) return;
  switch (what) {
    case PreviewTarget::Bike:
      background->willResetBike = true;
      break;
    case PreviewTarget::Rider:
      background->willResetRider = true;
      break;
    case PreviewTarget::Trail:
      background->willResetTrail = true;
      break;
  }
}
