// CachedItem: the compact file form, saving over an existing file, loads that never fail, age on
// the server clock.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/cache/CacheTestSupport.h"
#include "foundation/cache/CachedItem.h"
#include "foundation/files/GamePaths.h"

using namespace ZarnothUtils;
using cachetest::CacheTest;

namespace cachetest {
struct Board {
  std::string name;
  int score = 0;
  bool operator==(const Board&) const = default;
};
void to_json(Json& j, const Board& b) { j = Json{{"name", b.name}, {"score", b.score}}; }
void from_json(const Json& j, Board& b) {
  b.name = j.at("name").get<std::string>();
  b.score = j.at("score").get<int>();
}
}  // namespace cachetest

using cachetest::Board;
using Item = CachedItem<Board>;

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST_F(CacheTest, CachedItemFileIsCompactJsonWithThreeMembers) {
  TimeUtil::UpdateServerTime(DateTime(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc));
  const Item item = Item::Create("top10", Board{"daily", 42});
  EXPECT_EQ(item.lastUpdated, DateTime(2024, 5, 1, 12, 0, 0).Ticks());
  EXPECT_EQ(Item::savePath().dir, GamePaths::cacheDir().AppendDir("Board").dir);
  EXPECT_FALSE(Item::IsCached("top10"));
  ASSERT_TRUE(item.Save());
  EXPECT_TRUE(item.isCached());
  EXPECT_EQ(ReadAll(item.filePath().unsafePath()),
            R"({"data":{"name":"daily","score":42},"lastUpdated":638501616000000000,"key":"top10"})");
  const Item back = Item::Load("top10");
  EXPECT_EQ(back.data, item.data);
  EXPECT_EQ(back.lastUpdated, item.lastUpdated);
  EXPECT_EQ(back.key, "top10");
}

TEST_F(CacheTest, CachedItemSaveKeepsAnExistingFileUnlessForced) {
  Item first = Item::Create("k", Board{"first", 1});
  ASSERT_TRUE(first.Save());
  Item second = Item::Create("k", Board{"second", 2});
  EXPECT_TRUE(second.Save());  // not forced: nothing written
  EXPECT_EQ(Item::Load("k").data.name, "first");
  EXPECT_TRUE(second.Save(true));
  EXPECT_EQ(Item::Load("k").data.name, "second");

  // Another path is written even though the default file exists.
  const Path elsewhere(Item::savePath().dir, "copy.glmx");
  EXPECT_TRUE(second.Save(elsewhere));
  EXPECT_EQ(Item::Load(elsewhere).data.name, "second");
  // ... and kept when it exists there itself.
  EXPECT_TRUE(first.Save(elsewhere));
  EXPECT_EQ(Item::Load(elsewhere).data.name, "second");
}

TEST_F(CacheTest, CachedItemLoadNeverFails) {
  std::filesystem::create_directories(Item::savePath().dir);
  std::ofstream(Item::savePath().WithFileName("empty.glmx").unsafePath());
  std::ofstream(Item::savePath().WithFileName("garbage.glmx").unsafePath()) << "{not json";
  std::ofstream(Item::savePath().WithFileName("wrong.glmx").unsafePath()) << R"({"data":5,"lastUpdated":1,"key":"x"})";
  for (const char* key : {"missing", "empty", "garbage", "wrong", "../../escape", ""}) {
    const Item item = Item::Load(key);
    EXPECT_EQ(item.key, "") << key;
    EXPECT_EQ(item.lastUpdated, 0) << key;
    EXPECT_EQ(item.data, Board{}) << key;
  }
  // Keys name files: anything that could leave the folder is refused.
  const Item bad = Item::Create("../outside", Board{"x", 1});
  EXPECT_FALSE(bad.Save());
  EXPECT_FALSE(Item::IsCached("../outside"));
  EXPECT_FALSE(std::filesystem::exists(Item::savePath().ParentDir().WithFileName("outside.glmx").unsafePath()));
}

TEST_F(CacheTest, CachedItemAgeIsMeasuredOnTheServerClock) {
  TimeUtil::UpdateServerTime(DateTime(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc));
  const Item item = Item::Create("age", Board{});
  EXPECT_FALSE(item.IsOlderThan(0.0f));
  engine::Engine::StepFrame(30.0);
  EXPECT_TRUE(item.IsOlderThan(29.5f));
  EXPECT_FALSE(item.IsOlderThan(30.0f));
}
