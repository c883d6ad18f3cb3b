// Start-up fills every services entry a built layer answers: the entries left empty are exactly
// the short waiting list, each named with the subsystem that will fill it, and `--verbose`
// logs them one line each.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/ServiceEntries.h"
#include "app/ServiceWiring.h"
#include "engine/EngineServices.h"
#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "garage/GarageServices.h"
#include "level/LevelServices.h"
#include "net/NetServices.h"
#include "physics/PhysicsServices.h"
#include "platform/PlatformServices.h"
#include "race/RaceServices.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"

namespace {

using glimra::app::AllServiceEntries;
using glimra::app::WaitingServices;

class WiredEntries : public ::testing::Test {
 protected:
  void SetUp() override { glimra::app::WireServices(); }

 private:
  // Fresh records, wired by the test and put back after it.
  ServicesScope<engine::EngineServices> engine_;
  ServicesScope<platform::PlatformServices> platform_;
  ServicesScope<PhysicsServices> physics_;
  ServicesScope<ZarnothUtils::FoundationServices> foundation_;
  ServicesScope<ZarnNet::NetServices> net_;
  ServicesScope<LevelServices> level_;
  ServicesScope<UserDataServices> userData_;
  ServicesScope<GarageServices> garage_;
  ServicesScope<RaceServices> race_;
  // Earlier suites in the same process make the run-state seam on first use.
  ServicesScope<UserDataObjects> userDataObjects_;
};

// The table names every entry once: its sizes add up to each record's, so an entry added to a
// record without a row here fails.
TEST_F(WiredEntries, TheTableNamesEveryEntryOfEveryRecord) {
  std::set<std::string> names;
  for (const auto& record : AllServiceEntries()) {
    std::size_t sum = 0;
    for (const auto& entry : record.entries) {
      sum += entry.size;
      EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
      EXPECT_EQ(entry.name.rfind(std::string(record.record) + ".", 0), 0u) << entry.name;
    }
    EXPECT_EQ(sum, record.recordSize) << record.record << " has an entry the table does not name";
  }
  for (const auto& waiting : WaitingServices())
    EXPECT_TRUE(names.count(std::string(waiting.entry))) << waiting.entry << " is no entry";
}

// An entry waits only on a subsystem that is not built yet: one built answers its entries.
TEST_F(WiredEntries, AnEntryWaitsOnlyOnASubsystemNotBuilt) {
  const auto& unbuilt = glimra::app::UnbuiltSubsystems();
  for (int subsystem : unbuilt) {
    EXPECT_GE(subsystem, 1);
    EXPECT_LE(subsystem, 25);
  }
  for (const auto& waiting : WaitingServices())
    EXPECT_NE(std::find(unbuilt.begin(), unbuilt.end(), waiting.subsystem), unbuilt.end())
        << waiting.entry << " waits on subsystem " << waiting.subsystem << ", which is built";
}

TEST_F(WiredEntries, OnlyTheWaitingEntriesAreLeftEmpty) {
  EXPECT_EQ(glimra::app::UnlistedEmptyServices(), std::vector<std::string>{})
      << "filled by no layer and not on the waiting list";
  EXPECT_EQ(glimra::app::ListedButFilledServices(), std::vector<std::string>{})
      << "filled now: take it off the waiting list";
  // A seam is the game's default left in place: start-up fills none and none waits.
  for (const auto& record : AllServiceEntries())
    for (const auto& entry : record.entries)
      if (entry.seam) {
        EXPECT_FALSE(entry.filled) << entry.name << " is a seam, yet start-up fills it";
        for (const auto& waiting : WaitingServices()) EXPECT_NE(waiting.entry, entry.name);
      }
  // The list stays short: most of what the records ask is answered.
  std::size_t all = 0;
  for (const auto& record : AllServiceEntries()) all += record.entries.size();
  EXPECT_LT(WaitingServices().size() * 4, all);
}

TEST_F(WiredEntries, VerboseStartUpLogsEachWaitingEntryOnce) {
  engine::LogCapture log;
  glimra::app::LogWaitingServices();
  std::vector<std::string> lines;
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Debug) lines.push_back(line.text);
  ASSERT_EQ(lines.size(), WaitingServices().size());
  for (const auto& waiting : WaitingServices())
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "services waiting: " + std::string(waiting.entry) + " (subsystem " +
                            std::to_string(waiting.subsystem) + ")"),
              lines.end())
        << waiting.entry;
  for (const auto& text : lines) EXPECT_EQ(text.rfind("services waiting: ", 0), 0u) << text;
  // The developer settings' compiled-in values answer the physics and the cheat test.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Debug, "slowerScrubs"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Debug, "developerWinRaceTime"));
  EXPECT_TRUE(PhysicsServices::Get().slowerScrubs());
  EXPECT_EQ(UserDataServices::Get().developerWinRaceTime(), 0.0f);

  // An entry filled after all (a test's, here) is no longer waiting.
  const auto& waiting = WaitingServices();
  const std::string entry = "UIServices.teamEventRace";
  if (std::none_of(waiting.begin(), waiting.end(), [&](const auto& w) { return w.entry == entry; }))
    GTEST_SKIP() << entry << " is answered now";
  UIServices::Edit([](auto& s) { s.teamEventRace = [] { return TeamEventRace{}; }; });
  log.Clear();
  glimra::app::LogWaitingServices();
  EXPECT_FALSE(log.Contains(engine::LogLevel::Debug, "teamEventRace"));
  EXPECT_EQ(glimra::app::ListedButFilledServices(), std::vector<std::string>{entry});
}

}  // namespace
