// The track library's parts that need no backend: the times to beat, the published lists' cache
// files (one per signed-in player for the player's own list) and their stored form.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetArt.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonFwd.h"
#include "menus/editor/mytracks/HUDProfile.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/mytracks/PublishedTrackList.h"
#include "menus/editor/mytracks/TrackInfoPopup.h"
#include "shared/TempDir.h"

namespace {

using namespace LevelEditor;

// The times are taken in the order given, without sorting: in the case of four, the 5 second run
// is the fastest but stands last and is not shown. Missing times are filled up to three with
// placeholders.
TEST(TrackInfoPopup, TimesToBeatShowTheFirstThreeReplaysAndPlaceholdersForTheRest) {
  struct Case {
    std::vector<float> finishTimes;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{}, {"--:--.--", "--:--.--", "--:--.--"}},
      {{61.5f, 70.25f}, {"1:01.500", "1:10.250", "--:--.--"}},
      {{10, 20, 30, 5}, {"0:10.000", "0:20.000", "0:30.000"}},
      // An unfinished run's time stands as recorded, an invalid one as "N/A".
      {{-1}, {"N/A", "--:--.--", "--:--.--"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackInfoPopup::TimesToBeat(c.finishTimes), c.shown);
}

// The fill maps the second half of the pull onto 0 to 1 and is clamped at both ends: 0.75 gives
// (0.75 - 0.5) * 2 = 0.5, while 1.5 stays at 1 and -1 at 0.
TEST(MyTracksSpinner, TheRingStaysEmptyForTheFirstHalfOfAPullAndIsFullAtItsEnd) {
  const std::pair<float, float> cases[] = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0.5f}, {1, 1}, {1.5f, 1}, {-1, 0}};
  for (const auto& [pulled, fill] : cases) EXPECT_FLOAT_EQ(MyTracksSpinner::FillFor(pulled), fill) << pulled;
}

TEST(MyTracksMenu, OpensOnlyThroughTheLoader) {
  try {
    MyTracksMenu::Open();
    // If Open returns without throwing, this line fails the test, so a menu that opens directly
    // cannot pass unnoticed.
    FAIL() << "opened";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "You must use LevelEditorMenuLoader.OpenMyTracksMenu() to open this menu.");
  }
}

// One order is shared by all headers. Clicking the header that owns it steps from ascending to
// descending to none, and clicking another starts that one from ascending. From RatingDesc, Rating
// leads to None but Attempts leads to AttemptsAsc.
TEST(HUDProfileTracks, EachHeaderStepsAscendingDescendingNoneAndTakesOverAnotherHeadersOrder) {
  using O = PublishedLevelOrder;
  using C = HUDProfileTracks::Column;
  struct Case {
    O from;
    C column;
    O to;
    const char* sprite;
  };
  const Case cases[] = {
      {O::None, C::Name, O::NameAsc, HUDProfileTracks::sortAsc},
      {O::NameAsc, C::Name, O::NameDesc, HUDProfileTracks::sortDesc},
      {O::NameDesc, C::Name, O::None, HUDProfileTracks::sortNone},
      {O::NameAsc, C::Rating, O::RatingAsc, HUDProfileTracks::sortAsc},
      {O::RatingDesc, C::Rating, O::None, HUDProfileTracks::sortNone},
      {O::RatingDesc, C::Attempts, O::AttemptsAsc, HUDProfileTracks::sortAsc},
      {O::AttemptsAsc, C::Attempts, O::AttemptsDesc, HUDProfileTracks::sortDesc},
      // An order none of the headers sets (the published date's) starts a header from ascending.
      {O::UploadedDesc, C::Name, O::NameAsc, HUDProfileTracks::sortAsc},
  };
  for (const Case& c : cases) {
    const O next = HUDProfileTracks::NextOrder(c.from, c.column);
    EXPECT_EQ(next, c.to) << static_cast<int>(c.from) << " " << c.column;
    // The sprite is derived from the new order and the clicked column, so the arrow follows the
    // order and needs no state of its own.
    EXPECT_STREQ(HUDProfileTracks::SpriteFor(next, c.column), c.sprite) << static_cast<int>(c.from);
  }
  // The other headers show none whatever this one's order.
  EXPECT_STREQ(HUDProfileTracks::SpriteFor(O::NameAsc, C::Rating), HUDProfileTracks::sortNone);
  EXPECT_STREQ(HUDProfileTracks::SpriteFor(O::AttemptsDesc, C::Name), HUDProfileTracks::sortNone);
}

