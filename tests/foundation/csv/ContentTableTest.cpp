// The content table: header lines, columns by name, the width and duplicate rules, quoting, and
// the file and line every refusal names.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "foundation/csv/ContentTable.h"

using namespace ZarnothUtils;

namespace {

// The issue the table raises, or none when it reads.
std::optional<ContentIssue> IssueOf(const std::string& text, const ContentTableDef& def) {
  try {
    // Building the table is what reads and checks the text, so a refusal that belongs to a later
    // cell read never shows up here.
    const ContentTable table("t.csv", text, def);
    return std::nullopt;
  } catch (const ContentFormatError& e) {
    // Each refusal that passes through this helper also proves that the exception's text is built
    // from its issue. The check is an EXPECT because gtest's ASSERT macros return nothing and
    // cannot stand in a function with a result.
    EXPECT_EQ(e.what(), DescribeIssue(e.issue));
    return e.issue;
  }
}

// Sets just the required columns and the key column; every other rule keeps the default of
// ContentTableDef until the test changes it on the returned value.
ContentTableDef Def(std::vector<std::string> columns, std::string key = "") {
  ContentTableDef def;
  def.columns = std::move(columns);
  def.key = std::move(key);
  return def;
}

}  // namespace

TEST(ContentTable, RefusesNamingTheLineAndTheFault) {
  ContentTableDef twoHeaderLines = Def({"Id", "Amount"});
  twoHeaderLines.headerLines = 2;
  twoHeaderLines.namesLine = 1;
  struct Case {
    const char* name;
    std::string text;
    ContentTableDef def;
    int line;
    // The expected width is that of the names line, not of the columns asked for: "Id,Amount"
    // gives 2 even where the reader asks for Id alone. A blank line counts as one empty cell,
    // hence "found 1". Keys are compared after unquoting, so the message shows a,b without the
    // cell's own quotes.
    const char* what;
  } cases[] = {
      {"missing column", "Id,Amout\na,1\n", Def({"Id", "Amount"}), 1, "no column \"Amount\""},
      {"names on the second header line", "Zone 1,\nId,Amout\n", twoHeaderLines, 2, "no column \"Amount\""},
      {"no header at all", "", Def({"Id"}), 0, "the header ends before the line of column names (line 1)"},
      {"short row", "Id,Amount\na,1\nb\n", Def({"Id", "Amount"}), 3, "expected 2 cells, found 1: b"},
      {"long row", "Id,Amount\na,1,x\n", Def({"Id", "Amount"}), 2, "expected 2 cells, found 3: a,1,x"},
      {"blank row", "Id,Amount\n\na,1\n", Def({"Id", "Amount"}), 2, "expected 2 cells, found 1: "},
      {"duplicate key", "Id,Amount\na,1\nb,2\na,3\n", Def({"Id"}, "Id"), 4, "Id \"a\" is on line 2 already"},
      {"duplicate key after quoting", "Id,Amount\n\"a,b\",1\n\"a,b\",2\n", Def({"Id"}, "Id"), 3,
       "Id \"a,b\" is on line 2 already"},
      {"key column missing", "Name,Amount\na,1\n", Def({}, "Id"), 1, "no column \"Id\""},
  };
  for (const Case& c : cases) {
    const auto issue = IssueOf(c.text, c.def);
    // Fatal, because the lines below dereference the issue.
    ASSERT_TRUE(issue) << c.name;
    EXPECT_EQ(issue->file, "t.csv") << c.name;
    EXPECT_EQ(issue->line, c.line) << c.name;
    EXPECT_EQ(issue->what, c.what) << c.name;
  }
}

