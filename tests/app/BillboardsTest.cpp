// The advert billboards: where the placer stands them for a track's length and the remote
// counts, what each board shows for its entry in the remote map, the in-track service's switch
// and its failures, and the remote pictures' download, cache file and recovery from bad bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ads/BillboardTemplates.h"
#include "ads/GadsmeZarnAdsManager.h"
#include "ads/NativeBillboardAdZarn.h"
#include "ads/RemoteBillboardLoader.h"
#include "ads/TrackBillboardPlacer.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "platform/intrack/InTrackAds.h"
#include "shared/FreshAds.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using glimra::testkit::FetchRemoteValues;

// Binary mode keeps the bytes of a picture unchanged for comparison. A file that cannot be opened
// reads as an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The remote settings' text of a JSON value, as a string setting holds it.
std::string Quoted(const std::string& text) {
  // Wraps the text in quotes and puts a backslash before each quote and backslash, so {"a":"b"}
  // becomes "{\"a\":\"b\"}". Control characters are not escaped, so the text must not hold any.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Fixture for the placer, the boards and the in-track service. It works in a temporary data folder
// and resets the engine, the remote settings, the adverts and the service both before and after
// each test, since these are shared by the whole process.
class Billboards : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    // Comes after the data path is changed, here and in TearDown, so that the game's paths follow
    // the folder now in use.
    GamePaths::RefreshFixed();
    engine::Engine::Reset();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshAds();
    platform::InTrackAds::Get().Reset();
    // Registered after the engine's reset. The tests create their boards and placers by resource
    // path, which needs these templates.
    billboards::RegisterBillboardTemplates(fs::path(GLIMRA_SOURCE_DATA_DIR));
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshAds();
    platform::InTrackAds::Get().Reset();
    engine::Application::SetPersistentDataPath(saved_);
    GamePaths::RefreshFixed();
  }
  void Remote(const std::string& json) { ASSERT_TRUE(FetchRemoteValues(json)) << json; }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // Reads the names of the calls back from the service's log file, in the order written. The 8 is
  // the length of "call":" with its quotes, so {"call":"init"} is found at 1, read from 9 up to
  // the quote at 13, and gives init. Lines without a call are skipped, and a file that does not
  // exist yet gives an empty list.
  std::vector<std::string> ServiceCalls() const {
    std::vector<std::string> calls;
    std::ifstream in(dir_.path() / platform::InTrackAds::fileName);
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find("\"call\":\"");
      if (at != std::string::npos) calls.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
    }
    return calls;
  }

  testkit::TempDir dir_{"billboards"};
  std::string saved_;
};

TEST_F(Billboards, BoardsStandWhereTheTrackLengthAndCountsLetThem) {
  struct Case {
    float length;
    int32_t start, track, end;
    std::vector<std::pair<float, std::string>> expected;
    // The number of boards along the track that Layout leaves in the count passed to it, which may
    // be lower than the number asked for.
    int32_t trackAfter;
  };
  // Start boards stand at 5 and then 7 further back each time: 5, -2, -9. End boards begin 6 past
  // the finish and go on by 7: 106 and 113 for a length of 100. Track boards divide the length
  // into equal parts, so two on 100 stand at 100/3 and 200/3. One board needs half the length to
  // be at least 7: 14 just allows it, while 13.9 gives 6.95 and no board.
  const std::vector<Case> cases = {
      // The default counts: two at the start, two evenly along, two past the finish line.
      {100,
       2,
       2,
       2,
       {{5, "start_0"},
        {-2, "start_1"},
        {100 / 3.0f, "track_0"},
        {200 / 3.0f, "track_1"},
        {106, "end_0"},
        {113, "end_1"}},
       2},
      {100, 0, 3, 0, {{25, "track_0"}, {50, "track_1"}, {75, "track_2"}}, 3},
      // Four would stand closer than 7 apart: one is left, halfway.
      {20, 0, 4, 0, {{10, "track_0"}}, 1},
      {14, 0, 4, 0, {{7, "track_0"}}, 1},
      {13.9f, 0, 4, 0, {}, 0},
      {10, 0, 4, 0, {}, 0},
      {10, 3, 0, 1, {{5, "start_0"}, {-2, "start_1"}, {-9, "start_2"}, {16, "end_0"}}, 0},
  };
  for (const auto& c : cases) {
    TrackBillboardPlacer placer;
    placer.startBillboardsToPlace = c.start;
    placer.trackBillboardsToPlace = c.track;
    placer.endBillboardsToPlace = c.end;
    // A copy, because Layout changes the count it is given while the case's own value is still
    // needed for the trace.
    int32_t track = c.track;
    const auto layout = placer.Layout(c.length, track);
    SCOPED_TRACE("length " + std::to_string(c.length) + " track count " + std::to_string(c.track));
    ASSERT_EQ(layout.size(), c.expected.size());
    for (size_t i = 0; i < layout.size(); ++i) {
      EXPECT_NEAR(layout[i].x, c.expected[i].first, 1e-4f);
      EXPECT_EQ(layout[i].id, c.expected[i].second);
      // Searching backwards from position 0 can only match at the front, so this is a prefix test.
      // Start and track boards use channel 1, end boards do not.
      EXPECT_EQ(layout[i].channel1, layout[i].id.rfind("end_", 0) != 0) << layout[i].id;
    }
    EXPECT_EQ(track, c.trackAfter);
  }
}

