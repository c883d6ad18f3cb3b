// Stored preferences: array block byte layouts, mistyped, corrupt and missing values, flags and
// numbers, QuickVars; Base64.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/prefs/QuickVars.h"
#include "foundation/prefs/StoredPrefsUtil.h"
#include "shared/TempDir.h"

using engine::LogLevel;
using engine::Preferences;

namespace A {
struct B {};
}  // namespace A

namespace {

class StoredPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.string());
    Preferences::Reload();
    Preferences::DeleteAll();
  }
  void TearDown() override { Preferences::DeleteAll(); }
  testkit::TempDir dir_{"prefs"};
};

}  // namespace

TEST_F(StoredPrefsTest, ArrayBlocksHaveTheStoredByteLayout) {
  const std::vector<float> floats = {1.0f, -2.5f};
  ASSERT_TRUE(StoredPrefsUtil::SetFloatArray("f", floats));
  EXPECT_EQ(Preferences::GetString("f"), "AAAAgD8AACDA");
  EXPECT_EQ(StoredPrefsUtil::GetFloatArray("f"), floats);

  ASSERT_TRUE(StoredPrefsUtil::SetIntArray("empty", std::vector<int32_t>{}));
  EXPECT_EQ(Preferences::GetString("empty"), "AQ==");
  EXPECT_TRUE(StoredPrefsUtil::GetIntArray("empty").empty());

  const std::vector<int32_t> ints = {0, -1, 2147483647, -2147483647 - 1, 258};
  ASSERT_TRUE(StoredPrefsUtil::SetIntArray("i", ints));
  std::vector<uint8_t> block;
  ASSERT_TRUE(StoredPrefsUtil::Base64Decode(Preferences::GetString("i"), block));
  ASSERT_EQ(block.size(), 21u);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[17], 0x02);  // 258 little-endian
  EXPECT_EQ(block[18], 0x01);
  EXPECT_EQ(StoredPrefsUtil::GetIntArray("i"), ints);

  const std::vector<bool> flags = {true, false, true, true, false, false, false, false, true};
  ASSERT_TRUE(StoredPrefsUtil::SetBoolArray("b", flags));
  ASSERT_TRUE(StoredPrefsUtil::Base64Decode(Preferences::GetString("b"), block));
  EXPECT_EQ(block, (std::vector<uint8_t>{0x02, 0x09, 0x00, 0x00, 0x00, 0x0D, 0x01}));
  EXPECT_EQ(StoredPrefsUtil::GetBoolArray("b"), flags);

  const std::vector<std::string> texts = {"ab", "", "c"};
  ASSERT_TRUE(StoredPrefsUtil::SetStringArray("s", texts));
  EXPECT_EQ(Preferences::GetString("s"), "AwIAAQ==|abc");
  EXPECT_EQ(StoredPrefsUtil::GetStringArray("s"), texts);
  // Lengths count UTF-16 units: "é" is one unit, the emoji two.
  const std::vector<std::string> wide = {"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80", "|x|"};
  ASSERT_TRUE(StoredPrefsUtil::SetStringArray("w", wide));
  ASSERT_TRUE(StoredPrefsUtil::Base64Decode(Preferences::GetString("w").substr(0, 8), block));
  EXPECT_EQ(block, (std::vector<uint8_t>{3, 3, 2, 3}));
  EXPECT_EQ(StoredPrefsUtil::GetStringArray("w"), wide);

  const std::vector<engine::Vector3> v3 = {{1, 2, 3}, {-4, 5.5f, 0}};
  const std::vector<engine::Quaternion> quats = {{0, 0, 0.5f, 0.8660254f}};
  const std::vector<engine::Color> colors = {{1, 0.5f, 0.25f, 0}};
  const std::vector<engine::Vector2> v2 = {{1, 2}, {3, 4}, {5, 6}};
  ASSERT_TRUE(StoredPrefsUtil::SetVector3Array("v3", v3));
  ASSERT_TRUE(StoredPrefsUtil::SetQuaternionArray("q", quats));
  ASSERT_TRUE(StoredPrefsUtil::SetColorArray("c", colors));
  ASSERT_TRUE(StoredPrefsUtil::SetVector2Array("v2", v2));
  EXPECT_EQ(StoredPrefsUtil::GetVector3Array("v3"), v3);
  EXPECT_EQ(StoredPrefsUtil::GetQuaternionArray("q"), quats);
  EXPECT_EQ(StoredPrefsUtil::GetColorArray("c"), colors);
  EXPECT_EQ(StoredPrefsUtil::GetVector2Array("v2"), v2);
  ASSERT_TRUE(StoredPrefsUtil::Base64Decode(Preferences::GetString("v3"), block));
  EXPECT_EQ(block.size(), 25u);
  EXPECT_EQ(block[0], 5);

  // The values survive a save and a fresh read of the file.
  StoredPrefsUtil::Save();
  Preferences::Reload();
  EXPECT_EQ(StoredPrefsUtil::GetStringArray("w"), wide);
  EXPECT_EQ(StoredPrefsUtil::GetVector3Array("v3"), v3);
}

