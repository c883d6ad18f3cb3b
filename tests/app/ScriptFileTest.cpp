// The shared script-file reader: line numbers over the whole file, comments and blanks skipped,
// errors naming the line, time order, and the harnesses' wording for an unreadable file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/dev/DevRide.h"
#include "app/dev/ScriptFile.h"

namespace {

struct Item {
  double time;
  std::string verb;
};

// Shows the three outcomes a line parser has: an item to keep, nullopt to drop the line without an
// error, or an exception, whose text the reader puts behind the line number. The last function
// tells the reader which time to use for the order check.
std::vector<Item> ParseItems(const std::string& text) {
  return ScriptFile::ParseLines<Item>(
      text,
      [](const ScriptFile::Line& line) -> std::optional<Item> {
        const auto t = ScriptFile::SplitTimed(line.text);
        if (!t || !ScriptFile::ValidTime(t->time)) throw std::runtime_error("bad");
        if (t->verb == "skip") return std::nullopt;
        return Item{t->time, t->verb};
      },
      [](const Item& i) { return i.time; });
}

// The heading, the empty line and the line with only a tab take numbers 1, 2 and 4, so the kept
// lines are 3, 5 and 6. Carriage returns are trimmed, and the last line needs no newline.
TEST(ScriptFile, LinesKeepTheFilesNumbering) {
  const auto lines = ScriptFile::Lines("# head\n\n  1 a  # note\r\n\t\r\n2 b\n3 c");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[0].text, "1 a");
  EXPECT_EQ(lines[1].number, 5);
  EXPECT_EQ(lines[2].number, 6);
  EXPECT_EQ(lines[2].text, "3 c");
}

// A time without a verb is refused, but a verb without a rest is fine. The rest loses its outer
// spaces and keeps the inner ones.
TEST(ScriptFile, SplitsTimeVerbAndRest) {
  const struct {
    const char* text;
    bool ok;
    double time;
    const char* verb;
    const char* rest;
  } cases[] = {
      {"0.5 click Start Race Button", true, 0.5, "click", "Start Race Button"},
      {"2 print", true, 2, "print", ""},
      {"1.25 text  a b ", true, 1.25, "text", "a b"},
      {"soon click X", false, 0, "", ""},
      {"3", false, 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto t = ScriptFile::SplitTimed(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    // A refused case has been checked in full by now, and reading its empty optional would be
    // undefined.
    if (!t) continue;
    EXPECT_DOUBLE_EQ(t->time, c.time) << c.text;
    EXPECT_EQ(t->verb, c.verb) << c.text;
    EXPECT_EQ(t->rest, c.rest) << c.text;
  }
  EXPECT_FALSE(ScriptFile::ValidTime(-0.1));
  // stod reads "inf" as a number, so an infinite time has to be refused by ValidTime and not by
  // the number parser.
  EXPECT_FALSE(ScriptFile::ValidTime(std::stod("inf")));
  EXPECT_TRUE(ScriptFile::ValidTime(0));
}

TEST(ScriptFile, ParsesInOrderAndNamesTheBadLine) {
  // Two items at time 1 are accepted: times may repeat but not fall.
  const auto items = ParseItems("1 a\n1 skip\n1 b\n\n4 c\n");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].verb, "c");
  // A skipped line's time does not count for the order.
  EXPECT_EQ(ParseItems("5 skip\n1 a\n").size(), 1u);

  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"2 a\n\n1 b\n", "line 3: time goes back"},
      {"# x\n-1 a\n", "line 2: bad"},
      {"1 a\nnope\n", "line 2: bad"},
  };
  for (const auto& c : cases) {
    try {
      ParseItems(c.text);
      // Reached only if nothing was thrown, so a script that is wrongly accepted fails instead of
      // passing in silence.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.text;
    }
  }
}

TEST(ScriptFile, LoadWordsErrorsAsTheHarnessesDo) {
  const auto dir = std::filesystem::temp_directory_path() / "glimra_script_file_test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.txt").string(), bad = (dir / "bad.txt").string();
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before Load opens it.
  std::ofstream(good) << "0 1 0 0 0\n2 0 1 -1 1\n";
  std::ofstream(bad) << "0 1 0 0 0\n1 1 0 2 0\n";
  const std::string missing = (dir / "missing.txt").string();

  const auto ok = ScriptFile::Load<DevRide::Script>("--dev-ride", good, DevRide::Script::Parse);
  ASSERT_TRUE(ok.script) << ok.error;
  EXPECT_EQ(ok.script->keys.size(), 2u);

  const auto refused = ScriptFile::Load<DevRide::Script>("--dev-ride", bad, DevRide::Script::Parse);
  EXPECT_FALSE(refused.script);
  // Only the beginning is compared: option, path, line number and the first word. The rest of the
  // wording belongs to the ride parser.
  EXPECT_EQ(refused.error.rfind("--dev-ride " + bad + ": line 2: expected", 0), 0u) << refused.error;

  // A file that cannot be opened has no line to name, so the message ends with the path.
  const auto none = ScriptFile::Load<DevRide::Script>("--input", missing, DevRide::Script::Parse);
  EXPECT_FALSE(none.script);
  EXPECT_EQ(none.error, "--input: cannot read " + missing);
  std::filesystem::remove_all(dir);
}

}  // namespace
