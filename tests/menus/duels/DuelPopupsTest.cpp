// The duel popups' rules: when the season announcement is due, the rewards popup's trophies to
// unlock, the names of a reward's items each once, and an equip button only for owned items.
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/duels/DuelPopups.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using Conditions = DuelSeasonPopup::Conditions;

// Checks the duel popups' decisions in two ways: the season, trophy and name rules as plain
// functions over prepared values, and the reward entry as a real object built under an empty page.
// A fixed moment replaces the clock, so the window and the pause between showings can be tested to
// the second. The entry tests depend on shared player data: items are earned in the wallet first,
// then an entry is built, initialized with a reward and inspected or clicked.
const DateTime kNow = DateTime(2026, 12, 20, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);

// Due: season 3, events unlocked, inside the window, shown twice, two days ago.
Conditions Due() {
  Conditions c;
  c.season = 3;
  c.eventsUnlocked = true;
  c.now = kNow;
  c.start = kNow - TimeSpan::FromDays(1);
  c.end = kNow + TimeSpan::FromDays(1);
  c.popupCount = 2;
  c.lastShownPopup = kNow - TimeSpan::FromDays(2);
  return c;
}

TEST(DuelSeasonPopupRule, IsDueOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    // A lambda that captures nothing converts to this function pointer. Each case changes one
    // thing, so a wrong answer points at one condition.
    void (*change)(Conditions&);
    bool due;
  };
  // The limits lie between neighbouring cases: two showings pass and three do not, a pause of
  // exactly 24 hours passes and one second less does not, and a window that starts at this very
  // moment is open.
  for (const Case& c : {
           Case{"all hold", [](Conditions&) {}, true},
           Case{"a menu moving", [](Conditions& x) { x.transitioning = true; }, false},
           Case{"a popup open", [](Conditions& x) { x.popupOpen = true; }, false},
           Case{"season 1 (the default)", [](Conditions& x) { x.season = 1; }, false},
           Case{"events locked", [](Conditions& x) { x.eventsUnlocked = false; }, false},
           Case{"before the window", [](Conditions& x) { x.start = kNow + TimeSpan::FromSeconds(1); }, false},
           Case{"after the window", [](Conditions& x) { x.end = kNow - TimeSpan::FromSeconds(1); }, false},
           Case{"both dates at their default", [](Conditions& x) { x.start = x.end = DateTime(); }, false},
           Case{"the window's first moment", [](Conditions& x) { x.start = kNow; }, true},
           Case{"shown three times", [](Conditions& x) { x.popupCount = 3; }, false},
           Case{"shown a day ago less a second",
                [](Conditions& x) { x.lastShownPopup = kNow - TimeSpan::FromHours(24) + TimeSpan::FromSeconds(1); },
                false},
           Case{"shown a day ago", [](Conditions& x) { x.lastShownPopup = kNow - TimeSpan::FromHours(24); }, true},
       }) {
    // A fresh set for each case, so that changes do not add up.
    Conditions conditions = Due();
    c.change(conditions);
    EXPECT_EQ(DuelSeasonPopup::IsDue(conditions), c.due) << c.name;
  }
}

TEST(DuelRewardsRules, TrophiesToUnlockAreTheFloorLessTheTrophiesAndZeroPastTheFloors) {
  const std::vector<int32_t> floors{0, 100, 250};
  struct Case {
    int32_t tier, left;
  };
  // With 120 trophies the result is floors[tier - 1] - 120: tier 1 gives 0 - 120 = -120 and tier 3
  // gives 250 - 120 = 130. A floor already passed stays negative and is not raised to 0. Tiers 0,
  // 4 and 5 have no floor in the list and give 0.
  for (const Case& c : {Case{1, -120}, Case{2, -20}, Case{3, 130}, Case{4, 0}, Case{5, 0}, Case{0, 0}})
    EXPECT_EQ(ShowDuelRewardsPopup::TrophiesToUnlock(c.tier, 120, floors), c.left) << c.tier;
}

