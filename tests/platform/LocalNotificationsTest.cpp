// The local-notifications stand-in: the stored list by id (replaced, left alone when identical,
// past times ignored), the device's side that logs and may refuse, and a list it cannot read
// reported and left as it is.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/notifications/LocalNotifications.h"
#include "shared/TempDir.h"
#include "shared/ServicesScope.h"
#include "platform/PlatformServices.h"

using platform::LocalNotification;
using platform::LocalNotifications;
using platform::SystemNotifications;

namespace {

constexpr int64_t kHour = 36'000'000'000;
// 2030-05-01T12:00:00 local.
const int64_t kNow = *SystemNotifications::ParseLocalTime("2030-05-01T12:00:00.0000000");

class LocalNotificationsTest : public ::testing::Test {
 protected:
  ServicesScope<platform::PlatformServices> services{
      [](platform::PlatformServices& s) { s.localNow = [] { return kNow; }; }};

  void SetUp() override {
    SystemNotifications::enabled = true;
    SystemNotifications::CancelAll();
  }
  void TearDown() override {
    SystemNotifications::enabled = true;
    SystemNotifications::CancelAll();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testkit::TempDir dir{"notifications"};
};

}  // namespace

TEST_F(LocalNotificationsTest, TheFileHoldsTheListByIdWithLocalTimes) {
  LocalNotifications store((dir / "new-folder").string());
  EXPECT_TRUE(store.List().empty()) << "no file yet";
  store.Schedule("mod-box-1-ready", kNow + kHour, "Ready", "modBoxes");
  store.Schedule("dd-new-round", kNow + 2 * kHour, "New round", "dailyDash");

  const auto json = nlohmann::ordered_json::parse(Read(store.path()));
  ASSERT_EQ(json.at("notifications").size(), 2u);
  const auto& first = json["notifications"][0];
  EXPECT_EQ(first.dump(),
            R"({"id":"mod-box-1-ready","localTime":"2030-05-01T13:00:00.0000000","text":"Ready","intent":"modBoxes"})");
  // A second reader sees what the first wrote; the device got both.
  EXPECT_TRUE(LocalNotifications((dir / "new-folder").string()).HaveScheduledNotification("dd-new-round"));
  EXPECT_EQ(SystemNotifications::scheduled().size(), 2u);
}

TEST_F(LocalNotificationsTest, ReplaceKeepsThePlaceIdenticalIsLeftAlonePastIsIgnored) {
  LocalNotifications store(dir.string());
  store.Schedule("a", kNow + kHour, "A", "i");
  store.Schedule("b", kNow + 2 * kHour, "B", "i");
  int rebuilds = 0;
  services->rescheduleSteps = [&] { ++rebuilds; };

  const std::string before = Read(store.path());
  store.Schedule("a", kNow + kHour, "A", "i");
  EXPECT_EQ(rebuilds, 0) << "an identical entry changes nothing";
  EXPECT_EQ(Read(store.path()), before);

  store.Schedule("a", kNow + 3 * kHour, "A later", "i");
  EXPECT_EQ(rebuilds, 1) << "a replacement rebuilds the device's schedule";
  auto list = store.List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (LocalNotification{"a", kNow + 3 * kHour, "A later", "i"})) << "replaced in place";
  EXPECT_EQ(SystemNotifications::scheduled().size(), 2u) << "the rebuild holds each entry once";

  store.Schedule("c", kNow - 1, "Too late", "i");
  store.Schedule("a", kNow - 1, "Too late", "i");
  EXPECT_FALSE(store.HaveScheduledNotification("c"));
  EXPECT_EQ(store.List()[0].text, "A later") << "a past time does not replace either";

  store.Unschedule("b");
  store.Unschedule("b");
  EXPECT_EQ(rebuilds, 2) << "an unknown id does nothing";
  EXPECT_FALSE(store.HaveScheduledNotification("b"));
  EXPECT_EQ(SystemNotifications::scheduled().size(), 1u);
}

TEST_F(LocalNotificationsTest, TheRebuildDropsPastEntriesAndSavesTheRest) {
  LocalNotifications store(dir.string());
  store.Schedule("soon", kNow + kHour, "Soon", "i");
  store.Schedule("later", kNow + 5 * kHour, "Later", "i");
  services->localNow = [] { return kNow + 2 * kHour; };
  store.RescheduleLocalNotifications();
  const auto list = LocalNotifications(dir.string()).List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "later");
  ASSERT_EQ(SystemNotifications::scheduled().size(), 1u);
  EXPECT_EQ(SystemNotifications::scheduled()[0].text, "Later");
}

TEST_F(LocalNotificationsTest, ARefusingDeviceLogsAndTheListIsKept) {
  LocalNotifications store(dir.string());
  SystemNotifications::enabled = false;
  engine::LogCapture capture;
  store.Schedule("a", kNow + kHour, "A", "i");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Notifications are switched off"));
  EXPECT_TRUE(SystemNotifications::scheduled().empty());
  EXPECT_TRUE(store.HaveScheduledNotification("a")) << "the game's list keeps it for later rebuilds";

  SystemNotifications::enabled = true;
  engine::LogCapture allowed;
  store.RescheduleLocalNotifications();
  EXPECT_TRUE(allowed.Contains(engine::LogLevel::Info, "scheduled at 2030-05-01T13:00:00.0000000: A (i)"));
  EXPECT_EQ(SystemNotifications::scheduled().size(), 1u);
}

TEST_F(LocalNotificationsTest, LocalTimeTextRoundTripsAndRefusesMalformedText) {
  for (const char* text :
       {"0001-01-01T00:00:00.0000000", "2024-02-29T23:59:59.9999999", "1969-12-31T00:00:00.0000001"}) {
    const auto ticks = SystemNotifications::ParseLocalTime(text);
    ASSERT_TRUE(ticks) << text;
    EXPECT_EQ(SystemNotifications::FormatLocalTime(*ticks), text);
  }
  for (const char* text : {"", "2024-13-01T00:00:00.0000000", "2024-02-29 23:59:59.9999999", "2024-02-29T23:59:59Z"})
    EXPECT_FALSE(SystemNotifications::ParseLocalTime(text)) << text;
}

TEST_F(LocalNotificationsTest, AnUnreadableListIsReportedAndKept) {
  LocalNotifications store(dir.string());
  for (const char* text :
       {"{not json", "{\"notifications\": [{\"id\": 5}]}", "[]",
        "{\"notifications\": [{\"id\":\"x\",\"localTime\":\"soon\",\"text\":\"t\",\"intent\":\"i\"}]}"}) {
    { std::ofstream(store.path(), std::ios::trunc) << text; }
    EXPECT_THROW(store.Schedule("x", kNow + kHour, "t", "i"), platform::NotificationStoreError) << text;
    EXPECT_THROW(store.HaveScheduledNotification("x"), platform::NotificationStoreError) << text;
    EXPECT_EQ(Read(store.path()), text) << "left as it was";
  }
}
