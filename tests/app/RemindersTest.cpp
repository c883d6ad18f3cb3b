// The game's own reminders as the wired rebuild schedules them: the event reminders by the
// events' times, the jam's text without disturbing the shared generator, the single rebuild
// across the event list's wait, the inactivity reminders by the count, the delivery's 5-minute
// rule and the nitro reminder beside a stored one.
#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceWiring.h"
#include "app/notifications/Reminders.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/time/TimeZoneInfo.h"
#include "foundation/util/SharedRandom.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "shared/FreshGarage.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

namespace n = glimra::app::notifications;
using platform::LocalNotification;
using platform::Notifications;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
using Event = n::RaceEventInfo;

// The 45 seconds are deliberate input for the whole-minute check in the inactivity test. At
// namespace scope the value can be used by the clock's lambda, which captures nothing.
const DateTime kNow(2031, 7, 4, 9, 30, 45, 0, DateTimeKind::Utc);

// A notification reduced to what the tests compare: its intent and its distance from kNow. The
// defaulted equality compares the hours exactly, with no tolerance.
struct Held {
  std::string intent;
  double hours;  // from now
  bool operator==(const Held&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Held& h) { return os << h.intent << "@" << h.hours; }

// Freezes the clock, wires the game and gives it a device whose held notifications can be read
// back. The event list is a promise the test settles by hand, so the state during the wait can be
// checked as well as the result.
class Reminders : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    DateTime::SetUtcNowSource([] { return kNow; });
    // With the local zone set to UTC, a notification's local ticks and kNow's ticks share one
    // scale, which HeldNow relies on when it subtracts them.
    ZarnothUtils::TimeZoneInfo::SetLocalOverride(ZarnothUtils::TimeZoneInfo::Utc());
    engine::Engine::Reset();
    glimra::app::WireServices();
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshUserData();
    LocalizationManager::Reset();
    TimeUtil::ResetState();
    n::ResetState();
    glimra::testkit::FreshPlatform();
    device = std::make_shared<platform::LocalDeviceNotifications>(dir_.string(), std::set<std::string>{"icon_0"});
    glimra::testkit::UseNotificationDevice(device);
    Notifications::Init();
    // Each request is counted and gets the promise of whatever deferred is in pending at that
    // moment. The lambda captures the fixture, so it must not be called once the fixture is gone.
    n::SetRaceEventSource([this](const n::Listener&) {
      ++eventRequests;
      return pending.Promise();
    });
  }
  void TearDown() override {
    n::ResetState();
    glimra::testkit::FreshPlatform();
    TimeUtil::ResetState();
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    ZarnothUtils::TimeZoneInfo::SetLocalOverride(std::nullopt);
    DateTime::SetUtcNowSource(nullptr);
    engine::Application::SetPersistentDataPath(saved_);
  }
  // Lists the notifications in the device's own order, without sorting. Expected lists have to
  // follow it: the start at 30 h stands before the earlier reminder at 6 h.
  std::vector<Held> HeldNow() const {
    std::vector<Held> held;
    // The difference becomes a double before the division, so parts of an hour survive: 45 minutes
    // gives 0.75, not 0.
    for (const auto& d : device->Held())
      held.push_back({d.intent, static_cast<double>(d.localTime - kNow.Ticks()) / TimeSpan::TicksPerHour});
    return held;
  }
  // Hours count from kNow, and a negative start means the event is already running. The fixed 7 is
  // the number that the jam test later expects in the text as #7.
  static Event At(Event::Type type, double startHours, double endHours, int32_t tracks = 3) {
    return {type, 7, kNow.AddHours(startHours), kNow.AddHours(endHours), tracks};
  }
  static auto& Profile() { return PlayerData().profile.data; }

  std::shared_ptr<platform::LocalDeviceNotifications> device;
  // Serves one request at a time. After settling it, a test assigns a fresh deferred before the
  // next rebuild, so that rebuild gets an open promise.
  Tessolt::Deferred<std::vector<Event>> pending;
  int eventRequests = 0;

 private:
  testkit::TempDir dir_{"reminders"};
  std::string saved_;
};

}  // namespace

