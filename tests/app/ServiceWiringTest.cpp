// What start-up wiring gives the game: texts for the backend's real failures and remote URL
// loads through the client's transport (served by a loopback server).

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/ServiceWiring.h"
#include "engine/EngineServices.h"
#include "core/Log.h"
#include "engine/render/QualityUtil.h"
#include "level/LevelServices.h"
#include "net/BoardId.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"
#include "userdata/nations/UserNation.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/ui/UiHooks.h"
#include "race/core/PausePopup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataServices.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileUtil.h"
#include "foundation/util/ErrorUtil.h"
#include "net/HTTPRequestHandler.h"
#include "net/NetTestSupport.h"
#include "net/Records.h"
#include "garage/GarageCatalogues.h"
#include "shared/FreshUserData.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeZoneInfo.h"
#include "physics/PhysicsServices.h"
#include "platform/PlatformServices.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "race/RaceServices.h"
#include "shared/Pump.h"
#include "shared/ServicesScope.h"

namespace {

using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;
using ZarnothUtils::ErrorUtil;
using ZarnothUtils::FileUtil;
using ZarnothUtils::UrlRequestPtr;

// Runs start-up wiring on top of the network fixture. The three scope members restore their
// records when the fixture is destroyed, which comes after TearDown; the records that TearDown
// empties itself have no scope here.
class Wired : public nettest::NetTest {
 protected:
  ServicesScope<platform::PlatformServices> platform_;
  ServicesScope<PhysicsServices> physics_;
  ServicesScope<RaceServices> race_;

  void SetUp() override {
    // The network fixture is set up first and torn down last, so the wiring lives entirely inside
    // it.
    NetTest::SetUp();
    glimra::app::WireServices();
  }
  void TearDown() override {
    ZarnothUtils::FoundationServices::Install({});
    engine::EngineServices::Install({});
    LevelServices::Install({});
    NetTest::TearDown();
  }
};

// A loopback port nothing listens on.
int ClosedPort() {
  // The zeroed address asks for port 0, so the system picks a free port at bind; getsockname then
  // reads which one it was. The socket never listens and is closed before the number is returned,
  // so a connection to the port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port is stored in network byte order and has to be turned round before it goes into a URL.
  return ntohs(addr.sin_port);
}

}  // namespace

// The player data and the catalogues are made once: wiring again keeps the objects in place,
// and what the app filled reads whichever object is installed (a test's fresh one too).
TEST_F(Wired, WiringAgainKeepsThePlayerDataAndCataloguesInPlace) {
  // Empties both holders first, so the next wiring has to make the objects itself and cannot just
  // find some from an earlier test.
  UserDataObjects::Install({});
  GarageObjects::Install({});
  glimra::app::WireServices();
  // Holding shared pointers keeps the first objects alive, so the comparisons below and the last
  // check on the old data stay valid after a replacement.
  const std::shared_ptr<UserDataManager> data = UserDataObjects::Get().userData;
  const std::shared_ptr<GarageCatalogues> garage = GarageObjects::Get().catalogues;
  ASSERT_TRUE(data);
  ASSERT_TRUE(garage);
  glimra::app::WireServices();
  EXPECT_EQ(UserDataObjects::Get().userData, data);
  EXPECT_EQ(GarageObjects::Get().catalogues, garage);
  // Set after the wiring, so the service has to read the setting when asked and cannot have copied
  // it earlier.
  data->settings.data.graphicsTrackDetails = 2;
  EXPECT_EQ(LevelServices::Get().trackDetails(), 2);

  // Replaces the installed player data without wiring again. The services filled earlier now have
  // to read and write the new object and leave the old one alone.
  UserDataManager& fresh = glimra::testkit::FreshUserData();
  fresh.settings.data.graphicsTrackDetails = 1;
  EXPECT_EQ(LevelServices::Get().trackDetails(), 1);
  ZarnothUtils::FoundationServices::Get().onDiskFull("/save/full.glmx");
  EXPECT_TRUE(fresh.showDiskFullPopup);
  EXPECT_FALSE(data->showDiskFullPopup);
}