TEST(DuelRewardsRules, ANameTheTextAlreadyHoldsIsSkipped) {
  struct Case {
    std::vector<std::string> names;
    std::string text;
  };
  // The test is whether the text so far contains the name, not whether the names are equal, so the
  // order matters: "Red" is dropped after "Dark Red", but "Dark Red" is kept after "Red". An empty
  // name is contained in every text and adds no blank line.
  for (const Case& c : {Case{{"Red", "Dark Red"}, "Red\nDark Red"}, Case{{"Dark Red", "Red"}, "Dark Red"},
                        Case{{"", "Blue"}, "Blue"}, Case{{"Blue", "Blue"}, "Blue"}, Case{{}, ""}})
    EXPECT_EQ(DuelRewardsPopupDisplay::JoinNames(c.names), c.text);
}

class DuelRewardsEntryTest : public MainMenuTest {};

TEST_F(DuelRewardsEntryTest, TheEquipButtonIsPressableOnlyWhenEveryItemIsOwned) {
  engine::Handle<engine::GameObject> root = engine::CreateUIObject("Page");
  PlayerData().wallet().EarnItems("owned_a", 1, std::string("test"), false);
  PlayerData().wallet().EarnItems("owned_b", 1, std::string("test"), false);
  struct Case {
    const char* name;
    std::vector<std::string> items;
    bool pressable;
  };
  for (const Case& c : {Case{"every item owned", {"owned_a", "owned_b"}, true},
                        Case{"one not owned", {"owned_a", "missing"}, false}, Case{"no items", {}, false}}) {
    DuelRewardsPopupDisplay* entry = DuelRewardsPopupDisplay::Build(*engine::AsRect(root->transform()));
    // Initialize has to switch the button off itself; without this line a button that starts out
    // unpressable would hide a missing step.
    entry->equipButton->SetInteractable(true);  // a template left pressable
    Reward reward;
    for (const std::string& id : c.items) reward.itemRewards.emplace_back(id, 1);
    // The last argument is the number of trophies still to unlock, checked below as 40 for owned
    // and missing items alike.
    entry->Initialize(reward, {}, 40);
    // An empty reward counts as not pressable, although "every item is owned" would hold for an
    // empty list.
    EXPECT_EQ(entry->equipButton->interactable(), c.pressable) << c.name;
    EXPECT_EQ(entry->trophiesLeftRoot->activeSelf(), !c.pressable) << c.name;
    EXPECT_EQ(entry->trophiesToUnlock, 40) << c.name;
    EXPECT_EQ(entry->gameObject().activeSelf(), !c.items.empty()) << c.name << ": an empty reward hides";
  }
}

TEST_F(DuelRewardsEntryTest, EquipPutsOnAnOwnedSledOnlyAndLeavesUnknownItemsAlone) {
  engine::Handle<engine::GameObject> root = engine::CreateUIObject("Page");
  auto& bikes = BikeUpgrades().allBikesDict;
  // A copy, not a reference: the dictionary is shared by the whole program and is put back from
  // this at the end.
  const auto saved = bikes;
  bikes[2] = "bike_2";
  bikes[3] = "bike_3";
  // Only bike_2 is earned; bike_3 is a known sled that the player lacks.
  PlayerData().wallet().EarnItems("bike_2", 1, std::string("test"), false);
  auto& equipment = PlayerData().equipment.data;
  struct Case {
    const char* name;
    std::string item;
    int32_t tier;
  };
  for (const Case& c : {Case{"a sled not owned", "bike_3", 1}, Case{"an unknown item", "no_such_item", 1},
                        Case{"an owned sled", "bike_2", 2}}) {
    // Both fields start from 1 in each case, so a tier equipped by one case cannot pass for the
    // result of another.
    equipment.bikeTier = equipment.storedEquippedBikeTier = 1;
    DuelRewardsPopupDisplay* entry = DuelRewardsPopupDisplay::Build(*engine::AsRect(root->transform()));
    Reward reward;
    reward.itemRewards.emplace_back(c.item, 1);
    entry->Initialize(reward, {}, 0);
    // Called directly, past the button's pressable state, so the handler itself must turn down a
    // sled that is not owned and an item that is no sled. For bike_2 the dictionary key 2 becomes
    // the tier.
    entry->OnClickEquip();
    EXPECT_EQ(equipment.bikeTier, c.tier) << c.name;
    EXPECT_EQ(equipment.storedEquippedBikeTier, c.tier) << c.name;
  }
  // The checks above do not leave the test when they fail, so this line is still reached and later
  // tests get the old dictionary.
  bikes = saved;
}

}  // namespace
}  // namespace mainmenutest