TEST_F(StoredPrefsTest, MistypedCorruptAndMissingValues) {
  ASSERT_TRUE(StoredPrefsUtil::SetFloatArray("f", std::vector<float>{1.0f}));
  {
    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefsUtil::GetIntArray("f").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "f is not a Int32 array"));
  }
  struct Corrupt {
    const char* key;
    const char* text;
  };
  for (const Corrupt& c : {Corrupt{"len", "AAAA"},         // 3 bytes: 2 bytes after the type byte
                           Corrupt{"b64", "not base64!"},  // not Base64 at all
                           Corrupt{"empty", ""}}) {
    Preferences::SetString(c.key, c.text);
    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefsUtil::GetFloatArray(c.key).empty()) << c.key;
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Corrupt preference file for ") + c.key)) << c.key;
    // A present but corrupt key reads as empty, not as the default.
    EXPECT_TRUE(StoredPrefsUtil::GetFloatArray(c.key, 7.0f, 3).empty());
  }
  {
    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefsUtil::GetFloatArray("missing").empty());
    EXPECT_EQ(StoredPrefsUtil::GetFloatArray("missing", 7.0f, 3), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(StoredPrefsUtil::GetBoolArray("missing", true, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(StoredPrefsUtil::GetStringArray("missing", "x", 2), (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(log.lines().size(), 0u);  // a missing key never logs
  }
  // Flag blocks: too short, wrong type, a count beyond its bits.
  struct BoolCase {
    const char* text;
    const char* logText;
  };
  for (const BoolCase& c :
       {BoolCase{"AgkA", "Corrupt preference file for bb"}, BoolCase{"AQAAAAAA", "bb is not a boolean array"},
        BoolCase{"AgkAAAAN", "Corrupt preference file for bb"}}) {
    Preferences::SetString("bb", c.text);
    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefsUtil::GetBoolArray("bb").empty()) << c.text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logText)) << c.text;
  }
  // Text arrays: no bar, bar too early, wrong type, entries shorter than their lengths.
  struct TextCase {
    const char* text;
    const char* logText;
  };
  for (const TextCase& c :
       {TextCase{"AwIAAQ==abc", "Corrupt preference file for ss"}, TextCase{"Aw|abc", "Corrupt preference file for ss"},
        TextCase{"AQIAAQ==|abc", "ss is not a string array"},
        TextCase{"AwIAAQ==|ab", "Corrupt preference file for ss"}}) {
    Preferences::SetString("ss", c.text);
    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefsUtil::GetStringArray("ss").empty()) << c.text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logText)) << c.text;
  }
  // An entry of 256 units stores nothing and keeps the previous value.
  ASSERT_TRUE(StoredPrefsUtil::SetStringArray("keep", std::vector<std::string>{"old"}));
  {
    engine::LogCapture log;
    EXPECT_FALSE(StoredPrefsUtil::SetStringArray("keep", std::vector<std::string>{"a", std::string(256, 'x')}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Strings cannot be longer than 255 characters when setting keep"));
  }
  EXPECT_EQ(StoredPrefsUtil::GetStringArray("keep"), (std::vector<std::string>{"old"}));
  EXPECT_TRUE(StoredPrefsUtil::SetStringArray("max", std::vector<std::string>{std::string(255, 'x')}));
  {
    engine::LogCapture log;
    StoredPrefsUtil::ShowArrayType("s0");
    ASSERT_TRUE(StoredPrefsUtil::SetStringArray("s0", std::vector<std::string>{"a"}));
    StoredPrefsUtil::ShowArrayType("s0");
    StoredPrefsUtil::ShowArrayType("f");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "s0 is a String array"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "f is a Float array"));
    EXPECT_EQ(log.lines().size(), 2u);
  }
}