// Every layer's required services are filled at start-up, and what is left empty is named.
TEST_F(Wired, StartUpLeavesNoRequiredServiceEmpty) {
  EXPECT_EQ(glimra::app::MissingRequiredServices(), std::vector<std::string>{});
  // Two entries in different records are emptied to show how they are named. The result lists the
  // foundation entry first although it was emptied second, so the order does not follow the order
  // of the edits.
  LevelServices::Edit([](LevelServices& s) { s.propSpawner = nullptr; });
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.onDiskFull = nullptr; });
  EXPECT_EQ(glimra::app::MissingRequiredServices(),
            (std::vector<std::string>{"FoundationServices.onDiskFull", "LevelServices.propSpawner"}));
  engine::LogCapture log;
  // The foundation record is emptied completely and the level record still lacks its spawner, so
  // this wiring has real gaps to fill without a warning.
  ZarnothUtils::FoundationServices::Install({});
  glimra::app::WireServices();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "a full wiring warns of nothing";
}

// The settings the player chose reach the layers that read them through the records.
// The lower layers' alerts open the alert popup: the player data's recorded hook, unlocalised,
// and its localised one; an unknown kind still has its OK button.
TEST_F(Wired, TheLowerLayersAlertsOpenTheAlertPopup) {
  RegisterRacePopups();
  EventSystemManager::instance();
  // Steps the engine until the popup's transition has ended and then returns the current popup.
  // The cast gives null if it is of another kind or there is none, so callers check before they
  // use it.
  auto shown = [] {
    EXPECT_TRUE(engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 60));
    return dynamic_cast<AlertPopup*>(Popup<>::current());
  };
  platform::UiHooks::ShowNonLocalizedAlert(1, "Oops!", "You can't afford this item!", "", "", 30);
  AlertPopup* alert = shown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title.label->text(), "Oops!");
  EXPECT_EQ(alert->message.label->text(), "You can't afford this item!");
  EXPECT_EQ(alert->type, DialogType::Ok);
  EXPECT_EQ(platform::UiHooks::calls().back().kind, "alert") << "still recorded";
  // Each alert is closed before the next opens, so the following check cannot pick up the previous
  // popup.
  alert->CloseImmediate();

  // Kind 3 stands for a kind the popup has no buttons for; the check below expects it to fall back
  // to OK.
  platform::UiHooks::ShowNonLocalizedAlert(3, "", "odd kind", "", "", 0);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(static_cast<AlertPopup*>(Popup<>::current())->type, DialogType::Ok);
  Popup<>::current()->CloseImmediate();

  // The terms are given texts unlike their keys, so the popup can show the right words only if
  // showAlert translates what it is passed. The hook used above shows its strings as they are.
  LocalizationManager::SetTerm("Test/Header", "Full");
  LocalizationManager::SetTerm("Test/Body", "The disk is full");
  UserDataServices::Get().showAlert("Test/Header", "Test/Body");
  alert = shown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title.label->text(), "Full");
  EXPECT_EQ(alert->message.label->text(), "The disk is full");
  Popup<>::DestroyAll();
  engine::Engine::StepFrame();
}

TEST_F(Wired, ThePlayersSettingsReachTheLowerLayers) {
  auto& settings = PlayerData().settings.data;
  // The player data is shared beyond this test, so the whole settings block is copied here and
  // written back at the end.
  const auto saved = settings;
  for (const int details : {0, 2}) {
    settings.graphicsTrackDetails = details;
    EXPECT_EQ(LevelServices::Get().trackDetails(), details);
  }
  // Both values are tried, so a service that returned a constant would fail one of the rounds.
  // Performance mode on has to read as memory 0, and off as something else.
  for (const bool on : {true, false}) {
    settings.currentGraphicsOptions.performanceMode = on;
    EXPECT_EQ(QualityUtil::memory() == 0, on);
  }
  for (const bool on : {true, false}) {
    settings.graphicsFXAA = on;
    EXPECT_EQ(engine::EngineServices::Get().antiAliasing(), on);
  }
  for (const bool on : {true, false}) {
    settings.transparentHud = on;
    EXPECT_EQ(RaceServices::Get().transparentHud(), on);
  }
  settings = saved;
}

