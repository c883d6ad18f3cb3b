// The loading screen: its fade signals and actions, the layouts' music fades, the tips, the
// picture of the event running now (and the picture kept when none can be had), and the
// loading-time lines it leaves in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "platform/tuner/PerformanceTuner.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUI.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/EventGraphics.h"
#include "ui/framework/LoadingScreen.h"

namespace {

namespace fs = std::filesystem;
using platform::PerformanceTuner;

// A 2x1 RGBA picture.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
                              0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                              0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03, 0xfd, 0x85, 0x11, 0x99, 0x76, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives each test its own data and content directories and a fresh engine, UI and remote settings.
// Pictures are told apart by sprite name, and music fades are recorded as pairs of volume and
// seconds.
class LoadingScreenTest : public ::testing::Test {
 protected:
  testkit::TempDir data_{"loading-data"};
  testkit::TempDir content_{"loading-content"};
  std::string savedData_, savedContent_;
  std::vector<std::pair<float, float>> fades_;
  // The hook writes into fades_, which is declared above it and so is destroyed after it. A member
  // the hook uses must stay above this one.
  ServicesScope<UIServices> ui_{[this](UIServices& s) {
    s.musicFadeToVolume = [this](float volume, float seconds) { fades_.emplace_back(volume, seconds); };
  }};

  // The application's paths are saved before they are pointed at the temporary directories, so
  // that TearDown can put them back. The pictures are written next, before any handler can look
  // for them. The start failure and the event graphics are static state, so a value left by an
  // earlier test is cleared here.
  void SetUp() override {
    engine::Engine::Reset();
    savedData_ = engine::Application::PersistentDataPath();
    savedContent_ = engine::Application::ContentPath();
    engine::Application::SetPersistentDataPath(data_.string());
    engine::Application::SetContentPath(content_.string());
    for (const char* name : {"default_1", "default_2", "default_3", "holiday"}) WritePicture(name);
    glimra::testkit::FreshUI();
    PerformanceTuner::SetStartFailure(false);
    EventGraphicsManager::Init(nullptr);
    glimra::testkit::FreshRemoteSettings();
  }
  // The paths are restored here, while data_ and content_ still exist; those members are destroyed
  // only after TearDown has returned.
  void TearDown() override {
    engine::Engine::Reset();
    EventGraphicsManager::Init(nullptr);
    PerformanceTuner::SetStartFailure(false);
    glimra::testkit::FreshUI();
    glimra::testkit::FreshRemoteSettings();
    engine::Application::SetContentPath(savedContent_);
    engine::Application::SetPersistentDataPath(savedData_);
  }

