// Cached<T>: fresh files served as they are, expired or foreign files refreshed with a fallback,
// the file limit dropping the oldest.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "foundation/cache/CacheTestSupport.h"
#include "foundation/cache/Cached.h"
#include "foundation/json/JsonUtil.h"

using namespace ZarnothUtils;
using cachetest::CacheTest;

namespace cachetest {

// Level-meta-like content: an id, a payload, and a folder limited to `limit` files.
struct Meta : FileLimitedCache<Meta> {
  std::string id;
  std::string payload;

  static inline std::string folder;
  static inline int refreshes = 0;
  static inline std::optional<std::string> refreshFailure;
  static inline std::string refreshPayload = "fresh";
  static inline int limit = 3;

  int32_t fileLimit() const override { return limit; }
  Path cachedPath() const override { return Path(folder, "meta_" + id + ".json"); }
  float cachedDefaultDuration() const override { return 60.0f; }
  std::string filenamePattern() const override { return "meta_[^/]*\\.json$"; }
  bool IsCacheValid(const Meta& loaded) const override { return loaded.id == id; }
  void OnCacheRefresh(const CacheListener&, Tessolt::Deferred<std::shared_ptr<Meta>> deferred) override {
    ++refreshes;
    if (refreshFailure) {
      deferred.Reject(Tessolt::Value(*refreshFailure));
      return;
    }
    payload = refreshPayload;
    deferred.Resolve(std::shared_ptr<Meta>());  // refreshed in place
  }
};

void to_json(Json& j, const Meta& m) { j = Json{{"id", m.id}, {"payload", m.payload}}; }
void from_json(const Json& j, Meta& m) {
  m.id = j.at("id").get<std::string>();
  m.payload = j.at("payload").get<std::string>();
}

}  // namespace cachetest

using cachetest::Meta;

namespace {

class CachedGet : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    Meta::folder = (dir_ / "metas").string();
    std::filesystem::create_directories(Meta::folder);
    Meta::refreshes = 0;
    Meta::refreshFailure.reset();
    Meta::refreshPayload = "fresh";
    Meta::limit = 3;
  }
  // Stores a content as its cache file now (by the shifted device clock).
  void StoreFile(const std::string& id, const std::string& payload) {
    auto m = std::make_shared<Meta>();
    m->id = id;
    m->payload = payload;
    Cached<Meta> c;
    *c.data() = *m;
    auto saved = c.Store();
    ASSERT_TRUE(Frames([&] { return saved.State() != Tessolt::DeferredState::Pending; }));
    ASSERT_EQ(saved.State(), Tessolt::DeferredState::Resolved);
  }
  struct Outcome {
    Tessolt::DeferredState state = Tessolt::DeferredState::Pending;
    std::shared_ptr<Meta> value;
    std::string reason;
  };
  Outcome Get(const std::string& id, const std::string& preparedPayload = "prepared") {
    Cached<Meta> c;
    c.data()->id = id;
    c.data()->payload = preparedPayload;
    Outcome out;
    auto p = c.Get(listener_);
    p.Done([&](const std::shared_ptr<Meta>& v) { out.value = v; });
    p.Fail([&](const std::string& why) { out.reason = why; });
    Frames([&] { return p.State() != Tessolt::DeferredState::Pending; });
    engine::Engine::StepFrames(3);  // let the store after a refresh finish
    out.state = p.State();
    return out;
  }
};

}  // namespace

TEST_F(CachedGet, FreshFileIsServedWithoutARefresh) {
  StoreFile("a", "from file");
  const Outcome o = Get("a");
  ASSERT_EQ(o.state, Tessolt::DeferredState::Resolved);
  EXPECT_EQ(o.value->payload, "from file");
  EXPECT_EQ(Meta::refreshes, 0);
}

TEST_F(CachedGet, ExpiredOrForeignFilesRefreshAndFallBack) {
  StoreFile("a", "old");
  cachetest::Offset() = TimeSpan::FromSeconds(61);  // past the 60 s lifetime

  Meta::refreshFailure = "no network";
  Outcome o = Get("a");
  ASSERT_EQ(o.state, Tessolt::DeferredState::Resolved);
  EXPECT_EQ(o.value->payload, "old");  // the expired content
  EXPECT_EQ(Meta::refreshes, 1);

  // The file holds another id's content: refresh, and on failure the caller's prepared one.
  std::filesystem::copy_file(Meta::folder + "/meta_a.json", Meta::folder + "/meta_b.json");
  o = Get("b", "as prepared");
  ASSERT_EQ(o.state, Tessolt::DeferredState::Resolved);
  EXPECT_EQ(o.value->payload, "as prepared");
  EXPECT_EQ(o.value->id, "b");

  // No file and a failing refresh: the refresh's text.
  o = Get("c");
  ASSERT_EQ(o.state, Tessolt::DeferredState::Rejected);
  EXPECT_EQ(o.reason, "no network");

  // A time stored in the future counts as old too.
  cachetest::Offset() = TimeSpan::FromSeconds(-3600);
  Meta::refreshes = 0;
  o = Get("a");
  EXPECT_EQ(Meta::refreshes, 1);
}

TEST_F(CachedGet, ASuccessfulRefreshIsStored) {
  Outcome o = Get("n");
  ASSERT_EQ(o.state, Tessolt::DeferredState::Resolved);
  EXPECT_EQ(o.value->payload, "fresh");
  // Now on disk with the default lifetime: the next Get needs no refresh.
  const Json file = Json::parse(std::ifstream(Meta::folder + "/meta_n.json"), nullptr, true, true);
  EXPECT_EQ(file.at("_data").at("payload"), "fresh");
  EXPECT_EQ(file.at("cacheDuration"), 60.0);
  EXPECT_EQ(
      std::vector<std::string>({"_data", "timeStoredAt", "cacheDuration"}),
      (std::vector<std::string>{file.begin().key(), std::next(file.begin()).key(), std::next(file.begin(), 2).key()}));
  Meta::refreshPayload = "second";
  o = Get("n");
  EXPECT_EQ(o.value->payload, "fresh");
  EXPECT_EQ(Meta::refreshes, 1);
}

TEST_F(CachedGet, LimitedFolderDropsTheOldestBeforeStoring) {
  for (const char* id : {"1", "2", "3"}) StoreFile(id, "x");
  std::ofstream(Meta::folder + "/other.txt") << "not a cache file";
  StoreFile("4", "x");
  EXPECT_FALSE(std::filesystem::exists(Meta::folder + "/meta_1.json"));
  for (const char* id : {"2", "3", "4"})
    EXPECT_TRUE(std::filesystem::exists(Meta::folder + "/meta_" + id + ".json")) << id;
  EXPECT_TRUE(std::filesystem::exists(Meta::folder + "/other.txt"));

  // Collect with no folder at all ends quietly.
  Meta m;
  Meta::folder = (dir_ / "missing").string();
  EXPECT_NO_THROW(m.Collect(0));
}
