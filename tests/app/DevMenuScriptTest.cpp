// The developer menu's script: the race harness's input lines with clicks and prints among them,
// in time order, each bad line refused with its number; the run ends a second after the last.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/dev/DevMenu.h"

namespace {

using DevMenuHarness::Script;
using DevMenuHarness::Step;

// Feeds short literal scripts to Script::Parse and checks either the steps it returns or the text
// of the error it throws. Two tests walk through accepted scripts and compare kind, time and name
// step by step; the third runs a table of refused ones. No engine, scene or clock is set up, so
// what is tested is the parsing alone.
TEST(DevMenuScript, ReadsClicksPrintsAndInputInOrder) {
  const Script s = Script::Parse(
      "# a comment\n"
      "0.5 click Alert\n"
      "\n"
      "1 key down Escape   # pressed\n"
      "1.5 pad button b 1\n"
      "2 print\n"
      "2 print margins\n"
      "3 click Start Race Button\n");
  // Eight lines give six steps, since the comment line and the blank one yield none. This must be
  // an assert: the loop below indexes the six-entry table by the script's own step count.
  ASSERT_EQ(s.steps.size(), 6u);
  const struct {
    double time;
    Step::Kind kind;
    const char* name;
  } want[] = {
      {0.5, Step::Kind::Click, "Alert"}, {1, Step::Kind::Input, ""},        {1.5, Step::Kind::Input, ""},
      {2, Step::Kind::Print, ""},        {2, Step::Kind::PrintMargins, ""}, {3, Step::Kind::Click, "Start Race Button"},
  };
  for (size_t i = 0; i < s.steps.size(); ++i) {
    EXPECT_DOUBLE_EQ(s.steps[i].time, want[i].time) << i;
    EXPECT_EQ(s.steps[i].kind, want[i].kind) << i;
    EXPECT_EQ(s.steps[i].name, want[i].name) << i;
  }
  EXPECT_EQ(s.steps[1].input.kind, DevRace::Event::Kind::Key);
  EXPECT_TRUE(s.steps[1].input.down);
  EXPECT_TRUE(s.usesPad());
  // The last step is at 3 s and the run lasts one second more, hence 4; a script without steps
  // counts from 0 and ends at 1.
  EXPECT_DOUBLE_EQ(s.endTime(), 4.0);
  EXPECT_DOUBLE_EQ(Script::Parse("").endTime(), 1.0);
  EXPECT_FALSE(Script::Parse("1 print\n").usesPad());
}

TEST(DevMenuScript, ReadsTypedTextAndTheSceneAndWidgetPrints) {
  const Script s = Script::Parse(
      "1 text ab  # typed\n"
      "1 text two words\n"
      "2 print background\n"
      "3 print widgets\n"
      "4 print topbar\n"
      "4 print texts\n");
  ASSERT_EQ(s.steps.size(), 6u);
  EXPECT_EQ(s.steps[0].kind, Step::Kind::Text);
  // The trailing comment goes, and so do the two spaces before it, while the space inside "two
  // words" is kept.
  EXPECT_EQ(s.steps[0].name, "ab");
  EXPECT_EQ(s.steps[1].name, "two words");
  EXPECT_EQ(s.steps[2].kind, Step::Kind::PrintBackground);
  EXPECT_EQ(s.steps[3].kind, Step::Kind::PrintWidgets);
  EXPECT_EQ(s.steps[4].kind, Step::Kind::PrintTopBar);
  EXPECT_EQ(s.steps[5].kind, Step::Kind::PrintTexts);
}

TEST(DevMenuScript, RefusesBadLinesNamingThem) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 print\n0.5 print\n", "line 2: time goes back"},
      {"1 click\n", "line 1: expected \"T click NAME\""},
      {"1 text   \n", "line 1: expected \"T text S\""},
      {"1 print widget\n", "line 1: expected \"T print\" or \"T print margins\""},
      {"1 print everything\n", "line 1: expected \"T print\" or \"T print margins\""},
      {"1 print top bar\n", "line 1: expected \"T print\" or \"T print margins\""},
      {"-1 print\n", "line 1: T must be seconds"},
      {"1 wave hello\n", "line 1: unknown input \"wave\""},
      {"1 key down Nowhere\n", "line 1: unknown key \"Nowhere\""},
      {"\n\n1 touch 0 down 9999 0\n", "line 3: expected \"T touch ID down|move|up X Y\" within 1280x720"},
      {"soon print\n", "line 1: expected \"T key|touch|pad ...\""},
  };
  for (const auto& c : cases) {
    try {
      Script::Parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

}  // namespace
