// Trails, helmet effects and nitro placements; the trail repair for owners of the matching
// decals (granted once, not on every visit); profile frames and the looked-at list.
#include <gtest/gtest.h>

#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "GarageTestKit.h"

namespace {

// Small JSON texts are parsed straight into the effect and frame managers, whose handlers then
// answer lookups by id. An unknown trail or frame id falls back to a default entry, which is why
// lists lacking one are refused at load. Ownership and newness come from the fake player, so tests
// change its wallet between queries on the same handler. The trail repair writes back to that
// player as grants, saves and synchronisations.
const char* kEffects = R"({
 "nitroTierOffset": [{"posOffset": [1, 0, 0], "rotOffset": [0, 0, 0]}, {"posOffset": [2, 0, 0], "rotOffset": [0, 0, 0]}],
 "trailList": [{"id": "default_trail", "showOnlyOnGround": true, "effect": {"name": "Dust"}},
               {"id": "cyber_trail", "effect": {"name": "Grid"}},
               {"id": "hellracer_fire_trail", "showOnlyOnGround": true, "effect": {"name": "Fire"}}],
 "helmetFXList": [{"textureName": "h1", "effect": {"name": "Race"}, "mainMenuEffect": null}]
})";

class EffectsTest : public garagetest::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    const auto loaded = Effects().LoadFromText(kEffects);
    ASSERT_TRUE(loaded) << loaded.error();
  }
};

TEST_F(EffectsTest, Lookups) {
  const auto& h = *Effects().effectHandler;
  // The result pairs the ground-only flag with the effect. For an unknown id the effect is the
  // first trail's, Dust, but that trail's flag is not taken along.
  auto [ground, effect] = h.GetTrailEffect("nope");
  EXPECT_FALSE(ground) << "an unknown id is never ground-only, even when the first trail is";
  EXPECT_EQ(effect->name, "Dust");
  EXPECT_TRUE(h.GetTrailEffect("hellracer_fire_trail").first);
  // A reward id is the trail id with "rwd_" in front.
  EXPECT_EQ(h.GetTrailEffectObjectReward("rwd_cyber_trail").id, "cyber_trail");
  EXPECT_EQ(h.GetTrailEffectObject("Cyber_Trail").id, "default_trail") << "ids compare exactly";
  EXPECT_TRUE(Effects().IsATrailReward("rwd_hellracer_fire_trail"));
  EXPECT_EQ(Effects().Keys(), (std::vector<std::string>{"default_trail", "cyber_trail", "hellracer_fire_trail"}));
  EXPECT_TRUE(h.trailList[0].isOwned()) << "default_ trails are owned without the wallet";
  player.owned.insert("default_trail");
  player.owned.insert("cyber_trail");
  EXPECT_TRUE(h.trailList[1].isNew());
  EXPECT_EQ(h.trailList[1].localizationKey(), "cyber_trail_loc_key");
  // Menus get the menu effect even when it is empty; races the race effect.
  EXPECT_TRUE(h.GetHelmetEffect("h1", true)->empty());
  EXPECT_EQ(h.GetHelmetEffect("h1", false)->name, "Race");
  EXPECT_EQ(h.GetHelmetEffect("h2", false), nullptr);
  // Tiers count from 1, so tier 2 takes the second placement. Tiers 0 and 8 lie outside the two
  // entries and get the first.
  EXPECT_EQ(h.GetNitroTierPositionOffset(0).posOffset[0], 1);
  EXPECT_EQ(h.GetNitroTierPositionOffset(8).posOffset[0], 1);
  EXPECT_EQ(h.GetNitroTierPositionOffset(2).posOffset[0], 2);
  // An empty trail list is refused, since the fallback needs a first trail.
  EXPECT_FALSE(Effects().LoadFromText(R"({"trailList": []})"));
}

TEST_F(EffectsTest, MissingTrailsAreGrantedOnce) {
  // The player owns a decal of the cyber set but not its trail, which is the gap the repair looks
  // for.
  player.owned = {"cyber_plastic_decal"};
  Effects().CheckMissingTrailsForPlayer();
  ASSERT_EQ(player.earned.size(), 1u);
  EXPECT_EQ(player.earned[0], (std::pair<std::string, std::string>{"cyber_trail", "trail_post_reward"}));
  EXPECT_EQ(player.saves, 1);
  EXPECT_EQ(player.syncs, 1);
  // Every later visit of the sled menu: nothing more, no save, no synchronisation.
  Effects().CheckMissingTrailsForPlayer();
  Effects().CheckMissingTrailsForPlayer();
  EXPECT_EQ(player.earned.size(), 1u);
  EXPECT_EQ(player.saves, 1);
  EXPECT_EQ(player.syncs, 1);
  // A decal of another set adds just its own trail: the total becomes 2, so the cyber trail isn't
  // granted again.
  player.owned.insert("hellracer1_helmet_decal");
  Effects().CheckMissingTrailsForPlayer();
  EXPECT_EQ(player.earned.back().first, "hellracer_fire_trail");
  EXPECT_EQ(player.earned.size(), 2u);
}

const char* kFrames = R"({"frameList": [
 {"id": "none", "frameReference": "ProfileFrames/none"},
 {"id": "gold", "frameReference": "ProfileFrames/gold"},
 {"id": "secret", "hidden": true, "frameReference": "ProfileFrames/secret"}]})";

// Nothing is loaded in advance, so the test can check the load result itself.
class FramesTest : public garagetest::GarageTest {};

TEST_F(FramesTest, OwnershipHiddenAndSeen) {
  ASSERT_TRUE(ProfileFrames().LoadFromText(kFrames));
  const auto& h = *ProfileFrames().frameHandler;
  EXPECT_TRUE(h.GetProfileFrameData("none").isOwned());
  EXPECT_FALSE(ProfileFrames().HasNewFrames()) << "none is never new";
  player.owned = {"secret"};
  // The single frame offered is "none", which needs no wallet entry; "secret" is owned but left
  // out.
  EXPECT_EQ(h.GetOwnedFrameData().size(), 1u) << "hidden frames are not offered";
  EXPECT_TRUE(ProfileFrames().HasNewFrames()) << "but count as new until seen";
  ProfileFrames().AddFramesToSeenItems();
  EXPECT_FALSE(ProfileFrames().HasNewFrames());
  // Marking covers only the frames owned at that moment, so gold, gained afterwards, still counts
  // as new.
  player.owned.insert("gold");
  EXPECT_TRUE(ProfileFrames().HasNewFrames());
  EXPECT_EQ(h.GetProfileFrameData("unknown").id, "none");
  EXPECT_FALSE(ProfileFrames().LoadFromText(R"({"frameList": [{"id": "gold"}]})")) << "the list needs none";
}

}  // namespace
