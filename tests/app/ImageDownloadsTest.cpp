// Remote event pictures and JSON documents fetched from a live glimra-server's files, as the game
// wires its transport: the image host's size suffix, one answer per address for two hours (a
// not-found one too), the five most recent ids in memory with the disk cache behind them, two
// hosts' pictures of one file name kept apart, six attempts over 40 s, the bad addresses; a
// document read into a type, one that does not parse, one that is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/render/DeviceInfo.h"
#include "enginekit/cache/ImageDownloader.h"
#include "foundation/cache/JsonDownloader.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/time/DateTime.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ZarnothUtils::ImageDownloader;
using ZarnothUtils::JsonDownloader;

// What one request's callbacks leave behind. Settled with neither texture nor error is a valid
// outcome: it is how a not-found address answers, so tests check the two fields separately.
struct Answer {
  bool settled = false;
  engine::TextureRef texture;
  std::optional<std::string> error;
};

// Each test runs against its own data folder, served folder and server process. Members are built
// in declaration order, so files_ must stay above server_, which takes its path, and the server is
// destroyed before the folder it serves.
class RemoteDownloads : public ::testing::Test {
 protected:
  // The order matters: the persistent path moves to the temporary folder before GamePaths is
  // refreshed, and the engine is reset before the host object is created, so the listener belongs
  // to the engine state the test runs in.
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(data_.string());
    GamePaths::RefreshFixed();
    engine::Engine::Reset();
    glimra::app::WireServices();
    // The picture memory is static and outlives a fixture, so an earlier test's entries would
    // otherwise still be there.
    ImageDownloader::ClearMemory();
    fs::create_directories(files_.path() / "a");
    fs::create_directories(files_.path() / "b");
    Serve("a/icon.png", kWide);
    Serve("b/icon.png", kNarrow);
    host_ = engine::GameObject::Create("host");
    listener_ = host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  }
  // The saved path goes back before the second refresh, so that GamePaths is refreshed against the
  // restored folder.
  void TearDown() override {
    ImageDownloader::ClearMemory();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
    GamePaths::RefreshFixed();
  }

  // Two pictures of different widths (192 and 32) and the engine's 8-pixel missing picture.
  static inline const fs::path kWide = fs::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles/Ads/BillboardPlaceholder0.png";
  static inline const fs::path kNarrow =
      fs::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles/Customization/Rider/Patterns/stripes.png";
  static inline const fs::path kMissing = fs::path(GLIMRA_SOURCE_DATA_DIR) / "Bundles/Player/EmptyNormalMap.png";

  // The name is relative to the served folder, and its subfolder must already exist, as a and b do
  // after SetUp. Overwriting lets a test change a picture while the server runs.
  void Serve(const std::string& name, const fs::path& picture) {
    fs::copy_file(picture, files_.path() / name, fs::copy_options::overwrite_existing);
  }
  // Relies on the server's address ending with a slash.
  std::string Url(const std::string& name) const { return server_.url() + "files/" + name; }
  engine::Handle<engine::Component> Listener() { return engine::Handle<engine::Component>(listener_); }

  // Requests a picture and pumps until it settles or the limit of 4000 runs out. The callbacks
  // share ownership of the answer, so one that runs after this method has returned still writes to
  // live memory.
  Answer Get(const std::string& url, bool waitForIt = true) {
    auto answer = std::make_shared<Answer>();
    ImageDownloader::GetImage(Listener(), url)
        .Then([answer](const engine::TextureRef& t) {
          answer->settled = true;
          answer->texture = t;
        })
        .Fail([answer](const Tessolt::Value& reason) {
          answer->settled = true;
          answer->error = Tessolt::ValueText(reason);
        });
    // Checks for every request made here, including refused addresses and pictures already in
    // memory, that no callback runs inside the GetImage call itself.
    EXPECT_FALSE(answer->settled) << "answered at once: " << url;
    if (waitForIt) {
      EXPECT_TRUE(testkit::Pump([&] { return answer->settled; }, 4000)) << url;
    }
    // A copy of the state so far: without waiting, it stays unsettled whatever happens later.
    return *answer;
  }
  // Where the downloader is expected to keep a picture on disk: the images folder under the events
  // path, named by the id of the address.
  fs::path CacheFile(const std::string& url) const {
    return fs::path(GamePaths::eventsPath().AppendDir("images").unsafePath()) / (ImageDownloader::IdOf(url) + ".png");
  }

  testkit::TempDir data_{"downloads"};
  testkit::TempDir files_{"files"};
  testkit::ServerProcess server_{{"--files", files_.string()}};
  engine::Handle<engine::GameObject> host_;
  // Points into host_, which carries the component; Listener() wraps it in a handle for each
  // request.
  engine::Component* listener_ = nullptr;
  std::string saved_;
};