// Passes the event lists straight to the scheduler, so neither the event source nor the rebuild
// lock plays a part.
TEST_F(Reminders, EventRemindersFollowTheEventsTimes) {
  using T = Event::Type;
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Held> held;
  };
  // The early reminder falls 24 h before the start: 30 - 24 = 6, while a start in 20 h would put
  // it in the past and gets none. The ending reminder falls 8 h before the end: 10 - 8 = 2, while
  // an end in 5 h is already too near. Of several events or several jams, the earliest start is
  // the one used.
  const std::vector<Case> cases = {
      {"starting in 30 h", {At(T::Single, 30, 60)}, {{"newEventStarted", 30}, {"eventComingUp", 6}}},
      {"starting in 20 h", {At(T::Single, 20, 60)}, {{"newEventStarted", 20}}},
      {"the earliest start counts", {At(T::Repeated, 40, 60), At(T::Flash, 10, 60)}, {{"newEventStarted", 10}}},
      {"running, ending in 5 h", {At(T::Single, -2, 5)}, {}},
      {"running, ending in 10 h", {At(T::Single, -2, 10)}, {{"newEventAboutToFinish", 2}}},
      {"ended", {At(T::Single, -20, -1)}, {}},
      {"no tracks", {At(T::Single, 30, 60, 0)}, {}},
      {"a jam", {At(T::Jam, 3, 50), At(T::Jam, 5, 50)}, {{"newJamStarted", 3}}},
      {"a running jam", {At(T::Jam, -3, 50)}, {}},
  };
  for (const auto& c : cases) {
    // The device keeps what earlier cases scheduled, so it is emptied before each one.
    device->CancelAll();
    n::ScheduleEventReminders(c.events, kNow);
    EXPECT_EQ(HeldNow(), c.held) << c.name;
  }
}

TEST_F(Reminders, TheJamTextIsDrawnWithoutDisturbingTheSharedGenerator) {
  // A known seed gives the shared generator a definite state to compare after the scheduling call.
  ZarnothUtils::SharedRandom::InitState(12345);
  const auto before = ZarnothUtils::SharedRandom::state();
  n::ScheduleEventReminders({At(Event::Type::Jam, 3, 50)}, kNow);
  EXPECT_EQ(ZarnothUtils::SharedRandom::state(), before) << "the shared sequence goes on where it was";

  int32_t expected;
  {
    // Repeats the draw with the seed the scheduler is expected to use, the low 32 bits of the
    // current ticks. This can match only because the clock is frozen; the inner block ends the
    // scope before the text is compared.
    ZarnothUtils::SharedRandomScope alike(static_cast<int32_t>(static_cast<uint32_t>(DateTime::Now().Ticks())));
    expected = ZarnothUtils::SharedRandom::Range(1, 7);
  }
  std::string text = LocalizationManager::GetTranslation("Notifications/Local/JamStarted" + std::to_string(expected));
  // Five is the length of the placeholder. If the translation did not contain it, find would
  // return npos and replace would throw, so a missing text fails the test here.
  text.replace(text.find("{[0]}"), 5, "#7");
  const auto held = device->Held();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].text, text);
  EXPECT_EQ(held[0].title, "Glimra");
}

TEST_F(Reminders, ARebuildIsSingleWhileTheEventListLoads) {
  // Nothing has settled the promise yet, so this rebuild stays open and keeps the lock for the
  // second call to run into.
  Notifications::RescheduleLocalNotifications();
  EXPECT_EQ(eventRequests, 1);
  EXPECT_TRUE(Notifications::State().lockNewSchedule);
  engine::LogCapture capture;
  Notifications::RescheduleLocalNotifications();
  EXPECT_EQ(eventRequests, 1) << "the second rebuild is dropped";
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, Notifications::blockedWarning));

  // The checks follow without a frame in between, so settling the promise has to schedule the
  // reminders and release the lock at once.
  pending.Resolve(std::vector<Event>{At(Event::Type::Single, 20, 60)});
  EXPECT_FALSE(Notifications::State().lockNewSchedule);
  EXPECT_EQ(HeldNow(), (std::vector<Held>{{"newEventStarted", 20}}));

  // A failed list only unlocks the next rebuild.
  pending = {};
  // The reminder from the first rebuild is still on the device, so the empty list below shows that
  // cancelling happens before the event list arrives.
  Notifications::RescheduleLocalNotifications();
  EXPECT_EQ(eventRequests, 2);
  EXPECT_TRUE(HeldNow().empty()) << "the rebuild cancelled what the device held";
  pending.Reject(Tessolt::Value(std::string("offline")));
  EXPECT_FALSE(Notifications::State().lockNewSchedule);
  EXPECT_TRUE(HeldNow().empty());
}

