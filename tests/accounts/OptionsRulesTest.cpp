// The options pages' rules: the consent buttons, the volume labels, the redeem code's checks, the
// deletion's word and countdown, the referral pay-out, the controls editor's geometry and the help
// screens' time spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "foundation/csv/ContentTable.h"
#include "foundation/time/DateTime.h"
#include "menus/accounts/HelpManager.h"
#include "menus/accounts/options/ButtonLayoutRules.h"
#include "menus/accounts/options/OptionsRules.h"
#include "progression/economy/ReferralRewards.h"

namespace {

using engine::Vector2;
using options::LayoutArea;
using options::LayoutCopy;

// The rows amount to two rules. Give shows when consent is unresolved, or when the GDPR applies
// with neither directed ads nor an under-age player. Withdraw shows when consent is resolved, the
// GDPR applies and ads are directed, whatever the age. On failure the four inputs are printed as
// digits, so 1101 is resolved, GDPR, not directed, under age.
TEST(OptionsConsent, ButtonsFollowTheResolvedAndGdprRules) {
  struct Case {
    bool resolved, gdpr, directed, underAge;
    bool give, withdraw;
  };
  const Case cases[] = {
      // Unresolved: give shows whatever else holds; withdraw never.
      {false, false, false, false, true, false},
      {false, true, true, false, true, false},
      // Resolved where the GDPR applies: give without directed ads unless under age.
      {true, true, false, false, true, false},
      {true, true, false, true, false, false},
      {true, true, true, false, false, true},
      {true, true, true, true, false, true},
      // Resolved where it does not apply: neither.
      {true, false, false, false, false, false},
      {true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    const auto b = options::ConsentButtonStates({c.resolved, c.gdpr, c.directed, c.underAge});
    EXPECT_EQ(b.give, c.give) << c.resolved << c.gdpr << c.directed << c.underAge;
    EXPECT_EQ(b.withdraw, c.withdraw) << c.resolved << c.gdpr << c.directed << c.underAge;
  }
}

// 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12 and
// 37.5 up to the even 38. Rounding halves up would show 13% for the first.
TEST(OptionsVolume, PercentLabelRoundsHalvesToEven) {
  const std::pair<float, const char*> cases[] = {
      {0.5f, "50%"}, {0.004f, "0%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0.0f, "0%"}, {1.0f, "100%"}, {0.994f, "99%"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(options::PercentText(value), text) << value;
}

// Validity and mark are separate answers: the empty code is invalid but carries no mark, so an
// untouched field does not look wrong. A redeemed code is well formed and still invalid, with a
// mark of its own.
TEST(RedeemCode, ValidityAndMarks) {
  const std::vector<std::string> redeemed = {"SNOW-1"};
  struct Case {
    const char* code;
    bool valid;
    options::CodeMark mark;
  };
  const Case cases[] = {
      {"", false, options::CodeMark::none},
      {"ABC_12-x", true, options::CodeMark::none},
      {"ABC 12", false, options::CodeMark::chars},
      {"ABC!", false, options::CodeMark::chars},
      {"\xC3\xA5", false, options::CodeMark::chars},
      {"SNOW-1", false, options::CodeMark::redeemed},
      // Another letter case is another code.
      {"snow-1", true, options::CodeMark::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(options::IsValidCode(c.code, redeemed), c.valid) << c.code;
    EXPECT_EQ(options::CheckCodeMark(c.code, redeemed), c.mark) << c.code;
  }
  // Only the ends are trimmed, tabs and line breaks included. An inner space stays and is then
  // refused as a wrong character.
  EXPECT_EQ(options::TrimCode("  ABC-12\t\n"), "ABC-12");
  EXPECT_EQ(options::TrimCode("A B"), "A B");
  EXPECT_EQ(options::TrimCode("   "), "");
}

// Nothing is trimmed or folded, so a space at either end or lower case fails. While the edit goes
// on a wrong word is not marked, and an empty field is not marked even afterwards.
TEST(DeleteAccount, TheWordIsExactAndTheMarkWaitsForTheEditToEnd) {
  struct Case {
    const char* text;
    bool editing;
    bool confirms, invalidMark;
  };
  const Case cases[] = {
      {"DELETE", false, true, false},  {"delete", false, false, true}, {" DELETE", false, false, true},
      {"DELETE ", false, false, true}, {"delete", true, false, false}, {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(options::IsDeleteWord(c.text), c.confirms) << c.text;
    EXPECT_EQ(options::ShowsInvalidDeleteWord(c.text, c.editing), c.invalidMark) << c.text << c.editing;
  }
}

TEST(DeleteAccount, CountdownShowsTheCeilingAndEndsAtZeroAfterTenSeconds) {
  options::DeleteCountdown countdown;
  std::vector<int> shown = {countdown.shown};
  float elapsed = 0;
  bool doneBefore = false;
  // 130 frames of 0.1 s make 13 seconds, three more than needed, which shows that the countdown
  // stays at zero and reports no further change.
  for (int frame = 0; frame < 130; ++frame) {
    // Tick returns true only when the shown number changes. The first tick leaves 9.9 seconds,
    // whose ceiling is still 10, so nothing is added and each number is listed once.
    if (countdown.Tick(0.1f)) shown.push_back(countdown.shown);
    elapsed += 0.1f;
    // The limit is half a frame below ten seconds, because sums of 0.1f are not exact and the last
    // step may fall slightly to either side.
    if (elapsed < 9.95f && countdown.done()) doneBefore = true;
  }
  EXPECT_FALSE(doneBefore);
  EXPECT_TRUE(countdown.done());
  EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // A long frame skips numbers but never below zero.
  options::DeleteCountdown slow;
  EXPECT_TRUE(slow.Tick(25));
  EXPECT_EQ(slow.shown, 0);
  EXPECT_FALSE(slow.Tick(1));
}

class ReferralPayoutTest : public ::testing::Test {
 protected:
  // The rewards are static state shared by the whole process. They are reset before the table is
  // read and again after each test, so no other test sees these six rows.
  void SetUp() override {
    ZarnothUtils::ContentTableDef def;
    def.columns = {"Hard currency"};
    def.exactWidth = false;
    ReferralRewards::Reset();
    ReferralRewards::ReadTable(ZarnothUtils::ContentTable(
        "Friend Referral Rewards.csv", "Referral,Hard currency\nR1,10\nR2,20\nR3,30\nR4,50\nR5,75\nR6,100\n", def));
  }
  void TearDown() override { ReferralRewards::Reset(); }
};

TEST_F(ReferralPayoutTest, PaysTheUnclaimedReferralsWithTheLastRowBeyondTheTable) {
  struct Case {
    int claimed, referrals, paid;
  };
  // Each referral from claimed + 1 up to the total is paid by its own row: claimed 1 of 3 pays 20
  // + 30 = 50. Eight unclaimed ones pay 10 + 20 + 30 + 50 + 75 + 100 = 285 and then 100 twice, 485
  // in all. More claimed than referred pays nothing.
  const Case cases[] = {
      {1, 3, 50},   // referrals 2 and 3
      {0, 8, 485},  // the last row twice past the table
      {3, 3, 0},   {5, 3, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<int> amounts = options::ReferralPayments(c.claimed, c.referrals);
    EXPECT_EQ(std::accumulate(amounts.begin(), amounts.end(), 0), c.paid) << c.claimed;
    // The difference is held at zero before the cast, since a negative one would turn into a huge
    // size.
    EXPECT_EQ(amounts.size(), static_cast<size_t>(std::max(0, c.referrals - c.claimed))) << c.claimed;
  }
}

// Given as left edge, lower bound, width and height, so x runs from -900 to 900 and y from 0 to
// 1000.
constexpr LayoutArea kArea{-900, 0, 1800, 1000};

LayoutCopy Copy(float x, float y, float halfWidth = 50, float scale = 1, bool active = true) {
  return {{x, y}, halfWidth, scale, active};
}

// The radius is 100 * 0.7 = 70 and the edge is outside. (50, 50) lies about 70.7 from the centre
// and misses, though a square of that size would hold it; (40, 40) is about 56.6 away and hits.
TEST(ControlLayout, CopiesAreHitInsideTheirScaledCircle) {
  const LayoutCopy c = Copy(0, 0, 100, 0.7f);
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {{{0, 0}, true}, {{69, 0}, true}, {{70, 0}, false}, {{50, 50}, false}, {{40, 40}, true}};
  for (const Case& k : cases) EXPECT_EQ(c.IsInside(k.point), k.inside) << k.point.x << "," << k.point.y;
}

// The copies have scale 0.5, yet the margin is the full 50: the left limit is -900 + 50 = -850 and
// not -875. In the last row both axes are corrected at once.
TEST(ControlLayout, KeepingInsideUsesTheUnscaledHalfWidthOnBothAxes) {
  struct Case {
    Vector2 from, to;
  };
  const Case cases[] = {
      {{-2000, -50}, {-850, 50}}, {{2000, 2000}, {850, 950}}, {{0, 500}, {0, 500}}, {{875, 10}, {850, 50}}};
  for (const Case& c : cases) {
    LayoutCopy copy = Copy(c.from.x, c.from.y, 50, 0.5f);
    options::KeepInside(copy, kArea);
    EXPECT_EQ(copy.centre, c.to) << c.from.x << "," << c.from.y;
  }
}

TEST(ControlLayout, OverlapPassesPushPairsApartSymmetrically) {
  // Two copies of half width 50 at 60 apart: each moves 20.5 so that they are 101 apart.
  std::vector<LayoutCopy> copies = {Copy(0, 500), Copy(60, 500)};
  // The result counts the passes run, including the last one that finds nothing. The first pass
  // leaves the copies 101 apart, more than the 100 at which they touch, so the second ends the
  // work before the limit of 3.
  EXPECT_EQ(options::FixOverlappingButtons(copies, kArea, 3), 2);
  EXPECT_FLOAT_EQ(copies[0].centre.x, -20.5f);
  EXPECT_FLOAT_EQ(copies[1].centre.x, 80.5f);
  EXPECT_FLOAT_EQ(copies[0].centre.y, 500);
}

TEST(ControlLayout, OverlapPassesStopAtTheirLimit) {
  struct Case {
    std::vector<LayoutCopy> copies;
    int maxIterations, passes;
  };
  const Case cases[] = {
      // Nothing overlapping: one pass finds nothing.
      {{Copy(-300, 500), Copy(300, 500)}, 3, 1},
      // The same centre: no direction to push in, so every allowed pass finds the overlap.
      {{Copy(0, 500), Copy(0, 500)}, 3, 3},
      {{Copy(0, 500), Copy(0, 500)}, 0, 0},
      // A hidden copy takes no part.
      {{Copy(0, 500), Copy(10, 500, 50, 1, false)}, 3, 1},
  };
  // Taken by value because the fix changes the copies in place while the table is const.
  for (Case c : cases) {
    const auto before = c.copies;
    EXPECT_EQ(options::FixOverlappingButtons(c.copies, kArea, c.maxIterations), c.passes);
    // In none of these cases may a copy move, not even where every pass reports an overlap.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.copies[i].centre, before[i].centre);
  }
}

TEST(ControlLayout, APassPushesFromTheFirstCopysStartEachTime) {
  // A overlaps B and C: each push is computed from A's start, so the last decides A's place.
  std::vector<LayoutCopy> copies = {Copy(0, 500), Copy(60, 500), Copy(0, 560)};
  EXPECT_TRUE(options::OverlapPass(copies, kArea));
  EXPECT_FLOAT_EQ(copies[0].centre.x, 0);
  EXPECT_FLOAT_EQ(copies[0].centre.y, 479.5f);
  EXPECT_FLOAT_EQ(copies[1].centre.x, 80.5f);
  EXPECT_FLOAT_EQ(copies[2].centre.y, 580.5f);
}

TEST(ControlLayout, ADraggedCopyStaysOneScaledWidthFromTheOther) {
  struct Case {
    Vector2 target;
    Vector2 placed;
  };
  // The dragged copy (half width 50, scale 0.8: r = 80) against one at (0, 500).
  const Case cases[] = {{{30, 500}, {80, 500}}, {{0, 440}, {0, 420}}, {{100, 500}, {100, 500}}, {{0, 500}, {0, 500}}};
  for (const Case& c : cases) {
    std::vector<LayoutCopy> copies = {Copy(0, 500), Copy(400, 500, 50, 0.8f)};
    options::DragTo(copies, 1, c.target, kArea);
    EXPECT_NEAR(copies[1].centre.x, c.placed.x, 1e-3) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(copies[1].centre.y, c.placed.y, 1e-3) << c.target.x << "," << c.target.y;
    // Dragging moves just the copy at the given index; the other one holds its place.
    EXPECT_EQ(copies[0].centre, Vector2(0, 500));
  }
  EXPECT_EQ(options::PushAway({10, 0}, {0, 0}, 80), Vector2(80, 0));
}

TEST(HelpManagerText, FormattedTimeSpans) {
  using ZarnothUtils::TimeSpan;
  // The largest unit present picks the form: days show hours and minutes even when zero, hours
  // show minutes, and below an hour one unit is left. The rest is cut and not rounded, so 90
  // seconds give 1m and 59.9 seconds give 59s.
  const std::pair<TimeSpan, const char*> cases[] = {
      {TimeSpan::FromParts(1, 2, 3, 0), "1d 2h 3m"},
      {TimeSpan::FromDays(2), "2d 0h 0m"},
      {TimeSpan::FromSeconds(90), "1m"},
      {TimeSpan::FromSeconds(45), "45s"},
      {TimeSpan::FromSeconds(59.9), "59s"},
      {TimeSpan::FromHours(5), "5h 0m"},
      {TimeSpan(), "0s"},
  };
  for (const auto& [span, text] : cases) EXPECT_EQ(HelpManager::GetFormattedTimeSpan(span), text) << text;
}

}  // namespace