// The plate starts at 18 and the name's field at 30, which makes a margin of 12 on the left, and
// the same is added on the right. The width is therefore the smaller of the text's width and 420,
// plus 24, and at most 444.
TEST(MyTracksRows, TheNamePlateFitsTheNameButNeverOutgrowsItsField) {
  engine::Engine::Reset();
  engine::RectTransform& row = *engine::AsRect(*engine::CreateUIObject("Row"));
  row.SetSizeDelta({1400, 130});
  engine::RectTransform* plate = widgets::Box(row, {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {18, 0}});
  // Wrapping is off so that the preferred width is that of the whole name on one line; 120 wide
  // letters then clearly exceed the field.
  engine::Text* name = widgets::Label(
      *widgets::Box(row, {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {30, 0}, .size = {420, 110}}),
      {.fontSize = 34, .wrap = false});
  struct Case {
    std::string text;
    bool fits;
  };
  for (const Case& c : {Case{"Hill", true}, Case{std::string(120, 'W'), false}}) {
    name->SetText(c.text);
    SizeNameBackground(name, plate);
    const float expected = (c.fits ? name->preferredWidth() : 420.0f) + 2 * 12.0f;
    EXPECT_NEAR(plate->rect().width, expected, 0.5f) << c.text;
    EXPECT_LE(plate->rect().width, 444.5f) << c.text;
    if (c.fits) {
      // Guards the short case itself: if the plate were always at full width, this would catch it
      // independently of the preferred width.
      EXPECT_LT(plate->rect().width, 400.0f) << "a short name's plate is short";
    }
  }
}

// Sends the cache paths to a temporary folder and lets a test choose the signed-in player. The
// sign-in lives in services shared by the whole process, so TearDown must take it out again or it
// would carry over into later tests.
class PublishedTrackListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
  }
  void TearDown() override {
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.signedInUserId = nullptr; });
    engine::Application::SetPersistentDataPath(saved_);
  }
  static void SignIn(std::string id) {
    // The id is captured by value at both levels, because the installed callback is called long
    // after this function's argument is gone.
    ZarnothUtils::FoundationServices::Edit(
        [id](auto& s) { s.signedInUserId = [id] { return std::optional<std::string>(id); }; });
  }
  testkit::TempDir dir_{"mytracks"};
  std::string saved_;
};

// The path is worked out on each call from the player signed in at that moment: the same list
// object gives another path once bea replaces ana. Caching it in the list would show one player's
// tracks to the next.
TEST_F(PublishedTrackListTest, ThePlayersOwnListIsStoredPerPlayerAndEveryonesInTheSharedCache) {
  PublishedTrackList own, all;
  own.fromUser = true;
  SignIn("ana");
  const std::string anas = own.cachedPath().ToString();
  const std::string shared = all.cachedPath().ToString();
  SignIn("bea");
  EXPECT_NE(own.cachedPath().ToString(), anas);
  EXPECT_EQ(all.cachedPath().ToString(), shared);
  EXPECT_NE(anas.find("ana"), std::string::npos);
  // The file name is the same for each player, so it is the folder part of the path that has to
  // keep them apart.
  EXPECT_EQ(anas.substr(anas.rfind('/') + 1), "MyPublishedTracks.glmx");
  EXPECT_EQ(shared.substr(shared.rfind('/') + 1), "NewestTracks.glmx");
  EXPECT_EQ(all.cachedDefaultDuration(), 600.0f);
}

// Cursor, order and tracks must survive the round trip, as a restored list continues from its
// cursor in the same order.
TEST_F(PublishedTrackListTest, StoredFormKeepsCursorOrderAndTracksAndIsValidOnlyForItsKind) {
  PublishedTrackList list;
  list.cursor = "25";
  list.order = PublishedLevelOrder::RatingDesc;
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "u-1";
  meta->name = "Snow Hill";
  meta->creatorName = "ana";
  list.levelMetas.push_back(meta);
  ZarnothUtils::Json j;
  to_json(j, list);
  PublishedTrackList back;
  from_json(j, back);
  EXPECT_EQ(back.cursor, std::optional<std::string>("25"));
  EXPECT_EQ(back.order, PublishedLevelOrder::RatingDesc);
  ASSERT_EQ(back.levelMetas.size(), 1u);
  EXPECT_EQ(back.levelMetas[0]->name, std::optional<std::string>("Snow Hill"));
  EXPECT_TRUE(list.IsCacheValid(back));
  PublishedTrackList own;
  own.fromUser = true;
  // The stored list is not one of the player's own, so a list that is must refuse it, even though
  // the contents could be read.
  EXPECT_FALSE(own.IsCacheValid(back));
  // No cursor stays none; an order out of range falls back to none.
  j["cursor"] = nullptr;
  j["order"] = 42;
  // The target still holds cursor 25 and RatingDesc from the first read, so this also shows that
  // null and unknown values overwrite what was there and are not skipped.
  from_json(j, back);
  EXPECT_FALSE(back.cursor);
  EXPECT_EQ(back.order, PublishedLevelOrder::None);
}

}  // namespace
