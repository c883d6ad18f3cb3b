// The team section with the team feature switched off (nothing sent, claims refused, tickets
// and their refill), stored goal lists with their kinds, and the deliveries section: shipments,
// collection, the next arrival to announce and its local notification.
#include "ProgressFixture.h"

#include "foundation/localization/LocalizationManager.h"
#include "platform/notifications/LocalNotification.h"
#include "userdata/DeliveryNotification.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/Teams.h"
#include "userdata/MyUserData.h"
#include "shared/FreshPlatform.h"
#include "shared/ServicesScope.h"
#include "platform/PlatformServices.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

namespace {

// Each test starts from a loaded registry, so teams() is the live section held by PlayerData() and
// not a copy; what a test sets there is what Save() later writes.
class TeamsSection : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // registry that did not finish loading.
    ASSERT_TRUE(LoadAll());
  }
  static UD::Teams& teams() { return PlayerData().teams.data; }
  static DateTime LocalNow() { return DateTime::Now(); }
  // The goal is returned through its base type but is a WinRacesTeamGoal, which the stored-list
  // test relies on when it looks for the kind in the file. Passing more progress than the
  // requirement, such as 10 of 5, gives a completed goal.
  static std::shared_ptr<UD::TeamGoal> Goal(const std::string& id, int64_t progress, int64_t requirement) {
    auto g = std::make_shared<UD::WinRacesTeamGoal>();
    g->id = id;
    g->progressCount = progress;
    g->requirement0 = requirement;
    return g;
  }
};

class DeliveriesSection : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    ASSERT_TRUE(LoadAll());
    // Server time is taken from the same fake clock as the device time. A test that moves
    // DeviceMillis() must call SetServerTime again, or the two drift apart.
    SetServerTime(udtest::FakeUtcNow());
    // rfind with position 0 is a prefix test: "part_x" is in the catalogue, "gone_from_catalogue"
    // is not.
    UserDataServices::Edit(
        [](auto& s) { s.isKnownPart = [](const std::string& id) { return id.rfind("part_", 0) == 0; }; });
  }
  static UD::Deliveries& deliveries() { return PlayerData().deliveries.data; }
  static TimeSpan Minutes(double m) { return TimeSpan::FromMinutes(m); }
};

}  // namespace

TEST_F(TeamsSection, AFreshRecordReadsBackEmptyAndWithoutATeam) {
  // The section goes through text and back, so the checks see what a save would hold and not the
  // in-memory values.
  const std::string text = nlohmann::ordered_json(teams()).dump();
  const auto j = nlohmann::ordered_json::parse(text);
  EXPECT_TRUE(j["teamGoals"].is_object() && j["teamGoals"].empty());
  EXPECT_EQ(j["currentTeamGoalsId"], "");
  EXPECT_EQ(j["previousTeamGoalsId"], "");
  // The goal list ids are stored as empty strings, but an unset team field is stored as null; the
  // two forms must not be mixed up.
  for (const char* key :
       {"teamId", "teamName", "teamLogo", "teamLogoBackground", "teamLogoColor", "teamLogoBackgroundColor"})
    EXPECT_TRUE(j[key].is_null()) << key;
  EXPECT_EQ(j["lastSeenMemberType"], 0);
  EXPECT_EQ(j["ticketTimeStamp"], DateTime::MinValue().ToRoundTripString());
  EXPECT_FALSE(PlayerData().IsUserInATeam());
  EXPECT_FALSE(UD::UserTeamData::FromSection(teams()).team);
}

