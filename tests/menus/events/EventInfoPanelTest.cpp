// The events menu's information panel: the sessions text, the open button's states by time,
// the names and groups per event, switching cards while it moves, the refresh as an event ends,
// and the rank labels; the jams popup's bullets and the championship popup's open flag.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/events/EventCard.h"
#include "menus/events/EventInfoPopups.h"
#include "menus/events/EventMenuEventInfo.h"
#include "menus/events/EventsMenu.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/NetServices.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// Every event time in these tests is an offset from this fixed moment. SetUp gives it to the
// server clock and the cards are initialised with it, so no result depends on the machine's clock.
const DateTime kNow(2026, 5, 1, 12, 0, 0);

// Both spans are signed: a negative fromStart puts the start in the future and a negative toEnd
// puts the end in the past. So fromStart of 2 days with toEnd of -1 day is an event that began two
// days ago and ended yesterday.
RaceEvent Event(int64_t id, RaceEvent::Type type, TimeSpan fromStart, TimeSpan toEnd) {
  RaceEvent event;
  event.id = id;
  event.rawName = "Event " + std::to_string(id);
  event.boardId = "b" + std::to_string(id);
  event.typeEnum = type;
  // The number, the two tracks and the three daily sessions below come back in expected texts such
  // as "Jam #7", "Tracks: 2" and "Free sessions a day: 3", so changing one here breaks those
  // checks.
  event.eventNumber = 7;
  event.tracks = {"forest_loop", "ridge"};
  event.sessionFreeDailyCount = 3;
  event.startDateTime = kNow - fromStart;
  event.endDateTime = kNow + toEnd;
  return event;
}

RaceEvent Running(int64_t id = 1) {
  return Event(id, RaceEvent::Type::Jam, TimeSpan::FromDays(1), TimeSpan::FromDays(1));
}

// Puts back the player's nation and region hooks.
struct RegionScope {
  // Member initialisers run before the constructor body, so this copy is taken before the region
  // hook is replaced.
  ZarnNet::NetServices saved = ZarnNet::NetServices::Get();
  explicit RegionScope(std::optional<std::string> region) {
    ZarnNet::NetServices::Edit([region](ZarnNet::NetServices& s) { s.region = [region] { return region; }; });
  }
  // Restoring in the destructor also covers a test that returns early on a failed ASSERT, and ends
  // each pass of a loop with the original hooks.
  ~RegionScope() { ZarnNet::NetServices::Install(saved); }
};

// Each test gets an opened events menu and works on its panel directly. A failed ASSERT in SetUp
// makes gtest skip the test body, so the bodies use menu_ and info_ without null checks.
class EventInfoPanelTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    EventsMenu::RegisterTemplate();
    JamsInfoPopup::RegisterTemplate();
    ChampionshipInfoPopup::RegisterTemplate();
    KnowServerTime(kNow);
    Menu<MainMenu>::OpenImmediate();
    menu_ = Menu<EventsMenu>::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(menu_ && menu_->eventInfo);
    info_ = menu_->eventInfo;
  }
  // Each call makes another card, so passing a fresh one to the panel always counts as a switch. A
  // test about reusing a card has to keep the pointer.
  EventCard* Card(const RaceEvent& event) {
    EventCard* card = EventCard::Make(*menu_->jamContent);
    card->Init(event, kNow);
    return card;
  }
  // The panel rests at x 0 when shown and at x 2000 when hidden; values in between mean it is
  // moving.
  float RootX() const { return info_->root->anchoredPosition().x; }
  EventsMenu* menu_ = nullptr;
  EventMenuEventInfo* info_ = nullptr;
};