  // Each name gets the same bytes, so a test can learn which picture was chosen from the sprite's
  // name but not from its pixels.
  void WritePicture(const std::string& name) {
    fs::create_directories(content_ / "UI/Loading");
    std::ofstream(content_ / "UI/Loading" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  }
  // For lists that are expected to parse. Refused lists go to Parse directly, in the last test of
  // the file.
  static std::shared_ptr<LoadingScreenSpriteHandler> Handler(const std::string& json) {
    auto parsed = LoadingScreenSpriteHandler::Parse(json);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return std::make_shared<LoadingScreenSpriteHandler>(std::move(parsed).value());
  }
  // Three defaults, picked by an index from 0, and one event with a picture of its own outside
  // that list.
  static std::shared_ptr<LoadingScreenSpriteHandler> Shipped() {
    return Handler(
        R"({"defaultLoadingScreens": ["UI/Loading/default_1", "UI/Loading/default_2", "UI/Loading/default_3"],
                       "eventLoadingScreens": [{"eventName": "holiday", "sprite": "UI/Loading/holiday"}]})");
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // The picture a handler answers for an event, after the frame its file is read in.
  static std::string PictureFor(LoadingScreenSpriteHandler& handler, const std::string& event, int index) {
    // "(none)" is the answer both for an empty sprite and for a promise that has not settled
    // within ten frames.
    std::string got = "(none)";
    bool settled = false;
    handler.GetLoadingScreenSprite({}, event, index).Done([&](const engine::SpriteRef& sprite) {
      settled = true;
      got = sprite ? sprite->name : "(none)";
    });
    engine::Engine::StepUntil([&] { return settled; }, 10);
    return got;
  }
  // Reads one JSON object from each line, in the order written. When the reporter has made no
  // file, the stream fails to open and the result is empty.
  std::vector<nlohmann::json> LoadingTimes() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data_ / PerformanceTuner::fileName);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

TEST_F(LoadingScreenTest, FourteenTipsEachWithItsOwnEnglishText) {
  // The temporary content directory holds only pictures, so the terms are looked up in the source
  // data instead. TearDown restores the path.
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  std::set<std::string> texts;
  // Tips are numbered from 1 up to and including maxHints.
  for (int i = 1; i <= LoadingScreen::maxHints; ++i) {
    const std::string term = "Menus/LoadingScreen/Tip_" + std::to_string(i);
    std::string text;
    ASSERT_TRUE(LocalizationManager::TryGetTranslation(term, text)) << term;
    EXPECT_FALSE(text.empty()) << term;
    texts.insert(text);
  }
  // The set keeps equal texts once, so two tips with the same words would leave it one short.
  EXPECT_EQ(texts.size(), static_cast<size_t>(LoadingScreen::maxHints)) << "a tip repeated";

  LoadingScreen& screen = LoadingScreen::Open();
  std::set<std::string> drawn;
  // With this many draws, a tip missing from the set means it cannot be drawn, not that chance
  // passed it over. Comparing whole sets also catches a number outside the range, such as a Tip_0.
  for (int i = 0; i < 2000; ++i) drawn.insert(screen.randomTipTerm());
  std::set<std::string> all;
  for (int i = 1; i <= LoadingScreen::maxHints; ++i) all.insert("Menus/LoadingScreen/Tip_" + std::to_string(i));
  EXPECT_EQ(drawn, all) << "every tip is drawn, and nothing else";
  EXPECT_TRUE(texts.count(screen.randomTip()));
}

TEST_F(LoadingScreenTest, ThePictureIsTheRunningEventsOrADefault) {
  auto handler = Shipped();
  struct Case {
    const char* event;
    int index;
    const char* picture;
  };
  // The index counts defaults from 0, so 1 gives default_2 and 2 gives default_3, while 3 and -1
  // lie outside the list of three. An event with its own picture ignores the index: "HoliDAY" with
  // 2 still gives the holiday picture.
  const Case cases[] = {
      {"holiday", 0, "UI/Loading/holiday"},
      {"HoliDAY", 2, "UI/Loading/holiday"},    // names compare without case
      {"", 1, "UI/Loading/default_2"},         // no event runs
      {"harvest", 2, "UI/Loading/default_3"},  // an event without a picture
      {"", 3, "(none)"},                       // out of range: nothing drawn
      {"", -1, "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFor(*handler, c.event, c.index), c.picture) << c.event << c.index;

  // A missing event picture falls back to the default; with that missing too, nothing (logged).
  fs::remove(content_ / "UI/Loading/holiday.png");
  // The same handler has already answered "holiday" with its picture above, so this also requires
  // that the event's file is looked for again. Index 0 then selects default_1.
  EXPECT_EQ(PictureFor(*handler, "holiday", 0), "UI/Loading/default_1");
  fs::remove(content_ / "UI/Loading/default_1.png");
  handler = Shipped();  // nothing decoded yet
  EXPECT_EQ(PictureFor(*handler, "holiday", 0), "(none)");
}

TEST_F(LoadingScreenTest, TheScreenShowsTheEventTheRemoteSettingsRunNow) {
  EventGraphicsManager::Init(Shipped());
  // The window runs from 2000 to 2999 because the test sets no clock of its own; the event counts
  // as running on any real date in between.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"current_event_name":"holiday","current_event_start_date":"2000-01-01 00:00",
          "current_event_end_date":"2999-12-31 00:00"})"));
  // Checked before the screen opens, so a fault in the settings is not mistaken for one in the
  // picture.
  ASSERT_EQ(EventGraphicsManager::CurrentEventName(), "holiday");
  LoadingScreen& screen = LoadingScreen::Open();
  // The picture is read from its file a frame or so after Open, so it cannot be checked straight
  // away.
  Frames(2);
  ASSERT_TRUE(screen.picture());
  EXPECT_EQ(screen.picture()->name, "UI/Loading/holiday");
  EXPECT_EQ(screen.backgroundImage->sprite, screen.picture());

  // Over: a default picture.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"current_event_name":"holiday","current_event_start_date":"2000-01-01 00:00",
          "current_event_end_date":"2000-01-02 00:00"})"));
  // Open works on the same screen object, so the reference taken above shows the new picture.
  LoadingScreen::Open();
  Frames(2);
  ASSERT_TRUE(screen.picture());
  // rfind with position 0 tests for a prefix. Which of the defaults is picked is left open, so
  // only the common start of their names is compared.
  EXPECT_EQ(screen.picture()->name.rfind("UI/Loading/default_", 0), 0u) << screen.picture()->name;
}