TEST(ContentTable, ReadsColumnsByNameAfterTheHeaderLines) {
  ContentTableDef def = Def({"Amount", "Id"}, "Id");
  // The names stay on the first line, so the hint line is a header line too and does not become a
  // row.
  def.headerLines = 2;
  def.skipBlankRows = true;
  // Columns in another order than the reader asks, a hint line under the names, a BOM, CRLF
  // endings, a quoted comma, empty keys that may repeat and a blank row left out.
  const std::string text =
      "\xEF\xBB\xBF"
      "Id,Note,Amount\r\n"
      "wallet id,,number\r\n"
      "a,\"x, y\",7\r\n"
      ",,\r\n"
      ",n,\r\n"
      ",m,-2\n";
  const ContentTable table("t.csv", text, def);
  ASSERT_EQ(table.rows().size(), 3u);
  const auto& a = table.rows()[0];
  EXPECT_EQ(a.line(), 3);
  EXPECT_EQ(a.Text("Id"), "a");
  EXPECT_EQ(a.Text("Note"), "x, y");
  EXPECT_EQ(a.Int("Amount"), 7);
  EXPECT_EQ(table.rows()[1].line(), 5);
  // An empty cell yields the fallback the caller passes, for numbers and for text alike, and is
  // not an error.
  EXPECT_EQ(table.rows()[1].Int("Amount", 4), 4);
  EXPECT_EQ(table.rows()[1].Text("Id", "none"), "none");
  EXPECT_EQ(table.rows()[2].Int("Amount"), -2);
  // Header lines are indexed from 0, so 1 is the hint line. Its cells are optionals, hence the
  // dereference.
  EXPECT_EQ(*table.HeaderLine(1)[0], "wallet id");
  EXPECT_TRUE(table.HasColumn("Note"));
  // Column names are matched with their case.
  EXPECT_FALSE(table.HasColumn("note"));
}

TEST(ContentTable, ShortRowsReadEmptyWhenTheWidthIsFree) {
  ContentTableDef def = Def({"Id", "Amount"});
  // Rows may now be shorter or longer than the three names. The cells missing after "a" read as
  // empty and give the fallback, and the fourth cell of the second row has no name and is passed
  // over.
  def.exactWidth = false;
  const ContentTable table("t.csv", "Id,Amount,Extra\na\nb,2,3,4\n", def);
  ASSERT_EQ(table.rows().size(), 2u);
  EXPECT_EQ(table.rows()[0].Int("Amount", 9), 9);
  EXPECT_TRUE(table.rows()[0].Empty("Extra"));
  EXPECT_EQ(table.rows()[1].Text("Extra"), "3");
}

TEST(ContentTable, ACellThatDoesNotReadNamesLineAndColumn) {
  // No column is required, so construction has none to miss and each refusal below comes from a
  // read on the finished table.
  const ContentTable table("t.csv", "Id,Amount,Time,Range,Share\na,x1,,1,5%\n", Def({}));
  const auto& row = table.rows()[0];
  struct Case {
    const char* name;
    std::function<void()> read;
    int line;
    const char* what;
  } cases[] = {
      {"int", [&] { (void)row.Int("Amount"); }, 2,
       "column \"Amount\": Input string was not in a correct format: \"x1\""},
      {"float", [&] { (void)row.Float("Amount"); }, 2,
       "column \"Amount\": Input string was not in a correct format: \"x1\""},
      {"range", [&] { (void)row.RangeInt("Range"); }, 2,
       "column \"Range\": Index was outside the bounds of the array."},
      {"unknown column", [&] { (void)row.Text("Amount2"); }, 1, "no column \"Amount2\""},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only when the read returns instead of throwing; the failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.name << " read";
    } catch (const ContentFormatError& e) {
      EXPECT_EQ(e.issue.line, c.line) << c.name;
      EXPECT_EQ(e.issue.what, c.what) << c.name;
    }
  }
  // The percent sign is accepted and 5% reads as 5, not as 0.05. The empty Time cell gives zero
  // ticks and the fallback, whereas the unreadable "x1" above throws.
  EXPECT_EQ(row.PercentageInt("Share"), 5);
  EXPECT_EQ(row.Duration("Time").ticks, 0);
  EXPECT_FALSE(row.Bool("Time", false));
}