// Unlimited play wins even when time is also kept, as the first row sets both. Kept time is given
// in whole minutes with halves going to the even number: 150 s is 2.5 and reads 2, while 210 s is
// 3.5 and reads 4. Rounding halves up would fail the 150 s and 30 s rows.
TEST_F(EventInfoPanelTest, SessionsTextByKindOfEvent) {
  struct Case {
    const char* name;
    bool unlimited, keepTime;
    int32_t sessionSeconds;
    size_t tracks;
    const char* term;
    int64_t parameter;
    const char* text;
  };
  const Case cases[] = {
      {"unlimited", true, true, 90, 1, "Menus/Events/UnlimitedPlay", 0, "Unlimited racing"},
      {"free sessions a day", false, false, 90, 2, "Menus/Events/Sessions", 3, "Free sessions a day: 3"},
      {"keep time, one track, 90 s: 1.5 to 2", false, true, 90, 1, "Menus/Events/SessionsMinutes", 2,
       "2 minutes of racing"},
      {"keep time, two tracks, 150 s: 2.5 to 2", false, true, 150, 2, "Menus/Events/SessionsMinutesTrack", 2,
       "2 minutes of racing a track"},
      {"keep time, 30 s: 0.5 to 0", false, true, 30, 1, "Menus/Events/SessionsMinutes", 0, "0 minutes of racing"},
      {"keep time, 210 s: 3.5 to 4", false, true, 210, 1, "Menus/Events/SessionsMinutes", 4, "4 minutes of racing"},
      {"keep time, 100 s: 1.67 to 2", false, true, 100, 1, "Menus/Events/SessionsMinutes", 2, "2 minutes of racing"},
  };
  for (const Case& c : cases) {
    // The row's index gives each case its own event id, starting at 1.
    RaceEvent event = Running(static_cast<int64_t>(&c - cases) + 1);
    event.unlimitedSessions = c.unlimited;
    event.keepTimeOnExitRace = c.keepTime;
    event.sessionSeconds = c.sessionSeconds;
    // The event starts with two tracks, so a count of 1 cuts the second and a count of 2 changes
    // nothing.
    event.tracks.resize(c.tracks, "forest_loop");
    // With true the panel switches at once, so the texts can be read without stepping frames.
    info_->ToggleJamInfo(Card(event), true);
    EXPECT_EQ(info_->sessionsTermShown(), c.term) << c.name;
    EXPECT_EQ(info_->sessionsParameter(), c.parameter) << c.name;
    EXPECT_EQ(info_->sessionsText->text(), c.text) << c.name;
  }
}

// An event whose start equals the current time already counts as open. After the end, unclaimed
// prizes change only the term; the button stays pressable and the sled takes the inactive colour
// either way.
TEST_F(EventInfoPanelTest, OpenButtonFollowsTheEventsTime) {
  const TimeSpan day = TimeSpan::FromDays(1);
  struct Case {
    const char* name;
    TimeSpan fromStart, toEnd;
    bool unclaimed;
    const char* term;
    bool pressable;
    engine::Color label, sled;
  };
  const engine::Color white = engine::Color::white(), black = engine::Color::black();
  const Case cases[] = {
      {"not started", -day, TimeSpan::FromDays(2), false, "Menus/Events/Upcoming", false, white, white},
      {"starts now", TimeSpan::FromSeconds(0), day, false, "Menus/Events/Open", true, black, white},
      {"running", day, day, false, "Menus/Events/Open", true, black, white},
      {"ended", TimeSpan::FromDays(2), -day, false, "Menus/Events/Results", true, black,
       EventMenuEventInfo::inactiveColor},
      {"ended, prizes unclaimed", TimeSpan::FromDays(2), -day, true, "General/Button/Claim", true, black,
       EventMenuEventInfo::inactiveColor},
  };
  for (const Case& c : cases) {
    info_->hasUnclaimedPrizes = c.unclaimed;
    // The panel is shared by all rows, so the colour is reset here. Otherwise the last row could
    // pass on the inactive colour left by the row before it.
    info_->sledImage->color = white;
    info_->ToggleJamInfo(Card(Event(static_cast<int64_t>(&c - cases) + 1, RaceEvent::Type::Jam, c.fromStart, c.toEnd)),
                         true);
    info_->RefreshState(kNow);
    EXPECT_EQ(info_->buttonTerm(), c.term) << c.name;
    EXPECT_EQ(info_->openButton->interactable(), c.pressable) << c.name;
    EXPECT_EQ(info_->openButtonLabel->color, c.label) << c.name;
    EXPECT_EQ(info_->sledImage->color, c.sled) << c.name;
  }
}