TEST_F(TeamsSection, WithoutATeamNothingIsSentAndNothingIsClaimed) {
  std::vector<bool> answers;
  const UD::Teams::Host host(Tessolt::PromiseFactory::GlobalHost());
  teams().UploadAndRefreshProgress(host, [&](bool changed) { answers.push_back(changed); });
  // The answer is compared without stepping the engine, so the callback must run inside the call
  // itself.
  EXPECT_EQ(answers, std::vector<bool>{false}) << "at once";
  EXPECT_FALSE(teams().isWaitingResponse);
  // A bike power is on offer here, so the refusal below comes from having no team and not from
  // having nothing to report.
  UserDataServices::Edit([](auto& s) { s.highestBikePower = [] { return 900; }; });
  EXPECT_FALSE(teams().ShouldSendHighestBikePower());
  int grants = 0;
  UserDataServices::Edit([&grants](auto& s) { s.earnSoft = [&grants](int64_t, const std::string&) { ++grants; }; });
  // The goal is complete (10 of 5) and carries a reward, which leaves the missing team as the
  // reason for the refusal. A null goal is refused too instead of being dereferenced.
  auto goal = Goal("g1", 10, 5);
  goal->rewardSoftCurrency = 100;
  EXPECT_FALSE(teams().ClaimTeamGoalReward(goal));
  EXPECT_FALSE(teams().ClaimTeamGoalReward(nullptr));
  EXPECT_EQ(grants, 0);

  // A download over the switched-off endpoint ends in its failure branch, one request at a time.
  teams().DownloadTeamGoals(host, [&](bool ok) { answers.push_back(ok); });
  // The flag is raised as soon as the request starts, and it is what turns the second download
  // away.
  EXPECT_TRUE(teams().isWaitingResponse);
  teams().DownloadTeamGoals(host, [&](bool ok) { answers.push_back(ok); });
  // One answer came from the upload and one from the refused second download; the first download
  // is still pending.
  EXPECT_EQ(answers.size(), 2u) << "the second is refused at once";
  // The callbacks write to a local vector by reference, so the pending request has to settle
  // before the test returns.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return answers.size() == 3; }, 10));
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(teams().isWaitingResponse);
  EXPECT_TRUE(teams().teamGoals.empty());
}

TEST_F(TeamsSection, ClaimingPaysOnceAndAGoalWithoutCurrencyIsJustMarked) {
  // Any team id is enough for claims to be accepted; with none, the same call returns false.
  teams().teamId = "T1";
  std::vector<std::string> grants;
  // All four hooks append to one list, so the comparison checks the order of the grants as well as
  // their amounts.
  UserDataServices::Edit([&grants](auto& s) {
    s.earnHard = [&grants](int64_t n, const std::string& src) {
      grants.push_back("hard " + std::to_string(n) + " " + src);
    };
    s.earnSoft = [&grants](int64_t n, const std::string& src) {
      grants.push_back("soft " + std::to_string(n) + " " + src);
    };
    s.earnExperienceReward = [&grants](int64_t n, const std::string&) { grants.push_back("xp " + std::to_string(n)); };
    s.saveAndSyncWallet = [&grants] { grants.push_back("wallet"); };
  });
  auto paid = Goal("g1", 10, 5);
  paid->rewardHardCurrency = 3;
  paid->rewardSoftCurrency = 50;
  paid->rewardRep = 20;
  EXPECT_TRUE(teams().ClaimTeamGoalReward(paid));
  // The source text is "team_goal_" plus the goal id. The wallet is saved once and last, after
  // every grant is in it.
  EXPECT_EQ(grants, (std::vector<std::string>{"hard 3 team_goal_g1", "soft 50 team_goal_g1", "xp 20", "wallet"}));
  engine::LogCapture log;
  EXPECT_FALSE(teams().ClaimTeamGoalReward(paid));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has already claimed this reward: g1"));
  grants.clear();
  // This goal has experience but no hard or soft currency. The claim still succeeds and sets the
  // claimed flag, yet none of the four hooks is called.
  auto bare = Goal("g2", 10, 5);
  bare->rewardRep = 20;
  EXPECT_TRUE(teams().ClaimTeamGoalReward(bare));
  EXPECT_TRUE(bare->hasClaimedReward);
  EXPECT_TRUE(grants.empty()) << "no currency: no wallet change, not even experience";
}

