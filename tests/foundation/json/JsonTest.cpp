// JSON helpers: polymorphic members, the closed type list, malformed texts, hard copies, the file
// form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/json/JsonCheck.h"
#include "foundation/json/JsonFile.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/json/OptionalJson.h"

using namespace ZarnothUtils;

namespace {

struct Reward {
  virtual ~Reward() = default;
  int amount = 0;
};
struct CoinReward : Reward {
  std::string currency;
};
struct ChestReward : Reward {
  int tier = 0;
};
struct Notifier : Reward {};  // a type of the program that is not allowed for this member

void to_json(Json& j, const Reward& r) { j = Json{{"amount", r.amount}}; }
void from_json(const Json& j, Reward& r) { r.amount = j.at("amount").get<int>(); }
void to_json(Json& j, const CoinReward& r) {
  to_json(j, static_cast<const Reward&>(r));
  j["currency"] = r.currency;
}
void from_json(const Json& j, CoinReward& r) {
  from_json(j, static_cast<Reward&>(r));
  r.currency = j.at("currency").get<std::string>();
}
void to_json(Json& j, const ChestReward& r) {
  to_json(j, static_cast<const Reward&>(r));
  j["tier"] = r.tier;
}
void from_json(const Json& j, ChestReward& r) {
  from_json(j, static_cast<Reward&>(r));
  r.tier = j.at("tier").get<int>();
}

struct Bundle {
  std::string name;
  std::vector<std::shared_ptr<Reward>> rewards;
};
void to_json(Json& j, const Bundle& b) {
  j = Json{{"name", b.name}, {"rewards", Json::array()}};
  for (const auto& r : b.rewards) {
    Json e;
    JsonTypes<Reward>::Write(e, r);
    j["rewards"].push_back(e);
  }
}
void from_json(const Json& j, Bundle& b) {
  b.name = j.at("name").get<std::string>();
  b.rewards.clear();
  for (const auto& e : j.at("rewards")) b.rewards.push_back(JsonTypes<Reward>::Read(e));
}

struct Plain {
  int a = 0;
  std::string s;
  bool operator==(const Plain&) const = default;
};
void to_json(Json& j, const Plain& p) { j = Json{{"a", p.a}, {"s", p.s}}; }
void from_json(const Json& j, Plain& p) {
  p.a = j.at("a").get<int>();
  p.s = j.at("s").get<std::string>();
}

class JsonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    JsonTypes<Reward>::Register<Reward>("Glimra.Reward");
    JsonTypes<Reward>::Register<CoinReward>("Glimra.CoinReward");
    JsonTypes<Reward>::Register<ChestReward>("Glimra.ChestReward");
  }
};

}  // namespace

TEST_F(JsonTest, DerivedMembersKeepTheirTypes) {
  Bundle b;
  b.name = "daily";
  auto coin = std::make_shared<CoinReward>();
  coin->amount = 50;
  coin->currency = "soft";
  auto chest = std::make_shared<ChestReward>();
  chest->tier = 3;
  auto plain = std::make_shared<Reward>();
  plain->amount = 1;
  b.rewards = {coin, chest, plain, nullptr};
  std::string text = JsonUtil::Serialize(b);
  EXPECT_EQ(text, R"({"name":"daily","rewards":[{"$type":"Glimra.CoinReward","amount":50,"currency":"soft"},)"
                  R"({"$type":"Glimra.ChestReward","amount":0,"tier":3},{"amount":1},null]})");
  Bundle back = JsonUtil::Deserialize<Bundle>(text);
  ASSERT_EQ(back.rewards.size(), 4u);
  auto* c = dynamic_cast<CoinReward*>(back.rewards[0].get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->currency, "soft");
  EXPECT_EQ(c->amount, 50);
  ASSERT_NE(dynamic_cast<ChestReward*>(back.rewards[1].get()), nullptr);
  EXPECT_EQ(typeid(*back.rewards[2]), typeid(Reward));
  EXPECT_EQ(back.rewards[3], nullptr);
}

TEST_F(JsonTest, TypeEntriesOutsideTheClosedListAreRefused) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"unknown type", R"({"name":"x","rewards":[{"$type":"System.Diagnostics.Process","amount":1}]})"},
      {"type name not text", R"({"name":"x","rewards":[{"$type":7,"amount":1}]})"},
      {"array for a record", R"({"name":"x","rewards":[[1,2]]})"},
  };
  for (const auto& c : cases) EXPECT_THROW(JsonUtil::Deserialize<Bundle>(c.text), JsonTypeError) << c.name;
  Bundle b;
  b.rewards = {std::make_shared<Notifier>()};
  EXPECT_THROW(JsonUtil::Serialize(b), JsonTypeError);  // writing an unlisted type fails too
  EXPECT_FALSE(JsonTypes<Reward>::IsRegistered("Notifier"));
}