TEST_F(Billboards, TheRemoteCountsAreClamped) {
  struct Case {
    std::string json;
    int32_t start, track, end;
  };
  // Start and end counts are held within 0 to 10 and the track count within 0 to 20, so 15, 25 and
  // 11 become 10, 20 and 10, and negative counts become 0. Without settings each count is 2.
  const std::vector<Case> cases = {
      {"{}", 2, 2, 2},
      {R"({"native_ads_at_start_count": 15, "native_ads_along_track_count": 25, "native_ads_at_end_count": 11})", 10,
       20, 10},
      {R"({"native_ads_at_start_count": -1, "native_ads_along_track_count": -5, "native_ads_at_end_count": 0})", 0, 0,
       0},
  };
  for (const auto& c : cases) {
    // The settings are fetched before the placer is created. No frame runs before the checks, so
    // the counts must already be in place when Instantiate returns.
    Remote(c.json);
    auto go = engine::Resources::Instantiate(TrackBillboardPlacer::templatePath);
    ASSERT_TRUE(go);
    auto* placer = go->GetComponent<TrackBillboardPlacer>();
    EXPECT_EQ(placer->startBillboardsToPlace, c.start) << c.json;
    EXPECT_EQ(placer->trackBillboardsToPlace, c.track) << c.json;
    EXPECT_EQ(placer->endBillboardsToPlace, c.end) << c.json;
    engine::Destroy(go.Get());
  }
}

