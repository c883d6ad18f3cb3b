// The race event list: its order, the cached ranks and their file, the statistics' finished
// groups; and against glimra-server on loopback the download, the 300 s cache and its files, a
// forced download, and a failure that keeps what is cached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/NetServices.h"
#include "progression/events/RaceEventsManager.h"
#include "shared/FreshNet.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace fs = std::filesystem;

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

// Builds an event whose start is held twice, as a DateTime and as Unix milliseconds, and keeps the
// two in step. A start one second after the epoch is 10,000,000 ticks past it, which divided by
// 10,000 ticks per millisecond gives 1000.
std::shared_ptr<RaceEvent> Event(int64_t id, RaceEvent::Type type, const DateTime& start, const DateTime& end) {
  auto e = std::make_shared<RaceEvent>();
  e->id = id;
  e->typeEnum = type;
  e->startDateTime = start;
  e->endDateTime = end;
  e->startDate = (start.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  return e;
}

// Gives each test its own data directory, fresh shared state and a server clock set to a fixed
// moment, so neither cached files nor the real time can affect a result.
class EventList : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // The data path is set before the game paths are refreshed, so that the cache files land in
    // the temporary directory where the tests look for them.
    engine::Application::SetPersistentDataPath(dir_.string());
    GamePaths::RefreshFixed();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshProgression();
    // Clears the clock state of an earlier test before the server time is set to now.
    TimeUtil::ResetState();
    TimeUtil::UpdateServerTime(now);
  }
  void TearDown() override {
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshUserData();
    TimeUtil::ResetState();
    GamePaths::RefreshFixed();
    engine::Engine::Reset();
  }
  const DateTime now{2026, 5, 10, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc};
  // As a member it outlives TearDown, so the directory is still there while the shared state is
  // being reset.
  testkit::TempDir dir_{"event-list"};
};

TEST_F(EventList, TheListOrder) {
  auto day = [](int n = 1) { return TimeSpan::FromDays(n); };
  // Given shuffled; wanted: repeated, running ending soonest first, ended most recent first,
  // then not started.
  RaceEventList events = {
      Event(6, RaceEvent::Type::Jam, now + day(), now + day(3)),         // starts tomorrow
      Event(4, RaceEvent::Type::Jam, now - day(9), now - day()),         // ended yesterday
      Event(3, RaceEvent::Type::Flash, now - day(), now + day(7)),       // ends next week
      Event(5, RaceEvent::Type::Single, now - day(20), now - day(7)),    // ended last week
      Event(2, RaceEvent::Type::Jam, now - day(), now + day()),          // ends tomorrow
      Event(1, RaceEvent::Type::Repeated, now - day(30), now - day(2)),  // repeated comes first
      Event(7, RaceEvent::Type::Jam, now + day(2), now + day(3)),        // starts later
  };
  // The ids are numbered by wanted place, so a correct sort yields 1 to 7. The time is passed in,
  // which keeps the order independent of the clock.
  RaceEventsManager::Sort(events, now);
  std::vector<int64_t> ids;
  for (const auto& e : events) ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));

  // Equal ends: the earlier start first; at the very start an event is neither running nor not
  // started yet.
  const auto a = Event(1, RaceEvent::Type::Jam, now - day(2), now + day());
  // Both run at now and end together; a began two days ago and b one day ago, so a goes first.
  // Swapping the arguments must flip the sign, and an event must equal itself, or the comparison
  // could not serve a sort.
  const auto b = Event(2, RaceEvent::Type::Jam, now - day(), now + day());
  EXPECT_LT(RaceEventsManager::Compare(*a, *b, now), 0);
  EXPECT_GT(RaceEventsManager::Compare(*b, *a, now), 0);
  EXPECT_EQ(RaceEventsManager::Compare(*a, *a, now), 0);
}

TEST_F(EventList, RanksOfAnUnknownEventAreEmptyAndKeptInMemoryOnly) {
  RaceEvent e;
  e.id = 77;
  const auto r = RaceEventsManager::GetRank(e);
  EXPECT_FALSE(r.globalRank);
  EXPECT_EQ(r.lastUpdated, 0);
  // Asking for an unknown rank adds an empty entry to the map, but only SaveCache writes the file.
  EXPECT_EQ(RaceEventsManager::state().ranks->ranks.count(77), 1u);
  EXPECT_FALSE(fs::exists(dir_.path() / "Cache" / "CachedEventRanks" / "cachedEventRanks.glmx"));

  // Saved and read back by a fresh run.
  RaceEventsManager::state().ranks->ranks[77].globalRank = BoardRank{"event-x|overall", 3, 40};
  RaceEventsManager::state().ranks->ranks[77].lastUpdated = 123;
  RaceEventsManager::SaveCache();
  // Dropping the in-memory state stands in for a restart, so the next GetRank has to read the
  // saved file.
  RaceEventsManager::state() = {};
  const auto back = RaceEventsManager::GetRank(e);
  ASSERT_TRUE(back.globalRank);
  EXPECT_EQ(back.globalRank->rank, 3);
  EXPECT_EQ(back.globalRank->totalPlayers, 40);
  // A rank that was never set must come back absent, not as a rank of zero.
  EXPECT_FALSE(back.nationalRank);
  EXPECT_EQ(back.lastUpdated, 123);
}

TEST_F(EventList, FinishedGroupsAreForgotten) {
  auto& ids = PlayerData().stats.data.eventIds;
  // Maps event id to group id. An entry stays if its group belongs to a listed event, whatever its
  // own id: "2" stays through event 9, while "old" matches no listed group and goes.
  ids = {{"1", "g1"}, {"2", "g2"}, {"3", "old"}};
  auto listed = Event(1, RaceEvent::Type::Jam, now, now);
  listed->groupId = "g1";
  auto other = Event(9, RaceEvent::Type::Jam, now, now);
  other->groupId = "g2";  // another event of the same group keeps it too
  RaceEventsManager::ForgetFinishedGroups({listed, other, Event(5, RaceEvent::Type::Jam, now, now)});
  EXPECT_EQ(ids, (std::map<std::string, std::string>{{"1", "g1"}, {"2", "g2"}}));
}

