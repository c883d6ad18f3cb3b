// CSV tables: the game's quoting, BOM and short lines, getters and defaults, range and time-span
// patterns, huge cells without recursion, row errors, LoadFile.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/csv/CSVReader.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"

using namespace ZarnothUtils;
using Cursor = CSVReaderStreamingAssets;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::vector<std::string>> ReadAll(const std::string& text, size_t cells) {
  MemoryStream ms(Bytes(text));
  CSVReader reader(ms);
  std::vector<CSVCell> posts(cells);
  std::vector<std::vector<std::string>> rows;
  while (reader.ReadNextLine(posts)) {
    rows.emplace_back();
    for (const auto& p : posts) rows.back().push_back(p ? *p : "<missing>");
  }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

}  // namespace

TEST(CSVReader, SplitsTheGamesOwnQuoting) {
  struct Case {
    const char* line;
    std::vector<std::string> cells;
  } cases[] = {
      {R"(a,"b,c",d)", {"a", "b,c", "d"}},
      {"", {"", "", ""}},
      {"x", {"x", "", ""}},
      {R"(pre"quoted",y)", {"quoted", "y", ""}},  // characters before an opening quote are dropped
      {R"("ab""cd",z)", {"cd", "z", ""}},         // a doubled quote closes and reopens
      {R"("abc"de,q)", {"abc\"d", "q", ""}},      // text after a closing quote shifts the cell
      {R"("open, never closed)", {"open, never closed", "", ""}},
      {"a,b,", {"a", "b", ""}},
      {"1,2,3,4", {"1", "2", "3"}},  // one cell too many is dropped
  };
  for (const auto& c : cases) {
    std::vector<CSVCell> posts(3);
    CSVReader::SplitPosts(c.line, posts);
    std::vector<std::string> got;
    for (const auto& p : posts) got.push_back(p.value_or("<missing>"));
    EXPECT_EQ(got, c.cells) << c.line;
  }
  engine::LogCapture capture;
  std::vector<CSVCell> posts(2);
  EXPECT_THROW(CSVReader::SplitPosts("a,b,c,d", posts), OutOfRangeError);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "post index: 2 Post length: 2"));
}

TEST(CSVReader, LinesBomAndShortLines) {
  EXPECT_EQ(ReadAll("\xEF\xBB\xBF"
                    "a,b\r\nc,d\re,f\ng,h",
                    2),
            (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}));
  // A short line does not show the previous line's cells.
  EXPECT_EQ(ReadAll("1,2,3\n4\n\n", 3), (Rows{{"1", "2", "3"}, {"4", "", ""}, {"", "", ""}}));
  EXPECT_EQ(ReadAll("", 2), Rows{});
  MemoryStream ms(Bytes("a\nb\n"));
  CSVReader r(ms);
  std::vector<CSVCell> posts(1);
  ASSERT_TRUE(r.ReadNextLine(posts));
  ASSERT_TRUE(r.ReadNextLine(posts));
  EXPECT_FALSE(r.ReadNextLine(posts));
  r.RewindToBeginning();
  ASSERT_TRUE(r.ReadNextLine(posts));
  EXPECT_EQ(*posts[0], "a");
}

TEST(CSVCursor, GettersAndDefaults) {
  Cursor c("t.csv", 24);
  std::string line = " 42 ,,1.5,,2.25,,word,,ff0000,ff000080,red,goal_1,,50%,12.5%,1h 30m,yes,Y,no,1,3-7,,x,";
  bool ran = c.RunRows(Bytes(line), [](Cursor& t) {
                ASSERT_TRUE(t.ReadNextLine());
                EXPECT_EQ(t.currentLine, 0);
                EXPECT_EQ(t.GetNextInt(), 42);
                EXPECT_EQ(t.GetNextInt(5), 5);
                EXPECT_FLOAT_EQ(t.GetNextFloat(), 1.5f);
                EXPECT_DOUBLE_EQ(t.GetNextDouble(9.0), 9.0);
                EXPECT_DOUBLE_EQ(t.GetNextDecimal(0), 2.25);
                EXPECT_EQ(t.GetNextString("def"), "def");
                EXPECT_EQ(t.GetNextString(), "word");
                EXPECT_EQ(t.GetNextColor(), std::nullopt);
                EXPECT_EQ(t.GetNextColor(), engine::Color(1, 0, 0, 1));
                auto half = t.GetNextColor();
                ASSERT_TRUE(half);
                EXPECT_NEAR(half->a, 128 / 255.0f, 1e-6f);
                EXPECT_EQ(t.GetNextColor(engine::Color::white()), engine::Color::white());  // a word is no colour
                EXPECT_EQ(t.GetNextLocalizationKey("", Cursor::Tabs::DailyGoals), "DailyGoals/goal_1");
                EXPECT_EQ(t.GetNextLocalizationKey("fallback", Cursor::Tabs::StoreOffers), "fallback");
                EXPECT_EQ(t.GetNextPercentageInt(), 50);
                EXPECT_DOUBLE_EQ(t.GetNextPercentageDouble(), 12.5);
                EXPECT_EQ(t.GetNextTimeSpan().TotalMinutes(), 90);
                EXPECT_TRUE(t.GetNextBool());
                EXPECT_TRUE(t.GetNextBool());
                EXPECT_FALSE(t.GetNextBool(true));
                EXPECT_FALSE(t.GetNextBool(true));  // "1" is not a yes
                EXPECT_TRUE(t.IsRangeInt());
                EXPECT_EQ(t.GetNextRangeInt(), (std::pair<int32_t, int32_t>(3, 7)));
                EXPECT_EQ(t.GetNextRangeInt(), (std::pair<int32_t, int32_t>(0, 0)));
                t.SkipNext();
                EXPECT_TRUE(t.GetNextBool(true));  // empty cell: the value on empty
                EXPECT_TRUE(t.EndOfRow());
              }).ok();
  EXPECT_TRUE(ran);
}