TEST_F(Billboards, EachBoardShowsWhatItsMapEntrySays) {
  enum class Shows { Hidden, Fallback, InTrack };
  struct Case {
    std::string remote;  // extra settings
    std::string id;
    Shows shows;
    std::string error;  // logged when not empty
  };
  // The start of the setting that maps board ids to words. Its value is a string holding JSON, not
  // an object, which is why each map below goes through Quoted.
  const std::string map = R"("native_ads_enabled": )";
  // Rows without a map of their own use the default one. A word counts anywhere in an entry's
  // text, as "my fallback please" shows. An id missing from the map hides the board without an
  // expected error, while an entry with no known word hides it and logs the text.
  const std::vector<Case> cases = {
      {"", "start_0", Shows::Fallback, ""},
      {"", "end_1", Shows::Fallback, ""},
      // Raised counts reach ids the default map does not name: hidden.
      {"", "track_3", Shows::Hidden, ""},
      {"", "", Shows::Hidden, "Billboard ID is empty"},
      {map + Quoted(R"({"start_0":"disabled"})"), "start_0", Shows::Hidden, ""},
      // The service is off remotely: the in-track word falls back.
      {map + Quoted(R"({"start_0":"adverty"})"), "start_0", Shows::Fallback, ""},
      {map + Quoted(R"({"start_0":"adverty"})") + R"(, "native_ads_gadsme_enabled": true)", "start_0", Shows::InTrack,
       ""},
      {map + Quoted(R"({"start_0":"my fallback please"})"), "start_0", Shows::Fallback, ""},
      // The words count only in lower case.
      {map + Quoted(R"({"start_0":"FALLBACK"})"), "start_0", Shows::Hidden,
       "Native Billboard, this enabledText from firebase remote config is not valid: FALLBACK"},
      {map + Quoted(R"({"start_0":"billboard"})"), "start_0", Shows::Hidden,
       "this enabledText from firebase remote config is not valid: billboard"},
      {map + Quoted("not a map"), "start_0", Shows::Hidden, ""},
      {map + Quoted("{}"), "start_0", Shows::Hidden, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote + " id " + c.id);
    Remote("{" + c.remote + "}");
    // Opened after the settings are fetched and before the board exists, so it catches what the
    // board logs from its creation on.
    engine::LogCapture log;
    auto go = engine::Resources::Instantiate("Ads/BillboardChannel1");
    ASSERT_TRUE(go);
    auto* board = go->GetComponent<NativeBillboardAdZarn>();
    // The id has to be set before the frames run, since it decides which entry the board looks up.
    board->SetId(c.id);
    Frames(2);
    // The board's own state is read first, because a hidden board shows neither child whatever
    // their own flags say.
    const Shows shows = !go->activeSelf()             ? Shows::Hidden
                        : board->gadsme->activeSelf() ? Shows::InTrack
                                                      : Shows::Fallback;
    // Compared as integers so that a failure prints readable numbers.
    EXPECT_EQ(static_cast<int>(shows), static_cast<int>(c.shows));
    // A visible board shows exactly one of its two children, never both and never none.
    if (go->activeSelf()) {
      EXPECT_NE(board->gadsme->activeSelf(), board->fallback->activeSelf());
    }
    // An empty error in the table means that the log is not checked for that row.
    if (!c.error.empty()) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    }
    engine::Destroy(go.Get());
    // Gives the destroyed board a frame to go before the next row creates its own.
    Frames(1);
  }
}

TEST_F(Billboards, AFallbackBoardShowsAPlaceholderAndAServedPlacementTheTestPicture) {
  // Board "a" is sent to the fallback and "b" to the in-track service, which is also switched on
  // remotely, as without that "b" would fall back too.
  Remote(
      "{"
      R"("native_ads_enabled": )" +
      Quoted(R"({"a":"fallback","b":"adverty"})") + R"(, "native_ads_gadsme_enabled": true})");
  auto fallback = engine::Resources::Instantiate("Ads/Billboard");
  fallback->GetComponent<NativeBillboardAdZarn>()->SetId("a");
  // The service is enabled before board "b" is created, so it is running when that board asks for
  // its placement.
  GadsmeZarnAdsManager::Enable();
  auto served = engine::Resources::Instantiate("Ads/Billboard");
  served->GetComponent<NativeBillboardAdZarn>()->SetId("b");
  Frames(3);
  // Takes the texture from the child that should be showing: the in-track one or the fallback.
  auto picture = [](const engine::Handle<engine::GameObject>& board, bool inTrack) {
    auto* b = board->GetComponent<NativeBillboardAdZarn>();
    auto* renderer = (inTrack ? b->gadsme : b->fallback)->GetComponent<engine::MeshRenderer>();
    return renderer->material()->mainTexture();
  };
  const auto shown = picture(fallback, false);
  ASSERT_TRUE(shown);
  std::vector<engine::TextureRef> placeholders;
  for (int i = 0; i < billboards::kPlaceholderCount; ++i)
    placeholders.push_back(engine::Resources::Load<engine::Texture2D>("Ads/BillboardPlaceholder" + std::to_string(i)));
  // Any of the placeholders will do, as the test does not fix which one a board picks. Textures
  // are compared by reference, which relies on loading the same path again giving the same
  // texture.
  EXPECT_NE(std::find(placeholders.begin(), placeholders.end(), shown), placeholders.end());
  EXPECT_EQ(picture(served, true), engine::Resources::Load<engine::Texture2D>(platform::InTrackAds::testPicture));
  // The calls made by Enable stand earlier in the log, so the placement's load is the last one.
  EXPECT_EQ(ServiceCalls().back(), "load_placement");
}

