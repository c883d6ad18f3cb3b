// The local-notifications stand-in: entries by id in the data folder's list, replaced and
// removed by id, and a list it cannot read reported and left as it is.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/notifications/LocalNotifications.h"
#include "shared/TempDir.h"

using platform::LocalNotification;
using platform::LocalNotifications;

TEST(LocalNotificationsTest, ScheduleReplacesByIdAndUnscheduleRemoves) {
    testkit::TempDir dir("notifications");
    LocalNotifications store((dir / "new-folder").string());
    EXPECT_TRUE(store.List().empty()) << "no file yet";
    store.Schedule({"mod-box-1-ready", 1000, "Ready", "modBoxes"});
    store.Schedule({"mod-box-2-ready", 2000, "Ready", "modBoxes"});
    store.Schedule({"mod-box-1-ready", 3000, "Ready again", "modBoxes"});

    // A second reader sees what the first wrote.
    const auto list = LocalNotifications((dir / "new-folder").string()).List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (LocalNotification{"mod-box-2-ready", 2000, "Ready", "modBoxes"}));
    EXPECT_EQ(list[1], (LocalNotification{"mod-box-1-ready", 3000, "Ready again", "modBoxes"}));
    EXPECT_TRUE(store.IsScheduled("mod-box-2-ready"));

    EXPECT_TRUE(store.Unschedule("mod-box-2-ready"));
    EXPECT_FALSE(store.Unschedule("mod-box-2-ready"));
    EXPECT_FALSE(store.IsScheduled("mod-box-2-ready"));
    EXPECT_EQ(store.List().size(), 1u);
}

TEST(LocalNotificationsTest, AnUnreadableListIsReportedAndKept) {
    testkit::TempDir dir("notifications-bad");
    LocalNotifications store(dir.string());
    for (const char* text : {"{not json", "{\"notifications\": [{\"id\": 5}]}", "[]"}) {
        { std::ofstream(store.path(), std::ios::trunc) << text; }
        EXPECT_THROW(store.Schedule({"x", 1, "t", "i"}), platform::NotificationStoreError) << text;
        EXPECT_THROW(store.IsScheduled("x"), platform::NotificationStoreError) << text;
        std::ifstream in(store.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "left as it was";
    }
}
