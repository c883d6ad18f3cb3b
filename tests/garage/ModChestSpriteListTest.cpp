// The chest sprite list asset: an entry per chest kind with its three images, the first entry
// for an unknown kind, and assets that are refused (images outside the folder, no entries).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Texture.h"
#include "foundation/util/Errors.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"
#include "shared/TempDir.h"

// Loads the real asset and checks it against the chest ids the manager declares, so a kind missing
// from the list is noticed here.
TEST(ModChestSpriteListTest, ShippedListHasEveryKindAndFallsBackToTheFirst) {
  const auto list = ModChestSpriteList::Load(GLIMRA_SOURCE_DATA_DIR);
  ASSERT_EQ(list->chests.size(), 6u);
  for (const char* id :
       {ModItemManager::victoryChestId, ModItemManager::freeChestId, ModItemManager::commonChestId,
        ModItemManager::rareChestId, ModItemManager::legendaryChestId, ModItemManager::onboardingChestId}) {
    const auto& sprites = list->Get(id);
    // Get answers an unknown id with the first entry, so only this comparison shows that the kind
    // has an entry of its own.
    EXPECT_EQ(sprites.chestID, id);
    for (const auto& image : {sprites.closedImg, sprites.readyImg, sprites.openImg}) {
      ASSERT_TRUE(image) << id;
      EXPECT_EQ(image->width(), 64);
    }
    EXPECT_NE(sprites.closedImg->pixels(), sprites.openImg->pixels()) << id;
  }
  EXPECT_EQ(list->GetReadySprite("no_such_chest"), list->chests.front().readyImg);
  ModChestSpriteList::Image element;
  list->ApplyOpenSprite("rare_chest", element);
  EXPECT_EQ(element, list->Get("rare_chest").openImg);
}

TEST(ModChestSpriteListTest, BadAssetsAreRefusedWithTheirFileName) {
  testkit::TempDir dir("chest-sprites");
  // An output stream does not create folders, so this one is made before the asset is written.
  std::filesystem::create_directories(dir / "Mods");
  const auto asset = dir / ModChestSpriteList::assetPath;
  // In order: no entries, an image path that climbs out of the folder, an entry without images,
  // and JSON that does not parse.
  const char* cases[] = {
      R"({"chests": []})",
      R"({"chests": [{"chestID": "x", "closedImg": "../outside.png", "readyImg": "a", "openImg": "a"}]})",
      R"({"chests": [{"chestID": "x"}]})",
      R"([1, 2)",
  };
  for (const char* text : cases) {
    { std::ofstream(asset, std::ios::trunc) << text; }
    // The stream above was a temporary, so the text is flushed and closed before Load opens the
    // file.
    try {
      ModChestSpriteList::Load(dir.string());
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << text;
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("ModChestSpriteList.json"), std::string::npos) << e.what();
    }
  }
  {
    std::ofstream(asset, std::ios::trunc)
        << R"({"chests": [{"chestID": "x", "closedImg": "Mods/missing.png", "readyImg": "a", "openImg": "a"}]})";
  }
  // Well-formed JSON that names an absent image must fail too, but here the exception's type is
  // left open.
  EXPECT_ANY_THROW(ModChestSpriteList::Load(dir.string()));
}