TEST_F(EventInfoPanelTest, NamesSledAndPrizesPerEvent) {
  EventPrize prize;
  prize.rewardType = "softCurrency";
  prize.rewardValue = "100";
  prize.positionMin = 1;
  prize.positionMax = 1;
  struct Case {
    const char* name;
    RaceEvent::Type type;
    int32_t requiredBike;
    bool prizes, ended;
    bool jamLabels, sled, prizesShown;
  };
  // The first and third rows carry the same prize and differ only in having ended, which shows
  // that the end alone hides the prizes group. A required sled of 0 hides the sled group.
  const Case cases[] = {
      {"a jam with prizes", RaceEvent::Type::Jam, 0, true, false, true, false, true},
      {"a flash needing a tier 5 sled", RaceEvent::Type::Flash, 5, false, false, false, true, false},
      {"an ended jam with prizes: no prizes group", RaceEvent::Type::Jam, 0, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    const TimeSpan day = TimeSpan::FromDays(1);
    RaceEvent event = Event(static_cast<int64_t>(&c - cases) + 1, c.type, c.ended ? TimeSpan::FromDays(3) : day,
                            c.ended ? -day : day);
    event.requiredBike = c.requiredBike;
    if (c.prizes) event.parsedEventPrizes = {prize};
    EventCard* card = Card(event);
    info_->ToggleJamInfo(card, true);
    info_->UpdateTrackInfo(kNow);
    EXPECT_EQ(info_->jamNumberLabel->gameObject().activeSelf(), c.jamLabels) << c.name;
    EXPECT_EQ(info_->jamNameLabel->gameObject().activeSelf(), c.jamLabels) << c.name;
    EXPECT_EQ(info_->customNameLabel->gameObject().activeSelf(), !c.jamLabels) << c.name;
    // Exactly one of the two name labels is active, and the name is read from that one.
    const engine::Text& shown = c.jamLabels ? *info_->jamNameLabel : *info_->customNameLabel;
    EXPECT_EQ(shown.text(), card->eventInfo.eventName) << c.name;
    if (c.jamLabels) {
      EXPECT_EQ(info_->jamNumberLabel->text(), "Jam #7") << c.name;
    }
    EXPECT_EQ(info_->sledGroup->activeSelf(), c.sled) << c.name;
    if (c.sled) {
      EXPECT_EQ(info_->sledText->text(), "Tier 5 sled") << c.name;
    }
    EXPECT_EQ(info_->prizesGroup->activeSelf(), c.prizesShown) << c.name;
    EXPECT_EQ(info_->trackCountText->text(), "Tracks: 2") << c.name;
  }
}

TEST_F(EventInfoPanelTest, SameCardAndEventIsLeftAloneANewEventOnItRebuilds) {
  EventCard* card = Card(Running(1));
  info_->ToggleJamInfo(card, true);
  // This text acts as a marker: any rebuild would overwrite it with the real track count, so its
  // survival shows that the second call changed nothing.
  info_->trackCountText->SetText("touched");
  info_->ToggleJamInfo(card, true);
  EXPECT_EQ(info_->trackCountText->text(), "touched") << "same card, same event";
  RaceEvent other = Running(2);
  other.tracks = {"forest_loop"};
  // The card pointer stays the same while its event goes from id 1 to id 2, so comparing cards
  // alone would leave the old event on the panel.
  card->Init(other, kNow);
  info_->ToggleJamInfo(card, true);
  EXPECT_EQ(info_->currentEventId(), 2);
  EXPECT_EQ(info_->trackCountText->text(), "Tracks: 1") << "the reused card's new event";
}

TEST_F(EventInfoPanelTest, ASwitchDuringAMoveStartsFromWhereThePanelIs) {
  EventCard* first = Card(Running(1));
  EventCard* second = Card(Running(2));
  info_->ToggleJamInfo(first, true);
  ASSERT_TRUE(info_->isVisible);
  ASSERT_EQ(RootX(), 0);
  // isVisible turns false as soon as the slide out begins, although another card is waiting to be
  // shown.
  info_->ToggleJamInfo(second, false);  // slides out, then back with the second card
  EXPECT_FALSE(info_->isVisible);
  Frames(6);
  const float midway = RootX();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 2000);
  // Back to the first card while hiding: the hide is cut short and the panel returns from there.
  info_->ToggleJamInfo(first, false);
  EXPECT_TRUE(info_->isVisible);
  // One frame is enough to tell the cases apart: a return starting from the hidden place would
  // still be near 2000, well right of midway.
  engine::Engine::StepFrame();
  EXPECT_LT(RootX(), midway) << "moved back from where it was, not from the hidden place";
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return !info_->moving(); }, 60));
  EXPECT_EQ(RootX(), 0);
  // Cutting the hide short must also drop the pending switch, or the second card would turn up
  // here.
  EXPECT_EQ(info_->currentEventCard(), first);
  EXPECT_EQ(info_->StatusLine(),
            "info Event 1 tracks 2 sessions Menus/Events/Sessions 3 button Menus/Events/Open prizes no");

  // Clearing slides the panel out as well, so the id of -1 and the null card are checked once the
  // move is over.
  info_->ClearJamInfo();
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return !info_->moving(); }, 60));
  EXPECT_EQ(RootX(), 2000);
  EXPECT_EQ(info_->currentEventId(), -1);
  EXPECT_EQ(info_->currentEventCard(), nullptr);
  EXPECT_EQ(info_->StatusLine(), "info none");
}