TEST_F(LoadingScreenTest, WithoutADefaultPictureTheScreenKeepsThePreviousOne) {
  EventGraphicsManager::Init(Shipped());
  LoadingScreen& screen = LoadingScreen::Open();
  Frames(2);
  ASSERT_TRUE(screen.picture());
  // Holds the sprite itself, so the checks below compare identity and not just the name.
  const engine::SpriteRef before = screen.picture();

  // Two ways to have no default: an empty list, and a list whose file does not exist. The first
  // leaves nothing to pick, the second fails only when the file is read. In the second round the
  // picture must still be the one from before the loop.
  for (const char* json :
       {R"({"defaultLoadingScreens": []})", R"({"defaultLoadingScreens": ["UI/Loading/not_there"]})"}) {
    EventGraphicsManager::Init(Handler(json));
    LoadingScreen::OpenImmediate();
    Frames(2);
    EXPECT_EQ(screen.picture(), before) << json;
    EXPECT_EQ(screen.backgroundImage->sprite, before) << json;
  }
}

TEST_F(LoadingScreenTest, FadeSignalsAndTheirActions) {
  LoadingScreen& screen = LoadingScreen::Open();
  std::vector<std::string> events;
  // Set from inside a fade-in action: kept for the next signal.
  screen.onFadeInComplete = [&] {
    events.push_back("in 1");
    screen.onFadeInComplete = [&] { events.push_back("in 2"); };
  };
  Frames(30);
  EXPECT_EQ(events, (std::vector<std::string>{"in 1"}));
  EXPECT_TRUE(screen.hasFadedIn());

  // Open on a shown screen: the new action runs with the next frame, no fade replayed.
  LoadingScreen::Open();
  // Checked before any frame has passed: the screen stays shown at full alpha, so the action below
  // can only come from the repeated signal and not from a second fade.
  EXPECT_EQ(screen.state(), LoadingScreen::State::Shown);
  EXPECT_EQ(screen.alpha(), 1.0f);
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"in 1", "in 2"}));
  bool promised = false;
  // The promise is asked for on a screen that has already faded in, and the next Open's signal
  // resolves it with the screen itself.
  screen.fadeInCompletePromise().Done([&](LoadingScreen* s) { promised = s == &screen; });
  LoadingScreen::Open();
  Frames(1);
  EXPECT_TRUE(promised);

  // Close drops the race-entered and cancel actions, not the fade-out one, which runs once; one
  // set from inside it is dropped with it.
  int entered = 0, cancelled = 0, out = 0, outAgain = 0;
  screen.onRaceEntered = [&] { ++entered; };
  screen.onClickCancel = [&] { ++cancelled; };
  screen.onFadeOutComplete = [&] {
    ++out;
    screen.onFadeOutComplete = [&] { ++outAgain; };
  };
  screen.Close();
  EXPECT_FALSE(screen.onRaceEntered);
  EXPECT_FALSE(screen.onClickCancel);
  // The action was dropped by Close, so this click finds it empty and must do nothing; cancelled
  // stays 0 below.
  screen.OnClickCancel();
  Frames(30);
  EXPECT_FALSE(screen.isShowing());
  EXPECT_FALSE(LoadingScreen::IsShowing());
  EXPECT_FALSE(screen.gameObject().activeSelf());
  // In order: entered, cancelled, out, outAgain. Only the fade-out action ran, and it ran once;
  // the one it set from inside never did.
  EXPECT_EQ(std::vector<int>({entered, cancelled, out, outAgain}), std::vector<int>({0, 0, 1, 0}));
  EXPECT_FALSE(screen.onFadeOutComplete);
}

