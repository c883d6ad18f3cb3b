// The track library's parts that need no backend: the times to beat, the published lists' cache
// files (one per signed-in player for the player's own list) and their stored form.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonFwd.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/mytracks/PublishedTrackList.h"
#include "menus/editor/mytracks/TrackInfoPopup.h"
#include "shared/TempDir.h"

namespace {

using namespace LevelEditor;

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

TEST(MyTracksSpinner, TheRingStaysEmptyForTheFirstHalfOfAPullAndIsFullAtItsEnd) {
  const std::pair<float, float> cases[] = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0.5f}, {1, 1}, {1.5f, 1}, {-1, 0}};
  for (const auto& [pulled, fill] : cases) EXPECT_FLOAT_EQ(MyTracksSpinner::FillFor(pulled), fill) << pulled;
}

TEST(MyTracksMenu, OpensOnlyThroughTheLoader) {
  try {
    MyTracksMenu::Open();
    FAIL() << "opened";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "You must use LevelEditorMenuLoader.OpenMyTracksMenu() to open this menu.");
  }
}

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
    ZarnothUtils::FoundationServices::Edit(
        [id](auto& s) { s.signedInUserId = [id] { return std::optional<std::string>(id); }; });
  }
  testkit::TempDir dir_{"mytracks"};
  std::string saved_;
};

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
  EXPECT_EQ(anas.substr(anas.rfind('/') + 1), "MyPublishedTracks.glmx");
  EXPECT_EQ(shared.substr(shared.rfind('/') + 1), "NewestTracks.glmx");
  EXPECT_EQ(all.cachedDefaultDuration(), 600.0f);
}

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
  EXPECT_FALSE(own.IsCacheValid(back));
  // No cursor stays none; an order out of range falls back to none.
  j["cursor"] = nullptr;
  j["order"] = 42;
  from_json(j, back);
  EXPECT_FALSE(back.cursor);
  EXPECT_EQ(back.order, PublishedLevelOrder::None);
}

}  // namespace