TEST_F(Billboards, TheInTrackServiceSwitchesOnceEachWayAndRetriesAfterAFailure) {
  auto& service = platform::InTrackAds::Get();
  // A disable before any enable does nothing.
  GadsmeZarnAdsManager::Disable();
  EXPECT_FALSE(GadsmeZarnAdsManager::hasBeenDisabled());
  EXPECT_TRUE(ServiceCalls().empty());

  // Makes the next start fail on purpose. The error must end up in the log and not come out of
  // Enable.
  service.failures.init = true;
  {
    engine::LogCapture log;
    GadsmeZarnAdsManager::Enable();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to initialize Gadsme: "));
  }
  // A failed start leaves the service marked as not enabled, which is what lets the later Enable
  // try again.
  EXPECT_FALSE(GadsmeZarnAdsManager::hasBeenEnabled());
  EXPECT_FALSE(service.isInitialized());
  // Consent is passed on only once the service is on.
  const size_t before = ServiceCalls().size();
  GadsmeZarnAdsManager::UpdateConsent();
  EXPECT_EQ(ServiceCalls().size(), before);

  service.failures.init = false;
  GadsmeZarnAdsManager::Enable();
  EXPECT_TRUE(GadsmeZarnAdsManager::hasBeenEnabled());
  EXPECT_TRUE(service.isInitialized());
  const auto calls = ServiceCalls();
  // Guards the step back of six from the end in the next line.
  ASSERT_GE(calls.size(), 6u);
  // Only the last six calls are taken, because the log may also hold those of the failed start.
  // Camera, consent and click settings must all be passed on before init.
  const std::vector<std::string> enableCalls(calls.end() - 6, calls.end());
  EXPECT_EQ(enableCalls, (std::vector<std::string>{"set_main_camera", "set_consent_dialog", "set_gdpr_applies",
                                                   "set_gdpr_consent", "set_click_interactions", "init"}));
  const size_t enabled = ServiceCalls().size();
  GadsmeZarnAdsManager::Enable();
  EXPECT_EQ(ServiceCalls().size(), enabled) << "a second enable starts nothing";
  GadsmeZarnAdsManager::UpdateConsent();
  // Once the service is on, an update of the consent adds two calls to the log.
  EXPECT_EQ(ServiceCalls().size(), enabled + 2);

  // A failed stop keeps the service marked as enabled, so Disable can be called again and then
  // succeed.
  service.failures.terminate = true;
  {
    engine::LogCapture log;
    GadsmeZarnAdsManager::Disable();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to disable Gadsme: "));
  }
  EXPECT_TRUE(GadsmeZarnAdsManager::hasBeenEnabled());
  EXPECT_FALSE(GadsmeZarnAdsManager::hasBeenDisabled());
  service.failures.terminate = false;
  GadsmeZarnAdsManager::Disable();
  EXPECT_TRUE(GadsmeZarnAdsManager::hasBeenDisabled());
  EXPECT_FALSE(GadsmeZarnAdsManager::hasBeenEnabled());
  EXPECT_FALSE(service.isInitialized());
  // On again after the disable.
  GadsmeZarnAdsManager::Enable();
  // The two flags change together: enabling again also clears the mark left by the disable.
  EXPECT_TRUE(GadsmeZarnAdsManager::hasBeenEnabled());
  EXPECT_FALSE(GadsmeZarnAdsManager::hasBeenDisabled());

  engine::LogCapture log;
  GadsmeZarnAdsManager::SetMainCamera(nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Setting main camera for Gadsme to null"));
}

// Adds a folder of pictures reached through file addresses, so downloads are tested without a
// network. The shipped placeholder is copied there as one.png, and a test may delete its copy.
class RemotePictures : public Billboards {
 protected:
  void SetUp() override {
    Billboards::SetUp();
    fs::create_directories(dir_.path() / "served");
    fs::copy_file(fs::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles" / "Ads" / "BillboardPlaceholder0.png", picture());
  }
  fs::path picture() const { return dir_.path() / "served" / "one.png"; }
  std::string Url(const std::string& file) const {
    return ZarnothUtils::FileUtil::FileUrl((dir_.path() / "served" / file).string());
  }
  // Builds a JSON array with a name and url for each entry and stores it as a string setting.
  // Names and addresses are put in unescaped, so they must hold no quotes or backslashes. The
  // order of the entries is the order the pictures come back in.
  void List(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string list = "[";
    for (const auto& [name, url] : entries)
      list += std::string(list.size() > 1 ? "," : "") + R"({"name":")" + name + R"(","url":")" + url + "\"}";
    Remote(R"({"ads_remote_billboards": )" + Quoted(list + "]") + "}");
  }
  // Asks the game's own type for the id, so the tests need not repeat how an address is hashed.
  static std::string Id(const std::string& url) {
    GameABTests::Ads::RemoteBillboardInfo info;
    info.url = url;
    return info.id();
  }
  // The file a downloaded picture is cached in: the address's id with .png, in the folder for
  // remote billboards.
  fs::path Cached(const std::string& url) const {
    return fs::path(GamePaths::remoteBillboardsPath().unsafePath()) / (Id(url) + ".png");
  }
};

TEST_F(RemotePictures, ADownloadedPictureIsKeptAsItCameUnderTheUrlsHash) {
  const std::string url = Url("one.png");
  // The list is set before the loader is first asked for. No frame runs between that and the next
  // checks, so they see the list read but the picture not yet there.
  List({{"one", url}});
  auto* loader = RemoteBillboardLoader::instance();
  ASSERT_TRUE(loader);
  // Still loading: listed without a picture, and left out of the pictures.
  ASSERT_EQ(loader->loadedTextures().size(), 1u);
  EXPECT_EQ(loader->loadedTextures()[0].first, Id(url));
  EXPECT_TRUE(loader->GetTextures().empty());
  Frames(4);
  const auto textures = loader->GetTextures();
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0]->name, "one (" + Id(url) + ")");
  // Equal bytes show that the download is stored as received and not encoded again.
  EXPECT_EQ(Slurp(Cached(url)), Slurp(picture()));
  // The cache serves later runs without the address.
  fs::remove(picture());
  // Destroying the object and running a frame makes the next instance() a new loader with nothing
  // in memory. As the served file is gone too, the picture can only come from the cache.
  engine::Destroy(loader->gameObject());
  Frames(1);
  auto* again = RemoteBillboardLoader::instance();
  Frames(4);
  EXPECT_EQ(again->GetTextures().size(), 1u);
}