TEST(CSVCursor, TimeSpans) {
  struct Case {
    const char* cell;
    int minutes;
  } cases[] = {{"1h 30m", 90}, {"1:30", 90}, {"90m", 90}, {"2d", 0}, {"2H", 120}, {"0h 0m 1:05", 65}, {"", 0}};
  for (const auto& c : cases) {
    Cursor t("t.csv", 1);
    (void)t.RunRows(Bytes(std::string(c.cell) + "\n"), [&](Cursor& r) {
      r.ReadNextLine();
      EXPECT_EQ(r.GetNextTimeSpan().TotalMinutes(), c.minutes) << c.cell;
    });
  }
}

TEST(CSVCursor, RangeChecksAndTimeSpansFollowTheirPatterns) {
  struct Case {
    const char* cell;
    bool range;
    int minutes;  // -1: the time getter raises
  } cases[] = {
      {"3-7", true, 0},     {"3 - 7", true, 0},      {"a12 -\t3b", true, 0},
      {"1--2", false, 0},   {"-5", false, 0},        {"5-", false, 0},
      {"1-a2-3", true, 0},  {"x2h", false, 120},     {"2 h 5 m", false, 125},
      {"h 3m", false, 3},   {"1 :30", false, 30},    {"12:", false, 720},
      {":x:45", false, 45}, {"0h 2:10", false, 130}, {"3m 99999999999999999999h", false, -1},
  };
  for (const auto& c : cases) {
    Cursor t("t.csv", 2);
    const std::string line = std::string(c.cell) + "," + c.cell + "\n";
    (void)t.RunRows(Bytes(line), [&](Cursor& r) {
      ASSERT_TRUE(r.ReadNextLine());
      EXPECT_EQ(r.IsRangeInt(), c.range) << c.cell;
      r.SkipNext();
      if (c.minutes < 0) {
        EXPECT_ANY_THROW(r.GetNextTimeSpan()) << c.cell;
      } else {
        EXPECT_EQ(r.GetNextTimeSpan().TotalMinutes(), c.minutes) << c.cell;
      }
    });
  }
}

TEST(CSVCursor, HugeCellsAreScannedWithoutRecursion) {
  // Cells of this size overflowed the stack when the checks used std::regex.
  const size_t n = 300000;
  struct Case {
    std::string cell;
    bool range;
    int minutes;
  } cases[] = {
      {std::string(n, ' '), false, 0},
      {std::string(n, 'x') + "4h", false, 240},
      {std::string(n, '-') + "1 -" + std::string(n, ' ') + "2", true, 0},
      {std::string(n, '7') + "x", false, 0},  // no unit: the clock form finds nothing either
      {"1" + std::string(n, ' ') + "m", false, 1},
      {std::string(n, ':') + "05", false, 5},
  };
  for (const auto& c : cases) {
    Cursor t("big.csv", 2);
    std::string text = c.cell + "," + c.cell + "\n";
    bool ran = t.RunRows(Bytes(text), [&](Cursor& r) {
                  ASSERT_TRUE(r.ReadNextLine());
                  EXPECT_EQ(r.IsRangeInt(), c.range) << c.cell.size();
                  r.SkipNext();
                  EXPECT_EQ(r.GetNextTimeSpan().TotalMinutes(), c.minutes) << c.cell.size();
                }).ok();
    EXPECT_TRUE(ran);
  }
}

