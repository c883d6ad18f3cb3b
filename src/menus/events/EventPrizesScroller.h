#pragma once
// An event's prize table as a recycling list: a row a prize and the closing row for no prize,
// the player's row enlarged with their marker, scrolled so it sits a fifth of the way down. The
// prize screen and the event's screen both show it; it reloads when the player's row moves and
// when the event ends while it is shown.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "progression/events/RaceEventPrizes.h"
#include "userdata/RaceEvent.h"

class EventPrizesScroller;
namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine

// The rows of a prize table: a row a prize and the closing row for no prize.
struct EventPrizeRows {
  static constexpr float itemsRowHeight = 352, plainRowHeight = 270;
  // The first entry that is the same prize as the rank's, or -1.
  static int32_t PlayerIndex(const std::vector<MergedEventPrize>& prizes, const MergedEventPrize& player);
  // No rows for an empty table, else one a prize and the closing row.
  static size_t Count(const std::vector<MergedEventPrize>& prizes) { return prizes.empty() ? 0 : prizes.size() + 1; }
  // The player's row, or the closing row when the player has no entry.
  static bool IsReached(size_t row, size_t prizeCount, int32_t playerIndex) {
    return playerIndex >= 0 ? row == static_cast<size_t>(playerIndex) : row == prizeCount;
  }
  static float Height(const MergedEventPrize* prize) {
    return prize && prize->reward && !prize->reward->itemRewards.empty() ? itemsRowHeight : plainRowHeight;
  }
};

// A list cell with the player's marker, filled from a prize.
class AbstractPrizeItem : public engine::Component {
 public:
  engine::GameObject* playerPicture = nullptr;

  virtual void Init(const MergedEventPrize* prize, bool reached, int32_t index, int64_t playerRank, int64_t worstRank,
                    EventPrizesScroller* list) = 0;
};

// The compact row: the rank range, the reward with the prize's name, and an information button
// for a reward of gear the garage can preview.
class EventPrizeUI : public AbstractPrizeItem {
 public:
  engine::Text* rankLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* completedBackground = nullptr;
  engine::GameObject* notCompletedBackground = nullptr;
  engine::GameObject* infoButton = nullptr;

  static EventPrizeUI* Make(engine::RectTransform& parent);
  void Init(const MergedEventPrize* prize, bool reached, int32_t index, int64_t playerRank, int64_t worstRank,
            EventPrizesScroller* list) override;
  // "Top 10%", "3" or "4-10".
  static std::string RankText(const MergedEventPrize& prize);
  // Only sled parts, decals, colours and rider gear, at least one.
  static bool HasPreviewableItems(const Reward& reward);
};

// One row of the list.
class EventPrizeItem : public engine::Component {
 public:
  static constexpr float reachedScale = 1.15f;

  engine::Text* rankLabel = nullptr;
  engine::Text* positionCaption = nullptr;
  engine::Image* currencyImage = nullptr;
  engine::GameObject* glow = nullptr;
  engine::GameObject* tint = nullptr;
  engine::Text* itemLabel = nullptr;
  engine::Text* currencyLabel = nullptr;
  engine::GameObject* playerPicture = nullptr;
  engine::Image* eventImage = nullptr;

  std::optional<MergedEventPrize> eventPrize;  // none on the closing row
  bool hasReachedPrize = false;
  int32_t playerIndex = -1, prizeIndex = 0;
  std::string itemText;
  bool updateAnimation = false;
  bool isImageSet = false;
  EventPrizesScroller* list = nullptr;
  // What the row's animation shows: 0 before the player's row (or every prize row when the
  // player has none), 1 the player's row, 2 after it; expanded for a prize with items.
  int32_t status = 0;
  bool expanded = false;

  static EventPrizeItem* Make(engine::RectTransform& parent);
  void Init(const MergedEventPrize* prize, bool reached, int32_t index, int32_t player, EventPrizesScroller* owner,
            int32_t battlePassExperience);
  void InitNull();
  static int32_t StatusFor(bool isPrize, int32_t index, int32_t player);
  // The reward's text: currencies and items, or the currencies alone beside the prize's name.
  static std::string CurrencyText(const MergedEventPrize& prize, int32_t battlePassExperience);
  // The prize's translated name, else its fallback.
  static std::string NameOf(const MergedEventPrize& prize);

 protected:
  void Update() override;
};

class EventPrizesScroller : public engine::Component {
 public:
  engine::RecyclingList* scroller = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  engine::GameObject* nothingFound = nullptr;
  engine::GameObject* errorScreen = nullptr;
  engine::Text* errorLabel = nullptr;

  std::shared_ptr<const RaceEvent> raceEvent;
  std::vector<MergedEventPrize> prizes;
  int32_t playerPrizeIndex = -1;
  int64_t playerRank = 0, totalPlayers = 0;
  bool isEventActive = false;
  int32_t currentScrollIndex = -1, shouldRefreshJumpToIndex = -1;
  float rowScale = 1;  // the rows' drawn height over their nominal one

  // The list named `name` under `parent`, `width` by `height`, its rows drawn at `scale`.
  static EventPrizesScroller* Make(engine::RectTransform& parent, const char* name, float width, float height,
                                   float scale);

  void Refresh(std::shared_ptr<const RaceEvent> event, std::vector<MergedEventPrize> table, int32_t index, int64_t rank,
               int64_t total);
  void ShowError(const std::string& message);
  void ShowLoading();
  void SetPrizeListImage(engine::SpriteRef sprite) { eventImage_ = std::move(sprite); }
  const engine::SpriteRef& GetPrizeListImage() const { return eventImage_; }

  // The list view's questions: no rows for an empty table, else one a prize and the closing row.
  int32_t NumberOfCells() const;
  float CellSize(int32_t row) const;
  void CellView(engine::RectTransform& item, int32_t row);
  // The season's experience the rows show beside the prizes; 0 when the event earns none.
  int32_t BattlePassExperience() const;

  // "KIND MIN-MAX REWARD reached|-, ..." a row, "none" the closing row; the reached row is the
  // one the list scrolls to.
  std::string RowsText() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::SpriteRef eventImage_;
};
