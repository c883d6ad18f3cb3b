#pragma once
// The small popups around the duels: the information popup with its help link, the season
// announcement (at most three times, a day apart, inside a remote window, in season 3 only) and
// the rewards popup listing every rank's rank-up reward with the trophies still missing for it.
// Nothing in this build opens the first two; the duels' developer menu does.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class VersusProgressBar;

class DuelInfoPopup : public Popup<DuelInfoPopup> {
 public:
  static constexpr const char* helpUrl = "https://glimra.invalid/duels";
  void OnClickOpenLink();
  void OnClickBackButton() override { OnClickBack(); }
  static void RegisterTemplate();
};

class DuelSeasonPopup : public Popup<DuelSeasonPopup> {
 public:
  static constexpr int32_t currentSeason = 3;
  static constexpr int32_t maxCount = 3;

  // What the announcement waits on, gathered so the rule can be tried alone.
  struct Conditions {
    bool transitioning = false;
    bool popupOpen = false;
    int32_t season = 1;
    bool eventsUnlocked = false;
    ZarnothUtils::DateTime now, start, end;
    int32_t popupCount = 0;
    ZarnothUtils::DateTime lastShownPopup;
  };
  static bool IsDue(const Conditions& c);
  static bool willShowPopup();
  // Counts the showing in the player's progression and opens the popup.
  static DuelSeasonPopup* Show();
  void OnClickJoin();
  // The back key leaves it open.
  void OnClickBackButton() override;
  static void RegisterTemplate();
};

// One rank's rank-up reward in the rewards popup: its items' names, the trophies still needed,
// an equip button pressable only when every item is owned. Rewards are shown by their items'
// names: no picture map is filled in this build.
class DuelRewardsPopupDisplay : public engine::Component {
 public:
  engine::Text* nameLabel = nullptr;
  engine::Text* itemsLabel = nullptr;
  engine::Button* equipButton = nullptr;
  engine::GameObject* trophiesLeftRoot = nullptr;
  engine::Text* trophiesLeftLabel = nullptr;
  Reward reward;
  int32_t trophiesToUnlock = 0;

  // Each name once: a name the text already holds (as a part of it) is skipped.
  static std::string JoinNames(const std::vector<std::string>& names);
  // The display name of an item by its type; empty for an unknown one.
  static std::string ItemName(const std::string& itemId);
  static std::string GetName(const Reward& reward);

  static DuelRewardsPopupDisplay* Build(engine::RectTransform& parent);
  void Initialize(const Reward& shown, const std::map<std::string, std::string>& itemToSpriteDict,
                  int32_t trophiesToUnlock);
  void UpdateEquipButton();
  // Puts each item of the reward to use by its kind (part, decal, rider gear, owned sled, trail).
  void OnClickEquip();
};

class ShowDuelRewardsPopup : public Popup<ShowDuelRewardsPopup> {
 public:
  engine::RectTransform* contentParent = nullptr;
  VersusProgressBar* progressBar = nullptr;
  std::vector<DuelRewardsPopupDisplay*> entries;

  // A tier's floor less the trophies; 0 for a tier past the floors' list.
  static int32_t TrophiesToUnlock(int32_t tier, int32_t trophies, const std::vector<int32_t>& floors);
  void Init(const std::map<std::string, std::string>& itemToSpriteDict, int32_t trophies,
            const std::vector<int32_t>& tierTrophiesFloor, int32_t season);
  void OnClickBackButton() override { OnClickBack(); }
  static void RegisterTemplate();

  // "duelrewards N" then "reward TIER LEFT NAMES|-" a tier ("duelrewards closed" without it).
  static std::vector<std::string> StatusLines();
};

namespace DuelPopups {
void RegisterTemplates();
}
