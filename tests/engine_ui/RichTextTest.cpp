// The rich-text tags read into runs: nesting, the size forms, colours by hex and name, spaces
// and sprites, and what stays text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/RichTextEscape.h"

using namespace engine;

namespace {

// Parses tagged strings and compares the resulting runs with expected ones built by small helpers.
// The helpers fill in the plain style, so a case spells out just what its tags change, and Show
// prints both lists when they differ. Plain drops the styles and joins the text, for the checks
// that escaped or literal text comes out as it was typed.
const Color kBase{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};

// The default size and colour are the ones the table test passes to Parse, so they have to change
// together.
RichRun T(std::string text, float size = 20, Color c = kBase, bool b = false, bool i = false) {
  RichRun r;
  r.text = std::move(text);
  r.size = size;
  r.color = c;
  r.bold = b;
  r.italic = i;
  return r;
}
RichRun Space(float w, Color c = kBase) {
  RichRun r;
  r.kind = RichRun::Kind::Space;
  // For a space the size field carries the gap's width, not a text size.
  r.size = w;
  r.color = c;
  return r;
}
RichRun Icon(std::string name, float size = 20) {
  RichRun r;
  r.kind = RichRun::Kind::Sprite;
  // For a sprite the text field carries its name, while size still follows the surrounding text.
  r.text = std::move(name);
  r.size = size;
  r.color = kBase;
  return r;
}

std::string Show(const std::vector<RichRun>& runs) {
  std::string s;
  for (const RichRun& r : runs)
    s += "[" + std::to_string(static_cast<int>(r.kind)) + " '" + r.text + "' " + std::to_string(r.size) + " " +
         std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," + std::to_string(r.color.b) + "," +
         std::to_string(r.color.a) + (r.bold ? " b" : "") + (r.italic ? " i" : "") + "]";
  return s;
}

}  // namespace

TEST(RichText, TagsReadIntoStyledRuns) {
  struct Case {
    const char* text;
    std::vector<RichRun> want;
  };
  // Relative sizes are taken from the base of 20, not from the enclosing tag: +5 inside size 30
  // gives 25. 150% also makes 30, so a and b share a style and merge into one run. Closing tags go
  // by kind and not by nesting order, so </b> ends the bold while the italic opened inside it runs
  // on.
  const Case cases[] = {
      {"plain", {T("plain")}},
      {"a<color=#FF0000>b</color>c", {T("a"), T("b", 20, kRed), T("c")}},
      {"<color=red>r</color>", {T("r", 20, kRed)}},
      {"<color=\"yellow\">y", {T("y", 20, {1, 1, 0, 1})}},
      {"<#00FF0080>g", {T("g", 20, {0, 1, 0, 128 / 255.0f})}},
      {"<#FF0000>x</color>y", {T("x", 20, kRed), T("y")}},
      {"<size=150%>a</size><size=30>b<size=+5>c</size></size><size=-4>d", {T("ab", 30), T("c", 25), T("d", 16)}},
      {"<b>B<i>BI</b>I</i>", {T("B", 20, kBase, true), T("BI", 20, kBase, true, true), T("I", 20, kBase, false, true)}},
      {"a<space=12>b<space=0.5em>", {T("a"), Space(12), T("b"), Space(10)}},
      {"<sprite name=nitro> x<sprite name=\"bolt\">", {Icon("nitro"), T(" x"), Icon("bolt")}},
      {"<size=50%><sprite name=coin>", {Icon("coin", 10)}},
      // Unknown or malformed tags stay text; a lone closing tag is dropped.
      {"<u>x</u>", {T("<u>x</u>")}},
      {"<color=#12>a", {T("<color=#12>a")}},
      {"<color=mauve>a", {T("<color=mauve>a")}},
      {"<size=big>a", {T("<size=big>a")}},
      {"<sprite=3>", {T("<sprite=3>")}},
      {"1 < 2 <b>x", {T("1 < 2 "), T("x", 20, kBase, true)}},
      {"a<b", {T("a<b")}},
      {"</b></color></size>z", {T("z")}},
      {"<>", {T("<>")}},
  };
  // The same vector serves all cases, so Parse has to replace its contents and not append to them.
  std::vector<RichRun> got;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RichText::Parse(c.text, 20, kBase, false, got);
    EXPECT_EQ(got, c.want) << Show(got) << "\n wanted " << Show(c.want);
  }
}

TEST(RichText, ABoldTextStaysBoldPastAStrayClosingTagAndDeepNestingHolds) {
  std::vector<RichRun> got;
  RichText::Parse("a</b>b", 10, kBase, true, got);
  // The stray closing tag changes no style, so both letters stay in a single run.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].bold);
  std::string deep;
  // Forty openings must be balanced by forty closings, with the text after them back in the base
  // colour.
  for (int i = 0; i < 40; ++i) deep += "<color=red>";
  deep += "x";
  for (int i = 0; i < 40; ++i) deep += "</color>";
  deep += "y";
  RichText::Parse(deep, 10, kBase, false, got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].color, kRed);
  EXPECT_EQ(got[1].color, kBase);
}

namespace {

// What a text shows once parsed, its styles aside.
std::string Plain(std::string_view text, bool* anyBold = nullptr) {
  std::vector<engine::RichRun> runs;
  engine::RichText::Parse(text, 20, engine::Color::white(), false, runs);
  std::string s;
  for (const auto& r : runs) {
    // A sprite's name is added as well, so a sprite tag that took effect would show as its bare
    // name and not as the tag typed.
    s += r.text;
    // The flag is set but not cleared here, so the caller has to start it at false.
    if (anyBold && r.bold) *anyBold = true;
  }
  return s;
}

TEST(RichText, NoparseAndEscapedTextShowTheirTagsAsTyped) {
  EXPECT_EQ(Plain("a<noparse><b>x</b></noparse>c"), "a<b>x</b>c");
  // Tag names ignore case, and a literal part that is never closed runs to the end of the text.
  EXPECT_EQ(Plain("<NOPARSE><i>to the end"), "<i>to the end");
  // Escaped text can not close the literal part early, however it is typed.
  for (const char* typed : {"<b>x", "</noparse><b>bold</b>", "<color=red>r</color>", "a < b > c", "<sprite name=xp>"}) {
    bool bold = false;
    EXPECT_EQ(Plain("<b>" + std::string("me:") + "</b> " + engine::EscapeRichText(typed), &bold),
              "me: " + std::string(typed));
    std::vector<engine::RichRun> runs;
    // Parsed without the bold prefix this time, so a bold run could come only from the typed text.
    engine::RichText::Parse(engine::EscapeRichText(typed), 20, engine::Color::white(), false, runs);
    for (const auto& r : runs) {
      EXPECT_FALSE(r.bold) << typed;
      EXPECT_EQ(r.kind, engine::RichRun::Kind::Text) << typed;
    }
  }
}

}  // namespace
