// Small helpers: SharedRandom, RandomExt, string, number and enum helpers, collections,
// ErrorUtil messages, log breadcrumbs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "foundation/promise/Value.h"
#include "foundation/util/Collections.h"
#include "foundation/util/ErrorUtil.h"
#include "foundation/util/Log.h"
#include "foundation/util/RandomExt.h"
#include "foundation/util/SharedRandom.h"
#include "foundation/util/StringExt.h"

using namespace ZarnothUtils;

// Reseeding with 1234 repeats all 20 draws. The state saved before the second run is then put
// back, so the last draw has to equal first[0], not a 21st value.
TEST(SharedRandom, SeedAndSavedStateRepeatTheSequence) {
  SharedRandom::InitState(1234);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(SharedRandom::Range(0, 1000));
  SharedRandom::InitState(1234);
  auto saved = SharedRandom::state();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(SharedRandom::Range(0, 1000), first[static_cast<size_t>(i)]);
  SharedRandom::SetState(saved);
  {
    // The inner scope seeds and draws on the same shared generator. Its end at the closing brace
    // must bring the outer state back, or the next draw would continue from seed 99.
    SharedRandomScope scope(99);  // seeded work in between does not disturb the sequence
    SharedRandom::Range(0, 10);
  }
  EXPECT_EQ(SharedRandom::Range(0, 1000), first[0]);
}

// Pins which ends belong to a range: integer ranges leave out the upper bound, while the float
// draw may reach both 0 and 1. The fixed seed makes a failure repeatable.
TEST(SharedRandom, RangesKeepTheirBounds) {
  SharedRandom::InitState(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 5000; ++i) {
    int32_t v = SharedRandom::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    // Range(-3, 4) has seven possible results, -3 to 3. Both ends must turn up in the 5000 draws,
    // which catches a range that is one too narrow at either side.
    sawLow |= v == -3;
    sawHigh |= v == 3;
    float f = SharedRandom::value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    // The span from INT32_MIN to INT32_MAX does not fit in int32_t, so a width computed in 32
    // signed bits would overflow. The upper bound stays excluded even here.
    int32_t wide = SharedRandom::Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(wide, INT32_MAX);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(SharedRandom::Range(0, 1), 0);
  // A draw of an empty range still advances the generator.
  auto before = SharedRandom::state();
  // The state has to move although 5 is the sole answer; code that replays a sequence by counting
  // calls depends on one step per call.
  SharedRandom::Range(5, 5);
  EXPECT_NE(SharedRandom::state(), before);
}

// The two ends of Percent are certain, not just likely: 0 never hits and 100 never misses,
// whatever the generator gives.
TEST(RandomExt, PercentEdgesAndElement) {
  SharedRandom::InitState(3);
  for (int i = 0; i < 500; ++i) {
    ASSERT_FALSE(RandomExt::Percent(0));
    ASSERT_TRUE(RandomExt::Percent(100));
  }
  std::vector<std::string> one = {"only"};
  // Picking from a single element has one possible answer but still uses up a draw, so the
  // sequence moves on the same way for lists of length one. An empty list has nothing to return
  // and throws.
  auto before = SharedRandom::state();
  EXPECT_EQ(RandomExt::Element(one), "only");
  EXPECT_NE(SharedRandom::state(), before);
  std::vector<int> empty;
  EXPECT_THROW(RandomExt::Element(empty), std::out_of_range);
}

// The device id is fixed to dev42 so that the id's length and layout can be checked exactly.
TEST(RandomExt, UuidForm) {
  ZarnothUtils::FoundationServices::Edit(
      [](auto& s) { s.deviceUniqueIdentifier = [] { return std::string("dev42"); }; });
  std::string id = RandomExt::UUID();
  ASSERT_EQ(id.rfind("-a-dev42-", 0), 0u) << id;
  // The prefix "-a-dev42-" is nine characters long, which leaves 16 hex digits, a dash and 8 more
  // hex digits.
  std::string rest = id.substr(9);
  ASSERT_EQ(rest.size(), 16u + 1 + 8) << id;
  EXPECT_EQ(rest[16], '-');
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != 16) {
      // Letters must be lower case as well as hex; index 16 is skipped because the dash sits
      // there.
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(rest[i])) && !std::isupper(rest[i]));
    }
}