TEST(ContentTable, ReadContentTableLogsAndReturnsTheRefusal) {
  // In place before the read, so that the line logged during it is caught.
  engine::LogCapture capture;
  const std::string text = "Id\na\na\n";
  const auto ran = ReadContentTable("t.csv", {text.begin(), text.end()}, Def({"Id"}, "Id"), nullptr);
  ASSERT_FALSE(ran);
  // The message is the loader's own prefix followed by the table's description of the issue, and
  // the same string must reach the log.
  EXPECT_EQ(ran.error(), "Error when loading file t.csv: t.csv line 3: Id \"a\" is on line 2 already");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, ran.error()));
  int rows = 0;
  // Dropping the last two characters turns "Id\na\na\n" into "Id\na\n", which leaves a single row
  // for the callback to count.
  EXPECT_TRUE(ReadContentTable("t.csv", {text.begin(), text.end() - 2}, Def({"Id"}),
                               [&](const ContentTable& t) { rows = static_cast<int>(t.rows().size()); }));
  EXPECT_EQ(rows, 1);
}

TEST(ContentTable, AGroupLineNamesTheColumnsUnderIt) {
  ContentTableDef def = Def({"Zone 1/Soft", "Zone 2/Track", "Zone 2/Soft", "Notes"});
  def.headerLines = 2;
  // A name is the group, a slash and the cell below. An empty group cell carries on the group to
  // its left: in ",Zone 1,,Zone 2," the third column is still under Zone 1 and becomes "Zone
  // 1/Soft".
  def.groupLine = 0;
  def.namesLine = 1;
  // Columns left of the first group keep their own names.
  const ContentTable table("t.csv", ",Zone 1,,Zone 2,\nNotes,Track,Soft,Track,Soft\nx,1-1,100,2-1,200\n", def);
  ASSERT_EQ(table.rows().size(), 1u);
  EXPECT_EQ(table.rows()[0].Int("Zone 1/Soft"), 100);
  EXPECT_EQ(table.rows()[0].Text("Zone 2/Track"), "2-1");
  EXPECT_EQ(table.rows()[0].Int("Zone 2/Soft"), 200);
  EXPECT_EQ(table.rows()[0].Text("Notes"), "x");
  def.columns = {"Zone 3/Soft"};
  const auto issue = IssueOf("Zone 1,\nTrack,Soft\n", def);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->line, 2);
  EXPECT_EQ(issue->what, "no column \"Zone 3/Soft\"");
}

TEST(ContentTable, ARepeatedNameIsAddressedByItsOccurrence) {
  const ContentTable table("t.csv", "Name,Color,Name,Name\nred,ff0000,Red,Rot\n", Def({"Name", "Name#2", "Name#3"}));
  const auto& row = table.rows()[0];
  // The plain name is the first occurrence. The number after # counts cells of that name and not
  // columns: Name#2 is the third column here, since Color lies between.
  EXPECT_EQ(row.Text("Name"), "red");
  EXPECT_EQ(row.Text("Name#2"), "Red");
  EXPECT_EQ(row.Text("Name#3"), "Rot");
  const auto issue = IssueOf("Name,Color\nred,ff0000\n", Def({"Name#2"}));
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->what, "no column \"Name#2\"");
}

TEST(ContentTable, FixedColumnsReadAFileWithoutNames) {
  ContentTableDef def;
  def.headerLines = 0;
  // With no header line the list supplies both the names and the width, so "NO" alone is refused
  // against 2 cells.
  def.fixedColumns = {"Id", "Name"};
  const ContentTable table("t.csv", "SE,Sweden\nNO,\"Norway, Kingdom of\"\n", def);
  ASSERT_EQ(table.rows().size(), 2u);
  EXPECT_EQ(table.rows()[0].line(), 1);
  EXPECT_EQ(table.rows()[1].Text("Name"), "Norway, Kingdom of");
  // Empty text is a table without rows here, whereas a table that expects a header refuses it.
  EXPECT_TRUE(ContentTable("t.csv", "", def).rows().empty());
  const auto issue = IssueOf("SE,Sweden\nNO\n", def);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->line, 2);
  EXPECT_EQ(issue->what, "expected 2 cells, found 1: NO");
  def.columns = {"Code"};
  const auto missing = IssueOf("SE,Sweden\n", def);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->line, 0) << "the reader's own list lacks it";
}