TEST(ImageSizeSuffix, OnlyTheImageHostsSuffixIsLowered) {
  struct Case {
    std::string url;
    int32_t max;
    std::string expected;
  };
  const std::string host = "https://" + ImageDownloader::imageHost() + "/";
  // A size above the limit is replaced by the limit (s2048 with 256 gives s256), while a smaller
  // or equal one is kept, so s128 is not raised. Text that is not a number stays as it is, and
  // with two suffixes just the last changes: a=s10/b=s2048 with 512 gives a=s10/b=s512.
  const std::vector<Case> cases = {
      {host + "abc=s2048", 256, host + "abc=s256"},
      {host + "abc=s2048", 1024, host + "abc=s1024"},
      {host + "abc=s128", 256, host + "abc=s128"},
      {host + "abc=s256", 256, host + "abc=s256"},
      {host + "abc", 256, host + "abc"},
      {host + "abc=sbig", 256, host + "abc=sbig"},
      {host + "a=s10/b=s2048", 512, host + "a=s10/b=s512"},
      {"https://elsewhere.example/abc=s2048", 256, "https://elsewhere.example/abc=s2048"},
      // The domain must be followed by "/".
      {"https://" + ImageDownloader::imageHost() + ".example/abc=s2048", 256,
       "https://" + ImageDownloader::imageHost() + ".example/abc=s2048"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageDownloader::ReduceImageSizeUrl(c.url, c.max), c.expected) << c.url;

  // The host is looked up again on each call, so the variable works at once. The string built
  // earlier still names the previous host, which now counts as a foreign one and keeps its s900.
  setenv("GLIMRA_IMAGE_HOST", "pictures.test", 1);
  EXPECT_EQ(ImageDownloader::ReduceImageSizeUrl("https://pictures.test/x=s900", 512), "https://pictures.test/x=s512");
  EXPECT_EQ(ImageDownloader::ReduceImageSizeUrl(host + "x=s900", 512), host + "x=s900");
  // Removed so that later tests in this process do not see the test host.
  unsetenv("GLIMRA_IMAGE_HOST");
}

TEST_F(RemoteDownloads, AnEventIconIsAskedSmallerOnALowEndDevice) {
  // A local type with four address fields is enough, because the event methods accept any type
  // that has the fields they read.
  struct Event {
    std::string eventIconUrl, prizeListImageUrl, eventCardBackgroundUrl, trackCardBackgroundUrl;
  };
  const std::string host = "http://" + ImageDownloader::imageHost() + "/";
  const Event event{host + "icon=s2048", host + "prizes=s2048", host + "card=s2048", host + "track=s2048"};
  // At 1000 MB the icon and prize pictures drop from s2048 to s256 and the two backgrounds to
  // s512. At 4000 MB the first two get s1024 and the backgrounds keep s2048.
  struct Case {
    int32_t memory;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {1000, {"icon=s256", "prizes=s256", "card=s512", "track=s512"}},
      {4000, {"icon=s1024", "prizes=s1024", "card=s2048", "track=s2048"}},
  };
  for (const auto& c : cases) {
    // Drops the previous case's entries, so the keys read below are this case's four.
    ImageDownloader::ClearMemory();
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = c.memory;
    engine::DeviceInfo::Override(info);
    // The promises are ignored and no frame is pumped: an entry with its final address is in
    // memory as soon as the call returns, so nothing has to be downloaded.
    ImageDownloader::GetEventIconImage(Listener(), event);
    ImageDownloader::GetEventPrizeListImage(Listener(), event);
    ImageDownloader::GetEventCardBackgroundImage(Listener(), event);
    ImageDownloader::GetEventTrackCardBackgroundImage(Listener(), event);
    engine::DeviceInfo::ClearOverride();
    std::vector<std::string> asked;
    // Keys come newest first. Inserting each at the front turns them back into request order:
    // icon, prizes, card, track.
    for (const auto& id : ImageDownloader::cacheKeys()) asked.insert(asked.begin(), ImageDownloader::Cached(id)->url);
    std::vector<std::string> expected;
    for (const auto& id : c.ids) expected.push_back(host + id);
    EXPECT_EQ(asked, expected) << c.memory << " MB";
  }
}

TEST_F(RemoteDownloads, OneAddressIsFetchedOnceInTwoHoursAndTwoHostsFilesStayApart) {
  const Answer a = Get(Url("a/icon.png"));
  ASSERT_TRUE(a.texture) << a.error.value_or("");
  EXPECT_EQ(a.texture->width(), 192);
  // The same file name under another address is another picture, in another file.
  const Answer b = Get(Url("b/icon.png"));
  ASSERT_TRUE(b.texture);
  EXPECT_EQ(b.texture->width(), 32);
  EXPECT_NE(CacheFile(Url("a/icon.png")), CacheFile(Url("b/icon.png")));
  EXPECT_TRUE(fs::exists(CacheFile(Url("a/icon.png"))));
  // Android's media scanner skips a folder holding this file, which keeps the cached pictures out
  // of the gallery.
  EXPECT_TRUE(fs::exists(CacheFile(Url("b/icon.png")).parent_path() / ".nomedia"));
  // Changed on the host: still the first picture within the two hours.
  Serve("a/icon.png", kNarrow);
  // Compares the texture references, not the widths: the very same texture must come back although
  // the host now serves the 32-pixel picture.
  EXPECT_EQ(Get(Url("a/icon.png")).texture, a.texture);
}

TEST_F(RemoteDownloads, ASixthIdPushesTheOldestOutAndItComesBackFromDisk) {
  std::vector<std::string> urls;
  for (int i = 0; i < 6; ++i) {
    Serve("a/p" + std::to_string(i) + ".png", kWide);
    urls.push_back(Url("a/p" + std::to_string(i) + ".png"));
  }
  // Each request is finished before the next starts, so the order of use is p0 to p5. The sixth
  // then pushes out p0 and leaves p5, p4, p3, p2, p1.
  for (const auto& url : urls) ASSERT_TRUE(Get(url).texture) << url;
  const auto keys = ImageDownloader::cacheKeys();
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys.front(), ImageDownloader::IdOf(urls[5]));
  EXPECT_EQ(ImageDownloader::Cached(ImageDownloader::IdOf(urls[0])), nullptr);
  // Gone from the host: the cache file answers.
  fs::remove(files_.path() / "a/p0.png");
  const Answer back = Get(urls[0]);
  ASSERT_TRUE(back.texture);
  // This name tells a texture read from the cache file from one that was downloaded.
  EXPECT_EQ(back.texture->name, "cachedTexture");
  EXPECT_EQ(back.texture->width(), 192);
  EXPECT_EQ(ImageDownloader::cacheKeys().front(), ImageDownloader::IdOf(urls[0]));
  // Bringing p0 back makes six ids again, so p1, now the oldest, leaves memory.
  EXPECT_EQ(ImageDownloader::Cached(ImageDownloader::IdOf(urls[1])), nullptr);
}