TEST_F(TeamsSection, TicketsSpendAndRefill) {
  struct Spend {
    int32_t before;
    int32_t after;
    bool clockRestarts;
  };
  const DateTime old = LocalNow().AddHours(-10);
  // Five tickets are a full stock with no refill running, so spending from 5 restarts the clock.
  // Going from 3 to 2 leaves the timestamp alone, which keeps the time already waited towards the
  // next ticket. At 0 nothing changes.
  for (const Spend& s : {Spend{5, 4, true}, Spend{3, 2, false}, Spend{0, 0, false}}) {
    teams().ticketCount = s.before;
    teams().ticketTimeStamp = old;
    const int64_t savedBefore = PlayerData().teams.savedTime;
    // The clock moves on one second so that a save gets a savedTime different from the one noted
    // above; without this a save could not be told from no save.
    udtest::DeviceMillis() += 1000;
    teams().SpendTicket();
    EXPECT_EQ(teams().ticketCount, s.after) << s.before;
    EXPECT_EQ(teams().ticketTimeStamp != old, s.clockRestarts) << s.before;
    EXPECT_EQ(PlayerData().teams.savedTime != savedBefore, s.before > 0) << "saved only when spent";
  }
  teams().ticketCount = 2;
  teams().ticketTimeStamp = LocalNow().AddSeconds(-4000);
  // The result is not clamped: at 1800 seconds a ticket, 4000 seconds of waiting gives -2200,
  // meaning a ticket is overdue.
  EXPECT_EQ(teams().GetTimeUntilReceivingNextTicket(), 1800 - 4000);
  teams().RefillTickets();
  // 4000 seconds hold two whole periods of 1800, so 2 tickets become 4.
  EXPECT_EQ(teams().ticketCount, 4);
  // The timestamp moves forward by the 3600 seconds paid out and not to the present, so the
  // remaining 400 seconds still count towards the next ticket.
  EXPECT_EQ((LocalNow() - teams().ticketTimeStamp).TotalSeconds(), 400);
  teams().ticketCount = 5;
  EXPECT_EQ(teams().GetTimeUntilReceivingNextTicket(), 0);
  EXPECT_LT(teams().GetTimeLeftUntilNextTicketRequest(), 0) << "never asked counts as very long ago";
  teams().timeAtLastTicketRequest = LocalNow().AddSeconds(-400);
  // Requests are spaced 14400 seconds apart, four hours; 400 have passed, so 14000 are left.
  EXPECT_EQ(teams().GetTimeLeftUntilNextTicketRequest(), 14000);
  // A pending spend only marks the ticket. SpendPendingTicket takes it, 5 to 4, and clears the
  // mark so that it cannot be taken twice.
  teams().SetPendingTicketSpend(true);
  teams().SpendPendingTicket();
  EXPECT_EQ(teams().ticketCount, 4);
  EXPECT_FALSE(teams().HasPendingTicketSpend());
}