// The device's notifications run on the game's clock: its time-zone override and device time.
TEST_F(Wired, NotificationsFollowTheGamesClock) {
  // Static, so the clock's lambda can use it without a capture.
  static const ZarnothUtils::DateTime kNow(2031, 7, 4, 21, 15, 30);
  ZarnothUtils::DateTime::SetUtcNowSource([] { return kNow; });
  ZarnothUtils::TimeZoneInfo::SetLocalOverride(ZarnothUtils::TimeZoneInfo("Test/Device", "DEV-1"));
  EXPECT_EQ(platform::LocalNotification::LocalNowTicks(), ZarnothUtils::DateTime::Now().Ticks());
  // Guards the comparison above: two clocks that both answered zero would also be equal.
  EXPECT_NE(ZarnothUtils::DateTime::Now().Ticks(), 0);
  // The file's UTC times convert in the same zone.
  const int64_t local = ZarnothUtils::DateTime::Now().Ticks();
  // The text form keeps whole seconds. A second has 10,000,000 ticks, so the remainder is taken
  // off the expected value before comparing.
  EXPECT_EQ(platform::Notifications::ParseTime(platform::Notifications::FormatTime(local)), local - local % 10'000'000);
  // The zone and the clock are global, so both go back to the real ones before the next test.
  ZarnothUtils::TimeZoneInfo::SetLocalOverride(std::nullopt);
  ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
}

TEST_F(Wired, RequestFailuresGetThePlayersTexts) {
  const std::string P = ErrorUtil::kPrefix;
  struct Case {
    RequestFailure failure;
    std::string user;
    std::string detail;
  };
  // A connection error hides the transport's own words behind one fixed text. Other failures show
  // the player the backend's message, or the status name if the message is empty. The detailed
  // text joins status and message, so an empty message leaves "FAILED: " with its trailing space.
  const Case cases[] = {
      {RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "Couldn't connect to server"), "No connection",
       "No connection"},
      {RequestFailure(ResponseStatus::FAILED, ""), P + "FAILED", "FAILED: "},
      {RequestFailure(ResponseStatus::FAILED, "bad"), P + "bad", "FAILED: bad"},
      {RequestFailure(ResponseStatus::WRONG_PARAMETERS, "Missing id"), P + "Missing id",
       "WRONG_PARAMETERS: Missing id"},
  };
  for (const Case& c : cases) {
    const Tessolt::Value value(c.failure);
    EXPECT_EQ(ErrorUtil::GetUserMessage(value), c.user) << c.failure.errorMessage;
    EXPECT_EQ(ErrorUtil::GetDetailedMessage(value), c.detail) << c.failure.errorMessage;
  }
  // Other values keep their own texts.
  EXPECT_EQ(ErrorUtil::GetUserMessage(Tessolt::Value(std::string("disk"))), P + "disk");
}

TEST_F(Wired, ALostConnectionReadsNoConnection) {
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  std::optional<Tessolt::Value> reason;
  // Takes the failure from a real connection attempt, so the transport's error and the text
  // mapping are tested together.
  ZarnNet::HTTPRequestHandler::Get(listener_, url, nullptr).Fail([&](const Tessolt::Value& v) { reason = v; });
  ASSERT_TRUE(testkit::Pump([&] { return reason.has_value(); }));
  EXPECT_EQ(ErrorUtil::GetUserMessage(*reason), "No connection");
}