// Each count is run twice, first without the server time and then with it, so a reminder in the
// second run is owed to the server time alone.
TEST_F(Reminders, InactivityRemindersFollowTheCountWithTheServerTime) {
  PlayerData().profile.isLoaded = true;
  struct Case {
    int32_t count;
    std::vector<Held> held;
  };
  // Now has 45 seconds; the reminders fall on the whole minute.
  const double minute = 45.0 / 3600;
  for (const Case& c : std::vector<Case>{{0, {{"playerInnactive1Day", 24 - minute}}},
                                         {1, {{"playerInnactive3Days", 72 - minute}}},
                                         {2, {{"playerInnactive3Days", 72 - minute}}},
                                         {3, {}}}) {
    device->CancelAll();
    // The whole profile is cleared first and the count set afterwards, so no date saved by an
    // earlier case carries over.
    Profile() = {};
    Profile().inactiveCount = c.count;
    TimeUtil::SetHasServerTime(false);
    // Opens the lock by hand, so a rebuild left over from an earlier case cannot cause this one to
    // be dropped.
    Notifications::State().lockNewSchedule = false;
    Notifications::RescheduleLocalNotifications();
    pending.Resolve(std::vector<Event>{});
    pending = {};
    EXPECT_TRUE(HeldNow().empty()) << "without the server time: " << c.count;

    device->CancelAll();
    TimeUtil::UpdateServerTime(kNow);
    Notifications::RescheduleLocalNotifications();
    pending.Resolve(std::vector<Event>{});
    pending = {};
    std::vector<Held> inactivity;
    // The rebuild schedules other kinds of reminder too, so only intents that begin with the
    // inactivity prefix are compared.
    for (const auto& h : HeldNow())
      if (h.intent.rfind("playerInnactive", 0) == 0) inactivity.push_back(h);
    EXPECT_EQ(inactivity, c.held) << c.count;
    for (const auto& d : device->Held()) {
      if (d.intent.rfind("playerInnactive", 0) == 0) {
        EXPECT_EQ(d.title, LocalizationManager::GetTranslation("Notifications/Local/Lapsed_time_title"));
      }
    }
    if (c.count <= 2) {
      // The saved date is one day ahead on the whole minute for counts 0, 1 and 2 alike, even
      // though the reminder for 1 and 2 comes after three days.
      EXPECT_EQ(Profile().inactiveDateForNotification.Ticks(), kNow.AddSeconds(-45).AddHours(24).Ticks());
    }
  }
}

TEST_F(Reminders, APartArrivingWithinFiveMinutesGetsNoReminder) {
  TimeUtil::UpdateServerTime(kNow);
  // Picks out the delivery reminders, so other kinds the rebuild schedules do not affect the
  // comparison.
  const auto deliveriesHeld = [this] {
    std::vector<Held> held;
    for (const auto& h : HeldNow())
      if (h.intent == "deliverBikePart") held.push_back(h);
    return held;
  };
  auto& deliveries = PlayerData().deliveries.data;
  deliveries.Deliver("part_soon", TimeSpan::FromMinutes(4));
  Notifications::RescheduleLocalNotifications();
  // Checked while the event list is still open: delivery reminders do not wait for it.
  EXPECT_TRUE(deliveriesHeld().empty());
  // Settling the list releases the rebuild lock; without this the second rebuild would be dropped
  // and the later part would get no reminder.
  pending.Resolve(std::vector<Event>{});
  pending = {};

  deliveries.Deliver("part_later", TimeSpan::FromMinutes(45));
  Notifications::RescheduleLocalNotifications();
  // 45 minutes is 0.75 h. The part due in 4 minutes is still under way and still gets no reminder.
  EXPECT_EQ(deliveriesHeld(), (std::vector<Held>{{"deliverBikePart", 0.75}}));
}

TEST_F(Reminders, NitroIsRemindedUnlessAStoredNotificationIsClose) {
  TimeUtil::UpdateServerTime(kNow);
  PlayerData().walletCurrencies.data.nitro.earned = 2;
  Profile().hasShownNitroNotification = false;
  n::ScheduleEventReminders({}, kNow);
  EXPECT_EQ(HeldNow(), (std::vector<Held>{{"nitroLeft", 24}}));
  // The time of the reminder is also written to the profile, not just handed to the device.
  EXPECT_EQ(Profile().nitroDateForNotification.Ticks(), kNow.AddHours(24).Ticks());

  device->CancelAll();
  // 24.4 h lies 0.4 h, or 24 minutes, after the nitro reminder's 24 h and so inside the 30-minute
  // limit.
  Notifications::Schedule("dd-new-round", kNow.AddHours(24.4).Ticks(), "Round", "dailyDash");
  // Empties the device but not the stored schedule, so what holds the nitro reminder back has to
  // be the stored entry.
  device->CancelAll();
  n::ScheduleEventReminders({}, kNow);
  EXPECT_TRUE(HeldNow().empty()) << "a stored notification fires within 30 minutes";

  Profile().hasShownNitroNotification = true;
  // With the stored neighbour gone, the flag set above is the only thing left that can hold the
  // reminder back.
  Notifications::Unschedule("dd-new-round");
  device->CancelAll();
  n::ScheduleEventReminders({}, kNow);
  EXPECT_TRUE(HeldNow().empty()) << "already shown";
}

// The match is exact and heeds case: dailyDash is known and DailyDash is not. An intent that the
// reminders schedule is not known merely for that, as nitroLeft shows.
TEST_F(Reminders, OnlyTheGamesIntentsAreKnown) {
  for (const char* intent : {"dummyIntent", "dailyDash", "playerInnactive1Day", "jamComingUp", "modBoxes"})
    EXPECT_TRUE(n::IsKnownIntent(intent)) << intent;
  for (const char* intent : {"", "DailyDash", "deliverBikePart", "nitroLeft"})
    EXPECT_FALSE(n::IsKnownIntent(intent)) << intent;
}