TEST_F(LoadingScreenTest, TheStartButtonWorksOnceLoadingIsDone) {
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(false);
  EXPECT_EQ(screen.loadingOrStartRaceText(), "General/Loading");
  int entered = 0;
  screen.onRaceEntered = [&] { ++entered; };
  // Lets the fade-in finish, so the refused click below is due to loading not being done and not
  // to a screen still fading.
  Frames(30);
  screen.OnClickedStartRace();
  EXPECT_EQ(entered, 0) << "not before loading is done";
  screen.OnFinishedLoading();
  EXPECT_EQ(screen.loadingOrStartRaceText(), "Menus/LoadingScreen/GoToRace");
  EXPECT_EQ(screen.spinnerTrigger(), LoadingScreen::Race);
  // Both switches are static and would outlast the test, so they are on for the two clicks only
  // and off again before the checks.
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  screen.OnClickedStartRace();
  // The first click has started the fade-out, so the second must neither call onRaceEntered again
  // nor write another event.
  screen.OnClickedStartRace();
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(screen.state(), LoadingScreen::State::FadingOut);
  // One click event, without a race mode under a name of its own.
  std::vector<nlohmann::json> clicks;
  std::ifstream in(platform::AnalyticsSink::FilePath());
  for (std::string line; std::getline(in, line);) {
    // The file may hold other events as well, so only the on_click lines are kept.
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "on_click") clicks.push_back(j["params"]);
  }
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (nlohmann::json{{"screen", "loading"}, {"button", "race"}, {"extra", "Unknown Game Mode"}}));
}

TEST_F(LoadingScreenTest, LayoutsFadeTheMusicOutOnlyWhereAsked) {
  struct Case {
    const char* name;
    std::function<void(LoadingScreen&)> init;
    bool fades;
    LoadingScreen::Layout layout;
  };
  // Built before the cases and kept alive through the loop, since the event case captures it by
  // reference.
  const RaceEvent event = [] {
    RaceEvent e;
    e.id = 7;
    e.rawName = "Winter Cup";
    return e;
  }();
  // Standard, career and daily dash fade the music only when their flag is set; for career and
  // daily dash it is the last argument but one. Event and versus have no such flag and fade each
  // time.
  const Case cases[] = {
      {"standard, asked", [](LoadingScreen& s) { s.InitStandard(true); }, true, LoadingScreen::Layout::Standard},
      {"standard", [](LoadingScreen& s) { s.InitStandard(false); }, false, LoadingScreen::Layout::Standard},
      {"career, asked", [](LoadingScreen& s) { s.InitCareer("Zone", "Track", false, "Career", true, false); }, true,
       LoadingScreen::Layout::Career},
      {"career", [](LoadingScreen& s) { s.InitCareer("Zone", "Track", false, "Career", false, false); }, false,
       LoadingScreen::Layout::Career},
      {"daily dash", [](LoadingScreen& s) { s.InitDailyDash("Track", "3", "Dash", false, false); }, false,
       LoadingScreen::Layout::DailyDash},
      {"daily dash, asked", [](LoadingScreen& s) { s.InitDailyDash("Track", "3", "Dash", true, false); }, true,
       LoadingScreen::Layout::DailyDash},
      {"event", [&](LoadingScreen& s) { s.InitEvent(event, "Track"); }, true, LoadingScreen::Layout::Event},
      {"versus", [](LoadingScreen& s) { s.InitPlayVersusFriend("Track"); }, true,
       LoadingScreen::Layout::PlayVersusFriend},
  };
  for (const Case& c : cases) {
    // Emptied before Open, so a fade started by opening would be counted too, not just one from
    // the layout.
    fades_.clear();
    LoadingScreen& screen = LoadingScreen::Open();
    c.init(screen);
    // A fading layout must ask for exactly one fade, to volume 0 over 1.5 seconds. The others must
    // make no call at all, not even one that leaves the volume as it is.
    const std::vector<std::pair<float, float>> want =
        c.fades ? std::vector<std::pair<float, float>>{{0.0f, 1.5f}} : std::vector<std::pair<float, float>>{};
    EXPECT_EQ(fades_, want) << c.name;
    EXPECT_EQ(screen.layout(), c.layout) << c.name;
    // Exactly the layout's own object shows.
    const int shown =
        screen.standardScreen->activeSelf() + screen.shieldScreen->activeSelf() + screen.playVersusFriend->activeSelf();
    EXPECT_EQ(shown, 1) << c.name;
    EXPECT_FALSE(screen.isRaceButtonEnabled()) << c.name;
    // The versus case comes right after the event case on the same screen, so it fails if the race
    // event is not cleared when the layout changes.
    EXPECT_EQ(screen.raceEvent().has_value(), c.layout == LoadingScreen::Layout::Event) << c.name;
  }
  // Opening again does not clear the track name the last layout set.
  EXPECT_EQ(LoadingScreen::Open().trackName(), "Track");
}