TEST_F(RemoteDownloads, ANotFoundAddressAnswersNoPictureForTwoHours) {
  const std::string url = Url("a/later.png");
  const Answer first = Get(url);
  // The error is dereferenced just when the check fails, which is when it holds a value.
  EXPECT_FALSE(first.error) << *first.error;
  EXPECT_FALSE(first.texture);
  // Without a cache file, the second answer below can come from neither disk nor host: it is the
  // remembered one.
  EXPECT_FALSE(fs::exists(CacheFile(url)));
  // Put on the host meanwhile: not asked again.
  Serve("a/later.png", kWide);
  const Answer second = Get(url);
  EXPECT_FALSE(second.error);
  EXPECT_FALSE(second.texture);
}

TEST_F(RemoteDownloads, DamagedCacheFilesAndMissingPicturesAreNotPictures) {
  const std::string url = Url("a/icon.png");
  fs::create_directories(CacheFile(url).parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // request. A file that does not decode must not count as a hit; the width of 192 shows the
  // picture came from the server.
  std::ofstream(CacheFile(url)) << "damaged";
  const Answer fresh = Get(url);
  ASSERT_TRUE(fresh.texture);
  EXPECT_EQ(fresh.texture->width(), 192);

  // This one downloads and decodes properly, but it is the engine's placeholder, so it must end in
  // an error rather than a texture.
  Serve("a/missing.png", kMissing);
  // Created before the request so that it catches the warning.
  engine::LogCapture log;
  const Answer missing = Get(Url("a/missing.png"));
  EXPECT_FALSE(missing.texture);
  ASSERT_TRUE(missing.error);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Texture download missing image at url=" + Url("a/missing.png")));
}

TEST_F(RemoteDownloads, BadAddressesAreRefusedOnALaterFrame) {
  struct Case {
    std::string url, error;
  };
  const std::vector<Case> cases = {
      {"", "Image url is null"},
      {Url("a/"), "Image url (" + Url("a/") + ") ends with slash '/', can't extract id"},
  };
  for (const auto& c : cases) {
    const Answer a = Get(c.url);
    // The fallback text makes an absent error fail with a readable difference.
    EXPECT_EQ(a.error.value_or("(none)"), c.error);
  }
}

TEST_F(RemoteDownloads, AFailingDownloadTakesSixAttemptsOverFortySeconds) {
  // Nothing listens on the server's port once it is stopped: every attempt fails to connect.
  std::string deadUrl;
  {
    // The inner scope stops the server while its address, with the port it used, is kept.
    testkit::ServerProcess gone;
    deadUrl = gone.url() + "files/a/icon.png";
  }
  // Engine time is measured, not wall-clock time, and is read before the request so that the first
  // attempt counts too.
  const double start = engine::Time::time();
  auto answer = std::make_shared<Answer>();
  ImageDownloader::GetImage(Listener(), deadUrl)
      .Then([answer](const engine::TextureRef&) { answer->settled = true; })
      .Fail([answer](const Tessolt::Value& reason) {
        answer->settled = true;
        answer->error = Tessolt::ValueText(reason);
      });
  ASSERT_TRUE(testkit::Pump([&] { return answer->settled; }, 60 * 60));
  const double took = engine::Time::time() - start;
  ASSERT_TRUE(answer->error);
  EXPECT_NE(answer->error->find(deadUrl), std::string::npos) << *answer->error;
  // Five waits of 8 s between six attempts.
  EXPECT_GE(took, 40.0);
  // A sixth wait would bring the total to 48 s, so this bound catches one attempt too many.
  EXPECT_LT(took, 48.0);
}

struct Season {
  std::string name;
  int days = 0;
};
// Must stand in the same namespace as Season, where the JSON library finds the conversions by
// argument lookup. Both keys are required: reading a document without one of them throws.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Season, name, days)

TEST_F(RemoteDownloads, ADocumentIsReadIntoItsTypeOrRefusedWithTheReadersMessage) {
  std::ofstream(files_.path() / "season.json") << R"({"name": "winter", "days": 30})";
  // Valid JSON with a string where an int belongs, so reading fails at the conversion to Season
  // and not at the syntax.
  std::ofstream(files_.path() / "broken.json") << R"({"name": "winter", "days": "many"})";
  struct Outcome {
    bool settled = false;
    std::optional<Season> season;
    std::string error;
  };
  // Fetches one served document and waits for either callback. The outcome is shared with the
  // callbacks, as in Get, and returned as a copy.
  auto fetch = [&](const std::string& name) {
    auto out = std::make_shared<Outcome>();
    JsonDownloader::Download<Season>(Listener(), Url(name))
        .Then([out](const Season& s) {
          out->settled = true;
          out->season = s;
        })
        .Fail([out](const Tessolt::Value& r) {
          out->settled = true;
          out->error = Tessolt::ValueText(r);
        });
    EXPECT_TRUE(testkit::Pump([&] { return out->settled; })) << name;
    return *out;
  };
  const Outcome good = fetch("season.json");
  ASSERT_TRUE(good.season) << good.error;
  EXPECT_EQ(good.season->name, "winter");
  EXPECT_EQ(good.season->days, 30);
  EXPECT_TRUE(engine::FindObjectOfType<JsonDownloader::JsonDownloadListener>());

  engine::LogCapture log;
  const Outcome broken = fetch("broken.json");
  EXPECT_FALSE(broken.season);
  EXPECT_FALSE(broken.error.empty());
  // The log must carry the document's text as received, so that a bad document can be diagnosed
  // from the log alone.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, ". Data:\n{\"name\": \"winter\", \"days\": \"many\"}"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to parse Json into "));

  const Outcome missing = fetch("nothing.json");
  EXPECT_FALSE(missing.season);
  // Searching backwards from position 0 can match just at the start, so this tests that the
  // message begins with the status code.
  EXPECT_EQ(missing.error.rfind("404 ", 0), 0u) << missing.error;
}

TEST_F(RemoteDownloads, ADocumentWhoseCallerWentNeverSettles) {
  // The document exists and parses, so silence below cannot come from a failed download.
  std::ofstream(files_.path() / "season.json") << R"({"name": "winter", "days": 30})";
  auto caller = engine::GameObject::Create("caller");
  bool settled = false;
  auto* script = caller->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  JsonDownloader::Download<Season>(engine::Handle<engine::Component>(script), Url("season.json"))
      .Then([&](const Season&) { settled = true; })
      .Fail([&] { settled = true; });
  // Destroyed before any frame is pumped, while the request is still pending.
  engine::Destroy(caller.Get());
  // The pump has to run out: neither callback may run once the component that asked is gone.
  EXPECT_FALSE(testkit::Pump([&] { return settled; }, 300));
}

}  // namespace