TEST_F(StoredPrefsTest, SingleValuesFlagsAndNumbers) {
  ASSERT_TRUE(StoredPrefsUtil::SetFloatArray("one", std::vector<float>{3.0f}));
  EXPECT_EQ(StoredPrefsUtil::GetVector2("one"), engine::Vector2::zero());
  EXPECT_EQ(StoredPrefsUtil::GetVector2("one", {5, 5}), engine::Vector2::zero());  // key exists
  EXPECT_EQ(StoredPrefsUtil::GetVector2("none", {5, 5}), (engine::Vector2{5, 5}));
  EXPECT_EQ(StoredPrefsUtil::GetQuaternion("one"), engine::Quaternion::identity());
  EXPECT_EQ(StoredPrefsUtil::GetColor("one"), (engine::Color{0, 0, 0, 0}));
  ASSERT_TRUE(StoredPrefsUtil::SetVector3("v", {1, 2, 3}));
  EXPECT_EQ(StoredPrefsUtil::GetVector3("v"), (engine::Vector3{1, 2, 3}));
  EXPECT_EQ(StoredPrefsUtil::GetVector2("v"), (engine::Vector2{1, 2}));  // the first two of three
  EXPECT_EQ(StoredPrefsUtil::GetFloatArray("v"), (std::vector<float>{1, 2, 3}));
  ASSERT_TRUE(StoredPrefsUtil::SetColor("c", {0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(StoredPrefsUtil::GetColor("c"), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));

  ASSERT_TRUE(StoredPrefsUtil::SetBool("t", true));
  EXPECT_EQ(Preferences::GetInt("t"), 1);
  EXPECT_TRUE(StoredPrefsUtil::GetBool("t"));
  Preferences::SetInt("two", 2);
  EXPECT_FALSE(StoredPrefsUtil::GetBool("two"));
  EXPECT_FALSE(StoredPrefsUtil::GetBool("two", true));
  EXPECT_TRUE(StoredPrefsUtil::GetBool("nothing", true));
  EXPECT_FALSE(StoredPrefsUtil::GetBool("nothing"));

  struct LongCase {
    const char* text;
    int64_t want;
  };
  for (const LongCase& c : {LongCase{"12x", -7}, LongCase{"", -7}, LongCase{"-9223372036854775808", INT64_MIN},
                            LongCase{"9223372036854775808", -7}, LongCase{"1.5", -7}, LongCase{"42", 42}}) {
    Preferences::SetString("l", c.text);
    EXPECT_EQ(StoredPrefsUtil::GetLong("l", -7), c.want) << c.text;
  }
  StoredPrefsUtil::SetLong("l", -1234567890123);
  EXPECT_EQ(Preferences::GetString("l"), "-1234567890123");
  EXPECT_EQ(StoredPrefsUtil::GetLong("l"), -1234567890123);
  EXPECT_EQ(StoredPrefsUtil::GetLong("absent"), 0);
}

TEST_F(StoredPrefsTest, QuickVarsKeysAndImmediateSave) {
  using Q = ZarnothUtils::QuickVars<A::B>;
  Q::Store("seen", true);
  EXPECT_EQ(Preferences::GetInt("A.B_seen"), 1);
  EXPECT_TRUE(Q::Fetch("seen", false));
  EXPECT_FALSE(Q::Fetch("unset", false));
  EXPECT_EQ(Q::Fetch("count", 5), 5);
  Q::Store("count", -3);
  // Stored at once: a fresh read of the file has it.
  Preferences::Reload();
  EXPECT_EQ(Q::Fetch("count", 5), -3);
  Preferences::SetInt("A.B_flag", 2);
  EXPECT_TRUE(Q::Fetch("flag", false));  // any non-zero integer is true
}

TEST(Base64, StandardAlphabetAndPadding) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  for (const Case& c : {Case{{}, ""}, Case{{'f'}, "Zg=="}, Case{{'f', 'o'}, "Zm8="}, Case{{'f', 'o', 'o'}, "Zm9v"},
                        Case{{0xFB, 0xFF, 0xBF}, "+/+/"}}) {
    EXPECT_EQ(StoredPrefsUtil::Base64Encode(c.bytes), c.text);
    std::vector<uint8_t> back;
    ASSERT_TRUE(StoredPrefsUtil::Base64Decode(c.text, back));
    EXPECT_EQ(back, c.bytes);
  }
  std::vector<uint8_t> out;
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zg="})
    EXPECT_FALSE(StoredPrefsUtil::Base64Decode(bad, out)) << bad;
}
