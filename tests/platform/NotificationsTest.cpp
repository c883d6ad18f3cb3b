// The stored notifications and the device under them: the list by id (replaced in place, left
// alone when identical, past times ignored), the single rebuild, the file's times (UTC with
// "Z", the older local forms still read), an unreadable list kept aside, and a device that
// refuses or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "platform/notifications/TimeText.h"
#include "shared/FreshPlatform.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

using platform::DeviceNotification;
using platform::LocalDeviceNotifications;
using platform::LocalNotification;
using platform::NotificationPermission;
using platform::Notifications;

namespace {

constexpr int64_t kHour = 36'000'000'000;
const int64_t kNow = platform::timetext::Parse("2030-05-01T12:00:00")->ticks;

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() {
    engine::Application::SetPersistentDataPath(dir.string());
    device = std::make_shared<LocalDeviceNotifications>(dir.string(), std::set<std::string>{"icon_0"});
    NewRun();
  }
  ~NotificationsTest() override {
    glimra::testkit::FreshPlatform();
    engine::Application::SetPersistentDataPath(saved);
  }
  // A fresh process on the same device: the list read again from the file.
  void NewRun() {
    glimra::testkit::FreshPlatform();
    glimra::testkit::UseNotificationDevice(device);
    Notifications::Init();
  }
  std::vector<std::string> HeldTexts() const {
    std::vector<std::string> texts;
    for (const auto& n : device->Held()) texts.push_back(n.text);
    return texts;
  }

  std::string saved = engine::Application::PersistentDataPath();
  testkit::TempDir dir{"notifications"};
  // The player lives two hours east of UTC.
  ServicesScope<platform::PlatformServices> services{[](platform::PlatformServices& s) {
    s.localNow = [] { return kNow; };
    s.localToUtc = [](int64_t t) { return t - 2 * kHour; };
    s.utcToLocal = [](int64_t t) { return t + 2 * kHour; };
  }};
  std::shared_ptr<LocalDeviceNotifications> device;
};

}  // namespace

TEST_F(NotificationsTest, TheFileHoldsTheListByIdInUtcAndTheDeviceWhatItShows) {
  Notifications::Schedule("mod-box-1-ready", kNow + kHour, "Ready", "modBoxes");
  Notifications::Schedule("dd-new-round", kNow + 2 * kHour, "New round", "dailyDash");

  const auto json = nlohmann::ordered_json::parse(Read(dir / "notifications.glmx"));
  ASSERT_EQ(json.at("notifications").size(), 2u);
  EXPECT_EQ(json["notifications"][0].dump(),
            R"({"id":"mod-box-1-ready","localTime":"2030-05-01T11:00:00Z","text":"Ready","intent":"modBoxes"})");
  EXPECT_NE(Read(dir / "notifications.glmx").find("\n\t\"notifications\""), std::string::npos) << "tab indented";

  const auto held = nlohmann::json::parse(Read(dir / "device-notifications.json"));
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].dump(), R"({"channel":"reminders-channel","intent":"dailyDash","smallIcon":"icon_0",)"
                            R"("text":"New round","time":"2030-05-01T14:00:00","title":"Glimra"})");

  // A fresh process reads back the same instants.
  NewRun();
  ASSERT_TRUE(Notifications::TryGetNotification("mod-box-1-ready"));
  EXPECT_EQ(Notifications::TryGetNotification("mod-box-1-ready")->localTime, kNow + kHour);
}

TEST_F(NotificationsTest, ReplaceKeepsThePlaceIdenticalIsLeftAlonePastIsIgnored) {
  Notifications::Schedule("a", kNow + kHour, "A", "i");
  Notifications::Schedule("b", kNow + 2 * kHour, "B", "i");
  int rebuilds = 0;
  services->rescheduleSteps = [&] {
    ++rebuilds;
    Notifications::State().lockNewSchedule = false;
  };
  const auto before = std::filesystem::last_write_time(dir / "notifications.glmx");
  const std::string text = Read(dir / "notifications.glmx");
  Notifications::Schedule("a", kNow + kHour, "A", "i");
  EXPECT_EQ(rebuilds, 0) << "an identical entry changes nothing";
  EXPECT_EQ(std::filesystem::last_write_time(dir / "notifications.glmx"), before) << "and writes nothing";
  EXPECT_EQ(Read(dir / "notifications.glmx"), text);

  Notifications::Schedule("a", kNow + 3 * kHour, "A later", "i");
  EXPECT_EQ(rebuilds, 1) << "a replacement rebuilds the device's schedule";
  ASSERT_EQ(Notifications::notificationList().size(), 2u);
  EXPECT_EQ(Notifications::notificationList()[0], (Notifications::Notification{"a", kNow + 3 * kHour, "A later", "i"}))
      << "replaced in place";
  EXPECT_EQ(HeldTexts(), (std::vector<std::string>{"A later", "B"})) << "the rebuild holds each entry once";

  Notifications::Schedule("c", kNow - 1, "Too late", "i");
  Notifications::Schedule("a", kNow - 1, "Too late", "i");
  EXPECT_FALSE(Notifications::HaveScheduledNotification("c"));
  EXPECT_EQ(Notifications::TryGetNotification("a")->text, "A later") << "a past time does not replace either";

  Notifications::Unschedule("b");
  Notifications::Unschedule("b");
  EXPECT_EQ(rebuilds, 2) << "an unknown id does nothing";
  EXPECT_EQ(HeldTexts(), (std::vector<std::string>{"A later"}));
}