TEST_F(TeamsSection, ReceivedListsKeepLocalProgressToastOnceAndMoveTheWeek) {
  teams().teamId = "T1";
  std::vector<std::string> toasts;
  UserDataServices::Edit(
      [&toasts](auto& s) { s.showTeamGoalProgress = [&toasts](const UD::TeamGoal& g) { toasts.push_back(g.id); }; });
  // Goal "a" is unfinished at 3 of 5 but already carries local progress and a claimed flag. These
  // are the values the next received list must not wipe out.
  auto mine = Goal("a", 3, 5);
  mine->localPlayerProgress = 2;
  mine->hasClaimedReward = true;
  // A list is stored under the week and the team id joined by a bar, so "w1|T1" is week w1 of team
  // T1.
  teams().SetTeamGoals("w1|T1", DateTime(), DateTime(), {mine, Goal("b", 0, 5)}, true);
  EXPECT_EQ(teams().currentTeamGoalsId.str(), "w1|T1");
  EXPECT_EQ(teams().previousTeamGoalsId.str(), "") << "no week before";

  // The received goal starts with no local progress and no claim; SetTeamGoals fills both in from
  // the stored goal with the same id. Going from 3 to 6 of 5 crosses the requirement and toasts,
  // while "b" at 1 of 5 stays silent.
  auto fresh = Goal("a", 6, 5);
  teams().SetTeamGoals("w1|T1", DateTime(), DateTime(), {fresh, Goal("b", 1, 5)}, true);
  EXPECT_EQ(fresh->localPlayerProgress, 2) << "the player's progress is kept";
  EXPECT_TRUE(fresh->hasClaimedReward);
  EXPECT_EQ(toasts, std::vector<std::string>{"a"}) << "toasted when it turned completed";
  // The stored "a" was already complete at 6, so the step to 7 is not a new completion.
  teams().SetTeamGoals("w1|T1", DateTime(), DateTime(), {Goal("a", 7, 5)}, true);
  EXPECT_EQ(toasts.size(), 1u) << "once";
  // The lookup takes the bare week "w1", not the full list id. The claim has by now been carried
  // over two received lists.
  EXPECT_TRUE(teams().IsGoalRewardAlreadyClaimed("a", "w1"));
  EXPECT_FALSE(teams().HasUnclaimedRewards());

  // A list with a new id moves the current id to the previous one. The w1 list stays stored, as
  // the saved file shows further down.
  teams().SetTeamGoals("w2|T1", DateTime(), DateTime(), {Goal("c", 9, 5)}, true);
  EXPECT_EQ(teams().previousTeamGoalsId.str(), "w1|T1");
  EXPECT_EQ(teams().currentTeamGoalsId.str(), "w2|T1");
  EXPECT_TRUE(teams().isWaitingResponse) << "last week's list is asked for";
  EXPECT_TRUE(teams().HasUnclaimedRewards());
  // The only goal left in w1 is "a", and its reward is claimed, so just "c" at 9 of 5 is waiting.
  EXPECT_FALSE(teams().HasUnclaimedRewardsFromPreviousWeek());
  EXPECT_EQ(teams().GetListOfCompletedTeamGoalsWithUnClaimedRewards().size(), 1u);
  EXPECT_EQ(teams().GetNumberOfCompletedGoals(), 1);
  // Taking the empty list as real would have dropped "c" along with its unclaimed reward.
  teams().SetTeamGoals("w2|T1", DateTime(), DateTime(), {}, true);
  EXPECT_EQ(teams().GetCurrentNumberOfGoals(false), 1) << "an empty list is ignored";

  // The stored lists come back as their kinds.
  PlayerData().teams.Save();
  // Save() does not write the file at once; the frames stepped here let the write land before it
  // is read.
  Settle();
  const auto file = ReadJson(FileOf(PlayerData().teams));
  // savedValue is a string that itself holds JSON, so the section needs a second parse.
  const auto back = nlohmann::ordered_json::parse(file["savedValue"].get<std::string>()).get<UD::Teams>();
  ASSERT_EQ(back.teamGoals.at("w1|T1").size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<UD::WinRacesTeamGoal>(back.teamGoals.at("w1|T1")[0]));
  const auto raw = nlohmann::ordered_json::parse(file["savedValue"].get<std::string>());
  // "$type" has to be the first key of the goal. An ordered_json keeps the keys in the order of
  // the text, which makes the position checkable.
  EXPECT_EQ(raw["teamGoals"]["w2|T1"][0].begin().key(), "$type");
  EXPECT_EQ(raw["teamGoals"]["w2|T1"][0]["$type"], "WinRacesTeamGoal");
}