TEST(CSVCursor, RowQueriesAndExpectedColumns) {
  Cursor c("table.csv", 3);
  engine::LogCapture capture;
  (void)c.RunRows(Bytes("id,a,b\n,,\nonly\n1,2,3\n"), [](Cursor& t) {
    ASSERT_TRUE(t.ReadNextLine(3));
    EXPECT_TRUE(t.IsFirstPost("id"));
    EXPECT_FALSE(t.IsRowEmpty());
    ASSERT_TRUE(t.ReadNextLine(3));
    EXPECT_TRUE(t.IsRowEmpty());
    EXPECT_FALSE(t.ReadNextLine(3));  // "only" has one cell: the check fails and stops the loop
    EXPECT_EQ(t.currentLine, 2);
    t.ResetToBeginning();
    EXPECT_EQ(t.currentLine, -1);
    ASSERT_TRUE(t.ReadNextLine());
    EXPECT_TRUE(t.IsFirstPost("id"));
  });
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "Error parsing line 2 in 'table.csv': Expected 3 columns but got 1."));
}

TEST(CSVCursor, ErrorsInTheRowActionAreReported) {
  struct Case {
    const char* name;
    const char* text;
    std::function<void(Cursor&)> action;
    const char* message;
  } cases[] = {
      {"malformed number", "x\n",
       [](Cursor& t) {
         t.ReadNextLine();
         t.GetNextInt();
       },
       "Input string"},
      {"too many cells", "1,2,3,4\n", [](Cursor& t) { t.ReadNextLine(); }, "outside the bounds"},
      {"past the last cell", "1,2\n",
       [](Cursor& t) {
         t.ReadNextLine();
         t.GetNextInt();
         t.GetNextInt();
         t.GetNextString();
       },
       "outside the bounds"},
      {"range without dash", "5,\n",
       [](Cursor& t) {
         t.ReadNextLine();
         t.GetNextRangeInt();
       },
       "outside the bounds"},
      {"getter before any line", "1\n", [](Cursor& t) { t.GetNextBool(); }, "missing"},
  };
  for (const auto& c : cases) {
    Cursor cur("bad.csv", 2);
    engine::LogCapture capture;
    const auto ran = cur.RunRows(Bytes(c.text), c.action);
    EXPECT_FALSE(ran) << c.name;
    const std::string& error = ran.error();
    EXPECT_EQ(error.rfind("Error when loading file bad.csv: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Error when loading file bad.csv")) << c.name;
  }
  engine::LogCapture capture;
  Cursor cur("bad.csv", 1);
  (void)cur.RunRows(Bytes("a\n"), [](Cursor& t) {
    t.ReadNextLine();
    t.GetNextString();
    t.SkipNext();  // logs, does not raise
  });
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "currentPostIndex:1, posts.length:1"));
}

using CSVLoadTest = FilesTest;

TEST_F(CSVLoadTest, LoadFileResolvesRejectsAndKeepsRowsRead) {
  WriteText(root + "/content/good.csv", "name,value\nx,1\ny,2\n");
  WriteText(root + "/content/broken.csv", "name,value\nx,1\ny,oops\nz,3\n");
  auto host = engine::GameObject::Create("loader");
  engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());

  struct Result {
    std::vector<int> values;
    bool resolved = false;
    std::string failure;
  };
  auto load = [&](const std::string& file, Result& r) {
    auto cursor = std::make_shared<Cursor>(file, 2);
    auto promise = cursor->LoadFile(listener, [&r](Cursor& t) {
      t.ReadNextLine();  // header
      while (t.ReadNextLine()) {
        t.SkipNext();
        r.values.push_back(t.GetNextInt());
      }
    });
    promise.Done([&r] { r.resolved = true; });
    promise.Fail([&r](const Tessolt::Value& v) {
      if (const auto* s = std::any_cast<std::string>(&v)) r.failure = *s;
    });
  };
  Result good, broken, missing;
  load("good.csv", good);
  load("broken.csv", broken);
  load("missing.csv", missing);
  engine::LogCapture capture;
  engine::Engine::StepFrames(5);
  EXPECT_TRUE(good.resolved);
  EXPECT_EQ(good.values, (std::vector<int>{1, 2}));
  EXPECT_FALSE(broken.resolved);
  EXPECT_EQ(broken.values, (std::vector<int>{1}));
  EXPECT_EQ(broken.failure.rfind("Error when loading file broken.csv: Input string", 0), 0u) << broken.failure;
  EXPECT_FALSE(missing.resolved);
  EXPECT_TRUE(missing.values.empty());
  EXPECT_NE(missing.failure.find("missing.csv"), std::string::npos) << missing.failure;
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Error when loading file broken.csv: "));
}