TEST_F(RemotePictures, BadPicturesAreDroppedAndTriedAgain) {
  const std::string good = Url("one.png"), missing = Url("missing.png"), broken = Url("broken.png");
  std::ofstream(dir_.path() / "served" / "broken.png") << "not a picture";
  // A damaged cache file of the good address.
  fs::create_directories(Cached(good).parent_path());
  // The loader tries the cache before the address, so this file makes a good address fail at
  // first.
  std::ofstream(Cached(good)) << "damaged";
  List({{"missing", missing}, {"broken", broken}, {"one", good}});
  auto* loader = RemoteBillboardLoader::instance();
  Frames(4);
  // The damaged file is deleted and its id dropped; the others fail without a cache file.
  EXPECT_TRUE(loader->loadedTextures().empty());
  EXPECT_FALSE(fs::exists(Cached(good)));
  EXPECT_FALSE(fs::exists(Cached(broken)));
  EXPECT_FALSE(fs::exists(Cached(missing)));
  // The next look downloads again; what is fixed meanwhile loads.
  fs::copy_file(picture(), dir_.path() / "served" / "missing.png");
  // Called for its effect, and the result is ignored: it starts the dropped entries again, and the
  // frames after it let them finish.
  loader->GetTextures();
  Frames(4);
  const auto textures = loader->GetTextures();
  // Two of the three load: missing.png now exists and one.png is fetched afresh, while broken.png
  // still holds text. The pictures keep the order of the list.
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0]->name, "missing (" + Id(missing) + ")");
  EXPECT_EQ(textures[1]->name, "one (" + Id(good) + ")");
  // The fresh download has replaced the damaged cache file that was deleted.
  EXPECT_TRUE(fs::exists(Cached(good)));
}

}  // namespace