// The one-argument forms throw FormatError on bad text, and the forms with a second argument
// return that argument instead. Spaces around the number and a leading sign are accepted, but
// trailing letters are not.
TEST(StringExt, Parsing) {
  EXPECT_EQ(StringExt::ToInt(" 42 "), 42);
  EXPECT_EQ(StringExt::ToInt("-7"), -7);
  EXPECT_EQ(StringExt::ToInt("+7"), 7);
  EXPECT_THROW(StringExt::ToInt("4x"), FormatError);
  // Eleven nines do not fit in 32 bits: the value is refused, neither wrapped nor clamped.
  EXPECT_THROW(StringExt::ToInt("99999999999"), FormatError);
  EXPECT_THROW(StringExt::ToInt(""), FormatError);
  EXPECT_EQ(StringExt::ToInt("4x", 7), 7);
  EXPECT_EQ(StringExt::ToLong("9000000000"), 9000000000LL);
  // Commas that group thousands are skipped when reading a double, so "1,234.5" reads as 1234.5.
  EXPECT_DOUBLE_EQ(StringExt::ToDouble("1,234.5"), 1234.5);
  EXPECT_FLOAT_EQ(StringExt::ToFloat("2.5e2"), 250.0f);
  EXPECT_DOUBLE_EQ(StringExt::ToDouble("abc", 1.5), 1.5);
}

TEST(StringExt, CuttingAndTags) {
  EXPECT_EQ(StringExt::MaxLength("abcdef", 3), "abc");
  EXPECT_EQ(StringExt::MaxLength("abcdef", 6), "abcdef");
  EXPECT_EQ(StringExt::MaxLength("abcdef", 60), "abcdef");
  // The limit counts characters, not bytes: two of these letters take four bytes in UTF-8.
  EXPECT_EQ(StringExt::MaxLength("åäö", 2), "åä");  // never cuts inside a character
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"<b>Gold</b> x2", "Gold x2"}, {"a < b", "a < b"}, {"a <b c> d", "a  d"}, {"", ""}, {"<<x>y>", "y>"},
               {"no tags", "no tags"}};
  // A tag runs from a "<" to the next ">". A "<" with no ">" after it stays, the spaces around a
  // removed tag stay too (hence the two in "a  d"), and "<<x>y>" loses "<<x>" but keeps "y>".
  for (const auto& c : cases) EXPECT_EQ(StringUtil::StripRichTextTags(c.in), c.out) << c.in;
  // The search includes the start index itself: "hello" has an l at 2 and at 3, and starting from
  // 3 finds the second.
  EXPECT_EQ(StringUtil::IndexOf("hello", 'l', 3), 3);
  EXPECT_EQ(StringUtil::IndexOf("hello", 'z'), -1);
}

