// The developer race's result: the ranking (unfinished runs after every finished one) and the
// result text with the gap to the next row, and the line of a replay left off the start line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "race/modes/GlimraDevMode.h"

namespace {

using Row = GlimraDevMode::Row;

TEST(GlimraDevMode, RanksFinishedRunsByTimeThenUnfinishedOnesAndTellsTheGap) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    int place;
    const char* text;
  };
  const Case cases[] = {
      {"alone", {{true, 61.5f, true}}, 0, "1:01.500"},
      {"leading", {{false, 64.25f, true}, {true, 61.5f, true}, {false, 70, true}}, 0, "1:01.500 (-2.75s)"},
      {"behind", {{false, 60, true}, {true, 61.5f, true}, {false, 61, true}}, 2, "1:01.500 (+0.50s)"},
      {"a third decimal", {{false, 60, true}, {true, 60.125f, true}}, 1, "1:00.125 (+0.125s)"},
      // A replay that never finished ranks after the player even with a smaller time.
      {"unfinished replay", {{false, 30, false}, {true, 61.5f, true}}, 0, "1:01.500 (-31.50s)"},
      {"unfinished ahead of nobody",
       {{false, 30, false}, {false, 62, true}, {true, 61.5f, true}},
       0,
       "1:01.500 (-0.50s)"},
      // Equal times keep their row order.
      {"tie", {{false, 61.5f, true}, {true, 61.5f, true}}, 1, "1:01.500 (+0.00s)"},
  };
  for (const Case& c : cases) {
    const GlimraDevMode::Result result = GlimraDevMode::Rank(c.rows);
    EXPECT_EQ(result.place, c.place) << c.what;
    EXPECT_EQ(result.text, c.text) << c.what;
  }
}

TEST(GlimraDevMode, ReplaysBeyondTheStartLineAreLoggedWithTheirTime) {
  EXPECT_EQ(GlimraDevMode::kMaxRiders, 5);
  EXPECT_EQ(GlimraDevMode::NotAddedLine(75.5f),
            "Not adding replay with finish time <color=white>1:15.500</color> because they don't fit on the start "
            "line.");
  EXPECT_EQ(GlimraDevMode::NotAddedLine(std::nullopt),
            "Not adding replay with finish time <color=white>N/A</color> because they don't fit on the start line.");
}

}  // namespace