const fs::path kFixtures = GLIMRA_FIXTURES_DIR;

// Adds a real server process with one published event on top of the base fixture. Sync asks for
// the list and waits for the answer, and ListRequests shows whether that went over the network or
// came from the cache.
class EventListServer : public EventList {
 protected:
  void SetUp() override {
    if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
    EventList::SetUp();
    db_ = (dir_.path() / "server.sqlite").string();
    // The event is written to the database file before the server is started on that same file.
    ASSERT_EQ(testkit::RunServerCommand({"--db", db_, "--publish-event", (kFixtures / "modes" / "jam.json").string()}),
              0);
    server_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{}, db_);
    ASSERT_GT(server_->port(), 0);
    engine::Application::SetBackendUrl(server_->url());
    // This hook runs on each event as it is read: it parses the raw JSON, lets OnLoad fill in
    // derived fields such as typeEnum, and writes the result back. The cache file therefore holds
    // completed events.
    ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
      s.completeRaceEvent = [](ZarnNet::Json::Reader& raw) {
        RaceEvent e = RaceEvent::FromJson(raw);
        e.OnLoad();
        raw = e.ToJson();
      };
    });
    host_ = engine::GameObject::Create("events-host");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  // GoogleTest calls this even when SetUp skipped or failed, so server_ may be null here;
  // resetting it is then a no-op. The server stops before the base fixture clears the state.
  void TearDown() override {
    server_.reset();
    engine::Application::SetBackendUrl("");
    EventList::TearDown();
  }
  // Reads the server's log anew on each call and counts the lines that name the list endpoint, so
  // an unchanged count means the list was served locally.
  int ListRequests() const {
    std::ifstream in(server_->requestLog());
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("glimra/events/getraceevents") != std::string::npos;
    return n;
  }
  struct Outcome {
    // settled means either callback ran, ok only that the download or cache delivered a list.
    bool settled = false, ok = false;
    RaceEventList events;
  };
  Outcome Sync(bool force) {
    // Shared with the callbacks, because after a timeout they could still run once this method has
    // returned, and a plain local would be gone by then.
    auto out = std::make_shared<Outcome>();
    RaceEventsManager::GetSynchronizedEvents(listener_, force)
        .Then([out](const RaceEventList& events) {
          out->ok = true;
          out->events = events;
          out->settled = true;
        })
        .Fail([out](const Tessolt::Value&) { out->settled = true; });
    // A request that never settles fails here. Without this check a hang would look like an
    // ordinary failure, since ok is false in both cases.
    EXPECT_TRUE(testkit::Pump([out] { return out->settled; }, 3000));
    return *out;
  }

  std::string db_;
  std::unique_ptr<testkit::ServerProcess> server_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

TEST_F(EventListServer, DownloadsCachesForThreeHundredSecondsAndKeepsTheListOnAFailure) {
  const Outcome first = Sync(false);
  ASSERT_TRUE(first.ok);
  ASSERT_EQ(first.events.size(), 1u);
  EXPECT_EQ(first.events[0]->id, 9001);
  EXPECT_EQ(first.events[0]->typeEnum, RaceEvent::Type::Jam) << "completed when read";
  EXPECT_EQ(ListRequests(), 1);
  const fs::path file = dir_.path() / "Cache" / "CachedRaceEvents" / "cachedEvents.glmx";
  ASSERT_TRUE(fs::exists(file));
  const auto cached = nlohmann::json::parse(std::ifstream(file));
  EXPECT_EQ(cached["key"], "cachedEvents");
  // 2 is the number stored for Jam, so the file keeps the derived type and not only what the
  // server sent.
  EXPECT_EQ(cached["data"][0]["typeEnum"], 2);

  // Within 300 s of server time (the answers set the clock), and after a restart, the list is
  // local.
  const auto stamped = [] {
    // Reads the time of the last download from the current state at each call, as every successful
    // download moves it.
    return DateTime(RaceEventsManager::state().eventsUpdated, ZarnothUtils::DateTimeKind::Utc);
  };
  // Exactly 300 s is still fresh and 301 s is stale. The clock is set before the state is dropped,
  // because stamped reads that state.
  TimeUtil::UpdateServerTime(stamped() + TimeSpan::FromSeconds(300));
  // With memory empty, both the list and its download time have to come from the files, or the
  // next call would download again.
  RaceEventsManager::state() = {};
  const Outcome local = Sync(false);
  ASSERT_TRUE(local.ok);
  EXPECT_EQ(local.events.size(), 1u);
  EXPECT_EQ(local.events[0]->typeEnum, RaceEvent::Type::Jam);
  EXPECT_EQ(ListRequests(), 1);
  EXPECT_TRUE(Sync(true).ok);
  EXPECT_EQ(ListRequests(), 2) << "forced";
  // Counted from the forced download just above, which renewed the stamp, not from the first one.
  TimeUtil::UpdateServerTime(stamped() + TimeSpan::FromSeconds(301));
  EXPECT_TRUE(Sync(false).ok);
  EXPECT_EQ(ListRequests(), 3) << "stale";

  // With the server stopped a forced download has to fail, and the failure must leave the earlier
  // list in place.
  server_.reset();
  EXPECT_FALSE(Sync(true).ok);
  EXPECT_EQ(RaceEventsManager::GetEvents().size(), 1u) << "the list stays";
}

}  // namespace