TEST(NumberUtil, GroupsDigits) {
  // INT64_MIN is the hard case, since its positive counterpart does not exist in int64_t; code
  // that negates first and formats after would overflow. The minus sign must not count towards the
  // groups of three.
  std::pair<int64_t, const char*> cases[] = {
      {0, "0"},          {999, "999"},           {1000, "1,000"},
      {-1234, "-1,234"}, {1234567, "1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (auto [n, text] : cases) EXPECT_EQ(NumberUtil::FormatNumber(n), text);
}

enum class DialogKind { Ok = 1, Yes = 2, No = 4 };
TEST(EnumExt, HasFlagUntyped) {
  // 6 is Yes (2) and No (4) together, a combination without a name of its own in the enum.
  auto yesNo = static_cast<DialogKind>(6);
  EXPECT_TRUE(EnumExt::HasFlagUntyped(yesNo, DialogKind::No));
  EXPECT_FALSE(EnumExt::HasFlagUntyped(yesNo, DialogKind::Ok));
  // The sign bit alone is not reported as a flag, even when it is compared with itself.
  EXPECT_FALSE(EnumExt::HasFlagUntyped(static_cast<DialogKind>(INT32_MIN), static_cast<DialogKind>(INT32_MIN)));
}

TEST(ListExt, ShuffleDrawsAsDescribed) {
  std::vector<int> none, one = {1};
  // Lists of zero or one element have nothing to shuffle and must leave the generator alone. This
  // differs from RandomExt::Element, which draws even for a single element.
  auto before = SharedRandom::state();
  ListExt::Randomize(none);
  ListExt::Randomize(one);
  EXPECT_EQ(SharedRandom::state(), before);
  // Two elements: one draw k in [0, 2), then the element at k is swapped with the last.
  SharedRandom::InitState(11);
  // Draws k ahead and then reseeds, so the shuffle sees the same k. With k = 0 the first element
  // changes places with the last and gives b, a; with k = 1 the last is swapped with itself and
  // the order stays.
  int32_t k = SharedRandom::Range(0, 2);
  SharedRandom::InitState(11);
  std::vector<std::string> two = {"a", "b"};
  ArrayUtil::Shuffle(two);
  EXPECT_EQ(two, (k == 0 ? std::vector<std::string>{"b", "a"} : std::vector<std::string>{"a", "b"}));
  std::vector<int> many(50);
  std::iota(many.begin(), many.end(), 0);
  ListExt::Randomize(many);
  // Sorting the result must give 0 to 49 again, which proves that the shuffle neither lost nor
  // doubled an element. The shuffled order itself is not checked.
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

// For an even count the median is the upper of the two middle elements, not their mean: 1, 2, 3, 5
// has index 4 / 2 = 2, which is 3.
TEST(ListExt, Median) {
  std::vector<int> list = {5, 1, 3, 2};
  EXPECT_EQ(ListExt::Median(list), 3);
  EXPECT_EQ(list, (std::vector<int>{5, 1, 3, 2}));
  // Passing true sorts the caller's own list; without it the list keeps its order, as the check
  // above shows.
  EXPECT_EQ(ListExt::Median(list, true), 3);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 5}));
  std::vector<int> empty;
  // An empty list gives the type's default value and does not throw.
  EXPECT_EQ(ListExt::Median(empty), 0);
  struct Item {
    int id, value;
  };
  // By value the items order as 1, 3, 7, 7, and index 2 is the first of the two sevens. Id 0 is
  // expected, not 2, so equal keys must keep their original order.
  std::vector<Item> items = {{0, 7}, {1, 3}, {2, 7}, {3, 1}};
  EXPECT_EQ(ListExt::Median(items, [](const Item& i) { return i.value; }).id, 0);
}