TEST_F(NotificationsTest, TheRebuildDropsPastEntriesSavesAndIsSingle) {
  Notifications::Schedule("soon", kNow + kHour, "Soon", "i");
  Notifications::Schedule("later", kNow + 5 * kHour, "Later", "i");
  int steps = 0;
  services->rescheduleSteps = [&] { ++steps; };  // the event list is still on its way
  services->localNow = [] { return kNow + 2 * kHour; };
  Notifications::RescheduleLocalNotifications();
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(Notifications::State().lockNewSchedule);
  EXPECT_EQ(Notifications::ReadFile((dir / "notifications.glmx").string())->size(), 1u) << "saved without the past";
  EXPECT_EQ(HeldTexts(), (std::vector<std::string>{"Later"}));

  engine::LogCapture capture;
  services->localNow = [] { return kNow + 3 * kHour; };
  Notifications::RescheduleLocalNotifications();
  EXPECT_EQ(steps, 1) << "a second rebuild while the first waits is dropped";
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, Notifications::blockedWarning));
  EXPECT_EQ(Notifications::State().lastRescheduleTime, kNow + 3 * kHour - 2 * kHour) << "but its time is kept (UTC)";
  EXPECT_EQ(HeldTexts(), (std::vector<std::string>{"Later"})) << "and the device is left alone";

  Notifications::State().lockNewSchedule = false;
  services->rescheduleSteps = nullptr;
  Notifications::RescheduleLocalNotifications();
  EXPECT_FALSE(Notifications::State().lockNewSchedule) << "without steps of its own the rebuild unlocks itself";
}

TEST_F(NotificationsTest, AroundTimeIsStrictlyWithinHalfAnHour) {
  Notifications::Schedule("x", kNow + 5 * kHour, "X", "i");
  const int64_t minute = kHour / 60;
  for (const auto& [offset, near] : std::vector<std::pair<int64_t, bool>>{
           {0, true}, {29 * minute, true}, {-29 * minute, true}, {30 * minute, false}, {-30 * minute, false}})
    EXPECT_EQ(Notifications::HaveScheduledNotificationAroundTime(kNow + 5 * kHour + offset), near) << offset;
}

TEST_F(NotificationsTest, FileTimesReadInEveryFormAndRefuseMalformedText) {
  struct Case {
    const char* text;
    std::optional<int64_t> local;
  };
  const int64_t noon = kNow;
  for (const Case& c : std::vector<Case>{{"2030-05-01T10:00:00Z", noon},
                                         {"2030-05-01T12:00:00", noon},
                                         {"2030-05-01T12:00:00.0000000", noon},
                                         {"2030-05-01T12:00:00.5", noon + 5'000'000},
                                         {"", std::nullopt},
                                         {"2030-13-01T12:00:00", std::nullopt},
                                         {"2030-02-30T12:00:00", std::nullopt},
                                         {"2030-05-01 12:00:00", std::nullopt},
                                         {"2030-05-01T12:00:00+02:00", std::nullopt},
                                         {"2030-05-01T12:00:00.", std::nullopt},
                                         {"2030-05-01T12:00:00.12345678", std::nullopt}}) {
    EXPECT_EQ(Notifications::ParseTime(c.text), c.local) << c.text;
  }
  EXPECT_TRUE(Notifications::ParseTime("2024-02-29T23:59:59.9999999")) << "a leap day of the old form";
  EXPECT_EQ(Notifications::FormatTime(noon), "2030-05-01T10:00:00Z");
}

TEST_F(NotificationsTest, AnUnreadableListStartsEmptyAndIsKeptAside) {
  for (const char* text :
       {"{not json", "{\"notifications\": [{\"id\": 5}]}", "[]",
        "{\"notifications\": [{\"id\":\"x\",\"localTime\":\"soon\",\"text\":\"t\",\"intent\":\"i\"}]}"}) {
    { std::ofstream(dir / "notifications.glmx", std::ios::trunc) << text; }
    std::filesystem::remove(dir / "notifications.glmx.unreadable");
    engine::LogCapture capture;
    NewRun();
    EXPECT_TRUE(Notifications::notificationList().empty()) << text;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "is unreadable")) << text;
    EXPECT_EQ(Read(dir / "notifications.glmx.unreadable"), text) << "kept as it was";
    Notifications::Schedule("y", kNow + kHour, "t", "i");
    EXPECT_EQ(Notifications::ReadFile((dir / "notifications.glmx").string())->size(), 1u) << text;
  }
  // A file without the list member is an empty list, not a broken one.
  { std::ofstream(dir / "notifications.glmx", std::ios::trunc) << "{}"; }
  NewRun();
  EXPECT_TRUE(Notifications::notificationList().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "notifications.glmx.unreadable") &&
               Read(dir / "notifications.glmx.unreadable") == "{}");
}