namespace {

// Two kinds of section: "Tier <n>" with its names on the marker line, "Drops" with a title line
// over the names; blank rows are left out of both.
ContentTableDef Sections() {
  ContentTableDef tier = Def({"Soft", "Hard"});
  // Lets a row such as "Sled,100,5,extra" pass with four cells under three names.
  tier.exactWidth = false;
  tier.skipBlankRows = true;
  ContentTableDef drops = Def({"Zone", "Rate"}, "Zone");
  drops.headerLines = 2;
  drops.namesLine = 1;
  drops.skipBlankRows = true;
  ContentTableDef def;
  // "Tier " matches by the start of the cell, so "Tier 1" and "Tier 2" both open a section of the
  // first kind.
  def.sections = {{"Tier ", true, tier}, {"Drops", false, drops}};
  return def;
}

}  // namespace

TEST(ContentTable, SectionsEachReadUnderTheirOwnHeader) {
  const std::string text =
      ",,\n"
      "Tier 1,Soft,Hard\n"
      "Sled,100,5,extra\n"
      ",,\n"
      "Drops,,\n"
      "Zone,Rate\n"
      "1,0.5\n"
      "Tier 2,Hard,Soft\n"
      "Sled,7,300\n";
  const ContentTable table("t.csv", text, Sections());
  // Two kinds give three sections, because a kind may return. They are kept in file order.
  ASSERT_EQ(table.sections().size(), 3u);
  const auto& first = table.sections()[0];
  EXPECT_EQ(first.marker, "Tier ");
  EXPECT_EQ(first.line, 2);
  // The marker cell belongs to the header line and keeps its full text, while the marker field
  // holds the configured "Tier ".
  EXPECT_EQ(first.table->HeaderLine(0)[0], std::optional<std::string>("Tier 1"));
  ASSERT_EQ(first.table->rows().size(), 1u) << "the blank line is left out and the next marker ends it";
  EXPECT_EQ(first.table->rows()[0].line(), 3);
  EXPECT_EQ(first.table->rows()[0].Int("Hard"), 5);
  const auto& drops = *table.sections()[1].table;
  ASSERT_EQ(drops.rows().size(), 1u);
  EXPECT_EQ(drops.rows()[0].line(), 7);
  EXPECT_FLOAT_EQ(drops.rows()[0].Float("Rate"), 0.5f);
  const auto& second = *table.sections()[2].table;
  EXPECT_EQ(second.rows()[0].Int("Soft"), 300) << "each section has its own column order";
  EXPECT_TRUE(ContentTable("t.csv", "", Sections()).sections().empty());
}

TEST(ContentTable, SectionsRefuseNamingTheLineInTheFile) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* what;
  } cases[] = {
      {"a line before the first section", ",,\nSled,1,2\nTier 1,Soft,Hard\n", 2,
       "a line before the first section: Sled,1,2"},
      {"a section without a column", "Tier 1,Soft,Hard\nSled,1,2\nTier 2,Soft,Heavy\n", 3, "no column \"Hard\""},
      {"names under the title missing", "Tier 1,Soft,Hard\nDrops,,\nZone,Share\n", 3, "no column \"Rate\""},
      {"a section that ends in its header", "Tier 1,Soft,Hard\nDrops,,\n", 2,
       "the header ends before the line of column names (line 3)"},
      {"a row of the wrong width", "Drops\nZone,Rate\n1,0.5\n2\n", 4, "expected 2 cells, found 1: 2"},
      {"a key repeated in a section", "Drops\nZone,Rate\n1,0.5\n1,0.25\n", 4, "Zone \"1\" is on line 3 already"},
  };
  for (const Case& c : cases) {
    const auto issue = IssueOf(c.text, Sections());
    ASSERT_TRUE(issue) << c.name;
    EXPECT_EQ(issue->file, "t.csv") << c.name;
    EXPECT_EQ(issue->line, c.line) << c.name;
    EXPECT_EQ(issue->what, c.what) << c.name;
  }
  // A cell that does not read names its line in the file, not in the section.
  const ContentTable table("t.csv", "Tier 1,Soft,Hard\nSled,1,2\nTier 2,Soft,Hard\nSled,x,2\n", Sections());
  try {
    (void)table.sections()[1].table->rows()[0].Int("Soft");
    ADD_FAILURE() << "read";
  } catch (const ContentFormatError& e) {
    EXPECT_EQ(e.issue.line, 4);
  }
}
