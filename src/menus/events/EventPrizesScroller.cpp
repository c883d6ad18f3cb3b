/*
 * Shows an event's merged prizes as a recycled, scaled list that marks the player's row and
 * scrolls to it, and also builds a compact single row. Refresh only stores the table and marks the
 * scroll target as pending; Update then sets the row count and jumps there. The recycling list
 * calls back into CellSize and CellView for the rows it needs, and CellView fills a reused
 * EventPrizeItem through its Init. The item's own Update finishes the name, picture and status on
 * a later pass. Rows past the end of the table stand for having no prize and are passed around as
 * a null prize.
 */
#include "menus/events/EventPrizesScroller.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "ui/widgets/WidgetArt.h"

using ZarnothUtils::TimeUtil;

namespace {
// The list's scale does not apply to this width; it shrinks only the row height. The list must be
// at least this wide, or its mask cuts the rows off.
constexpr float kRowWidth = 1200;
constexpr float kCompactWidth = 900, kCompactHeight = 90;

// Skips a null label and an unchanged text, so binding a row again with the same prize leaves its
// labels alone.
void SetText(engine::Text* label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}

bool IsPercentage(const MergedEventPrize& prize) { return prize.positionType == EventPrize::PositionType::percentage; }
}  // namespace

// ---- the compact row

EventPrizeUI* EventPrizeUI::Make(engine::RectTransform& parent) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "PrizeUI", .size = {kCompactWidth, kCompactHeight}});
  auto* row = box->gameObject().AddComponent<EventPrizeUI>();
  // Completed and NotCompleted fill the same box; Init keeps exactly one of them on.
  engine::RectTransform* done =
      widgets::Box(*box, {.name = "Completed", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*done, {.color = {0.85f, 0.55f, 0.15f, 0.95f}, .plain = true});
  row->completedBackground = &done->gameObject();
  engine::RectTransform* open = widgets::Box(*box, {.name = "NotCompleted", .stretch = widgets::Insets{}});
  widgets::Panel(*open, {.color = {0.16f, 0.2f, 0.3f, 0.95f}, .plain = true});
  row->notCompletedBackground = &open->gameObject();
  row->rankLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Rank", .position = {-330, 0}, .size = {200, kCompactHeight}}), {.fontSize = 30});
  row->rewardLabel = widgets::Label(
      *widgets::Box(*box, {.name = "Reward", .position = {60, 0}, .size = {560, kCompactHeight}}), {.fontSize = 28});
  engine::RectTransform* info =
      widgets::Box(*box, {.name = "InfoButton", .position = {390, 0}, .size = {70, 70}, .active = false});
  widgets::Label(*info, {.fontSize = 40, .bold = true, .text = "i"});
  row->infoButton = &info->gameObject();
  engine::RectTransform* marker =
      widgets::Box(*box, {.name = "PlayerPicture", .position = {-440, 0}, .size = {60, 60}, .active = false});
  widgets::Panel(*marker, {.color = {1, 1, 1, 1}, .plain = true});
  row->playerPicture = &marker->gameObject();
  return row;
}

std::string EventPrizeUI::RankText(const MergedEventPrize& prize) {
  // Tested first because a percentage prize's bounds are percentages, not places. A maximum of 10
  // gives "Top 10%", places 4 to 10 give "4-10", and a single place 3 gives "3".
  if (IsPercentage(prize)) return fmt::format("Top {}%", prize.positionMax);
  if (!prize.IsPositionRanged()) return std::to_string(prize.positionMin);
  return fmt::format("{}-{}", prize.positionMin, prize.positionMax);
}

bool EventPrizeUI::HasPreviewableItems(const Reward& reward) {
  // Without this, a reward with no items would compare 0 with 0 below and count as previewable.
  if (reward.itemRewards.empty()) return false;
  std::vector<std::string> parts, decals, colours, gear, unknown, sleds, trails, frames, chests;
  // Sorts the items into nine lists, of which only four are counted. With three items, two landing
  // in parts and one in chests, the sum is 2 against 3 and the info button stays hidden.
  reward.GetIndividualParts(parts, decals, colours, gear, unknown, sleds, trails, frames, chests);
  // Every item must be of a kind the preview shows; sled upgrades fall in no list at all.
  return parts.size() + decals.size() + colours.size() + gear.size() == reward.itemRewards.size();
}