TEST_F(DeliveriesSection, NoticesNeedMoreThanFiveMinutesAndMergeWithinThirty) {
  // The five-minute edge of a notice of its own.
  EXPECT_FALSE(deliveries().Deliver("part_a", Minutes(5)).hasNotification());
  EXPECT_TRUE(deliveries().Deliver("part_b", Minutes(5) + TimeSpan::FromSeconds(1)).hasNotification());
  // The section is emptied so that part_a and part_b cannot take part in the merging checks below.
  deliveries() = {};

  // Arrivals at 60, 70 and 100 minutes lie 10 and 40 minutes after the first one, on either side
  // of the 30-minute merging limit.
  deliveries().Deliver("part_1", Minutes(60));
  deliveries().Deliver("part_2", Minutes(70));
  deliveries().Deliver("part_3", Minutes(100));
  const UD::Deliveries::Shipment* next = nullptr;
  EXPECT_EQ(deliveries().GetNextDeliveryNotification(&next), "part_1");
  ASSERT_TRUE(next);

  // At 61 minutes only part_1 has arrived; part_2 is still nine minutes away.
  udtest::DeviceMillis() += 61 * 60'000;  // the device and server clocks move together here
  SetServerTime(udtest::FakeUtcNow());
  bool changed = false;
  EXPECT_EQ(deliveries().PopArrivedBikeParts(changed), std::vector<std::string>{"part_1"});
  EXPECT_TRUE(changed) << "the announced arrival was collected";
  // The last announcement outlives its shipment, because later arrivals are measured against it.
  ASSERT_TRUE(deliveries().lastNotification);
  EXPECT_EQ(deliveries().GetNextDeliveryNotification(nullptr), "part_3")
      << "10 minutes after the announced one merges; 40 minutes after does not";

  // Two shipments exactly 30 minutes apart do not merge.
  UD::Deliveries::Shipment a, b;
  a.arrivalDate = DateTime(2025, 1, 1, 12, 0, 0);
  b.arrivalDate = a.arrivalDate + Minutes(30);
  // The limit is exclusive: 30 minutes apart gives two notices, 29 gives one. The order of the two
  // does not matter, since an arrival 29 minutes earlier merges as well.
  EXPECT_FALSE(a.CanMergeNotification(b));
  b.arrivalDate = a.arrivalDate - Minutes(29);
  EXPECT_TRUE(a.CanMergeNotification(b));
}