TEST_F(NotificationsTest, AFileChangedByAnotherWriterIsReadAgain) {
  Notifications::Schedule("a", kNow + kHour, "A", "i");
  {
    std::ofstream(dir / "notifications.glmx", std::ios::trunc)
        << R"({"notifications":[{"id":"z","localTime":"2030-05-01T20:00:00Z","text":"Z text","intent":"i"}]})";
  }
  EXPECT_FALSE(Notifications::HaveScheduledNotification("a"));
  ASSERT_TRUE(Notifications::TryGetNotification("z"));
  EXPECT_EQ(Notifications::TryGetNotification("z")->localTime, kNow + 10 * kHour);
}

TEST_F(NotificationsTest, TheDeviceRefusesWhatItCannotShowAndFailuresAreLogged) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"not initialised",
       [] {
         Notifications::State().initialized = false;
         LocalNotification::Schedule(kNow + kHour, "Text", "i", "Glimra");
       },
       "Can't schedule Text. Not initialized."},
      {"no channel",
       [this] {
         auto bare = std::make_shared<LocalDeviceNotifications>(dir.string(), std::set<std::string>{"icon_0"});
         glimra::testkit::UseNotificationDevice(bare);
         LocalNotification::Schedule(kNow + kHour, "Text", "i", "Glimra");
       },
       "No notification channel \"reminders-channel\""},
      {"no icon",
       [this] {
         glimra::testkit::UseNotificationDevice(
             std::make_shared<LocalDeviceNotifications>(dir.string(), std::set<std::string>{}));
         LocalNotification::Init();
         LocalNotification::Schedule(kNow + kHour, "Text", "i", "Glimra");
       },
       "No small icon \"icon_0\""},
      {"send fails",
       [this] {
         device->failing = {"Send"};
         LocalNotification::Schedule(kNow + kHour, "Text", "i", "Glimra");
       },
       "Send failed on the device"},
      {"cancel fails",
       [this] {
         device->failing = {"CancelAll"};
         LocalNotification::CancelAll();
       },
       "Could not cancel the notifications: CancelAll failed"},
      {"channel fails",
       [this] {
         device->failing = {"RegisterChannel"};
         LocalNotification::Init();
       },
       "Could not register the notification channel"},
  };
  for (const auto& c : cases) {
    glimra::testkit::UseNotificationDevice(device);
    LocalNotification::Init();
    device->failing.clear();
    engine::LogCapture capture;
    c.act();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.logged)) << c.name;
    device->failing.clear();
    EXPECT_TRUE(device->Held().empty()) << c.name;
  }
  glimra::testkit::UseNotificationDevice(device);
  LocalNotification::Init();
  LocalNotification::Schedule(kNow, "Now", "i", "Glimra");
  EXPECT_TRUE(device->Held().empty()) << "a time not after now is not scheduled";
  ASSERT_EQ(device->channels().size(), 1u);
  EXPECT_EQ(device->channels()[0].name, "Reminders");
  EXPECT_EQ(device->channels()[0].description, "Notifications about Jam and important events");
}

TEST_F(NotificationsTest, TheLaunchIntentAndThePermissionComeFromTheDevice) {
  EXPECT_EQ(Notifications::GetLastLocalNotificationIntent(), "");
  glimra::testkit::UseNotificationDevice(
      std::make_shared<LocalDeviceNotifications>(dir.string(), std::set<std::string>{"icon_0"}, "dailyDash"));
  EXPECT_EQ(Notifications::GetLastLocalNotificationIntent(), "dailyDash");

  // The player is asked and says yes after a few frames; the device remembers.
  { std::ofstream(dir / "notification-permission.json") << R"({"status":"NotDetermined","answer":"Granted"})"; }
  std::vector<engine::Routine> started;
  services->runOnHost = [&](engine::Routine r) {
    started.push_back(std::move(r));
    return true;
  };
  auto& d = LocalNotification::device();
  EXPECT_EQ(d.Permission(), NotificationPermission::NotDetermined);
  Notifications::AskForNotificationsPermission();
  ASSERT_EQ(started.size(), 1u) << "the request is followed on the host";
  EXPECT_EQ(d.Permission(), NotificationPermission::Pending);
  EXPECT_EQ(d.Permission(), NotificationPermission::Pending);
  EXPECT_EQ(d.Permission(), NotificationPermission::Granted);
  EXPECT_NE(Read(dir / "notification-permission.json").find("\"Granted\""), std::string::npos);
  started.clear();
  Notifications::AskForNotificationsPermission();
  EXPECT_TRUE(started.empty()) << "already allowed: nothing to ask";

  { std::ofstream(dir / "notification-permission.json", std::ios::trunc) << R"({"status":"maybe"})"; }
  engine::LogCapture capture;
  Notifications::AskForNotificationsPermission();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Could not ask for the notification permission"));
}
