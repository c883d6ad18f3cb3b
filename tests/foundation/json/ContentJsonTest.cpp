// Content JSON: a file or a loaded text parsed, malformed JSON refused naming the file, the line
// and the column, and a file that cannot be read refused as such.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "shared/TempDir.h"

using namespace ZarnothUtils;

TEST(ContentJson, MalformedTextNamesFileLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // the start of the refusal
  } cases[] = {
      {"cut short", "{\n  \"a\": [1,\n", "t.json line 3: column 1: syntax error while parsing value"},
      {"bad literal", "{\"a\": tru}", "t.json line 1: column 10: syntax error while parsing value - invalid literal"},
      {"after a byte-order mark", "\xEF\xBB\xBF{\n\"a\" 1}", "t.json line 2: column 5: syntax error"},
      {"empty", "", "t.json line 1: column 1: syntax error"},
  };
  for (const Case& c : cases) {
    try {
      (void)ReadContentJson("t.json", c.text);
      ADD_FAILURE() << c.name << " read";
    } catch (const ContentFormatError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.name << ": " << e.what();
      EXPECT_EQ(e.issue.file, "t.json") << c.name;
    }
  }
  EXPECT_EQ(ReadContentJson("t.json", "\xEF\xBB\xBF{\"a\": 1}").at("a"), 1);
  const auto ordered = ReadContentOrderedJson("t.json", "{\"b\": 1, \"a\": 2}");
  EXPECT_EQ(ordered.begin().key(), "b");
}

TEST(ContentJson, FilesAreReadWholeOrRefused) {
  testkit::TempDir dir{"content-json"};
  std::ofstream(dir / "good.json", std::ios::binary) << "{\"laps\": [1, 2]}";
  std::ofstream(dir / "bad.json", std::ios::binary) << "{\n\"laps\": [1, 2}\n";
  EXPECT_EQ(ReadContentJson(dir / "good.json").at("laps").size(), 2u);
  try {
    (void)ReadContentJson(dir / "bad.json");
    ADD_FAILURE() << "bad.json read";
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()).rfind((dir / "bad.json").string() + " line 2: column 14: ", 0), 0u) << e.what();
  }
  EXPECT_THROW((void)ReadContentJson(dir / "none.json"), IOError);
}
