/*
 * Checks the rules behind the track list without any user interface: which tracks a filter lets
 * through, how drafts are sorted, what a click on a column does, when the drafts tab is rebuilt or
 * asks the server, and what a shared text says. The rules are called with plain values and draft
 * records, and the current time is passed in, so no test has to wait for a clock.
 */
#include <gtest/gtest.h>

#include "menus/editor/drafts/MyTracksRules.h"

using namespace LevelEditor;
using ZarnothUtils::DateTime;

namespace {

// A draft made without a modified date sorts before those that have one.
std::shared_ptr<DraftMeta> Draft(std::string id, std::string name, DateTime created, DateTime modified = {}) {
  auto meta = std::make_shared<DraftMeta>();
  meta->id = std::move(id);
  meta->name = std::move(name);
  meta->created = created;
  meta->modified = modified;
  return meta;
}

std::string Ids(const std::vector<std::shared_ptr<DraftMeta>>& drafts) {
  std::string out;
  for (const auto& d : drafts) out += (out.empty() ? "" : " ") + d->id;
  return out;
}

}  // namespace

// The filter is cut into words at spaces and at , . : ; and +. Each word must occur somewhere in
// the name or the creator, whatever its case, so a lone x is enough to fail a track.
TEST(MyTracksRules, FilterMatchesEveryWordInNameOrCreator) {
  struct Case {
    const char* name;
    const char* creator;
    const char* filter;
    bool passes;
  };
  // The last case keeps the two fields apart: Ice Bend and ana joined together would contain
  // benda, yet neither does by itself.
  const Case cases[] = {
      {"Snow Hill", "ana", "snow, hill", true},
      {"Hill", "Snowman", "snow, hill", true},  // each word may match either field
      {"Snow", "Frost", "snow, hill", false},
      {"Snow Hill", "ana", "", true},
      {"Snow Hill", "ana", " \t", false},     // a tab is no separator: the word is "\t"
      {"Snow Hill", "ana", " ,.:;+ ", true},  // separators only: no words
      {"Snow Hill", "ana", "SNOW+ANA", true},
      {"Snow Hill", "ana", "snow.hill:ana;x", false},
      {"Ice Bend", "ana", "bend", true},
      {"Ice Bend", "ana", "benda", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MyTracksRules::FilterLevelMeta(c.name, c.creator, c.filter), c.passes)
        << c.name << " / " << c.creator << " / '" << c.filter << "'";
}

// Descending order is the exact reverse of ascending order, ties included: b d by name becomes d
// b.
TEST(MyTracksRules, SortKeepsManifestOrderForTiesAndReversesThemDescending) {
  const DateTime d1(2026, 1, 1), d2(2026, 2, 1), d3(2026, 3, 1);
  // Manifest order: a, b, c, d; b and d share their name (case aside) and their creation date.
  const std::vector<std::shared_ptr<DraftMeta>> manifest{Draft("a", "beta", d1, d3), Draft("b", "Alpha", d2),
                                                         Draft("c", "gamma", d3, d1), Draft("d", "alpha", d2)};
  struct Case {
    DraftOrder order;
    const char* ids;
  };
  const Case cases[] = {
      {DraftOrder::None, "a b c d"},         {DraftOrder::NameAsc, "b d a c"},     {DraftOrder::NameDesc, "c a d b"},
      {DraftOrder::CreatedAsc, "a b d c"},   {DraftOrder::CreatedDesc, "c d b a"}, {DraftOrder::ModifiedAsc, "b d c a"},
      {DraftOrder::ModifiedDesc, "a c d b"},
  };
  for (const Case& c : cases) {
    // Sorting starts from a fresh copy each time; otherwise ties would keep the order left by the
    // case before.
    auto drafts = manifest;
    MyTracksRules::SortDrafts(drafts, c.order);
    EXPECT_EQ(Ids(drafts), c.ids) << static_cast<int>(c.order);
  }
}

// A click on the sorted column flips its direction. Coming from another column, the name starts
// ascending and the creation date descending, newest first.
TEST(MyTracksRules, ColumnClicksToggleTheirOwnColumnOnly) {
  using O = DraftOrder;
  EXPECT_EQ(MyTracksRules::NextOrderName(O::CreatedDesc), O::NameAsc);
  EXPECT_EQ(MyTracksRules::NextOrderName(O::NameAsc), O::NameDesc);
  EXPECT_EQ(MyTracksRules::NextOrderName(O::NameDesc), O::NameAsc);
  EXPECT_EQ(MyTracksRules::NextOrderCreated(O::CreatedDesc), O::CreatedAsc);
  EXPECT_EQ(MyTracksRules::NextOrderCreated(O::CreatedAsc), O::CreatedDesc);
  EXPECT_EQ(MyTracksRules::NextOrderCreated(O::NameAsc), O::CreatedDesc);
  EXPECT_EQ(MyTracksRules::NextOrderModified(O::ModifiedDesc), O::ModifiedAsc);
  EXPECT_EQ(MyTracksRules::NextOrderModified(O::ModifiedAsc), O::ModifiedDesc);
}

// A new schedule is due for both, even at a save count of 0. After that a different count asks for
// a rebuild, and the server's turn comes only when more than 30 seconds have passed: 30 is too
// early, 30.001 is enough.
TEST(MyTracksRules, DraftsTabRebuildsAfterASaveAndAsksTheServerAtMostEvery30Seconds) {
  MyTracksRules::DraftsTabSchedule schedule;
  const DateTime t0(2026, 5, 1, 12, 0, 0);
  EXPECT_TRUE(schedule.NeedsPopulate(0));
  EXPECT_TRUE(schedule.NeedsDownload(t0));
  schedule.builtAtCount = 3;
  schedule.lastDownloadTime = t0;
  EXPECT_FALSE(schedule.NeedsPopulate(3));
  EXPECT_TRUE(schedule.NeedsPopulate(4));
  EXPECT_FALSE(schedule.NeedsDownload(t0.AddSeconds(30)));
  EXPECT_TRUE(schedule.NeedsDownload(t0.AddSeconds(30.001)));
}

// The tier was never set and shows its default of 1. Dates are given as ticks and then as month,
// day and two-digit year, with no leading zero on the hour; a modified date that was never set
// prints as 0 ticks.
TEST(MyTracksRules, ShareTextHasItsSevenLines) {
  DraftMeta meta;
  meta.id = "id-1";
  meta.name = "Snow Hill";
  meta.environment = "Forest";
  meta.environmentVariation = "Day";
  meta.created = DateTime(2026, 12, 3, 4, 5, 6);
  EXPECT_EQ(MyTracksRules::ShareSubject(meta), "Glimra track: Snow Hill");
  EXPECT_EQ(MyTracksRules::ShareText(meta),
            "Track: Snow Hill\nId: id-1\nTier: 1\nEnvironment: Forest\nVariation: Day\n"
            "Created: " +
                std::to_string(meta.created.Ticks()) +
                " (12-03-26 4:05:06 +00:00)\n"
                "Modified: 0 (01-01-01 0:00:00 +00:00)\n");
}