TEST_F(LoadingScreenTest, ColdStartOnceThenInterLevelOneLineEachClosedGroup) {
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(false);
  // Ends the first loading group and writes the cold_start line.
  screen.OnFinishedLoading();
  screen.Close();  // the group is closed already: no second line
  Frames(30);
  LoadingScreen::Open().InitStandard(true);
  // A second layout while the group is still open does not end it, so this pair and the Close
  // after it give one inter_level line.
  LoadingScreen::Open().InitCareer("Zone", "Track", false, "Career", false, false);
  screen.Close();
  // The screen made again in the same run: still no second cold start.
  engine::Engine::Reset();
  LoadingScreen& again = LoadingScreen::Open();
  again.InitStandard(false);
  again.OnFinishedLoading();

  const auto lines = LoadingTimes();
  // One line from the first OnFinishedLoading, one from the second Close and one from the screen
  // made after the reset.
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> states;
  for (const auto& line : lines) {
    states.push_back(line.at("state"));
    EXPECT_EQ(line.at("storage"), "device_storage");
    // The times are measured and differ from run to run, so only their sign is checked.
    EXPECT_GE(line.at("seconds").get<double>(), 0.0);
  }
  EXPECT_EQ(states, (std::vector<std::string>{"cold_start", "inter_level", "inter_level"}));
}

TEST_F(LoadingScreenTest, AReporterThatCannotStartIsLoggedAndTheScreenGoesOn) {
  // Set before the screen opens, and the log capture starts before it as well, so that neither the
  // failed start nor its message is missed.
  PerformanceTuner::SetStartFailure(true);
  engine::LogCapture log;
  LoadingScreen& screen = LoadingScreen::Open();
  bool faded = false;
  // InitStandard returns the screen, which lets the action be set in the same statement.
  screen.InitStandard(false).onFadeInComplete = [&] { faded = true; };
  Frames(30);
  screen.OnFinishedLoading();
  screen.Close();
  Frames(30);
  EXPECT_TRUE(faded);
  EXPECT_FALSE(screen.isShowing());
  bool logged = false;
  for (const auto& line : log.lines())
    logged = logged || line.text == "Android Performance Tuner started with code: StartFailed";
  EXPECT_TRUE(logged);
  // A reporter that did not start must write nothing, even though the screen went through a full
  // load and close.
  EXPECT_FALSE(fs::exists(data_ / PerformanceTuner::fileName));
}

// Needs no fixture: Parse works on the text alone, without an engine or files.
TEST(LoadingScreenPictures, ABrokenListIsRefusedNamingTheFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"defaultLoadingScreens\": [\n\"a\",\n]}",
       "UI/LoadingScreenSpriteHandler.json line 3: column 1: syntax error while parsing value - unexpected ']'; "
       "expected '[', '{', or a literal"},
      {"[\"a\"]", "not a JSON object"},
  };
  for (const Case& c : cases) {
    const auto parsed = LoadingScreenSpriteHandler::Parse(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

}  // namespace