// The compact row ignores the index, player, total and list arguments. The highlight is set before
// the null check, so an empty row can be marked as reached too.
void EventPrizeUI::Init(const MergedEventPrize* prize, bool reached, int32_t, int64_t, int64_t, EventPrizesScroller*) {
  if (completedBackground) completedBackground->SetActive(reached);
  if (notCompletedBackground) notCompletedBackground->SetActive(!reached);
  if (playerPicture) playerPicture->SetActive(reached);
  if (!prize) {
    SetText(rankLabel, {});
    SetText(rewardLabel, {});
    if (infoButton) infoButton->SetActive(false);
    return;
  }
  SetText(rankLabel, RankText(*prize));
  const Reward reward = prize->reward.value_or(Reward{});
  const std::string name = EventPrizeItem::NameOf(*prize);
  // A prize with a name shows that name in place of its item list: a currency text of "500" and
  // the name "Blue Sled" read "500 + Blue Sled". Without a name the reward lists its items itself.
  SetText(rewardLabel,
          name.empty() ? reward.ToStringWithSprites(" ") : reward.ToStringWithSpritesNoItems(" ") + " + " + name);
  if (infoButton) infoButton->SetActive(HasPreviewableItems(reward));
}

// ---- a row of the list

EventPrizeItem* EventPrizeItem::Make(engine::RectTransform& parent) {
  // Anchored and pivoted at its top edge, so a row's offset is measured from the top of the
  // content and a taller row grows downwards.
  engine::RectTransform* box =
      widgets::Box(parent, {.name = "Prize", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {kRowWidth, 100}});
  auto* row = box->gameObject().AddComponent<EventPrizeItem>();
  engine::RectTransform* glow = widgets::Box(*box, {.name = "Glow", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*glow, {.color = {0.85f, 0.55f, 0.15f, 0.95f}, .plain = true});
  row->glow = &glow->gameObject();
  engine::RectTransform* tint = widgets::Box(*box, {.name = "Tint", .stretch = widgets::Insets{}});
  widgets::Panel(*tint, {.color = {0.16f, 0.2f, 0.3f, 0.95f}, .plain = true});
  row->tint = &tint->gameObject();
  // Stays hidden until Update finds that the list has a picture to give.
  engine::RectTransform* image = widgets::Box(*box, {.name = "EventImage",
                                                     .anchor = {0, 0.5f},
                                                     .pivot = {0, 0.5f},
                                                     .position = {8, 0},
                                                     .size = {90, 90},
                                                     .active = false});
  row->eventImage = widgets::Panel(*image, {.plain = true, .preserveAspect = true});
  auto label = [&](const char* name, float x, float w, float size) {
    return widgets::Label(
        *widgets::Box(*box, {.name = name, .anchor = {0.5f, 0.5f}, .position = {x, 0}, .size = {w, 90}}),
        {.fontSize = size});
  };
  row->positionCaption = label("Caption", -400, 180, 28);
  row->rankLabel = label("Rank", -240, 140, 34);
  row->itemLabel = label("Item", -20, 300, 26);
  row->currencyLabel = label("Reward", 330, 400, 30);
  engine::RectTransform* currency = widgets::Box(*box, {.name = "Currency", .position = {100, 0}, .size = {60, 60}});
  row->currencyImage = widgets::Icon(*currency, "currency soft");
  engine::RectTransform* marker = widgets::Box(*box, {.name = "PlayerPicture",
                                                      .anchor = {1, 0.5f},
                                                      .pivot = {1, 0.5f},
                                                      .position = {-10, 0},
                                                      .size = {70, 70},
                                                      .active = false});
  widgets::Panel(*marker, {.color = {1, 1, 1, 1}, .plain = true});
  row->playerPicture = &marker->gameObject();
  return row;
}

// Tries the translation of "Events/" plus the key, then the fallback text. When both are empty the
// result is empty, which the callers read as a prize without a name of its own.
std::string EventPrizeItem::NameOf(const MergedEventPrize& prize) {
  // A missing term would show as its own key.
  std::string name;
  if (prize.localizationKey.empty() || !LocalizationManager::TryGetTranslation("Events/" + prize.localizationKey, name))
    name.clear();
  return name.empty() ? prize.localizationFallback : name;
}

std::string EventPrizeItem::CurrencyText(const MergedEventPrize& prize, int32_t battlePassExperience) {
  const Reward reward = prize.reward.value_or(Reward{});
  // A named prize leaves its items out of this text, because the name stands in the row's item
  // label instead.
  std::string text = NameOf(prize).empty() ? reward.ToStringWithSprites(" ") : reward.ToStringWithSpritesNoItems(" ");
  if (battlePassExperience > 0) {
    // The space is added only between two texts, so a prize of experience alone does not begin
    // with a blank.
    if (!text.empty()) text += " ";
    text += Reward::ToStringWithSpritesBattlePassExp(battlePassExperience);
  }
  return text;
}

// Gives 1 for the player's own row, 0 for rows above it and 2 for rows below. With the player at
// index 2, rows 0 and 1 get 0, row 2 gets 1, and row 3 and the no-prize row get 2. With no place
// (-1) all prize rows get 0 and the no-prize row gets 1.
int32_t EventPrizeItem::StatusFor(bool isPrize, int32_t index, int32_t player) {
  if (!isPrize) return player < 0 ? 1 : 2;
  if (player < 0 || index < player) return 0;
  return index == player ? 1 : 2;
}

void EventPrizeItem::Init(const MergedEventPrize* prize, bool reached, int32_t index, int32_t player,
                          EventPrizesScroller* owner, int32_t battlePassExperience) {
  // Keeps a copy, since the pointer leads into the list's table, which Refresh may replace before
  // Update reads the prize.
  eventPrize = prize ? std::optional<MergedEventPrize>(*prize) : std::nullopt;
  hasReachedPrize = reached;
  prizeIndex = index;
  playerIndex = player;
  list = owner;
  // Leaves the item label, status and expanded flag to the next Update, which does them once per
  // Init.
  updateAnimation = true;
  // Sets the scale both ways because rows are reused: one that last showed the player's prize must
  // shrink back to 1.
  transform().SetLocalScale(reached ? engine::Vector3{reachedScale, reachedScale, 1} : engine::Vector3{1, 1, 1});
  if (glow) glow->SetActive(reached);
  if (tint) tint->SetActive(!reached);
  if (!prize) {
    InitNull();
    return;
  }
  const Reward reward = prize->reward.value_or(Reward{});
  if (currencyImage) {
    // Turned on again because InitNull may have hidden it when this row last stood for no prize.
    currencyImage->gameObject().SetActive(true);
    // No sprite of both: the hard one stands for a prize of both currencies.
    if (reward.itemRewards.empty() && (reward.hard != 0 || reward.soft != 0))
      if (const auto& icons = widgets::Icons())
        currencyImage->sprite = icons->GetSprite(reward.hard != 0 ? "currency hard" : "currency soft");
  }
  itemText = NameOf(*prize);
  SetText(currencyLabel, CurrencyText(*prize, battlePassExperience));
  // The rank label carries only the upper bound. Places 4 to 10 give the "General/Top" caption
  // with "10", a 25 percent prize the same caption with "25%", and a single place 3 the
  // "General/Rank" caption with "3".
  const bool top = IsPercentage(*prize) || prize->IsPositionRanged();
  SetText(positionCaption, LocalizationManager::GetTranslation(top ? "General/Top" : "General/Rank"));
  SetText(rankLabel, std::to_string(prize->positionMax) + (IsPercentage(*prize) ? "%" : ""));
}

void EventPrizeItem::InitNull() {
  SetText(positionCaption, LocalizationManager::GetTranslation("Menus/Events/NoRank"));
  SetText(rankLabel, {});
  // Only the stored text is cleared; Init has already raised updateAnimation, so Update empties
  // the label.
  itemText.clear();
  if (currencyImage) currencyImage->gameObject().SetActive(false);
  SetText(currencyLabel, LocalizationManager::GetTranslation("Menus/EventTracks/NoPrize"));
}

void EventPrizeItem::Update() {
  // Asks the list on each frame until it has a sprite, as the picture may come after the row was
  // bound. Once set, it is kept for the row's later prizes too.
  if (!isImageSet && eventImage) {
    if (list && list->GetPrizeListImage()) {
      eventImage->sprite = list->GetPrizeListImage();
      eventImage->gameObject().SetActive(true);
      isImageSet = true;
    } else {
      eventImage->gameObject().SetActive(false);
    }
  }
  if (!updateAnimation) return;
  SetText(itemLabel, itemText);
  updateAnimation = false;
  status = StatusFor(eventPrize.has_value(), prizeIndex, playerIndex);
  // True only for a prize that holds items; a currency prize, one without a reward and the
  // no-prize row stay false.
  expanded = eventPrize && eventPrize->reward && !eventPrize->reward->itemRewards.empty();
}

// ---- the list

EventPrizesScroller* EventPrizesScroller::Make(engine::RectTransform& parent, const char* name, float width,
                                               float height, float scale) {
  engine::RectTransform* root = widgets::Box(parent, {.name = name, .size = {width, height}});
  auto* list = root->gameObject().AddComponent<EventPrizesScroller>();
  // Set before the callbacks are wired, as cellSizeOf and CellView both multiply by it.
  list->rowScale = scale;
  engine::RectTransform* view = widgets::Box(*root, {.name = "Scroller", .size = {width, height}});
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  list->scroller = view->gameObject().AddComponent<engine::RecyclingList>();
  list->scroller->itemHeight = EventPrizeRows::plainRowHeight * scale;
  // Row heights differ by prize, so each is asked for by index and scaled; itemHeight above is the
  // plain row's height at the same scale.
  list->scroller->cellSizeOf = [list](int row) { return list->CellSize(row) * list->rowScale; };
  list->scroller->createItem = [scale](engine::RectTransform& into) {
    EventPrizeItem* row = EventPrizeItem::Make(into);
    engine::RectTransform* rt = engine::AsRect(row->transform());
    rt->SetSizeDelta({kRowWidth, EventPrizeRows::plainRowHeight * scale});
    return rt;
  };
  // Rows are made without content; this binding fills them, and may do so many times for one row
  // object with different indexes.
  list->scroller->bindItem = [list](engine::RectTransform& item, int row) { list->CellView(item, row); };
  auto state = [&](const char* stateName, const char* term) {
    engine::RectTransform* box = widgets::Box(*root, {.name = stateName, .size = {width, 100}, .active = false});
    engine::Text* label = widgets::Label(*box, {.fontSize = 36, .term = term});
    return std::pair{&box->gameObject(), label};
  };
  list->loadingSpinner = state("Loading", "General/Loading").first;
  list->nothingFound = state("NothingFound", "Menus/EventLeaderboard/NothingFound").first;
  // Built without a term because its text is handed to ShowError at run time; the label is kept
  // for that.
  auto error = state("Error", nullptr);
  list->errorScreen = error.first;
  list->errorLabel = error.second;
  return list;
}

void EventPrizesScroller::Start() { ShowLoading(); }

// Switches only the three state panels. The rows and the stored table stay as they are until
// Refresh.
void EventPrizesScroller::ShowLoading() {
  if (loadingSpinner) loadingSpinner->SetActive(true);
  if (nothingFound) nothingFound->SetActive(false);
  if (errorScreen) errorScreen->SetActive(false);
}

void EventPrizesScroller::ShowError(const std::string& message) {
  if (loadingSpinner) loadingSpinner->SetActive(false);
  SetText(errorLabel, message);
  if (errorScreen) errorScreen->SetActive(true);
}

void EventPrizesScroller::Refresh(std::shared_ptr<const RaceEvent> event, std::vector<MergedEventPrize> table,
                                  int32_t index, int64_t rank, int64_t total) {
  raceEvent = std::move(event);
  prizes = std::move(table);
  playerPrizeIndex = index;
  playerRank = rank;
  totalPlayers = total;
  isEventActive = raceEvent && raceEvent->IsActive(TimeUtil::serverTime());
  // Puts away an error left from an earlier attempt. The spinner it turns on is switched off again
  // at the end of this method.
  ShowLoading();
  // Without a place the target is the row after the last prize: index 5 for a table of five.
  shouldRefreshJumpToIndex = index >= 0 ? index : static_cast<int32_t>(prizes.size());
  // A new table under the same target still needs its rows bound again.
  currentScrollIndex = -1;
  if (loadingSpinner) loadingSpinner->SetActive(false);
}

// Compares positions, not rewards, and returns the first match. -1 means that no row holds the
// player's position.
int32_t EventPrizeRows::PlayerIndex(const std::vector<MergedEventPrize>& prizes, const MergedEventPrize& player) {
  for (size_t i = 0; i < prizes.size(); ++i)
    if (prizes[i].HasSamePosition(player)) return static_cast<int32_t>(i);
  return -1;
}

// The count may go past the table; CellSize and CellView treat such an index as the no-prize row
// and do not read the vector with it.
int32_t EventPrizesScroller::NumberOfCells() const { return static_cast<int32_t>(EventPrizeRows::Count(prizes)); }

float EventPrizesScroller::CellSize(int32_t row) const {
  return EventPrizeRows::Height(row >= 0 && static_cast<size_t>(row) < prizes.size() ? &prizes[row] : nullptr);
}

int32_t EventPrizesScroller::BattlePassExperience() const {
  if (!raceEvent) return 0;
  using Type = BattlePassExperience::ExperienceType;
  const auto seasonStart = BattlePassInfo::startDate(), seasonEnd = BattlePassInfo::endDate();
  // The event must end before the season does, and the battle pass must be active now.
  const bool inSeason = raceEvent->endDateTime < seasonEnd && BattlePassInfo::isBattlePassActive();
  // Also counts a season that begins while the event runs, even if it is not active yet. With an
  // event from day 1 to day 10 and a season from day 5 this holds; a season starting exactly on
  // either bound does not pass this test.
  const bool startsDuring = seasonStart > raceEvent->startDateTime && seasonStart < raceEvent->endDateTime;
  if (!inSeason && !startsDuring) return 0;
  // Championship is tested before the event's type, and whatever is neither a championship nor a
  // jam takes the flash event amount.
  const Type type = raceEvent->isChampionship()                   ? Type::Championship
                    : raceEvent->typeEnum == RaceEvent::Type::Jam ? Type::Jam
                                                                  : Type::FlashEvent;
  return BattlePassExperience::GetBattlePassExperienceForRaceType(type);
}

void EventPrizesScroller::CellView(engine::RectTransform& item, int32_t row) {
  auto* cell = item.gameObject().GetComponent<EventPrizeItem>();
  if (!cell) return;
  const bool isPrize = row >= 0 && static_cast<size_t>(row) < prizes.size();
  const MergedEventPrize* prize = isPrize ? &prizes[row] : nullptr;
  // Looked up again from the rank, as the table may have been refreshed since.
  const int32_t player = raceEvent ? EventPrizeRows::PlayerIndex(prizes, RaceEventPrizes::GetMergedEventPrizesForRank(
                                                                             *raceEvent, playerRank, totalPlayers))
                                   : -1;
  const bool reached = EventPrizeRows::IsReached(static_cast<size_t>(row), prizes.size(), player);
  // Set here because the item's Init leaves the player marker alone; a reused row would otherwise
  // keep the marker of its previous place.
  if (cell->playerPicture) cell->playerPicture->SetActive(reached);
  // The 8 is taken off before scaling and leaves a gap between rows: at scale 0.4 a cell size of
  // 250 fills 96.8 of its 100.
  item.SetSizeDelta({kRowWidth, (CellSize(row) - 8) * rowScale});
  // The experience depends on the event and not on the row, so each prize row shows the same
  // amount; the no-prize row ignores it.
  cell->Init(prize, reached, row, player, this, BattlePassExperience());
  item.gameObject().SetActive(true);
}

void EventPrizesScroller::Update() {
  if (!scroller) return;
  const bool active = raceEvent && raceEvent->IsActive(TimeUtil::serverTime());
  // Refresh sets the current index to -1 and the target is 0 or more, so each Refresh counts as a
  // move. While the scroller is inactive the target stays pending instead of being lost.
  const bool moved = shouldRefreshJumpToIndex != currentScrollIndex && scroller->isActiveAndEnabled();
  // Besides a move, the event starting or ending also rebuilds the list, since isEventActive then
  // differs from the fresh value.
  if (!moved && active == isEventActive) return;
  isEventActive = active;
  // The count has to be set before the jump, so that the target row exists by then.
  scroller->SetItemCount(NumberOfCells());
  if (NumberOfCells() > 0) scroller->JumpToDataIndex(shouldRefreshJumpToIndex, 0.2f, 0);
  // Marks the jump as done; without it the list would be rebuilt and pulled back to the target on
  // every frame.
  currentScrollIndex = shouldRefreshJumpToIndex;
}

// Describes the whole table and not just the rows on screen, using the index stored by Refresh. A
// player without a row in a table with one prize for places 1 to 3 gives "position 1-3", the
// reward's text and a mark, then "none" with its own mark if the count includes that row.
std::string EventPrizesScroller::RowsText() const {
  std::string rows;
  const size_t count = static_cast<size_t>(NumberOfCells());
  for (size_t i = 0; i < count; ++i) {
    const MergedEventPrize* prize = i < prizes.size() ? &prizes[i] : nullptr;
    if (!rows.empty()) rows += ", ";
    if (prize)
      rows += fmt::format("{} {}-{} {}", IsPercentage(*prize) ? "percentage" : "position", prize->positionMin,
                          prize->positionMax, prize->reward ? prize->reward->ToWebString() : std::string());
    else
      rows += "none";
    rows += EventPrizeRows::IsReached(i, prizes.size(), playerPrizeIndex) ? " reached" : " -";
  }
  return rows;
}