TEST(ListExt, TextsAndEquality) {
  std::vector<int> v = {1, 2, 3};
  EXPECT_EQ(ListExt::ToString(v), "[1, 2, 3]");
  EXPECT_EQ(ArrayUtil::ToStringArray(v, {}, ";"), "[1;2;3]");
  // The pointer forms accept null: it prints as "null", which keeps it apart from an empty list,
  // printed as "[]".
  EXPECT_EQ(ListExt::ToString(static_cast<const std::vector<int>*>(nullptr)), "null");
  EXPECT_EQ(ListExt::ToString(std::vector<int>{}), "[]");
  // The callback turns each element into text, here a row of as many stars as its value.
  EXPECT_EQ(ArrayUtil::ToStringArray<int>(v, [](const int& i) { return std::string(static_cast<size_t>(i), '*'); }),
            "[*, **, ***]");
  std::vector<int> w = {3, 2, 1};
  // The same elements in another order are not equal content for a list.
  EXPECT_FALSE(ListExt::IsContentEqual(v, w));
  EXPECT_TRUE(ListExt::IsContentEqual(v, std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(ListExt::IsContentEqual(&v, static_cast<const std::vector<int>*>(nullptr)));
  // Two null lists count as equal, while a null and a real list do not.
  EXPECT_TRUE(ListExt::IsContentEqual(static_cast<const std::vector<int>*>(nullptr),
                                      static_cast<const std::vector<int>*>(nullptr)));
}

TEST(DictionaryExt, GetValueConvertsAndDefaults) {
  // The values are stored under mixed types on purpose, since GetValue converts from what is
  // stored to what is asked for: the text "12" becomes 12, and true becomes 1.
  UntypedDictionary d = {{"n", std::any(int64_t{5})}, {"s", std::any(std::string("12"))},  {"f", std::any(2.5)},
                         {"b", std::any(true)},       {"big", std::any(int64_t{1} << 40)}, {"none", std::any()}};
  EXPECT_EQ(DictionaryExt::GetValue<int>(d, "n"), 5);
  EXPECT_EQ(DictionaryExt::GetValue<int>(d, "s"), 12);
  EXPECT_DOUBLE_EQ(DictionaryExt::GetValue<double>(d, "n"), 5.0);
  EXPECT_EQ(DictionaryExt::GetValue<int>(d, "b"), 1);
  EXPECT_TRUE(DictionaryExt::GetValue<bool>(d, "n"));
  // A missing key and an unusable value fail differently. The missing key throws OutOfRangeError
  // unless a default is given; a value that is empty or too large for the type, such as 2 to the
  // power 40 for an int, throws FormatError.
  EXPECT_THROW(DictionaryExt::GetValue<int>(d, "missing"), OutOfRangeError);
  EXPECT_EQ(DictionaryExt::GetValue<int>(d, "missing", 9), 9);
  EXPECT_THROW(DictionaryExt::GetValue<int>(d, "big"), FormatError);
  EXPECT_THROW(DictionaryExt::GetValue<int>(d, "none"), FormatError);
}

TEST(DictionaryExt, ContentEqualityAndMerge) {
  std::map<std::string, int> a = {{"x", 1}, {"y", 2}};
  std::map<std::string, int> b;
  b["y"] = 2;
  b["x"] = 1;
  EXPECT_TRUE(DictionaryExt::IsContentEqual(a, b));
  b["x"] = 3;
  EXPECT_FALSE(DictionaryExt::IsContentEqual(a, b));
  // Null pointers as values compare equal to each other and unequal to a real object, and must not
  // be dereferenced on the way.
  std::map<std::string, std::shared_ptr<int>> p = {{"k", nullptr}}, q = {{"k", nullptr}};
  EXPECT_TRUE(DictionaryExt::IsContentEqual(p, q));
  q["k"] = std::make_shared<int>(1);
  EXPECT_FALSE(DictionaryExt::IsContentEqual(p, q));

  UntypedDictionary target = {{"a", std::any(1)}}, add = {{"a", std::any(2)}, {"b", std::any(3)}};
  // Keys present in both take the added value, so a goes from 1 to 2, and new keys are inserted. A
  // null source changes nothing.
  DictionaryExt::MergeStringKeys(target, &add);
  EXPECT_EQ(std::any_cast<int>(target["a"]), 2);
  EXPECT_EQ(std::any_cast<int>(target["b"]), 3);
  DictionaryExt::MergeStringKeys(target, nullptr);
  EXPECT_EQ(target.size(), 2u);
}

namespace {
// The base is at once a hash map and two parallel lists, keyData and valueData, which carry the
// content through storage.
struct IconTable : SerializedDictionary<std::string, int> {};
}  // namespace

TEST(SerializedDictionary, StorageListsRoundTrip) {
  IconTable t;
  // Four keys meet three values. The pairs are x 1, y 2 and x 3: the later x wins, and z is
  // dropped because it has no value.
  t.keyData = {"x", "y", "x", "z"};
  t.valueData = {1, 2, 3};
  t.OnAfterDeserialize();
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at("x"), 3);
  EXPECT_EQ(t.at("y"), 2);
  // Writes the lists anew from the map, so the doubled x and the orphaned z are gone and two keys
  // remain.
  t.OnBeforeSerialize();
  ASSERT_EQ(t.keyData.size(), 2u);
  IconTable back;
  back.keyData = t.keyData;
  back.valueData = t.valueData;
  back.OnAfterDeserialize();
  using Map = std::unordered_map<std::string, int>;
  // Compares as plain maps, because the order in which a hash map fills its lists is not fixed.
  EXPECT_TRUE(static_cast<Map&>(back) == static_cast<Map&>(t));
}

TEST(ValueBundles, OptionalAndTuple) {
  Optional<int> none;
  EXPECT_FALSE(none.Enabled());
  Optional<int> some(4);
  EXPECT_TRUE(some.Enabled());
  EXPECT_EQ(some.Value(), 4);
  Tuple<int, std::optional<std::string>> t(1, std::nullopt);
  // An empty optional prints as nothing, but its separator stays.
  EXPECT_EQ(t.ToString(), "[1, ]");
  Tuple<int, std::string, double, bool> four(1, "b", 2.5, true);
  // A bool prints with a capital letter, as True, and not as 1 or true.
  EXPECT_EQ(four.ToString(), "[1, b, 2.5, True]");
  EXPECT_EQ((Tuple<int, int>(1, 2)), (Tuple<int, int>(1, 2)));
}

TEST(ErrorUtil, Messages) {
  const std::string P = ErrorUtil::kPrefix;
  // The inspector is the hook through which ErrorUtil recognises a failed request. Here a pair of
  // code and text plays that part; any other value gives nullopt and is handled as an ordinary
  // error.
  ZarnothUtils::FoundationServices::Edit([](auto& s) {
    s.requestFailureInspector = [](const std::any& v) -> std::optional<ErrorUtil::RequestFailureInfo> {
      if (const auto* code = std::any_cast<std::pair<int, std::string>>(&v)) {
        const char* name = code->first == 12 ? "WEBREQUEST_ERROR" : "FAILED";
        return ErrorUtil::RequestFailureInfo{code->first, name, code->second, std::string(name) + ": " + code->second};
      }
      return std::nullopt;
    };
  });
  // A connection failure has a fixed text without the prefix. Other request failures show their
  // message after the prefix, or the name of the code when the message is empty.
  EXPECT_EQ(ErrorUtil::GetUserMessage(std::any(std::pair<int, std::string>(12, "x"))), "No connection");
  EXPECT_EQ(ErrorUtil::GetUserMessage(std::any(std::pair<int, std::string>(10, ""))), P + "FAILED");
  EXPECT_EQ(ErrorUtil::GetUserMessage(std::any(std::pair<int, std::string>(10, "bad"))), P + "bad");
  EXPECT_EQ(ErrorUtil::GetDetailedMessage(std::any(std::pair<int, std::string>(10, "bad"))), "FAILED: bad");
  // With no error value the user still gets the bare prefix, while the detailed form reports that
  // there is nothing to tell.
  EXPECT_EQ(ErrorUtil::GetUserMessage(std::any()), P);
  EXPECT_EQ(ErrorUtil::GetDetailedMessage(std::any()), std::nullopt);
  EXPECT_EQ(ErrorUtil::GetUserMessage(std::any(std::string("disk"))), P + "disk");
  Tessolt::Value caught;
  try {
    throw std::runtime_error("boom");
  } catch (...) {
    // Has to be taken inside the handler, while the exception is still the current one.
    caught = Tessolt::CaughtException::Current();
  }
  EXPECT_EQ(ErrorUtil::GetUserMessage(caught), P + "boom");
  EXPECT_EQ(ErrorUtil::GetDetailedMessage(caught), "boom");
  // The services outlast this test, so the inspector is taken out again.
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.requestFailureInspector = nullptr; });
}

