// The shipped nitro placements name built-in tracks and sit just above their ground; lookups
// match names exactly; a broken file names itself; the pickup template is a trigger.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/Resources.h"
#include "engine/physics2d/Physics.h"
#include "foundation/util/Errors.h"
#include "level/effects/NitroPickup.h"
#include "race/core/NitroTrackPlacementList.h"
#include "shared/TempDir.h"

namespace {

const std::filesystem::path kData = GLIMRA_SOURCE_DATA_DIR;

// Track height along straight lines between the source's control points, from the lap start.
float RoughHeight(const nlohmann::json& points, float x) {
  // Walks the segments in order and takes the first that spans x. Both ends count, so an x exactly
  // on a control point is found in the segment before it and gets that point's own height.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float x0 = points[i]["x"], x1 = points[i + 1]["x"];
    if (x >= x0 && x <= x1) {
      const float y0 = points[i]["y"], y1 = points[i + 1]["y"];
      // Heights are measured from the first control point, so the lap start is 0. With points (0,
      // 10) and (20, 4), x = 5 gives 10 + 0.25 * (4 - 10) - 10 = -1.5.
      return y0 + (x - x0) / (x1 - x0) * (y1 - y0) - static_cast<float>(points[0]["y"]);
    }
  }
  // An x outside the track gets an enormous ground height, so the caller's height above ground
  // comes out hugely negative and its lower bound fails.
  return 1e9f;
}

TEST(NitroTrackPlacementList, ShippedPlacementsLieOnBuiltInTracks) {
  const NitroTrackPlacementList list = NitroTrackPlacementList::Load(kData / "Race" / "NitroTrackPlacementList.json");
  std::map<std::string, nlohmann::json> tracks;  // level name -> control points
  for (const auto& e : std::filesystem::directory_iterator(kData / "Levels" / "src")) {
    // Whatever passes this filter must be a level with a name and points, because both are read
    // below without a check and a const json adds no absent keys.
    if (e.path().extension() != ".json" || e.path().filename() == "index.json" || e.path().filename() == "ghosts.json")
      continue;
    const nlohmann::json level = nlohmann::json::parse(std::ifstream(e.path()));
    tracks[level["name"].get<std::string>()] = level["points"];
  }
  // Guards the loop below, which would pass without checking anything if the list were empty.
  EXPECT_GE(list.nitroPlacementList.size(), 3u);
  for (const NitroPlacement& p : list.nitroPlacementList) {
    // Stops the test here because tracks[...] further down would otherwise insert a null entry for
    // an unknown name and measure against that.
    ASSERT_TRUE(tracks.count(p.trackName)) << p.trackName << " is no built-in level's name";
    ASSERT_FALSE(p.nitroPackages.empty()) << p.trackName;
    for (const NitroPackage& n : p.nitroPackages) {
      const float above = n.nitroPickupPosition.y - RoughHeight(tracks[p.trackName], n.nitroPickupPosition.x);
      EXPECT_GT(above, 0.5f) << p.trackName << " x " << n.nitroPickupPosition.x;
      EXPECT_LT(above, 3.0f) << p.trackName << " x " << n.nitroPickupPosition.x;
      EXPECT_GT(n.refill, 0.0f);
      EXPECT_LE(n.refill, 1.0f);
    }
  }
  ASSERT_TRUE(list.GetNitroPlacementInTrack("First Tracks"));
  // The lookup returns a pointer into the list's own vector, so it is usable only as long as the
  // list is. This also pins "First Tracks" as the first entry.
  EXPECT_EQ(list.GetNitroPlacementInTrack("First Tracks"), &list.nitroPlacementList[0]);
  EXPECT_FALSE(list.GetNitroPlacementInTrack("first tracks"));
  EXPECT_FALSE(list.GetNitroPlacementInTrack(""));
}

TEST(NitroTrackPlacementList, BrokenFilesNameThemselves) {
  testkit::TempDir dir("nitro");
  const auto file = dir / "list.json";
  // The file has not been written yet, so this is the unreadable case, which has a different error
  // type from the malformed texts below.
  EXPECT_THROW(NitroTrackPlacementList::Load(file), ZarnothUtils::IOError);
  // In turn: an entry without packages, a package without a position, and JSON that is cut off.
  // Required fields are thus reported in the same way as a syntax error.
  for (const char* text : {R"({"nitroPlacementList":[{"trackName":"A"}]})",
                           R"({"nitroPlacementList":[{"trackName":"A","nitroPackages":[{"refill":1}]}]})", "{"}) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(file) << text;
    try {
      NitroTrackPlacementList::Load(file);
      ADD_FAILURE() << text;
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("list.json"), std::string::npos) << e.what();
    }
  }
}

TEST(NitroTrackPlacementList, ResourcesGiveTheListAndATriggerPickup) {
  engine::Engine::Reset();
  NitroTrackPlacementList::RegisterResources(kData);
  auto list = engine::Resources::Load<NitroTrackPlacementList>("Debug/NitroTrackPlacementList");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->GetNitroPlacementInTrack("Fjord Marathon"));
  auto pickup = engine::Resources::Instantiate("Debug/NitroPickup");
  ASSERT_TRUE(pickup);
  EXPECT_TRUE(pickup->GetComponent<NitroPickup>());
  auto* box = pickup->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger);

  // A content folder without the file gives no list instead of stopping the race.
  testkit::TempDir empty("nitro-empty");
  // Starts over before registering the same resource path for another folder, so that the answer
  // below comes from the empty one.
  engine::Engine::Reset();
  NitroTrackPlacementList::RegisterResources(empty.path());
  EXPECT_FALSE(engine::Resources::Load<NitroTrackPlacementList>("Debug/NitroTrackPlacementList"));
  engine::Engine::Reset();
}

}  // namespace