TEST_F(DeliveriesSection, CollectingForcingAndRepeatedDeliveries) {
  auto& first = deliveries().Deliver("part_x", Minutes(10));
  // The date is copied because first refers to the shipment in the section; comparing through the
  // reference would not reveal that the second Deliver had replaced it.
  const DateTime arrival = first.arrivalDate;
  {
    engine::LogCapture log;
    deliveries().Deliver("part_x", Minutes(90));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
  EXPECT_EQ(deliveries().GetShipmentById("part_x")->arrivalDate, arrival) << "the running shipment stays";
  // An id without a shipment gets the largest TimeSpan, so code looking for the shortest wait
  // never picks it and it never reads as arrived.
  EXPECT_EQ(deliveries().TimeLeftUntilArrived("none"), TimeSpan(INT64_MAX));
  // Deliver accepts an id outside the catalogue; the check is made when arrivals are collected.
  deliveries().Deliver("gone_from_catalogue", Minutes(1));
  deliveries().bikePartTimeReductions["part_x"] = Minutes(2);
  deliveries().hasAppliedSubscriptionTimeReduction["part_x"] = true;
  // Eleven minutes is past both arrivals, at 1 and 10 minutes.
  udtest::DeviceMillis() += 11 * 60'000;
  SetServerTime(udtest::FakeUtcNow());
  EXPECT_TRUE(deliveries().hasPartsToDeliver());
  bool changed = true;
  EXPECT_EQ(deliveries().PopArrivedBikeParts(changed), std::vector<std::string>{"part_x"})
      << "arrived ids not in the catalogue are removed without being reported";
  EXPECT_TRUE(deliveries().shipment.empty());
  // The per-part maps are keyed by part id. An entry left behind would apply to the next delivery
  // of the same part.
  EXPECT_TRUE(deliveries().bikePartTimeReductions.empty());
  EXPECT_TRUE(deliveries().hasAppliedSubscriptionTimeReduction.empty()) << "the pro-pass flag leaves with the part";

  deliveries().Deliver("part_y", Minutes(60));
  deliveries().Deliver("part_z", Minutes(120));
  deliveries().hasAppliedSubscriptionTimeReduction["part_y"] = false;
  deliveries().hasAppliedSubscriptionTimeReduction["part_z"] = true;
  // part_y, arriving first at 60 minutes, is the announced one, so forcing it in reports a change.
  // Its map entry goes even though its value is false, and part_z keeps its own.
  deliveries().ForceArrive("part_y", changed);
  EXPECT_TRUE(changed) << "the announced one ended early";
  EXPECT_EQ(deliveries().hasAppliedSubscriptionTimeReduction, (std::map<std::string, bool>{{"part_z", true}}));
  // Forcing part_y in does not by itself announce part_z.
  EXPECT_FALSE(deliveries().lastNotification->arrivalDate == deliveries().GetShipmentById("part_z")->arrivalDate);
  // With no shipment left to force, the call writes false to changed, overwriting the true from
  // before.
  deliveries().ForceArrive("part_y", changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(deliveries().IsDelivering("part_z"));
}

TEST_F(DeliveriesSection, ThePerPartMapsSurviveASaveAndAnOlderSaveReadsWithout) {
  deliveries().Deliver("part_a", Minutes(30));
  deliveries().bikePartTimeReductions["part_a"] = Minutes(2);
  deliveries().hasAppliedSubscriptionTimeReduction["part_a"] = true;
  const auto back = nlohmann::ordered_json::parse(nlohmann::ordered_json(deliveries()).dump()).get<UD::Deliveries>();
  EXPECT_EQ(back.hasAppliedSubscriptionTimeReduction, deliveries().hasAppliedSubscriptionTimeReduction);
  EXPECT_EQ(back.bikePartTimeReductions, deliveries().bikePartTimeReductions);

  // Erasing the key imitates a save from before the map existed. Reading it must give an empty map
  // and not throw.
  auto older = nlohmann::ordered_json(deliveries());
  older.erase("hasAppliedSubscriptionTimeReduction");
  EXPECT_TRUE(older.get<UD::Deliveries>().hasAppliedSubscriptionTimeReduction.empty());
}

TEST_F(DeliveriesSection, TheNextArrivalIsHandedToTheDeviceInLocalTime) {
  LocalizationManager::Reset();
  UserDataServices::Edit([](auto& s) {
    s.partTypeAndRarity = [](const std::string&) { return std::make_pair(std::string("Track"), std::string("Epic")); };
  });
  // The platform layer takes its local time from the same fake clock, so the 45-minute arrival
  // lies in its future too.
  ServicesScope<platform::PlatformServices> platformServices(
      [](platform::PlatformServices& s) { s.localNow = [] { return DateTime::Now().Ticks(); }; });
  auto device = std::make_shared<platform::LocalDeviceNotifications>(engine::Application::PersistentDataPath(),
                                                                     std::set<std::string>{"icon_0"});
  // The order matters: the state is refreshed first, then the device is put in place, and only
  // then does Init run, so that it finds this device.
  glimra::testkit::FreshPlatform();
  glimra::testkit::UseNotificationDevice(device);
  platform::LocalNotification::Init();
  EXPECT_FALSE(UD::ScheduleNextDeliveryNotification()) << "no shipments";
  deliveries().Deliver("part_q", Minutes(45));
  EXPECT_TRUE(UD::ScheduleNextDeliveryNotification());
  const auto all = device->Held();
  ASSERT_EQ(all.size(), 1u);
  const auto& held = all[0];
  EXPECT_EQ(held.intent, "deliverBikePart");
  // The arrival is converted with ToLocalTime before it is handed over, since the device holds its
  // schedule in local ticks.
  EXPECT_EQ(held.localTime, deliveries().GetShipmentById("part_q")->arrivalDate.ToLocalTime().Ticks());
  // "{[" opens a placeholder in a localized text; finding none means that all were filled, and
  // "Epic" shows the rarity came from the hook above.
  EXPECT_EQ(held.text.find("{["), std::string::npos) << held.text;
  EXPECT_NE(held.text.find("Epic"), std::string::npos) << held.text;
  EXPECT_EQ(held.title, "Glimra");
  EXPECT_EQ(held.smallIcon, "icon_0");
  glimra::testkit::FreshPlatform();
}