TEST(Log, BreadcrumbsAndFormatting) {
  std::vector<std::string> crumbs;
  // The sink writes into a local vector by reference, so it has to be removed before the test
  // ends.
  Log::SetBreadcrumbSink([&](std::string_view t) { crumbs.emplace_back(t); });
  engine::LogCapture capture;
  Log::CrashlyticsLog("saved", "FileSaver", LogType::Warning);
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_EQ(crumbs[0], "Warning - saved - FileSaver");
  // A breadcrumb goes to the sink alone; the fourth argument, true in the next call, also writes
  // it to the engine's log as an error.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
  Log::CrashlyticsLog("lost", "Saver", LogType::Error, true);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Error - lost - Saver"));
  std::shared_ptr<int> present = std::make_shared<int>(1), missing;
  EXPECT_FALSE(Log::CrashlyticsLogAssertNullRef(present, "m", "s"));
  // A pointer that is set returns false and leaves no crumb, so the count stays at the two from
  // before. A null one returns true and adds an error crumb.
  EXPECT_EQ(crumbs.size(), 2u);
  EXPECT_TRUE(Log::CrashlyticsLogAssertNullRef(missing, "m", "s"));
  EXPECT_EQ(crumbs.back(), "Error - m - s");
  Log::SetBreadcrumbSink(nullptr);
  // Without a trail sink, breadcrumbs are debug lines: they are written on every run.
  Log::CrashlyticsLog("Got server time", "TimeUtil", LogType::Log);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Debug, "Breadcrumb: Log - Got server time - TimeUtil"));
  EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "Breadcrumb"));
  Log::Warning("Expected {0} got {1}", 3, "x");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Expected 3 got x"));
  Log::Verbose("literal {braces");  // not a format: kept as it is
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "literal {braces"));
}