TEST_F(JsonTest, MalformedTextsRaiseTheReadersError) {
  const char* bad[] = {"", "{", R"({"a":1,})", R"({"a":"x","s":"y"})", "[1,2", "\xff", R"({"a":1e999999})"};
  for (const char* text : bad) EXPECT_THROW(JsonUtil::Deserialize<Plain>(text), nlohmann::json::exception) << text;
  EXPECT_EQ(JsonUtil::Deserialize<Plain>("null"), Plain{});
  // Extremely deep nesting is an error, not a crash.
  std::string deep(200000, '[');
  EXPECT_THROW(JsonUtil::Deserialize<Plain>(deep), nlohmann::json::exception);
}

TEST_F(JsonTest, HardCopySharesNothing) {
  Bundle b;
  auto coin = std::make_shared<CoinReward>();
  coin->amount = 3;
  coin->currency = "hard";
  b.rewards = {coin, std::make_shared<Reward>()};
  std::vector<Bundle> list = {b, b};
  auto copy = JsonUtil::GetHardCopy(list);
  ASSERT_EQ(copy.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(copy[i].rewards.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NE(copy[i].rewards[k].get(), list[i].rewards[k].get());
      EXPECT_EQ(typeid(*copy[i].rewards[k]), typeid(*list[i].rewards[k]));
    }
  }
  EXPECT_EQ(dynamic_cast<CoinReward&>(*copy[1].rewards[0]).currency, "hard");
}

TEST_F(JsonTest, FileFormIsBomTabsAndNewlines) {
  Plain p{5, "x"};
  auto bytes = JsonFile::ToFileBytes(p);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, "\xEF\xBB\xBF{\n\t\"a\": 5,\n\t\"s\": \"x\"\n}");
  EXPECT_EQ(JsonFile::FromFileBytes<Plain>(bytes), p);
  std::vector<uint8_t> nothing = {'n', 'u', 'l', 'l'};
  try {
    JsonFile::FromFileBytes<Plain>(nothing);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to convert json to object");
  }
}

TEST(JsonCheck, OneWholeValueIsJson) {
  using ZarnothUtils::JsonCheck::IsJsonValue;
  using namespace std::string_literals;
  const struct {
    std::string text;
    bool json;
  } cases[] = {
      {"{}", true},
      {" [1, {\"a\": \"x\\u0000y\"}]\n", true},
      {"{}\0junk"s, false},  // the reader stops at the NUL; the check does not
      {"{}\0"s, false},
      {"{} {}", false},
      {"{", false},
      {"", false},
      {std::string(256, '[') + std::string(256, ']'), true},
      {std::string(257, '[') + std::string(257, ']'), false},
      {"\"" + std::string(1000, '[') + "\"", true},  // brackets inside a string are text
  };
  for (const auto& c : cases) EXPECT_EQ(IsJsonValue(c.text), c.json) << c.text.substr(0, 40);
}

TEST(JsonCheck, FilesNestedTooDeepAreRefusedBeforeParsing) {
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const std::vector<uint8_t> bytes(deep.begin(), deep.end());
  try {
    (void)ZarnothUtils::JsonFile::Parse(bytes);
    FAIL() << "a million levels deep was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "JSON nests deeper than 256 levels");
  }
  const std::string fine = "\xEF\xBB\xBF{\"a\": [[[1]]]}";
  EXPECT_EQ(ZarnothUtils::JsonFile::Parse(std::vector<uint8_t>(fine.begin(), fine.end()))["a"][0][0][0], 1);
}

// A replay header's equipment is copied with the replay: a copy owns its own value.
TEST(OptionalJson, CopiesOwnTheirValueAndEmptinessTravels) {
  OptionalJson empty;
  EXPECT_FALSE(empty);
  OptionalJson copyOfEmpty = empty;
  EXPECT_FALSE(copyOfEmpty.has_value());

  OptionalJson original = Json{{"bikeTier", 3}};
  OptionalJson copy = original;
  (*copy)["bikeTier"] = 7;
  EXPECT_EQ((*original)["bikeTier"], 3);
  copy = original;
  EXPECT_EQ(copy->dump(), original->dump());
  copy = copy;  // self-assignment keeps the value
  EXPECT_EQ((*copy)["bikeTier"], 3);

  std::optional<Json> taken = copy.TakeOptional();
  ASSERT_TRUE(taken);
  EXPECT_FALSE(copy);
  EXPECT_EQ((*taken)["bikeTier"], 3);
  copy = OptionalJson::FromOptional(std::move(taken));
  ASSERT_TRUE(copy);
  EXPECT_EQ((*copy)["bikeTier"], 3);
  EXPECT_FALSE(OptionalJson::FromOptional(std::nullopt));
  EXPECT_FALSE(empty.TakeOptional());

  copy = std::nullopt;
  EXPECT_FALSE(copy);
  EXPECT_TRUE(original);
}