TEST_F(EventInfoPanelTest, AnEventEndingWhileShownReadsResultsWithinARefresh) {
  info_->ToggleJamInfo(Card(Running(1)), true);
  ASSERT_EQ(info_->buttonTerm(), "Menus/Events/Open");
  // Two days on, the event has been over for a day. The test doesn't call RefreshState, so the
  // change has to come from the panel's own periodic refresh.
  KnowServerTime(kNow + TimeSpan::FromDays(2));
  Frames(1);
  // The limit is one refresh interval counted at 60 frames a second, plus two spare frames; an
  // interval of 1 s would allow 62.
  const bool refreshed =
      engine::Engine::StepUntil([this] { return info_->buttonTerm() == std::string("Menus/Events/Results"); },
                                static_cast<int>(EventMenuEventInfo::refreshTimeRate * 60) + 2);
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(info_->sledImage->color, EventMenuEventInfo::inactiveColor);
  EXPECT_EQ(info_->openButtonLabel->text(), "Results");
}

TEST_F(EventInfoPanelTest, RankLabelsAndTheRegionalOneOnlyWithARegion) {
  EventCard* card = Card(Running(1));
  // The large numbers check the grouping by spaces: 1234567 reads "1 234 567". Only the first card
  // gets ranks, so the last check can use a new card to see the "-".
  card->RefreshOverallRanks({"b1", 1234, 1234567}, {"b1-se", 3, 40}, {"b1-se-1", 1, 5});
  struct Case {
    const char* name;
    std::optional<std::string> region;
    const char* regional;
  };
  const Case cases[] = {{"no region: kept", std::nullopt, "before"}, {"a region", "1", "1/5"}};
  for (const Case& c : cases) {
    RegionScope scope(c.region);
    info_->regionalRankLabel->SetText("before");
    // The panel skips a card and event it already shows, so it is emptied first; otherwise the
    // second row would never write its labels.
    info_->ToggleJamInfo(nullptr, true);
    info_->ToggleJamInfo(card, true);
    EXPECT_EQ(info_->globalRankLabel->text(), "1 234/1 234 567") << c.name;
    EXPECT_EQ(info_->nationalRankLabel->text(), "3/40") << c.name;
    EXPECT_EQ(info_->regionalRankLabel->text(), c.regional) << c.name;
  }
  // A card without a place reads "-".
  RegionScope scope(std::nullopt);
  info_->ToggleJamInfo(Card(Running(2)), true);
  EXPECT_EQ(info_->globalRankLabel->text(), "-");
}

// The input holds the escape as six plain characters, which become the three UTF-8 bytes of a
// bullet. Other escapes, such as the one ending the sample, stay as they are.
TEST_F(EventInfoPanelTest, JamsPopupWritesBulletsAndIgnoresTheBackKey) {
  EXPECT_EQ(JamsInfoPopup::WithBullets("\\u2022 one\n\\u2022 two \\u2021"),
            "\xE2\x80\xA2 one\n\xE2\x80\xA2 two \\u2021");
  menu_->OnClickPopUp();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::current() != nullptr; }, 120));
  JamsInfoPopup* popup = dynamic_cast<JamsInfoPopup*>(Popup<>::current());
  ASSERT_TRUE(popup) << Popup<>::current()->typeName();
  EXPECT_EQ(popup->infoLabel->text().find("\\u2022"), std::string::npos);
  EXPECT_NE(popup->infoLabel->text().find("\xE2\x80\xA2"), std::string::npos);
  popup->OnClickBackButton();
  Frames(3);
  EXPECT_TRUE(Popup<>::IsOpen<JamsInfoPopup>()) << "the back key does nothing";
  popup->OnClickBack();
  Settle();
  // Closing takes time, so extra frames pass before the popup is expected to be gone.
  Frames(30);
  EXPECT_FALSE(Popup<>::IsOpen<JamsInfoPopup>());
}

// Opening the popup doesn't raise the flag; Init does. Going back clears it at once, with no frame
// stepped in between.
TEST_F(EventInfoPanelTest, ChampionshipPopupIsOpenFromInitToBack) {
  ChampionshipInfoPopup* popup = Popup<ChampionshipInfoPopup>::Open();
  ASSERT_TRUE(popup);
  EXPECT_FALSE(ChampionshipInfoPopup::isOpen());
  popup->Init(true);
  EXPECT_TRUE(ChampionshipInfoPopup::isOpen());
  popup->OnClickBackButton();
  EXPECT_FALSE(ChampionshipInfoPopup::isOpen());
}

}  // namespace
}  // namespace mainmenutest