// Serves the loads from a local HTTP server on its own thread. The mutex guards the two flags
// shared with that thread: one says that the slow request has arrived, the other lets it finish.
class RemoteLoads : public Wired {
 protected:
  void SetUp() override {
    Wired::SetUp();
    server_.Get("/pic.bin", [](const httplib::Request&, httplib::Response& res) {
      // The length is given because the data contains a zero byte, where a plain C string would
      // end. It counts 1 + 3 + 1 + 7 = 12 bytes.
      res.set_content(std::string("\x89PNG\0payload", 12), "application/octet-stream");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      slowArrived_ = true;
      arrived_.notify_all();
      // Waiting gives up the mutex, so the test can read the arrival flag meanwhile. Because the
      // flag is tested as well, a release that comes before the wait is not lost.
      release_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    // The port is bound on the test's thread, so its number is known before the server thread
    // starts to listen.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    // Built only after the server reports that it is running, so no test can send a request too
    // early.
    base_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
  }
  // The order matters: a slow handler still waiting would hold up the server's end, so it is
  // released before stop and join. The thread has to be joined before the fixture is destroyed,
  // because destroying a running std::thread ends the process.
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    server_.stop();
    thread_.join();
    Wired::TearDown();
  }

  // Holds the outcome of one load. With neither field set the load is still open, which is what
  // the aborted transfer is checked for.
  struct Result {
    UrlRequestPtr request;
    std::optional<std::string> failure;
    bool settled() const { return request || failure; }
  };
  std::shared_ptr<Result> Load(const ZarnNet::Listener& listener, const std::string& url) {
    // The callbacks share ownership of the result, so one that runs late still writes to a live
    // object even if the test has dropped its own pointer.
    auto r = std::make_shared<Result>();
    FileUtil::LoadURL(listener, url)
        .Then([r](const UrlRequestPtr& request) { r->request = request; })
        .Fail([r](const std::string& why) { r->failure = why; });
    return r;
  }

  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_, release_;
  bool slowArrived_ = false, released_ = false;
  std::string base_;
  int port_ = 0;
};

TEST_F(RemoteLoads, AnHttpAddressIsFetchedThroughTheTransport) {
  auto r = Load(listener_, base_ + "pic.bin");
  ASSERT_TRUE(testkit::Pump([&] { return r->settled(); }));
  ASSERT_TRUE(r->request) << *r->failure;
  // Compares all 12 bytes, so a body cut off at the zero byte would fail.
  EXPECT_EQ(r->request->text(), std::string("\x89PNG\0payload", 12));
  EXPECT_TRUE(r->request->error().empty());
  EXPECT_EQ(r->request->url(), base_ + "pic.bin");
}

TEST_F(RemoteLoads, FailuresNameTheirCauseAndTheAddress) {
  struct Case {
    std::string url;
    std::string failure;
  };
  // Each message is the cause, a colon and the full address. The causes come from three places:
  // the server's status, the rule against plain http to other machines, and a scheme that cannot
  // be loaded.
  const Case cases[] = {
      {base_ + "missing", "404 Not Found: " + base_ + "missing"},
      {"http://images.example/a.png",
       "WebRequest: Plain http is only allowed to this machine; use https: http://images.example/a.png"},
      {"ftp://127.0.0.1/a.png", "Cannot connect to destination host: ftp://127.0.0.1/a.png"},
  };
  for (const Case& c : cases) {
    auto r = Load(listener_, c.url);
    ASSERT_TRUE(testkit::Pump([&] { return r->settled(); })) << c.url;
    EXPECT_FALSE(r->request) << c.url;
    EXPECT_EQ(r->failure.value_or(""), c.failure);
  }
}

TEST_F(RemoteLoads, AGoneListenerAbortsTheTransferAndNeverSettles) {
  // The listener belongs to an object of its own, so it can be destroyed while the fixture's
  // listener lives on.
  auto gone = engine::GameObject::Create("gone");
  ZarnNet::Listener goneListener(gone->AddComponent<HostComponent>());
  auto r = Load(goneListener, base_ + "slow");
  // Waits until the server holds the request, so the object is destroyed in the middle of a
  // transfer and not before it began. The flag is set on the server's thread and so is read under
  // the lock.
  ASSERT_TRUE(testkit::Pump([&] {
    std::lock_guard lock(mutex_);
    return slowArrived_;
  }));
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 1);
  engine::Destroy(gone);
  // The server does not answer until TearDown, so a count of zero after these frames can only come
  // from the abort.
  engine::Engine::StepFrame();
  engine::Engine::StepFrame();
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  // Neither callback may run for a listener that is gone, so an abort is not reported as a failure
  // either.
  EXPECT_FALSE(r->settled());
}

namespace {

// Copies the characters without a terminating zero, so the table parser sees the text alone.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Board ids keep only the nations and regions the nation table knows.
TEST_F(Wired, BoardIdsAskTheNationTable) {
  using ZarnNet::Glimra::BoardId;
  engine::LogCapture log;
  EXPECT_FALSE(BoardId::Parse("career-norway_fjord|nat-SE|reg-AB").nation());  // not loaded yet
  // Two nations and a single region, AB, which belongs to SE. That is enough to tell an unknown
  // nation from a known region under the wrong nation.
  ASSERT_TRUE(UserNation::BuildTable(Bytes("SE,Sweden,Sverige\nNO,Norway,Norge\n"), Bytes("SE,AB,Stockholm,\n")));
  auto id = BoardId::Parse("career-norway_fjord|nat-SE|reg-AB");
  EXPECT_EQ(id.nation().value_or(""), "SE");
  EXPECT_EQ(id.region().value_or(""), "AB");
  auto unknown = BoardId::Parse("career-norway_fjord|nat-XX");
  EXPECT_FALSE(unknown.nation());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Unknown nation id=XX"));
  // AB exists but under SE, so it is dropped for NO. This is logged as an error, while an unknown
  // nation gives only a warning.
  EXPECT_FALSE(BoardId::Parse("career-norway_fjord|nat-NO|reg-AB").region());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unknown region=AB in nation=NO"));
  // The table is global; unloading it gives later tests the same empty start that the first check
  // here depends on.
  UserNation::Unload();
}
